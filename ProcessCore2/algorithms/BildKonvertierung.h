#pragma once

#include "CBereich.h"
#include "CI2Matrix.h"

#include <cstdint>

// Conversions between the image records, source first, writing into the
// caller's allocated target. Sizes must be equal and positive; a refused
// call returns 1 and writes nothing. Widening a b-bit value v by s bits
// repeats its top bits into the new low bits: (v << s) | (v >> max(b - s, 0)).
// Shift counts are taken modulo 32. An interleaved 8-bit target or source
// of four bytes a pixel must have an alpha state other than 0, since only
// such a record has room for four bytes.

int Nach16Bit(const CI1Matrix& src, CI2Matrix& dst, int s);             // limited to 65535
// Every 16-bit sample = the 8-bit sample, unscaled; -1 when the sizes differ.
[[nodiscard]] int BildKonvertierung8Nach16(const CI1Matrix& src, CI2Matrix& dst);
[[nodiscard]] int Nach8Bit(const CI2Matrix& src, CI1Matrix& dst, int s);              // v >> s, at most 255
[[nodiscard]] int EbenenNach16Bit(const C3I1Matrizen& src, C3I2Matrizen& dst, int s);  // low 16 bits
[[nodiscard]] int NachRGB48(const C3I1Matrix& src, C3I2Matrix& dst, int s);           // formats must agree
// Target order 0 or 1; a target with room for alpha (state 1 or 2) gets
// four-byte pixels, alpha 255, and state 2.
[[nodiscard]] int NachRGB888(const C3I2Matrizen& src, C3I1Matrix& dst, int s);
// Source order 0 or 1; four-byte pixels in state 2, else three.
[[nodiscard]] int EbenenAusRGB888(const C3I1Matrix& src, C3I2Matrizen& dst, int s);
[[nodiscard]] int NachRGBA8888(const C3I2Matrizen& src, C3I1Matrix& dst, int s);      // fourth byte 255
[[nodiscard]] int EbenenAusRGBA8888(const C3I1Matrix& src, C3I2Matrizen& dst, int s);
[[nodiscard]] int Nach32Bit(const CI2Matrix& src, CI4Matrix& dst, int s);
[[nodiscard]] int Von32Bit(const CI4Matrix& src, CI2Matrix& dst, int s);              // v unsigned >> s, at most 65535
[[nodiscard]] int EbenenAusRGB48(const C3I2Matrix& src, C3I2Matrizen& dst);           // source format 0
[[nodiscard]] int NachRGBA8888Kopie(const C3I1Matrix& src, C3I1Matrix& dst);
[[nodiscard]] int Nach16BitLut(const CI1Matrix& src, CI2Matrix& dst, const uint16_t* table);  // 256 entries
// Each value, limited to last, indexes a table of last + 1 entries; its low
// byte is stored in the target's channel order, laid out as NachRGB888 does.
[[nodiscard]] int KonvertierungRGB16NachRGB888Lut(const C3I2Matrizen& src, C3I1Matrix& dst, const uint16_t* table, int last);
// Format 11 splits the 4:2:2 groups; formats 0, 1 and 10 copy byte k into plane k.
[[nodiscard]] int InEbenenZerlegen(const C3I1Matrix& src, C3I1Matrizen& dst);

// Alpha channel in place: state 1 (three-byte pixels in a four-byte buffer)
// to state 2 (four-byte pixels, alpha 255) and back. Both variants give the
// same result. 1 when the state does not fit.
int AlphaKanalAnlegen(C3I1Matrix& image, int variante);
[[nodiscard]] int AlphaKanalEntfernen(C3I1Matrix& image, int variante);

// Hands src's buffer to dst (freeing dst's) and widens its pixels to four
// bytes; both records then refer to one buffer. 1 when src's alpha state is
// 0 (its buffer has no room).
[[nodiscard]] int Verschieben(C3I1Matrix& src, C3I1Matrix& dst);

// Copies from src, from the region's top-left corner, a block of dst's size
// cut to src into the top-left of dst, widened and limited to 65535. 1 for
// s < 0 or a corner outside src.
[[nodiscard]] int KonvertierungBereich8Nach16(const CBereich& region, const CI1Matrix& src, CI2Matrix& dst, int s);

// Record copies: -1 when the sizes differ. The colour image takes the
// source's format and copies three bytes a pixel (format 0) or two
// (format 11); other formats copy nothing and give 1.
int Kopieren(const C3I1Matrix& src, C3I1Matrix& dst);
int Kopieren(const C3I2Matrizen& src, C3I2Matrizen& dst);
