// Stand-ins and test drivers answer into buffers their callers size: the
// text is cut to fit and always terminated, and no buffer means no answer.
#pragma once

#include <cstring>
#include <string>

namespace testutil {

inline void CopyText(const std::string& text, char* buffer, long long size) {
    if (buffer == nullptr || size <= 0)
        return;
    const size_t n = text.size() < static_cast<size_t>(size - 1) ? text.size() : static_cast<size_t>(size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

}  // namespace testutil
