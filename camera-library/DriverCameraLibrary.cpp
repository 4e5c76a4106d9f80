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

// Lives across frames; rebuilt only when the request or the camera's frame
// changes. The geometry itself is remembered, not its size in bytes: two
// requests of one size in bytes (a 1-bit one of any size is 0 whole bytes
// per pixel, a 16-bit one as many bytes as an 8-bit one twice as wide) need
// bitmaps of different rows.
struct Geometry {
    int width = 0, height = 0, bits = 0;
    bool operator==(const Geometry&) const = default;
};
struct Conversion {
    DibSection section;
    DibFormat source{};
    Geometry requested;
    Geometry camera;
    int lastFrame = -1;
};
Conversion g_conv;

// GDI draws 1, 8 and 24 bits per pixel; the wide depths are drawn at the
// byte depth of their samples and widened on the way out, each 8-bit sample
// into the high byte of its 16-bit word, as the host widens bytes itself.
int SectionBits(int bits) { return bits == 16 ? 8 : bits == 48 ? 24 : bits; }

long long Stride(int width, int bits) { return (static_cast<long long>(width) * bits + 31) / 32 * 4; }

bool Rebuild(const Geometry& request, const Geometry& camera) {
    // Whatever fails below has released the old bitmap: the remembered
    // geometry goes with it, so that the next request builds again rather
    // than find no bitmap and copy nothing.
    g_conv.requested = Geometry{};
    g_conv.camera = Geometry{};
    if (!g_conv.section.OpenContext(nullptr)) return false;
    const long long cameraBytes = static_cast<long long>(camera.bits / 8) * camera.width * camera.height;
    g_conv.source = GreyDibFormat(camera.width, camera.height, camera.bits, static_cast<DWORD>(cameraBytes),
                                  camera.bits == 8 ? 256 : 0);
    const int bits = SectionBits(request.bits);
    const long long requested = static_cast<long long>(request.bits / 8) * request.width * request.height;
    DibFormat target = GreyDibFormat(request.width, request.height, bits, static_cast<DWORD>(requested),
                                     bits == 8 ? 256 : 0);
    if (bits == 1) {
        // Two colours: GDI gives each pixel the nearer of black and white.
        // The grey ramp's first two entries would make every pixel but
        // black ones white.
        target.colours[1] = RGBQUAD{255, 255, 255, 0};
        target.header.biClrUsed = 2;
    }
    if (!g_conv.section.CreateBitmap(target) || !g_conv.section.Select()) {
        g_conv.section.Release();
        return false;
    }
    SetStretchBltMode(g_conv.section.Context(), COLORONCOLOR);
    g_conv.requested = request;
    g_conv.camera = camera;
    return true;
}

// Copies the bitmap to the caller's frame of `bits` per pixel, rows
// bottom-up and padded as the bitmap's.
void CopyOut(void* destination, const Geometry& request) {
    const int bits = SectionBits(request.bits);
    const auto* from = static_cast<const unsigned char*>(g_conv.section.Bits());
    auto* to = static_cast<unsigned char*>(destination);
    if (bits == request.bits) {
        std::memcpy(to, from, static_cast<size_t>(Stride(request.width, bits) * request.height));
        return;
    }
    const size_t samples = static_cast<size_t>(request.width) * (bits / 8);
    const size_t fromStride = static_cast<size_t>(Stride(request.width, bits));
    const size_t toStride = static_cast<size_t>(Stride(request.width, request.bits));
    for (int y = 0; y < request.height; ++y) {
        const unsigned char* row = from + y * fromStride;
        unsigned char* out = to + y * toStride;
        for (size_t i = 0; i < samples; ++i) {
            out[2 * i] = 0;
            out[2 * i + 1] = row[i];
        }
        std::memset(out + 2 * samples, 0, toStride - 2 * samples);
    }
}

}  // namespace

bool Create() {
    g_hDrawDib = DrawDibOpen();
    if (!LoadCameraLibrary()) return false;
    if (!CreateCamera()) return false;
    // Shows the library's settings window; a window that stays shut leaves
    // the camera created and usable.
    static_cast<void>(ComInfo(8, 0, nullptr));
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
    g_conv.requested = Geometry{};
    g_conv.camera = Geometry{};
    g_conv.lastFrame = -1;
}

void* FetchFrame(void* destination, int width, int height, int bits, bool* drawn) {
    if (drawn) *drawn = false;
    if (!g_Library.pFcGetDimension) return nullptr;
    const long long imageBytes = Stride(width, bits) * height;
    Geometry camera;
    g_Library.pFcGetDimension(&camera.width, &camera.height, &camera.bits);
    const Geometry request{width, height, bits};

    if (!(request == g_conv.requested) || !(camera == g_conv.camera)) {
        if (!Rebuild(request, camera)) return nullptr;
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
        StretchDIBits(g_conv.section.Context(), 0, 0, width, height, 0, 0, camera.width, camera.height, frame,
                      reinterpret_cast<const BITMAPINFO*>(&g_conv.source), DIB_RGB_COLORS, SRCCOPY);
    GdiFlush();
    if (destination && imageBytes > 0 && g_conv.section.Bits()) {
        CopyOut(destination, request);
        if (drawn) *drawn = frame != nullptr;
    }
    return g_conv.section.Bits();
}

}  // namespace MMgr
