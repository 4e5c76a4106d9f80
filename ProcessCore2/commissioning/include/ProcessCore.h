#pragma once

// The library's exported interface. A caller that commissions a camera
// builds one ProcessCore from a parameter text, searches dark frames for
// defective pixels, reads the defects back as a packed defect table, merges
// further tables into it and converts tables into coordinate lists.
//
// Only standard-library types cross this boundary; this header includes
// nothing of the library's internals. Calls on one object must not overlap.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#if defined(_WIN32)
#if defined(PROCESSCORE2_BUILD)
#define PROCESSCORE_API __declspec(dllexport)
#elif defined(PROCESSCORE2_STATIC)
#define PROCESSCORE_API
#else
#define PROCESSCORE_API __declspec(dllimport)
#endif
#else
#define PROCESSCORE_API __attribute__((visibility("default")))
#endif

class ProcessCoreImpl;

class PROCESSCORE_API ProcessCore {
public:
    // The defect kinds of convertBlemishes.
    enum EBlemishType : int32_t {
        ePoint = 0,        // single defective pixel
        eRow = 1,          // run of pixels in one row
        eColumn = 2,       // run of pixels in one column
        eDoubleColumn = 3, // two adjacent columns
        eCluster = 4,      // box with a mask
    };

    // The parameter text is read up to its first NUL, never past the
    // vector's end. Throws std::runtime_error when it cannot be read.
    ProcessCore(const std::vector<char>& parameterText);
    ~ProcessCore();
    // One object owns the library state behind it; it is not copied.
    ProcessCore(const ProcessCore&) = delete;
    ProcessCore& operator=(const ProcessCore&) = delete;

    // Merges a packed defect table into the held one. False, with the held
    // table unchanged, when the table describes a sensor of another size or
    // memory runs out.
    bool addBlemishes(const std::vector<unsigned char>& table);

    // The start of every defect of a packed table: points as (column, row),
    // row runs as (first column, row), column runs and double columns as
    // (column, first row), clusters as (top row, left column). Points and
    // runs at column 0 and row 0 are left out. Throws std::bad_alloc when
    // memory runs out.
    std::vector<std::pair<ProcessCore::EBlemishType, std::pair<int, int>>>
    convertBlemishes(const std::vector<unsigned char>& table);

    // First byte and size of the held table; valid until the next search,
    // the next successful addBlemishes or the destruction.
    std::pair<const unsigned char*, unsigned long long> getBlemishData();

    // Each frame is ((width, height), samples): width x height raw 16-bit
    // samples row by row. The frames are averaged and the mean searched;
    // frames of another size than the first are left out. False when no
    // frame can be used, the search fails or memory runs out; the held
    // table is then empty.
    bool searchDarkBlemishes(std::vector<std::pair<std::pair<int, int>, std::vector<unsigned short>>>& frames);

    // "110".
    std::string version();

private:
    ProcessCoreImpl* impl;
};
