// One image in the adapter's hands: pixels, size, bytes per pixel and the
// metadata that goes with it.
#pragma once

#include <vector>

#include "ImageMetadata.h"

class ImgBuffer {
public:
    ImgBuffer() = default;
    ImgBuffer(unsigned width, unsigned height, unsigned bytesPerPixel) { Resize(width, height, bytesPerPixel); }

    // Grows the memory when needed (std::bad_alloc when it cannot), never
    // shrinks it; the pixels are not cleared.
    void Resize(unsigned width, unsigned height, unsigned bytesPerPixel);
    unsigned Width() const { return width_; }
    unsigned Height() const { return height_; }
    unsigned Depth() const { return depth_; }
    const unsigned char* GetPixels() const { return pixels_.data(); }
    unsigned char* GetPixelsRW() { return pixels_.data(); }
    void SetMetadata(const Metadata& metadata) { metadata_ = metadata; }
    const Metadata& GetMetadata() const { return metadata_; }

private:
    std::vector<unsigned char> pixels_;
    unsigned width_ = 0, height_ = 0, depth_ = 0;
    Metadata metadata_;
};
