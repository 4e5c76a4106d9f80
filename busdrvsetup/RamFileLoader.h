#pragma once

#include <cstdint>

// Reads one whole file into memory with a single read, refusing files above
// a byte limit. The bytes are the file's exactly, with no terminator added.
// A loader is loaded at most once; its own buffer goes with it.
class RamFileLoader {
public:
    RamFileLoader() = default;
    ~RamFileLoader();

    RamFileLoader(const RamFileLoader&) = delete;
    RamFileLoader& operator=(const RamFileLoader&) = delete;

    // buffer: caller-owned room for the whole file (up to maxBytes), or null
    // to have the loader allocate. Returns 0 or an E_RAM_FILE_LOADER_* code.
    int32_t Load(const char* path, int32_t maxBytes, uint8_t* buffer);

    int32_t size = 0;
    uint8_t* data = nullptr;
    bool owned = false;
};
