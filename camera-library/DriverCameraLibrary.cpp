// The imaging-host driver's use of the camera library: a Video for Windows
// drawing handle for the life of the load, and frames converted through one
// long-lived DIB section to whatever size and depth the caller asks for.
#include <windows.h>
#include <vfw.h>

#include <cstring>

#include "CameraLibrary.h"
#include "DibSection.h"

namespace MMgr {

HDRAWDIB g_hDrawDib = nullptr;

namespace {

// Lives across frames; rebuilt only when a size in bytes changes.
struct Conversion {
    DibSection section;
    DibFormat source{};
    long long requestedBytes = 0;
    long long cameraBytes = 0;
    int lastFrame = -1;
};
Conversion g_conv;

bool Rebuild(int width, int height, int bits, int camWidth, int camHeight, int camBits, long long requested,
             long long camera) {
    if (!g_conv.section.OpenContext(nullptr)) return false;
    g_conv.source = GreyDibFormat(camWidth, camHeight, camBits, static_cast<DWORD>(camera), camBits == 8 ? 256 : 0);
    const DibFormat target = GreyDibFormat(width, height, bits, static_cast<DWORD>(requested), bits == 8 ? 256 : 0);
    if (!g_conv.section.CreateBitmap(target) || !g_conv.section.Select()) return false;
    SetStretchBltMode(g_conv.section.Context(), COLORONCOLOR);
    g_conv.requestedBytes = requested;
    g_conv.cameraBytes = camera;
    return true;
}

}  // namespace

bool Create() {
    g_hDrawDib = DrawDibOpen();
    if (!LoadCameraLibrary()) return false;
    if (!CreateCamera()) return false;
    ComInfo(8, 0, nullptr);  // shows the library's settings window
    return true;
}

void Release() {
    UnloadCameraLibrary();
    if (g_hDrawDib) DrawDibClose(g_hDrawDib);
    g_hDrawDib = nullptr;
    // A camera created anew numbers its frames from the start again: the
    // number of the last frame fetched from the old one must not make its
    // frame of the same number look already fetched.
    g_conv.section.Release();
    g_conv.source = DibFormat{};
    g_conv.requestedBytes = 0;
    g_conv.cameraBytes = 0;
    g_conv.lastFrame = -1;
}

void* FetchFrame(void* destination, int width, int height, int bits) {
    if (!g_Library.pFcGetDimension) return nullptr;
    const long long requested = static_cast<long long>(bits / 8) * width * height;
    const long long imageBytes = (static_cast<long long>(width) * bits + 31) / 32 * 4 * height;
    int camWidth = 0, camHeight = 0, camBits = 0;
    g_Library.pFcGetDimension(&camWidth, &camHeight, &camBits);
    const long long camera = static_cast<long long>(camBits / 8) * camWidth * camHeight;

    if (requested != g_conv.requestedBytes || camera != g_conv.cameraBytes) {
        // A failed rebuild keeps the remembered sizes, so the next call tries again.
        if (!Rebuild(width, height, bits, camWidth, camHeight, camBits, requested, camera)) return nullptr;
    }

    const int number = g_Library.pFcGetPicNum ? g_Library.pFcGetPicNum() : g_conv.lastFrame;
    if (number == g_conv.lastFrame) {
        Sleep(20);  // paces callers that poll
        return g_conv.section.Bits();
    }
    g_conv.lastFrame = number;
    if (!g_conv.section.Bitmap() || !g_conv.section.Context()) return g_conv.section.Bits();

    const void* frame = g_Library.pFcGetFrame ? g_Library.pFcGetFrame(number) : nullptr;
    if (frame)
        StretchDIBits(g_conv.section.Context(), 0, 0, width, height, 0, 0, camWidth, camHeight, frame,
                      reinterpret_cast<const BITMAPINFO*>(&g_conv.source), DIB_RGB_COLORS, SRCCOPY);
    GdiFlush();
    if (destination && imageBytes > 0 && g_conv.section.Bits())
        std::memcpy(destination, g_conv.section.Bits(), static_cast<size_t>(imageBytes));
    return g_conv.section.Bits();
}

}  // namespace MMgr
