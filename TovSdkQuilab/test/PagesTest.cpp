// The configuration pages as a user works them: a second thread finds the
// sheet, switches pages, edits controls and presses OK or Cancel while the
// host's thread waits in VMConfigure.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "CTestHost.h"
#include "ConfigResource.h"

using namespace Quilab::Camera;

namespace {

const char kCaption[] = "TovSdkQuilab Camera Driver";

// Test programs running side by side share one Wine server, so a window
// found by its caption alone may belong to another program's sheet.
HWND OwnWindow(const char* caption) {
  struct Search {
    const char* caption;
    HWND found;
  } search{caption, nullptr};
  EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        char title[200] = {};
        GetWindowTextA(window, title, sizeof title);
        if (process == GetCurrentProcessId() && std::strcmp(title, s->caption) == 0) {
          s->found = window;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

class Pages : public ::testing::Test {
protected:
  void Persist(const char* section, const char* key, const std::string& value) {
    host.Callback().settings[std::string("TovSdkQuilab|") + section + "|" + key] = value;
  }
  std::string Setting(const char* section, const char* key) {
    const auto it = host.Callback().settings.find(std::string("TovSdkQuilab|") + section + "|" + key);
    return it == host.Callback().settings.end() ? "" : it->second;
  }
  // Runs VMConfigure while `work` drives the sheet from another thread.
  INT_PTR Configure(const std::function<void(HWND sheet)>& work) {
    auto configure = host.Bind<INT_PTR (*)(HWND)>("VMConfigure");
    EXPECT_NE(configure, nullptr);
    if (configure == nullptr)
      return -1;
    host.CreateDriver(0x20008, 1); // installs the callback object only
    std::thread user([&] {
      // Deadlines in time, not in loop turns: under load a Sleep(1) lasts
      // far longer than a millisecond and the sheet takes seconds to show.
      const ULONGLONG deadline = GetTickCount64() + 60000;
      HWND sheet = nullptr;
      while (sheet == nullptr && GetTickCount64() < deadline) {
        Sleep(1);
        sheet = OwnWindow(kCaption);
      }
      if (sheet == nullptr) {
        // Whatever the host's thread shows goes, so that it returns.
        EnumWindows(
            [](HWND window, LPARAM) -> BOOL {
              DWORD process = 0;
              GetWindowThreadProcessId(window, &process);
              if (process == GetCurrentProcessId()) {
                char title[200] = {};
                GetWindowTextA(window, title, sizeof title);
                ADD_FAILURE() << "no sheet; a window '" << title << "'";
                PostMessageA(window, WM_CLOSE, 0, 0);
              }
              return TRUE;
            },
            0);
        return;
      }
      // Pressing a button before the sheet runs its own message loop may
      // go unseen: wait until it shows its first page.
      while (GetTickCount64() < deadline &&
             !(IsWindowVisible(sheet) && SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0) != 0))
        Sleep(1);
      Sleep(100);
      work(sheet);
      const ULONGLONG closed = GetTickCount64() + 60000;
      while (IsWindow(sheet) && GetTickCount64() < closed)
        Sleep(1);
      if (IsWindow(sheet)) {
        ADD_FAILURE() << "the sheet stayed open";
        PostMessageA(sheet, WM_COMMAND, IDCANCEL, 0);
      }
    });
    const INT_PTR result = configure(nullptr);
    user.join();
    return result;
  }
  static HWND Page(HWND sheet, int index) {
    SendMessageA(sheet, PSM_SETCURSEL, static_cast<WPARAM>(index), 0);
    return reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
  }
  static std::string Text(HWND page, int id) {
    char text[300] = {};
    GetDlgItemTextA(page, id, text, sizeof text);
    return text;
  }
  // Types into an edit and leaves it.
  static void Type(HWND page, int id, const char* text) {
    SetDlgItemTextA(page, id, text);
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), reinterpret_cast<LPARAM>(GetDlgItem(page, id)));
  }
  static void Click(HWND page, int id) {
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(page, id)));
  }
  static std::vector<std::string> Items(HWND page, int id) {
    std::vector<std::string> items;
    const LRESULT n = SendDlgItemMessageA(page, id, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
      char text[100] = {};
      SendDlgItemMessageA(page, id, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      items.push_back(text);
    }
    return items;
  }
  // The sheet's modal loop looks whether it has ended only when a message
  // posted to its thread arrives; a sent one is handled inside the wait. A
  // user's click comes posted, as input; the press here is sent, so a posted
  // message follows it, or the sheet may wait for one until some other event
  // of the desktop happens to come.
  static void Press(HWND sheet, int button) {
    SendMessageA(sheet, PSM_PRESSBUTTON, static_cast<WPARAM>(button), 0);
    PostMessageA(sheet, WM_NULL, 0, 0);
  }

  CTestHost host{"TovSdkQuilab.vin"};
};

