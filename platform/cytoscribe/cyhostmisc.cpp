/*
 * Converts rows of pixels between bit depths and gives the current local time as a day number and
 * milliseconds. The row copiers share a few helpers: bit and little-endian accessors, Grey to
 * reduce a colour pixel to one value, and Spread to write one value into a colour pixel. Widening
 * puts the value in the high bits and narrowing keeps the high bits. Counts and starts are in
 * pixels, the caller provides buffers large enough for them, and a count of zero writes nothing.
 */
#define CYHOSTMISC_BUILD
#include "cyhostmisc.h"

#include <windows.h>

#include <cstdint>
#include <cstring>

namespace Quilab {
namespace Camera {

namespace {

// Colour components in memory order blue, green, red.
constexpr int kBlue = 0, kGreen = 1, kRed = 2;

// Any channel other than the three single colours gives -1, which Grey, Spread and CopyRgb32to24
// take to mean all components.
int ComponentOf(MChannel channel) {
  switch (channel) {
  case keChannelRed: return kRed;
  case keChannelGreen: return kGreen;
  case keChannelBlue: return kBlue;
  default: return -1;
  }
}

// Pixels are packed from the highest bit down: pixel 0 is mask 0x80 of byte 0, and pixel 10 is
// mask 0x20 of byte 1.
bool GetBit(const unsigned char* row, int i) { return (row[i >> 3] >> (7 - (i & 7))) & 1; }

void SetBit(unsigned char* row, int i, bool on) {
  const unsigned char mask = static_cast<unsigned char>(0x80 >> (i & 7));
  if (on)
    row[i >> 3] |= mask;
  else
    row[i >> 3] &= static_cast<unsigned char>(~mask);
}

// Reading byte by byte fixes the order as low byte first and needs no alignment of p.
uint16_t Get16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// Bits of v above the lowest 16 are dropped.
void Put16(unsigned char* p, unsigned v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}
uint32_t Get32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

// Grey value of one colour pixel whose components are read by get(k).
template <class Get> unsigned Grey(MChannel channel, Get get) {
  // A single channel is returned as it is. Otherwise the plain mean is taken, rounded down: 10, 20
  // and 31 give 61 / 3 = 20.
  const int c = ComponentOf(channel);
  if (c >= 0)
    return get(c);
  return (get(kBlue) + get(kGreen) + get(kRed)) / 3;
}

// Writes a grey value into one colour pixel through put(k, v).
template <class Put> void Spread(MChannel channel, unsigned v, Put put) {
  // With a single channel the other two components are set to 0, not left as they were; without
  // one, all three receive v.
  const int c = ComponentOf(channel);
  for (int k = 0; k < 3; ++k)
    put(k, c < 0 || c == k ? v : 0u);
}

// The value is signed so that a sum below zero is caught here and does not wrap to a large
// unsigned number.
unsigned Clamp(long v, long hi) { return static_cast<unsigned>(v < 0 ? 0 : v > hi ? hi : v); }

} // namespace

// Source and destination may begin at different bits within a byte. Going through SetBit leaves
// the destination bits outside the range untouched.
void Copy1to1(unsigned char* src, unsigned char* dst, short srcStart, short dstStart, unsigned short count) {
  for (int i = 0; i < count; ++i)
    SetBit(dst, dstStart + i, GetBit(src, srcStart + i));
}

// The start offset applies to the packed source only; output begins at dst[0].
void Copy1to8(unsigned char* src, unsigned char* dst, short start, unsigned short count) {
  for (int i = 0; i < count; ++i)
    dst[i] = GetBit(src, start + i) ? 0xFF : 0;
}

void Copy1to16(unsigned char* src, unsigned char* dst, short start, unsigned short count) {
  for (int i = 0; i < count; ++i)
    Put16(dst + 2 * i, GetBit(src, start + i) ? 0xFFFF : 0);
}

void Copy1to24(unsigned char* src, unsigned char* dst, short start, MChannel channel, unsigned short count) {
  for (int i = 0; i < count; ++i)
    Spread(channel, GetBit(src, start + i) ? 0xFF : 0,
           [&](int k, unsigned v) { dst[3 * i + k] = static_cast<unsigned char>(v); });
}

void Copy1to48(unsigned char* src, unsigned char* dst, short start, MChannel channel, unsigned short count) {
  for (int i = 0; i < count; ++i)
    Spread(channel, GetBit(src, start + i) ? 0xFFFF : 0, [&](int k, unsigned v) { Put16(dst + 6 * i + 2 * k, v); });
}

// Here start is a position in the packed destination, while the source is read from its first
// byte. Values from 0x80 up become 1.
void Copy8to1(unsigned char* src, unsigned char* dst, short start, unsigned short count) {
  for (int i = 0; i < count; ++i)
    SetBit(dst, start + i, src[i] >= 0x80);
}

// The value moves to the high byte and the low byte is 0, so 0xFF becomes 0xFF00, not 0xFFFF.
void Copy8to16(unsigned char* src, unsigned char* dst, unsigned short count) {
  for (int i = 0; i < count; ++i)
    Put16(dst + 2 * i, src[i] << 8);
}

void Copy8to24(unsigned char* src, unsigned char* dst, MChannel channel, unsigned short count) {
  for (int i = 0; i < count; ++i)
    Spread(channel, src[i], [&](int k, unsigned v) { dst[3 * i + k] = static_cast<unsigned char>(v); });
}

void Copy8to48(unsigned char* src, unsigned char* dst, MChannel channel, unsigned short count) {
  for (int i = 0; i < count; ++i)
    Spread(channel, src[i] << 8u, [&](int k, unsigned v) { Put16(dst + 6 * i + 2 * k, v); });
}

void Copy12to16(unsigned char* src, unsigned char* dst, short start, unsigned short count) {
  for (int i = 0; i < count; ++i) {
    // Two pixels share three bytes, and the parity of the absolute position p, not of i, picks the
    // half. Bytes 0x34 0x12 0xAB hold 0x234 for even p and 0xAB1 for odd p.
    const int p = start + i;
    const unsigned char* b = src + (p / 2) * 3;
    const unsigned v = (p & 1) ? (b[1] >> 4) | (b[2] << 4) : b[0] | ((b[1] & 0x0F) << 8);
    // The 12 bits are moved to the top of the 16-bit word: 0x234 is stored as 0x2340.
    Put16(dst + 2 * i, v << 4);
  }
}

void Copy16to1(unsigned char* src, unsigned char* dst, short start, unsigned short count) {
  for (int i = 0; i < count; ++i)
    SetBit(dst, start + i, Get16(src + 2 * i) >= 0x8000);
}

// The low byte is discarded without rounding, so 0x12FF becomes 0x12.
void Copy16to8(unsigned char* src, unsigned char* dst, unsigned short count) {
  for (int i = 0; i < count; ++i)
    dst[i] = static_cast<unsigned char>(Get16(src + 2 * i) >> 8);
}

void Copy16to24(unsigned char* src, unsigned char* dst, MChannel channel, unsigned short count) {
  for (int i = 0; i < count; ++i)
    Spread(channel, Get16(src + 2 * i) >> 8, [&](int k, unsigned v) { dst[3 * i + k] = static_cast<unsigned char>(v); });
}

void Copy16to48(unsigned char* src, unsigned char* dst, MChannel channel, unsigned short count) {
  for (int i = 0; i < count; ++i)
    Spread(channel, Get16(src + 2 * i), [&](int k, unsigned v) { Put16(dst + 6 * i + 2 * k, v); });
}

// The pixel is reduced to one grey value first and the threshold applied to that, so with no
// single channel a bright component can be outweighed by two dark ones.
void Copy24to1(unsigned char* src, unsigned char* dst, short start, MChannel channel, unsigned short count) {
  for (int i = 0; i < count; ++i)
    SetBit(dst, start + i, Grey(channel, [&](int k) { return unsigned(src[3 * i + k]); }) >= 0x80);
}

void Copy24to8(unsigned char* src, unsigned char* dst, MChannel channel, unsigned short count) {
  for (int i = 0; i < count; ++i)
    dst[i] = static_cast<unsigned char>(Grey(channel, [&](int k) { return unsigned(src[3 * i + k]); }));
}

void Copy24to16(unsigned char* src, unsigned char* dst, MChannel channel, unsigned short count) {
  for (int i = 0; i < count; ++i)
    Put16(dst + 2 * i, Grey(channel, [&](int k) { return unsigned(src[3 * i + k]); }) << 8);
}

// Components are converted one by one in their existing order, hence 3 * count steps and no
// channel choice.
void Copy24to48(unsigned char* src, unsigned char* dst, unsigned short count) {
  for (int i = 0; i < 3 * count; ++i)
    Put16(dst + 2 * i, src[i] << 8);
}

// Source pixels are 4 bytes wide and the fourth is never read. The offset extra is added to the
// grey value before clamping: 250 + 10 gives 255, and 5 - 10 gives 0.
void Copy32to8Ex(unsigned char* src, unsigned char* dst, unsigned short count, short extra, MChannel channel) {
  for (int i = 0; i < count; ++i)
    dst[i] = static_cast<unsigned char>(
        Clamp(long(Grey(channel, [&](int k) { return unsigned(src[4 * i + k]); })) + extra, 0xFF));
}

// Adding extra and clamping happen on the 8-bit scale, before the shift, so extra counts in steps
// of 256 of the output and the largest result is 0xFF00.
void Copy32to16Ex(unsigned char* src, unsigned char* dst, unsigned short count, short extra, MChannel channel) {
  for (int i = 0; i < count; ++i)
    Put16(dst + 2 * i, Clamp(long(Grey(channel, [&](int k) { return unsigned(src[4 * i + k]); })) + extra, 0xFF) << 8);
}

// A single channel is copied into all three output components, giving a grey pixel, whereas Spread
// would leave the other two at 0.
void CopyRgb32to24(unsigned char* src, unsigned char* dst, MChannel channel, unsigned short count) {
  const int c = ComponentOf(channel);
  for (int i = 0; i < count; ++i)
    for (int k = 0; k < 3; ++k)
      dst[3 * i + k] = src[4 * i + (c < 0 ? k : c)];
}

// The sum of three 16-bit components is at most 196605, which fits the unsigned arithmetic in
// Grey.
void Copy48to16(unsigned char* src, unsigned char* dst, MChannel channel, unsigned short count) {
  for (int i = 0; i < count; ++i)
    Put16(dst + 2 * i, Grey(channel, [&](int k) { return unsigned(Get16(src + 6 * i + 2 * k)); }));
}

void Copy48to24(unsigned char* src, unsigned char* dst, unsigned short count) {
  for (int i = 0; i < 3 * count; ++i)
    dst[i] = static_cast<unsigned char>(Get16(src + 2 * i) >> 8);
}

// Each component is a 32-bit little-endian integer, of which the top byte is kept: 0x12345678
// becomes 0x12.
void Copy96to24(unsigned char* src, unsigned char* dst, unsigned short count) {
  for (int i = 0; i < 3 * count; ++i)
    dst[i] = static_cast<unsigned char>(Get32(src + 4 * i) >> 24);
}

void Copy96to48(unsigned char* src, unsigned char* dst, unsigned short count) {
  for (int i = 0; i < 3 * count; ++i)
    Put16(dst + 2 * i, Get32(src + 4 * i) >> 16);
}

} // namespace Camera

namespace TimeBase {

void MTimeBase::CurrentDateTime(unsigned long& date, unsigned long& milliseconds) {
  SYSTEMTIME local;
  GetLocalTime(&local);
  FILETIME ft;
  // The conversion applies no time zone, so the count stays in local time and the day changes at
  // local midnight.
  SystemTimeToFileTime(&local, &ft);
  // FILETIME counts 100 ns steps since 1 January 1601.
  const uint64_t ms = ((static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime) / 10000;
  // A day has 86400000 ms; the quotient is whole days since 1 January 1601, counted from 0, and
  // the remainder is the time since midnight. Noon on 2 January 1601 would give date 1 and
  // 43200000 milliseconds.
  date = static_cast<unsigned long>(ms / 86400000);
  milliseconds = static_cast<unsigned long>(ms % 86400000);
}

} // namespace TimeBase
} // namespace Quilab
