/*
 * Manages a memory device context and a bitmap whose pixels are reachable through a pointer. The
 * steps run in order: OpenContext, CreateBitmap with a format such as GreyDibFormat builds, then
 * Select. Each returns false on failure, and Release cleans up from any stage.
 */
#include "DibSection.h"

namespace MMgr {

DibFormat GreyDibFormat(int width, int height, int bits, DWORD sizeImage, DWORD coloursUsed) {
    DibFormat format{};
    format.header.biSize = sizeof(BITMAPINFOHEADER);
    format.header.biWidth = width;
    format.header.biHeight = height;  // positive: rows bottom-up
    format.header.biPlanes = 1;
    format.header.biBitCount = static_cast<WORD>(bits);
    format.header.biCompression = BI_RGB;
    format.header.biSizeImage = sizeImage;
    format.header.biClrUsed = coloursUsed;
    // Entry i is the grey (i, i, i), so an 8-bit pixel value is its own brightness.
    for (int i = 0; i < 256; ++i) {
        const BYTE v = static_cast<BYTE>(i);
        format.colours[i] = RGBQUAD{v, v, v, 0};
    }
    return format;
}

bool DibSection::OpenContext(HDC compatibleWith) {
    Release();
    dc_ = CreateCompatibleDC(compatibleWith);
    return dc_ != nullptr;
}

bool DibSection::CreateBitmap(const DibFormat& format) {
    void* bits = nullptr;
    // The cast needs the colour table directly behind the header, as in BITMAPINFO.
    bitmap_ = CreateDIBSection(dc_, reinterpret_cast<const BITMAPINFO*>(&format), DIB_RGB_COLORS, &bits, nullptr, 0);
    bits_ = bitmap_ ? bits : nullptr;
    return bits_ != nullptr;
}

bool DibSection::Select() {
    HGDIOBJ previous = SelectObject(dc_, bitmap_);
    if (!previous || previous == HGDI_ERROR) return false;
    original_ = previous;
    return true;
}

void DibSection::Release() {
    if (dc_) {
        // GDI does not delete a bitmap properly while it is selected, so the original goes back
        // first.
        if (original_) SelectObject(dc_, original_);
        if (bitmap_) DeleteObject(bitmap_);
        DeleteDC(dc_);
    } else if (bitmap_) {
        DeleteObject(bitmap_);
    }
    dc_ = nullptr;
    original_ = nullptr;
    bitmap_ = nullptr;
    bits_ = nullptr;
}

}  // namespace MMgr
