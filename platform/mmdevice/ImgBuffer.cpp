#include "ImgBuffer.h"

#include <new>
#include <stdexcept>

bool ImgBuffer::Resize(unsigned width, unsigned height, unsigned bytesPerPixel) {
    const size_t bytes = static_cast<size_t>(width) * height * bytesPerPixel;
    try {
        if (bytes > pixels_.size()) pixels_.resize(bytes);
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    width_ = width;
    height_ = height;
    depth_ = bytesPerPixel;
    return true;
}

void ImgBuffer::Release() {
    std::vector<unsigned char>().swap(pixels_);
    width_ = height_ = depth_ = 0;
    metadata_.Clear();
}
