#pragma once

// The round trip of every outside format the kit reads: what a reader
// accepts, the kit's writer writes and the reader reads back equal. The fuzz
// targets check it on every input they try, the tests on the seeds and on
// damaged copies of them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace roundtrip {

using Bytes = std::vector<uint8_t>;

struct Result {
    bool accepted = false; // the reader took the input
    std::string fault;     // empty when the round trip holds
};

// Parameter text: the list read from the text, written and read again,
// holds the same blocks (doubles as their six decimals).
Result ParameterText(const uint8_t* data, std::size_t size);
// Word form of the parameter list (32-bit words, the bytes' tail ignored).
Result ParameterWords(const uint8_t* data, std::size_t size);
// Packed defect table (16-bit words, the bytes' tail ignored).
Result PackedTable(const uint8_t* data, std::size_t size);
// Defect-list text log, read from a file holding the bytes.
Result DefectLog(const uint8_t* data, std::size_t size);

// A folder of this process's own for the files the text readers need.
const std::string& ScratchFolder();

// The bytes of a file; empty when it cannot be read.
Bytes ReadBytes(const std::string& path);
bool WriteBytes(const std::string& path, const uint8_t* data, std::size_t size);

} // namespace roundtrip