TEST_F(Pages, WedgeEditsAreKeptInRangeAndCancelSavesNothing) {
  std::string width, captions, wavelengthEnabled;
  std::vector<std::string> depths;
  const INT_PTR result = Configure([&](HWND sheet) {
    HWND page = Page(sheet, 0);
    Type(page, IDC_WEDGE_WIDTH, "5000");
    width = Text(page, IDC_WEDGE_WIDTH);
    depths = Items(page, IDC_WEDGE_DEPTH);
    wavelengthEnabled = IsWindowEnabled(GetDlgItem(page, IDC_WAVELENGTH_SETS)) ? "yes" : "no";
    HELPINFO help = {};
    help.cbSize = sizeof help;
    SendMessageA(page, WM_HELP, 0, reinterpret_cast<LPARAM>(&help));
    HWND second = Page(sheet, 1);
    captions = Text(second, IDC_SAMPLE_PATH);
    Page(sheet, 2);
    Press(sheet, PSBTN_CANCEL);
  });
  EXPECT_LE(result, 0);
  EXPECT_EQ(width, "4096");
  ASSERT_EQ(depths.size(), 11u);
  EXPECT_EQ(depths[0], "1-bit (0-1)");
  EXPECT_EQ(depths[1], "8-bit (0-255)");
  EXPECT_EQ(depths[6], "24-bit (True Color 0-255)");
  EXPECT_EQ(depths[8], "36-bit (True Color 0-4095)");
  EXPECT_EQ(wavelengthEnabled, "no") << "a wedge has no wavelength sets";
  EXPECT_EQ(captions, "<No Image File Selected>");
  ASSERT_EQ(host.Callback().helpTopics.size(), 1u);
  EXPECT_EQ(host.Callback().helpTopics[0].second, 11140u);
  EXPECT_NE(host.Callback().helpTopics[0].first.find("help\\cyadmin.hlp"), std::string::npos);
  EXPECT_EQ(Setting("BUFFER", "WIDTH"), "") << "cancelled";
}

TEST_F(Pages, OkSavesTheWedge) {
  const INT_PTR result = Configure([&](HWND sheet) {
    HWND page = Page(sheet, 0);
    Type(page, IDC_WEDGE_WIDTH, "5000");
    Type(page, IDC_WEDGE_HEIGHT, "0");
    SendDlgItemMessageA(page, IDC_WEDGE_DEPTH, CB_SETCURSEL, 3, 0);
    Press(sheet, PSBTN_OK);
  });
  EXPECT_GT(result, 0);
  EXPECT_EQ(Setting("BUFFER", "WIDTH"), "4096");
  EXPECT_EQ(Setting("BUFFER", "HEIGHT"), "1");
  EXPECT_EQ(Setting("BUFFER", "DEPTH"), "12");
  EXPECT_EQ(Setting("Source", "TYPE"), "0");
}

TEST_F(Pages, SampleModeOffersTheSignificantBitsOfA16BitSample) {
  CRecordingCallback::SampleFile& file = host.Callback().files["C:\\samples\\cells.stk"];
  file.width = 640;
  file.height = 512;
  file.depth = 16;
  file.planes.resize(3);
  Persist("Source", "TYPE", "1");
  Persist("Source", "IMAGE", "C:\\samples\\cells.stk");
  std::vector<std::string> bits;
  std::string width, path;
  const INT_PTR result = Configure([&](HWND sheet) {
    HWND page = Page(sheet, 0);
    bits = Items(page, IDC_SAMPLE_DEPTH);
    width = Text(page, IDC_WEDGE_WIDTH);
    path = Text(page, IDC_SAMPLE_PATH);
    SendDlgItemMessageA(page, IDC_SAMPLE_DEPTH, CB_SETCURSEL, 2, 0);
    Type(page, IDC_WAVELENGTH_SETS, "0");
    Press(sheet, PSBTN_OK);
  });
  EXPECT_GT(result, 0);
  EXPECT_EQ(bits, (std::vector<std::string>{"10-bit (0-1023)", "12-bit (0-4095)", "14-bit (0-16383)",
                                            "16-bit (0-65535)"}));
  EXPECT_EQ(width, "640");
  EXPECT_EQ(path, "C:\\samples\\cells.stk");
  EXPECT_EQ(Setting("Source", "Wavelength Sets"), "1");
  EXPECT_EQ(Setting("Source", "Depth"), "14");
  EXPECT_EQ(Setting("BUFFER", "WIDTH"), "640") << "the sample's size, as shown";
  EXPECT_EQ(Setting("Source", "TYPE"), "1");
}

TEST_F(Pages, SwitchingToTheSampleShowsNoneForAnUnknownFile) {
  std::string width, enabled;
  Configure([&](HWND sheet) {
    HWND page = Page(sheet, 0);
    Click(page, IDC_SOURCE_SAMPLE);
    width = Text(page, IDC_WEDGE_WIDTH);
    enabled = IsWindowEnabled(GetDlgItem(page, IDC_WEDGE_WIDTH)) ? "yes" : "no";
    Press(sheet, PSBTN_CANCEL);
  });
  EXPECT_EQ(width, "None");
  EXPECT_EQ(enabled, "no");
}

} // namespace
