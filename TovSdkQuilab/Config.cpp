// The configuration pages: two image-source pages, one per channel, and the
// emulation page, shown in one property sheet outside a running driver.
#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Config.h"
#include "ConfigResource.h"
#include "MyVInput.h"
#include "VInputUtil.h"

namespace Quilab {
namespace Camera {

namespace {

// Both page procedures pass this topic to ProcessHelpMessage along with the messages they do not
// finish themselves.
constexpr unsigned long kHelpTopic = 11140;

// The two image pages; the first initialised is channel 1.
HWND g_hImagePages[2] = {nullptr, nullptr};
// The sample image each channel shows: width, height, depth (0 unknown).
struct SampleImage {
  int width = 0, height = 0, depth = 0;
};
// Filled by DescribeSample and cleared by InitImagePage. The sizes are kept apart from g_Sources
// because they are read from the image file and are not settings to be saved.
SampleImage g_Samples[2];

// A page that has not been entered in g_hImagePages counts as channel 0, so InitImagePage must
// store the handle before anything asks for the channel.
int Channel(HWND page) { return page == g_hImagePages[1] ? 1 : 0; }

// Colour depths count three components, so the top value comes from a third of the bits: 30 gives
// 1 << 10 less 1, "0-1023". Other depths use all their bits: 12 gives "0-4095". Zero is taken out
// first, since it means that no image has been described.
std::string DepthText(int depth) {
  char text[64];
  if (depth == 0)
    return "Depth unknown";
  if (depth == 24)
    std::snprintf(text, sizeof text, "%d-bit (True Color 0-255)", depth);
  else if (depth == 30 || depth == 36 || depth == 42 || depth == 48)
    std::snprintf(text, sizeof text, "%d-bit (True Color 0-%u)", depth, (1u << (depth / 3)) - 1u);
  else
    std::snprintf(text, sizeof text, "%d-bit (0-%lu)", depth, static_cast<unsigned long>((1ull << depth) - 1u));
  return text;
}

// The host reads stacks and series plane by plane for the description.
void ReadPlanesSingly() {
  for (int format = 1; format <= 3; ++format)
    VInput::Callback_SetFilePreference(2, 2, static_cast<ECallbackFileFormat>(format));
}

// Stores the path and the image's size together, and only after the host has described the file.
// On failure it returns false with both left as they were, so callers can keep showing the
// previous sample.
[[nodiscard]] bool DescribeSample(int channel, const char* path) {
  ReadPlanesSingly();
  unsigned short width = 0, height = 0, depth = 0;
  long planes = 0;
  std::string info;
  if (!VInput::Callback_GetImageInfo(path, width, height, depth, planes, info, 0))
    return false;
  CEmulationSource& source = g_Sources[channel];
  std::snprintf(source.m_szSampleFile, sizeof source.m_szSampleFile, "%s", path);
  g_Samples[channel] = {width, height, depth};
  return true;
}

// Used to force typed numbers into range: with limits 1 and 4096, an entry of 0 becomes 1 and 5000
// becomes 4096.
long Clamp(long value, long low, long high) { return value < low ? low : value > high ? high : value; }

// Empty or non-numeric text reads as 0 and trailing text is ignored, so "640 px" gives 640.
// Callers clamp the result before they store it.
long ReadNumber(HWND page, int id) {
  char text[32] = {};
  GetDlgItemTextA(page, id, text, sizeof text);
  return std::strtol(text, nullptr, 10);
}

// FALSE prints the value as unsigned, so a negative number would appear as a large positive one.
void ShowNumber(HWND page, int id, long value) { SetDlgItemInt(page, id, static_cast<UINT>(value), FALSE); }

// Enables either the wedge controls or the sample controls from the stored source type, so the
// type must be set before the call. It also reads g_Samples, which makes it necessary again after
// a new file is described.
void EnableControls(HWND page) {
  const CEmulationSource& source = g_Sources[Channel(page)];
  const bool wedge = source.m_nSourceType == 0;
  for (int id : {IDC_WEDGE_GROUP, IDC_WEDGE_WIDTH_LABEL, IDC_WEDGE_WIDTH, IDC_WEDGE_HEIGHT_LABEL, IDC_WEDGE_HEIGHT,
                 IDC_WEDGE_DEPTH_LABEL, IDC_WEDGE_DEPTH})
    EnableWindow(GetDlgItem(page, id), wedge);
  for (int id : {IDC_SAMPLE_GROUP, IDC_SAMPLE_PATH, IDC_SAMPLE_BROWSE, IDC_SAMPLE_DEPTH_LABEL,
                 IDC_WAVELENGTH_SETS_LABEL, IDC_WAVELENGTH_SETS})
    EnableWindow(GetDlgItem(page, id), !wedge);
  // Only a 16-bit image leaves open how many of its bits are significant. For other depths the
  // list holds a single fixed entry, and there is nothing to choose.
  EnableWindow(GetDlgItem(page, IDC_SAMPLE_DEPTH), !wedge && g_Samples[Channel(page)].depth == 16);
}

// The same two boxes serve both source types: they show the stored wedge size, or the size of the
// sample image with "None" where it is unknown. Switching back to the wedge brings the stored
// numbers back.
void ShowSize(HWND page) {
  const int channel = Channel(page);
  const CEmulationSource& source = g_Sources[channel];
  if (source.m_nSourceType == 1) {
    for (auto [id, value] : {std::pair{IDC_WEDGE_WIDTH, g_Samples[channel].width},
                             std::pair{IDC_WEDGE_HEIGHT, g_Samples[channel].height}})
      if (value == 0)
        SetDlgItemTextA(page, id, "None");
      else
        ShowNumber(page, id, value);
  } else {
    ShowNumber(page, IDC_WEDGE_WIDTH, source.m_nWedgeWidth);
    ShowNumber(page, IDC_WEDGE_HEIGHT, source.m_nWedgeHeight);
  }
}

void SelectWedgeDepth(HWND page) {
  const CEmulationSource& source = g_Sources[Channel(page)];
  // The value -1 clears the selection in the combo box, which happens when the stored depth is not
  // in kWedgeDepths. List position i stands for kWedgeDepths[i], and Apply relies on the same
  // order.
  int selection = -1;
  for (int i = 0; i < kcWedgeDepths; ++i)
    if (kWedgeDepths[i] == source.m_nWedgeDepth)
      selection = i;
  SendDlgItemMessageA(page, IDC_WEDGE_DEPTH, CB_SETCURSEL, static_cast<WPARAM>(selection), 0);
}

// Rebuilds the list from g_Samples, so it has to follow DescribeSample. A 16-bit image offers 10,
// 12, 14 and 16 significant bits; an 8-bit one gets the single entry "8-bit (0-255)".
void FillSampleDepths(HWND page) {
  const int channel = Channel(page);
  SendDlgItemMessageA(page, IDC_SAMPLE_DEPTH, CB_RESETCONTENT, 0, 0);
  if (g_Samples[channel].depth == 16) {
    int selection = -1, i = 0;
    for (uint16_t depth : kSampleBitDepths) {
      // The temporary string lives until the end of this statement, which is long enough because
      // SendDlgItemMessageA returns only after the message has been handled.
      SendDlgItemMessageA(page, IDC_SAMPLE_DEPTH, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(DepthText(depth).c_str()));
      if (depth == g_Sources[channel].m_nSampleBitDepth)
        selection = i;
      ++i;
    }
    SendDlgItemMessageA(page, IDC_SAMPLE_DEPTH, CB_SETCURSEL, static_cast<WPARAM>(selection), 0);
  } else {
    SendDlgItemMessageA(page, IDC_SAMPLE_DEPTH, CB_ADDSTRING, 0,
                        reinterpret_cast<LPARAM>(DepthText(g_Samples[channel].depth).c_str()));
    SendDlgItemMessageA(page, IDC_SAMPLE_DEPTH, CB_SETCURSEL, 0, 0);
  }
}

void ShowPath(HWND page) {
  const char* path = g_Sources[Channel(page)].m_szSampleFile;
  SetDlgItemTextA(page, IDC_SAMPLE_PATH, path[0] != '\0' ? path : "<No Image File Selected>");
}

void InitImagePage(HWND page) {
  // The first free slot decides the channel. This must come before the call to Channel, and it
  // depends on VMConfigure having emptied both slots.
  g_hImagePages[g_hImagePages[0] == nullptr ? 0 : 1] = page;
  const int channel = Channel(page);
  CEmulationSource& source = g_Sources[channel];
  // Drops the size left from an earlier property sheet, so that a failed description below leaves
  // zeros and not an old image's numbers.
  g_Samples[channel] = {};
  // A file the host cannot read stays undescribed: the page shows no size.
  static_cast<void>(DescribeSample(channel, source.m_szSampleFile));
  // Entries are added in the order of kWedgeDepths because SelectWedgeDepth and Apply translate
  // between list position and depth by index.
  for (int i = 0; i < kcWedgeDepths; ++i)
    SendDlgItemMessageA(page, IDC_WEDGE_DEPTH, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(DepthText(kWedgeDepths[i]).c_str()));
  FillSampleDepths(page);
  CheckRadioButton(page, IDC_SOURCE_WEDGE, IDC_SOURCE_SAMPLE, source.m_nSourceType == 1 ? IDC_SOURCE_SAMPLE : IDC_SOURCE_WEDGE);
  ShowSize(page);
  SelectWedgeDepth(page);
  ShowNumber(page, IDC_WAVELENGTH_SETS, source.m_nWavelengthSets);
  ShowPath(page);
  EnableControls(page);
}

// Lets the user pick a sample file and refreshes the page from it. The dialog opens on the current
// file, or on a demo file beside the module if none is set. Cancelling, or choosing a file the
// host cannot describe, leaves the channel unchanged.
void Browse(HWND page) {
  const int channel = Channel(page);
  CEmulationSource& source = g_Sources[channel];
  char file[MAX_PATH] = {};
  char folder[MAX_PATH] = {};
  if (source.m_szSampleFile[0] != '\0') {
    std::snprintf(folder, sizeof folder, "%s", source.m_szSampleFile);
    // Splits the path at its last backslash: "C:\img\a.stk" gives the file "a.stk" and the folder
    // "C:\img". Without a backslash the whole text is the file name and the folder is emptied. The
    // name must be copied out before the cut.
    char* slash = std::strrchr(folder, '\\');
    std::snprintf(file, sizeof file, "%s", slash != nullptr ? slash + 1 : folder);
    if (slash != nullptr)
      *slash = '\0';
    else
      folder[0] = '\0';
  } else {
    GetModuleFileNameA(g_hModule, folder, sizeof folder);
    if (char* slash = std::strrchr(folder, '\\'))
      *slash = '\0';
    unsigned long stacks = 0;
    // A non-zero preference suggests "demo.stk", zero "demo.tif".
    VInput::Callback_GetFilePreference(5, keFileFormatSequence, stacks);
    std::snprintf(file, sizeof file, "demo%s", stacks != 0 ? ".stk" : ".tif");
  }
  // The dialog expects pairs of label and pattern, closed by an empty string. The literal's own
  // terminating null supplies that last one.
  static const char kFilters[] = "All files(*.*)\0*.*\0Stack files (*.stk)\0*.stk\0"
                                 "Cytoscribe Series TIFF files (*.tif)\0*.tif\0";
  OPENFILENAMEA dialog = {};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = page;
  dialog.lpstrFilter = kFilters;
  // Filter indexes start at 1, so 2 selects the stack files.
  dialog.nFilterIndex = 2;
  dialog.lpstrFile = file;
  dialog.nMaxFile = sizeof file;
  // A null directory leaves the choice of starting folder to the dialog.
  dialog.lpstrInitialDir = folder[0] != '\0' ? folder : nullptr;
  dialog.lpstrTitle = "Browse for File";
  dialog.Flags = OFN_HIDEREADONLY;
  if (!GetOpenFileNameA(&dialog))
    return;
  ReadPlanesSingly();
  if (!DescribeSample(channel, file))
    return;
  // These calls read the source and sample that DescribeSample has just replaced. The depth list
  // and its enabled state both depend on the new image's depth.
  ShowSize(page);
  SelectWedgeDepth(page);
  ShowPath(page);
  FillSampleDepths(page);
  EnableControls(page);
}

void Apply(HWND page) {
  const int channel = Channel(page);
  CEmulationSource& source = g_Sources[channel];
  source.m_nWedgeWidth = Clamp(ReadNumber(page, IDC_WEDGE_WIDTH), 1, 4096);
  source.m_nWedgeHeight = Clamp(ReadNumber(page, IDC_WEDGE_HEIGHT), 1, 4096);
  source.m_nWavelengthSets = static_cast<uint16_t>(Clamp(ReadNumber(page, IDC_WAVELENGTH_SETS), 1, 10));
  // With nothing selected the combo box answers CB_ERR, which is negative, and the stored depth is
  // kept.
  const LRESULT depth = SendDlgItemMessageA(page, IDC_WEDGE_DEPTH, CB_GETCURSEL, 0, 0);
  if (depth >= 0 && depth < kcWedgeDepths)
    source.m_nWedgeDepth = kWedgeDepths[depth];
  // The depth test matters because the list of any other image has one entry at position 0, which
  // would otherwise be taken for kSampleBitDepths[0], 10 bits.
  const LRESULT bits = SendDlgItemMessageA(page, IDC_SAMPLE_DEPTH, CB_GETCURSEL, 0, 0);
  if (g_Samples[channel].depth == 16 && bits >= 0 && bits < 4)
    source.m_nSampleBitDepth = kSampleBitDepths[bits];
}

// Serves both image pages and tells them apart through Channel. The source type, the chosen file
// and the numbers left by focus go straight into g_Sources; PSN_APPLY then gathers the edit boxes
// and lists. Whether anything is persisted is decided in VMConfigure.
INT_PTR CALLBACK ImagePageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
  case WM_INITDIALOG:
    InitImagePage(page);
    return TRUE;
  case WM_COMMAND: {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    CEmulationSource& source = g_Sources[Channel(page)];
    if ((id == IDC_SOURCE_WEDGE || id == IDC_SOURCE_SAMPLE) && code == BN_CLICKED) {
      // Set before the three calls below, since EnableControls and ShowSize choose what to do by
      // the source type.
      source.m_nSourceType = id == IDC_SOURCE_SAMPLE ? 1 : 0;
      EnableControls(page);
      ShowSize(page);
      SelectWedgeDepth(page);
      return TRUE;
    }
    if (id == IDC_SAMPLE_BROWSE && code == BN_CLICKED) {
      Browse(page);
      return TRUE;
    }
    // In sample mode these boxes show the image's size, so this handler takes their contents only
    // for a wedge.
    if (code == EN_KILLFOCUS && source.m_nSourceType == 0 && (id == IDC_WEDGE_WIDTH || id == IDC_WEDGE_HEIGHT)) {
      const long value = Clamp(ReadNumber(page, id), 1, 4096);
      (id == IDC_WEDGE_WIDTH ? source.m_nWedgeWidth : source.m_nWedgeHeight) = value;
      // Writes the clamped number back, so that the user sees the value that was stored.
      ShowNumber(page, id, value);
      return TRUE;
    }
    if (code == EN_KILLFOCUS && source.m_nSourceType == 1 && id == IDC_WAVELENGTH_SETS) {
      source.m_nWavelengthSets = static_cast<uint16_t>(Clamp(ReadNumber(page, id), 1, 10));
      ShowNumber(page, id, source.m_nWavelengthSets);
      return TRUE;
    }
    break;
  }
  case WM_NOTIFY:
    if (reinterpret_cast<NMHDR*>(lParam)->code == static_cast<UINT>(PSN_APPLY)) {
      Apply(page);
      // A dialog procedure returns its notification result through DWLP_MSGRESULT, and TRUE tells
      // the dialog manager to use it. PSNRET_NOERROR accepts the changes.
      SetWindowLongPtrA(page, DWLP_MSGRESULT, PSNRET_NOERROR);
      return TRUE;
    }
    break;
  default:
    break;
  }
  return ProcessHelpMessage(page, message, wParam, lParam, kHelpTopic);
}

// The tree offers the emulation switches as items; the driver inserts none,
// so the page changes nothing.
INT_PTR CALLBACK EmulationPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG)
    return TRUE;
  if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->idFrom == IDC_EMULATION_TREE) {
    const NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
    if (header->code == static_cast<UINT>(TVN_SELCHANGEDA)) {
      const auto* change = reinterpret_cast<const NMTREEVIEWA*>(lParam);
      // Starts empty so that a change to no item at all clears the description text.
      char text[256] = {};
      if (change->itemNew.hItem != nullptr) {
        // The notification does not carry the new item's text, so it is fetched from the tree by
        // the item's handle.
        TVITEMA item = {};
        item.mask = TVIF_TEXT;
        item.hItem = change->itemNew.hItem;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        SendDlgItemMessageA(page, IDC_EMULATION_TREE, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
      }
      SetDlgItemTextA(page, IDC_EMULATION_TEXT, text);
      return TRUE;
    }
  }
  return ProcessHelpMessage(page, message, wParam, lParam, kHelpTopic);
}

} // namespace

} // namespace Camera
} // namespace Quilab

