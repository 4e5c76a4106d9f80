#pragma once

#include <cstdint>

// Reads one whole file into memory with a single read, refusing files above
// a byte limit. The bytes are the file's exactly, with no terminator added.
// A loader holds at most one file; its own buffer goes with it. A load that
// fails leaves the loader empty, so it may be loaded again.
class RamFileLoader {
public:
    RamFileLoader() = default;
    ~RamFileLoader();

    RamFileLoader(const RamFileLoader&) = delete;
    RamFileLoader& operator=(const RamFileLoader&) = delete;

    // buffer: caller-owned room of bufferBytes for the whole file, or null to
    // have the loader allocate. A file longer than maxBytes, or than the
    // caller's buffer, is refused as too long. Returns 0 or an
    // E_RAM_FILE_LOADER_* code.
    [[nodiscard]] int32_t Load(const char* path, int32_t maxBytes, uint8_t* buffer = nullptr, int32_t bufferBytes = 0);

    int32_t size = 0;
    uint8_t* data = nullptr;
    bool owned = false;
};
