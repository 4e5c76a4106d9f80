// The imaging-host driver's use of the camera library: a Video for Windows
// drawing handle for the life of the load, and frames converted through one
// long-lived DIB section to whatever size and depth the caller asks for.
#include <windows.h>
#include <vfw.h>

#include <cstring>

#include "CameraLibrary.h"

namespace MMgr {

HDRAWDIB g_hDrawDib = nullptr;

namespace {

struct SourceDescription {
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
};

// Lives across frames; rebuilt only when a size in bytes changes.
struct Conversion {
    HDC dc = nullptr;
    HGDIOBJ originalBitmap = nullptr;
    HBITMAP section = nullptr;
    void* bits = nullptr;
    SourceDescription source{};
    long long requestedBytes = 0;
    long long cameraBytes = 0;
    int lastFrame = -1;
};
Conversion g_conv;

void GreyRamp(RGBQUAD* colours) {
    for (int i = 0; i < 256; ++i) {
        const BYTE v = static_cast<BYTE>(i);
        colours[i] = RGBQUAD{v, v, v, 0};
    }
}

void DropConversion() {
    if (g_conv.dc) {
        if (g_conv.originalBitmap) SelectObject(g_conv.dc, g_conv.originalBitmap);
        if (g_conv.section) DeleteObject(g_conv.section);
        DeleteDC(g_conv.dc);
    } else if (g_conv.section) {
        DeleteObject(g_conv.section);
    }
    g_conv.dc = nullptr;
    g_conv.originalBitmap = nullptr;
    g_conv.section = nullptr;
    g_conv.bits = nullptr;
}

bool Rebuild(int width, int height, int bits, int camWidth, int camHeight, int camBits, long long requested,
             long long camera) {
    DropConversion();
    g_conv.dc = CreateCompatibleDC(nullptr);
    if (!g_conv.dc) return false;

    BITMAPINFOHEADER& src = g_conv.source.header;
    src = BITMAPINFOHEADER{};
    src.biSize = sizeof(BITMAPINFOHEADER);
    src.biWidth = camWidth;
    src.biHeight = camHeight;
    src.biPlanes = 1;
    src.biBitCount = static_cast<WORD>(camBits);
    src.biCompression = BI_RGB;
    src.biSizeImage = static_cast<DWORD>(camera);
    src.biClrUsed = camBits == 8 ? 256 : 0;
    GreyRamp(g_conv.source.colours);

    SourceDescription target{};
    target.header.biSize = sizeof(BITMAPINFOHEADER);
    target.header.biWidth = width;
    target.header.biHeight = height;  // positive: bottom-up
    target.header.biPlanes = 1;
    target.header.biBitCount = static_cast<WORD>(bits);
    target.header.biCompression = BI_RGB;
    target.header.biSizeImage = static_cast<DWORD>(requested);
    target.header.biClrUsed = bits == 8 ? 256 : 0;
    GreyRamp(target.colours);

    g_conv.section = CreateDIBSection(g_conv.dc, reinterpret_cast<BITMAPINFO*>(&target), DIB_RGB_COLORS,
                                      &g_conv.bits, nullptr, 0);
    if (!g_conv.section) {
        g_conv.bits = nullptr;
        return false;
    }
    g_conv.originalBitmap = SelectObject(g_conv.dc, g_conv.section);
    if (!g_conv.originalBitmap || g_conv.originalBitmap == HGDI_ERROR) {
        g_conv.originalBitmap = nullptr;
        return false;
    }
    SetStretchBltMode(g_conv.dc, COLORONCOLOR);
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
        return g_conv.bits;
    }
    g_conv.lastFrame = number;
    if (!g_conv.section || !g_conv.dc) return g_conv.bits;

    const void* frame = g_Library.pFcGetFrame ? g_Library.pFcGetFrame(number) : nullptr;
    if (frame)
        StretchDIBits(g_conv.dc, 0, 0, width, height, 0, 0, camWidth, camHeight, frame,
                      reinterpret_cast<const BITMAPINFO*>(&g_conv.source), DIB_RGB_COLORS, SRCCOPY);
    GdiFlush();
    if (destination && imageBytes > 0 && g_conv.bits)
        std::memcpy(destination, g_conv.bits, static_cast<size_t>(imageBytes));
    return g_conv.bits;
}

}  // namespace MMgr
