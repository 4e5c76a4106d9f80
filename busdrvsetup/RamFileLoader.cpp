#include "RamFileLoader.h"

#include "ErrorCodes.h"

#include <cstdio>
#include <new>

namespace {

// File positions are 64-bit so that a file of 2 GiB or more is measured, and
// refused, by its true length instead of a wrapped one.
[[nodiscard]] int SeekTo(FILE* f, int64_t offset, int origin)
{
#ifdef _WIN32
    return _fseeki64(f, offset, origin);
#else
    return fseeko(f, static_cast<off_t>(offset), origin);
#endif
}

int64_t Position(FILE* f)
{
#ifdef _WIN32
    return _ftelli64(f);
#else
    return static_cast<int64_t>(ftello(f));
#endif
}

struct FileCloser {
    FILE* f;
    ~FileCloser() { std::fclose(f); }
};

} // namespace

RamFileLoader::~RamFileLoader()
{
    if (data && owned) {
        delete[] data;
        data = nullptr;
    }
}

int32_t RamFileLoader::Load(const char* path, int32_t maxBytes, uint8_t* buffer, int32_t bufferBytes)
{
    if (size != 0 || data != nullptr)
        return E_RAM_FILE_LOADER_FILE_LOADED;
    FILE* f = std::fopen(path, "rb");
    if (!f)
        return E_RAM_FILE_LOADER_OPEN_FILE;
    FileCloser closer{f};

    int64_t length = 0;
    if (SeekTo(f, 0, SEEK_END) == 0) {
        length = Position(f);
        if (length == -1)
            return E_RAM_FILE_LOADER_GET_FILESIZE;
    }
    if (length > static_cast<int64_t>(maxBytes) || (buffer && length > static_cast<int64_t>(bufferBytes)))
        return E_RAM_FILE_LOADER_FILE_TOO_LONG;

    // From here length fits the 32-bit limit the caller gave.
    if (buffer) {
        data = buffer;
    } else {
        data = new (std::nothrow) uint8_t[static_cast<size_t>(length)];
        if (!data)
            return E_RAM_FILE_LOADER_OUT_OF_MEM;
        owned = true;
    }

    // A zero-length file reads no item and so fails here, as it should: an
    // empty file is no usable content.
    if (SeekTo(f, 0, SEEK_SET) == 0 && std::fread(data, static_cast<size_t>(length), 1, f) == 1) {
        size = static_cast<int32_t>(length);
        return E_OK;
    }
    // Nothing was loaded: the loader goes back to empty rather than
    // refusing every later load.
    if (owned)
        delete[] data;
    data = nullptr;
    owned = false;
    return E_RAM_FILE_LOADER_READ_FILE;
}
