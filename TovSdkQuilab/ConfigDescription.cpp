// The sentence that describes the emulation configuration, for the host's
// driver list.
#include <windows.h>

#include <cstdio>
#include <string>

#include "Config.h"
#include "MyVInput.h"

namespace Quilab {
namespace Camera {

// VMConfigure and VMGetDescription share these objects, and both load the settings again before
// using them.
CEmulationSettings g_Settings;
CEmulationSource g_Sources[2];

// Returns a phrase that follows "configured to" in VMGetDescription. An image file that cannot be
// described still yields a phrase, with a remark added.
std::string DescribeSource(const CEmulationSource& source) {
  char text[512];
  if (source.m_nSourceType == 1) {
    unsigned short width = 0, height = 0, depth = 0;
    long planes = 0;
    std::string info;
    const bool found = VInput::Callback_GetImageInfo(source.m_szSampleFile, width, height, depth, planes, info, 0) != 0;
    std::snprintf(text, sizeof text, "read images from '%s'%s", source.m_szSampleFile,
                  found ? "" : " but the driver can not find this image file");
  } else if (source.m_nWedgeDepth == 8) {
    std::snprintf(text, sizeof text, "emulate an 8-bit frame buffer of %d x %d pixels", source.m_nWedgeWidth,
                  source.m_nWedgeHeight);
  } else {
    std::snprintf(text, sizeof text, "emulate a %d-bit frame buffer of %d x %d pixels", source.m_nWedgeDepth,
                  source.m_nWedgeWidth, source.m_nWedgeHeight);
  }
  return text;
}

} // namespace Camera
} // namespace Quilab

using namespace Quilab::Camera;

// Reloads both channels and builds one sentence from them. A null buffer or a size of zero or less
// skips the copy; a short buffer gets a truncated, terminated text. It returns 1 in each case.
extern "C" int VMGetDescription(char* buffer, int size) {
  g_Settings.Load(g_hModule, 0, g_Sources[0], false);
  // The second channel's source, as the second image page edits it.
  CEmulationSettings second;
  // Load fills a whole settings object, but only the source is wanted here. The local object keeps
  // g_Settings as loaded for camera 0.
  second.Load(g_hModule, 1, g_Sources[1], false);
  std::string text = "The TovSdkQuilab camera driver is configured to " + DescribeSource(g_Sources[0]) + " and to " +
                     DescribeSource(g_Sources[1]) + ".  It will";
  // Each optional clause ends in "and will", so any selection of them joins up with the closing
  // words. A digital camera without exposure delay, and with nothing else set, reads "It will
  // emulate a digital camera and will not delay to emulate exposure times."
  if (g_Settings.m_CameraType == 0)
    text += " emulate a digital camera and will";
  if (g_Settings.m_Stream != 0)
    text += " emulate streaming and will";
  if (g_Settings.m_Integration)
    text += " emulate integration and will";
  if (g_Settings.m_ColorType == 2)
    text += " emulate a color mosaic camera and will";
  if (g_Settings.m_ColorType == 1)
    text += " emulate a color wheel and will";
  if (!g_Settings.m_Exposure)
    text += " not";
  text += " delay to emulate exposure times.";
  if (buffer != nullptr && size > 0)
    std::snprintf(buffer, static_cast<size_t>(size), "%s", text.c_str());
  return 1;
}
