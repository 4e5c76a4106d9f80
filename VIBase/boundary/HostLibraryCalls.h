// The host library's functions a driver calls. The library is the host's,
// built with MSVC and exporting MSVC-decorated names; the MinGW framework
// reaches each through an MSVC-compiled import (HostLibraryImports.cpp) and
// a MinGW definition of the same function (HostLibraryShim.cpp). Free
// functions of plain types: only the names differ between the two ABIs.
#pragma once

#include "cyhostmisc.h"

// Lists the host's copy functions once, so that the prototypes here, the MSVC imports and the
// MinGW shims all come from the same lines and cannot drift apart. A framework call to Copy8to16
// enters the MinGW definition of that name, passes to kitvi_host_Copy8to16, and there, in
// MSVC-built code, reaches the host's export. A line gives the name, the parameters and the same
// parameters as arguments; there is no result column because the functions return void.
// CurrentDateTime is declared apart, as it is a static class member whose references cross as
// pointers.
#define KITVI_HOST_LIBRARY_CALLS(X) \
    X(Copy1to1, (unsigned char* src, unsigned char* dst, short srcStart, short dstStart, unsigned short count), (src, dst, srcStart, dstStart, count)) \
    X(Copy1to8, (unsigned char* src, unsigned char* dst, short start, unsigned short count), (src, dst, start, count)) \
    X(Copy1to16, (unsigned char* src, unsigned char* dst, short start, unsigned short count), (src, dst, start, count)) \
    X(Copy1to24, (unsigned char* src, unsigned char* dst, short start, MChannel channel, unsigned short count), (src, dst, start, channel, count)) \
    X(Copy1to48, (unsigned char* src, unsigned char* dst, short start, MChannel channel, unsigned short count), (src, dst, start, channel, count)) \
    X(Copy8to1, (unsigned char* src, unsigned char* dst, short start, unsigned short count), (src, dst, start, count)) \
    X(Copy8to16, (unsigned char* src, unsigned char* dst, unsigned short count), (src, dst, count)) \
    X(Copy8to24, (unsigned char* src, unsigned char* dst, MChannel channel, unsigned short count), (src, dst, channel, count)) \
    X(Copy8to48, (unsigned char* src, unsigned char* dst, MChannel channel, unsigned short count), (src, dst, channel, count)) \
    X(Copy12to16, (unsigned char* src, unsigned char* dst, short start, unsigned short count), (src, dst, start, count)) \
    X(Copy16to1, (unsigned char* src, unsigned char* dst, short start, unsigned short count), (src, dst, start, count)) \
    X(Copy16to8, (unsigned char* src, unsigned char* dst, unsigned short count), (src, dst, count)) \
    X(Copy16to24, (unsigned char* src, unsigned char* dst, MChannel channel, unsigned short count), (src, dst, channel, count)) \
    X(Copy16to48, (unsigned char* src, unsigned char* dst, MChannel channel, unsigned short count), (src, dst, channel, count)) \
    X(Copy24to1, (unsigned char* src, unsigned char* dst, short start, MChannel channel, unsigned short count), (src, dst, start, channel, count)) \
    X(Copy24to8, (unsigned char* src, unsigned char* dst, MChannel channel, unsigned short count), (src, dst, channel, count)) \
    X(Copy24to16, (unsigned char* src, unsigned char* dst, MChannel channel, unsigned short count), (src, dst, channel, count)) \
    X(Copy24to48, (unsigned char* src, unsigned char* dst, unsigned short count), (src, dst, count)) \
    X(Copy32to8Ex, (unsigned char* src, unsigned char* dst, unsigned short count, short extra, MChannel channel), (src, dst, count, extra, channel)) \
    X(Copy32to16Ex, (unsigned char* src, unsigned char* dst, unsigned short count, short extra, MChannel channel), (src, dst, count, extra, channel)) \
    X(CopyRgb32to24, (unsigned char* src, unsigned char* dst, MChannel channel, unsigned short count), (src, dst, channel, count)) \
    X(Copy48to16, (unsigned char* src, unsigned char* dst, MChannel channel, unsigned short count), (src, dst, channel, count)) \
    X(Copy48to24, (unsigned char* src, unsigned char* dst, unsigned short count), (src, dst, count)) \
    X(Copy96to24, (unsigned char* src, unsigned char* dst, unsigned short count), (src, dst, count)) \
    X(Copy96to48, (unsigned char* src, unsigned char* dst, unsigned short count), (src, dst, count))

namespace Quilab {
namespace Camera {

// Only name and params go into the prototype; args is accepted because the list hands three values
// to whatever macro it is given. C linkage keeps the symbol free of either compiler's C++
// decoration, so an object file from one can link to a definition from the other, and the
// enclosing namespaces do not enter the symbol either.
#define KITVI_DECLARE_HOST(name, params, args) extern "C" void kitvi_host_##name params;
// The Copy8to16 line becomes void kitvi_host_Copy8to16(unsigned char* src, unsigned char* dst,
// unsigned short count). A line added to the list gets its prototype, import and shim together,
// but its parameters have to agree with the host's own declaration, since the import calls that
// function by its plain name.
KITVI_HOST_LIBRARY_CALLS(KITVI_DECLARE_HOST)
#undef KITVI_DECLARE_HOST
extern "C" void kitvi_host_CurrentDateTime(unsigned long* date, unsigned long* milliseconds);

} // namespace Camera
} // namespace Quilab
