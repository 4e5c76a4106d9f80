// Both plug-ins convert the camera's frames through a bitmap that GDI draws
// into and the plug-in reads: a DIB section selected into a memory device
// context. This owns the pair and releases it as one.
#pragma once

#include <windows.h>

namespace MMgr {

// A bitmap format with room for a palette; the palette is a grey ramp, so
// 8-bit frames show their samples as grey levels.
struct DibFormat {
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
};

DibFormat GreyDibFormat(int width, int height, int bits, DWORD sizeImage, DWORD coloursUsed);

class DibSection {
public:
    DibSection() = default;
    ~DibSection() { Release(); }
    DibSection(const DibSection&) = delete;
    DibSection& operator=(const DibSection&) = delete;

    // The steps of a build, in this order. The first releases what was held;
    // a failed step keeps what the earlier ones made, for Release.
    bool OpenContext(HDC compatibleWith);
    bool CreateBitmap(const DibFormat& format);
    bool Select();

    // Selects the context's own bitmap back before deleting the section.
    void Release();

    HDC Context() const { return dc_; }
    HBITMAP Bitmap() const { return bitmap_; }
    void* Bits() const { return bits_; }

private:
    HDC dc_ = nullptr;
    HGDIOBJ original_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    void* bits_ = nullptr;
};

}  // namespace MMgr
