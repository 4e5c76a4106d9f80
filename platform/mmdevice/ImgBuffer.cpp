/*
 * Sets an image's dimensions, updating them only after any needed memory has been obtained.
 */
#include "ImgBuffer.h"

void ImgBuffer::Resize(unsigned width, unsigned height, unsigned bytesPerPixel) {
    const size_t bytes = static_cast<size_t>(width) * height * bytesPerPixel;
    if (bytes > pixels_.size()) pixels_.resize(bytes);
    width_ = width;
    height_ = height;
    depth_ = bytesPerPixel;
}
