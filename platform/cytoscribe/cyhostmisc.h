// The imaging host's helper library: row converters between pixel depths and
// the host's date and time base. Drivers link against it.
//
// Pixel layouts: 1 bit per pixel packed from the most significant bit; 8 and
// 16 bits grey (16 little-endian); 12 bits packed, two pixels in three bytes
// (low byte of the first, the two high nibbles, the high byte of the second);
// 24 bits blue, green, red bytes; 32 bits blue, green, red and an unused byte;
// 48 bits blue, green, red 16-bit words; 96 bits blue, green, red 32-bit words.
#pragma once

// The library is the host's, built with MSVC: code of that ABI imports it
// directly; MinGW code reaches it through the framework's boundary, which
// defines these functions for it (VIBase/boundary).
#if defined(CYHOSTMISC_BUILD)
#define CYHOSTMISC_API
#elif defined(_MSC_VER)
#define CYHOSTMISC_API __declspec(dllimport)
#else
#define CYHOSTMISC_API
#endif

namespace Quilab {
namespace Camera {

// Which colour a grey value goes to, or comes from; keChannelAll spreads a
// grey value over all three and takes the mean of all three.
enum MChannel { keChannelRed = 0, keChannelGreen = 1, keChannelBlue = 2, keChannelAll = 3 };

// The short start arguments are pixel offsets into a 1- or 12-bit row (the
// packed side of the conversion).
CYHOSTMISC_API void Copy1to1(unsigned char* src, unsigned char* dst, short srcStart, short dstStart,
                             unsigned short count);
CYHOSTMISC_API void Copy1to8(unsigned char* src, unsigned char* dst, short start, unsigned short count);
CYHOSTMISC_API void Copy1to16(unsigned char* src, unsigned char* dst, short start, unsigned short count);
CYHOSTMISC_API void Copy1to24(unsigned char* src, unsigned char* dst, short start, MChannel channel,
                              unsigned short count);
CYHOSTMISC_API void Copy1to48(unsigned char* src, unsigned char* dst, short start, MChannel channel,
                              unsigned short count);
CYHOSTMISC_API void Copy8to1(unsigned char* src, unsigned char* dst, short start, unsigned short count);
CYHOSTMISC_API void Copy8to16(unsigned char* src, unsigned char* dst, unsigned short count);
CYHOSTMISC_API void Copy8to24(unsigned char* src, unsigned char* dst, MChannel channel, unsigned short count);
CYHOSTMISC_API void Copy8to48(unsigned char* src, unsigned char* dst, MChannel channel, unsigned short count);
CYHOSTMISC_API void Copy12to16(unsigned char* src, unsigned char* dst, short start, unsigned short count);
CYHOSTMISC_API void Copy16to1(unsigned char* src, unsigned char* dst, short start, unsigned short count);
CYHOSTMISC_API void Copy16to8(unsigned char* src, unsigned char* dst, unsigned short count);
CYHOSTMISC_API void Copy16to24(unsigned char* src, unsigned char* dst, MChannel channel, unsigned short count);
CYHOSTMISC_API void Copy16to48(unsigned char* src, unsigned char* dst, MChannel channel, unsigned short count);
CYHOSTMISC_API void Copy24to1(unsigned char* src, unsigned char* dst, short start, MChannel channel,
                              unsigned short count);
CYHOSTMISC_API void Copy24to8(unsigned char* src, unsigned char* dst, MChannel channel, unsigned short count);
CYHOSTMISC_API void Copy24to16(unsigned char* src, unsigned char* dst, MChannel channel, unsigned short count);
CYHOSTMISC_API void Copy24to48(unsigned char* src, unsigned char* dst, unsigned short count);
// extra: an offset added to the picked component before clamping.
CYHOSTMISC_API void Copy32to8Ex(unsigned char* src, unsigned char* dst, unsigned short count, short extra,
                                MChannel channel);
CYHOSTMISC_API void Copy32to16Ex(unsigned char* src, unsigned char* dst, unsigned short count, short extra,
                                 MChannel channel);
CYHOSTMISC_API void CopyRgb32to24(unsigned char* src, unsigned char* dst, MChannel channel,
                                  unsigned short count);
CYHOSTMISC_API void Copy48to16(unsigned char* src, unsigned char* dst, MChannel channel, unsigned short count);
CYHOSTMISC_API void Copy48to24(unsigned char* src, unsigned char* dst, unsigned short count);
CYHOSTMISC_API void Copy96to24(unsigned char* src, unsigned char* dst, unsigned short count);
CYHOSTMISC_API void Copy96to48(unsigned char* src, unsigned char* dst, unsigned short count);

} // namespace Camera

namespace TimeBase {

class CYHOSTMISC_API MTimeBase {
public:
  // Local date as days since 1 January 1601 and milliseconds since midnight
  // (0 to 86,399,999).
  static void CurrentDateTime(unsigned long& date, unsigned long& milliseconds);
};

} // namespace TimeBase
} // namespace Quilab