using namespace Quilab::Camera;

// Loads the settings, runs the sheet modally and saves only if the user accepted changes. The page
// procedures share g_Sources and g_hImagePages with it, so two sheets must not be open at once.
extern "C" INT_PTR VMConfigure(HWND parent) {
  g_Settings.Load(g_hModule, 0, g_Sources[0], false);
  // Handles from an earlier sheet would make InitImagePage assign the wrong channel.
  g_hImagePages[0] = g_hImagePages[1] = nullptr;
  // The tree view class must be registered before the emulation page is created, because a dialog
  // with an unregistered control class cannot be created.
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_TREEVIEW_CLASSES};
  InitCommonControlsEx(&controls);

  PROPSHEETPAGEA pages[3] = {};
  const char* const names[3] = {"ImagePage", "ImagePage2", "EmulationPage"};
  for (int i = 0; i < 3; ++i) {
    pages[i].dwSize = sizeof pages[i];
    pages[i].hInstance = g_hModule;
    pages[i].pszTemplate = names[i];
    pages[i].pfnDlgProc = i < 2 ? ImagePageProc : EmulationPageProc;
  }
  PROPSHEETHEADERA sheet = {};
  sheet.dwSize = sizeof sheet;
  // Tells the sheet to read ppsp as an array of page structures and not as page handles.
  sheet.dwFlags = PSH_PROPSHEETPAGE;
  sheet.hwndParent = parent;
  sheet.hInstance = g_hModule;
  sheet.pszCaption = kDriverCaption;
  sheet.nPages = 3;
  // A page is initialised when it is first shown, so starting at "ImagePage" makes it the one that
  // claims channel 1.
  sheet.nStartPage = 0;
  sheet.ppsp = pages;
  const INT_PTR result = PropertySheetA(&sheet);
  // The result is positive when changes were accepted, 0 when there were none and -1 on failure.
  // In the last two cases the persisted settings stay as they were.
  if (result > 0)
    g_Settings.Save(g_hModule, 0, g_Sources[0], false);
  return result;
}
