/*
 * Hands pixel-format conversions, an image shift and the alpha-channel operations to their
 * kernels. The whole-image conversions share one template, which checks both image pointers and
 * calls the kernel inside Rahmen under the single name BildKonvertierung, so that name does not
 * tell which conversion ran. Each entry supplies only a lambda that adds its shift or table to the
 * two images. A null image answers 0 in the conversions but 1 in the shift and alpha entries, so
 * callers cannot read the codes alike across both groups.
 */
#include "BildAlgorithmenInterface1.h"

#include "BildKonvertierung.h"


template <class Src, class Dst, class Kernel>
int BildAlgorithmenInterface1::Konvertierung(const Src* src, Dst* dst, Kernel kernel)
{
    // A conversion its kernel refuses (sizes, shift, layout) has written
    // nothing, so the kernel's code is answered rather than 0.
    return Rahmen("BildKonvertierung", [&] { return src && dst ? kernel(*src, *dst) : 0; });
}

// ----------------------------------------------------------- conversions

int BildAlgorithmenInterface1::KonvertiereRGB16NachRGB888Lut(const C3I2Matrizen* src, C3I1Matrix* dst,
                                                             const uint16_t* lut, int last)
{
    // The template checks the two images only; lut and last travel through the capture and reach
    // the kernel as given. The captures by reference are valid because the kernel has finished
    // before this entry returns.
    return Konvertierung(src, dst, [&](const auto& q, auto& z) { return KonvertierungRGB16NachRGB888Lut(q, z, lut, last); });
}

int BildAlgorithmenInterface1::KonvertiereGrau8NachGrau16Lut(const CI1Matrix* src, CI2Matrix* dst,
                                                             const uint16_t* lut)
{
    return Konvertierung(src, dst, [&](const auto& q, auto& z) { return Nach16BitLut(q, z, lut); });
}

int BildAlgorithmenInterface1::KonvertiereRGB888NachRGBA(const C3I1Matrix* src, C3I1Matrix* dst)
{
    return Konvertierung(src, dst, [&](const auto& q, auto& z) { return NachRGBA8888Kopie(q, z); });
}

int BildAlgorithmenInterface1::KonvertiereRGB16NachEbenen(const C3I2Matrix* src, C3I2Matrizen* dst)
{
    return Konvertierung(src, dst, [&](const auto& q, auto& z) { return EbenenAusRGB48(q, z); });
}

int BildAlgorithmenInterface1::KonvertiereRGB888NachEbenen8(const C3I1Matrix* src, C3I1Matrizen* dst)
{
    return Konvertierung(src, dst, [&](const auto& q, auto& z) { return InEbenenZerlegen(q, z); });
}

int BildAlgorithmenInterface1::KonvertiereRGBA8NachRGB16(const C3I1Matrix* src, C3I2Matrizen* dst, int s)
{
    // The shift s is not limited here. The kernel decides whether it accepts the value, and its
    // refusal comes back as this entry's result, so callers must look at the result before using
    // dst.
    return Konvertierung(src, dst, [&](const auto& q, auto& z) { return EbenenAusRGBA8888(q, z, s); });
}

int BildAlgorithmenInterface1::KonvertiereRGB16NachRGBA8(const C3I2Matrizen* src, C3I1Matrix* dst, int s)
{
    return Konvertierung(src, dst, [&](const auto& q, auto& z) { return NachRGBA8888(q, z, s); });
}

int BildAlgorithmenInterface1::KonvertiereRGB888NachRGB16(const C3I1Matrix* src, C3I2Matrizen* dst, int s)
{
    return Konvertierung(src, dst, [&](const auto& q, auto& z) { return EbenenAusRGB888(q, z, s); });
}

int BildAlgorithmenInterface1::KonvertiereRGB16NachRGB888(const C3I2Matrizen* src, C3I1Matrix* dst, int s)
{
    return Konvertierung(src, dst, [&](const auto& q, auto& z) { return NachRGB888(q, z, s); });
}

int BildAlgorithmenInterface1::KonvertiereRGB888NachRGB16Verschachtelt(const C3I1Matrix* src, C3I2Matrix* dst,
                                                                       int s)
{
    return Konvertierung(src, dst, [&](const auto& q, auto& z) { return NachRGB48(q, z, s); });
}

int BildAlgorithmenInterface1::KonvertiereEbenen8NachEbenen16(const C3I1Matrizen* src, C3I2Matrizen* dst, int s)
{
    return Konvertierung(src, dst, [&](const auto& q, auto& z) { return EbenenNach16Bit(q, z, s); });
}

int BildAlgorithmenInterface1::KonvertiereGrau32NachGrau16(const CI4Matrix* src, CI2Matrix* dst, int s)
{
    return Konvertierung(src, dst, [&](const auto& q, auto& z) { return Von32Bit(q, z, s); });
}

int BildAlgorithmenInterface1::KonvertiereGrau16NachGrau32(const CI2Matrix* src, CI4Matrix* dst, int s)
{
    return Konvertierung(src, dst, [&](const auto& q, auto& z) { return Nach32Bit(q, z, s); });
}

int BildAlgorithmenInterface1::KonvertiereGrau16NachGrau8(const CI2Matrix* src, CI1Matrix* dst, int s)
{
    return Konvertierung(src, dst, [&](const auto& q, auto& z) { return Nach8Bit(q, z, s); });
}

int BildAlgorithmenInterface1::KonvertiereGrau8NachGrau16(const CI1Matrix* src, CI2Matrix* dst, int s)
{
    return Konvertierung(src, dst, [&](const auto& q, auto& z) { return Nach16Bit(q, z, s); });
}

int BildAlgorithmenInterface1::BildVerschiebung(C3I1Matrix* src, C3I1Matrix* dst)
{
    // Only a kernel result of 1 is passed on as 1; any other code becomes 0. Null images also
    // answer 1, so 1 does not tell a missing image from the kernel's own 1.
    return Rahmen("BildVerschiebung", [&] { return src && dst ? (Verschieben(*src, *dst) == 1 ? 1 : 0) : 1; });
}

int BildAlgorithmenInterface1::BildInitAlfaKanal(C3I1Matrix* bild, int modus)
{
    // Here the kernel's code is returned unchanged, unlike in BildVerschiebung, and a null image
    // answers 1.
    return Rahmen("BildInitAlfaKanal", [&] { return bild ? AlphaKanalAnlegen(*bild, modus) : 1; });
}

int BildAlgorithmenInterface1::BildResetAlfaKanal(C3I1Matrix* bild, int modus)
{
    return Rahmen("BildResetAlfaKanal", [&] { return bild ? AlphaKanalEntfernen(*bild, modus) : 1; });
}

int BildAlgorithmenInterface1::BildKonvertierungBereich(const CBereich* bereich, const CI1Matrix* src,
                                                        CI2Matrix* dst, int s)
{
    // As the whole-image conversions: a shift or corner the kernel refuses
    // has written nothing, which 0 would hide.
    return Rahmen("BildKonvertierungBereich", [&] {
        // The region is a third pointer to test, which the two-image template cannot do, so the
        // check is written out. Any null answers 0.
        return bereich && src && dst ? KonvertierungBereich8Nach16(*bereich, *src, *dst, s) : 0;
    });
}
