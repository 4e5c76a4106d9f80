#include "BildAlgorithmenInterface1.h"

#include "BMFlip.h"
#include "BMRotation.h"
#include "BildKonvertierung.h"
#include "GrauwertArithmetik.h"

#include <algorithm>
#include <cstdint>

// ------------------------------------------------------ rotation and flips

namespace {

std::size_t Pixel(const CI2Matrix* m)
{
    return m->Pixels();
}

CBereich Ganz(const CI2Matrix& m)
{
    CBereich r;
    static_cast<void>(r.Init(0, 0, m.columns - 1, m.rows - 1));  // cannot fail
    return r;
}

void Loeschen(CI2Matrix* m)
{
    if (BildGueltig(m))
        std::fill(m->data, m->data + Pixel(m), uint16_t(0));
}

// The interleaved 8-bit flips take three-byte pixels (format 0) and
// chroma-luma pairs (format 11); the other formats are refused with 1.
[[nodiscard]] bool FlipRGB888Moeglich(const C3I1Matrix* src, const C3I1Matrix* dst)
{
    return src && dst && (src->farbFormat == 0 || src->farbFormat == 11);
}

} // namespace

int BildAlgorithmenInterface1::BildDrehen(int typ, const CI2Matrix* src, CI2Matrix* dst, int extra)
{
    if (typ == 0) {
        static_cast<void>(BildCopy(src, dst, extra));  // a copy answers 0 even for images it leaves alone
        return 0;
    }
    if (typ != 1 && typ != 2) {
        Loeschen(dst);
        return 0;
    }
    if (src && dst) {
        // The region kernels answer fixed values; a size they cannot take
        // leaves the target as it was.
        BMRotation rot;
        if (typ == 1)
            static_cast<void>(rot.BereichDrehen(Ganz(*src), *src, *dst));
        else
            static_cast<void>(rot.BereichTransponieren(Ganz(*src), *src, *dst));
    }
    return 0;
}

int BildAlgorithmenInterface1::BildSpiegelnRGB888(int typ, const C3I1Matrix* src, C3I1Matrix* dst)
{
    switch (typ) {
    case 0:
        Rahmen("BildCopy", [&] {
            if (src && dst)
                Kopieren(*src, *dst);
            return 0;
        });
        return 0;
    case 1:
        return SpiegelnHorizontalRGB888(src, dst);
    case 2:
        return SpiegelnVertikalRGB888(src, dst);
    case 3:
        return Drehen180RGB888(src, dst);
    default:
        return 1;
    }
}

int BildAlgorithmenInterface1::BildSpiegeln(int typ, const CI2Matrix* src, CI2Matrix* dst, int extra)
{
    if (typ == 0) {
        static_cast<void>(BildCopy(src, dst, extra));  // a copy answers 0 even for images it leaves alone
        return 0;
    }
    if (typ < 1 || typ > 3) {
        Loeschen(dst);
        return 0;
    }
    if (!src || !dst)
        return 0;
    // The region kernels answer fixed values; a size they cannot take
    // leaves the target as it was.
    BMFlip flip;
    if (typ == 1)
        static_cast<void>(flip.BereichSpaltenUmkehren(Ganz(*src), *src, *dst));
    else if (typ == 2)
        static_cast<void>(flip.BereichZeilenUmkehren(Ganz(*src), *src, *dst));
    else
        static_cast<void>(flip.BereichDrehen180(Ganz(*src), *src, *dst));
    return 0;
}

int BildAlgorithmenInterface1::BereichDrehen(const CBereich* bereich, const CI2Matrix* src, CI2Matrix* dst)
{
    if (bereich && src && dst)
        static_cast<void>(BMRotation().BereichDrehen(*bereich, *src, *dst));  // answers a fixed value
    return 0;
}

int BildAlgorithmenInterface1::BereichTransponieren(const CBereich* bereich, const CI2Matrix* src, CI2Matrix* dst)
{
    if (bereich && src && dst)
        static_cast<void>(BMRotation().BereichTransponieren(*bereich, *src, *dst));  // answers a fixed value
    return 0;
}

int BildAlgorithmenInterface1::SpiegelnHorizontalRGB888(const C3I1Matrix* src, C3I1Matrix* dst)
{
    return FlipRGB888Moeglich(src, dst) ? SpaltenUmkehren(*src, *dst) : 1;
}

int BildAlgorithmenInterface1::BereichSpiegelnHorizontal(const CBereich* bereich, const CI2Matrix* src,
                                                         CI2Matrix* dst)
{
    if (bereich && src && dst)
        static_cast<void>(BMFlip().BereichSpaltenUmkehren(*bereich, *src, *dst));  // answers a fixed value
    return 0;
}

int BildAlgorithmenInterface1::SpiegelnVertikalRGB888(const C3I1Matrix* src, C3I1Matrix* dst)
{
    return FlipRGB888Moeglich(src, dst) ? ZeilenUmkehren(*src, *dst) : 1;
}

int BildAlgorithmenInterface1::BereichSpiegelnVertikal(const CBereich* bereich, const CI2Matrix* src,
                                                       CI2Matrix* dst)
{
    if (bereich && src && dst)
        static_cast<void>(BMFlip().BereichZeilenUmkehren(*bereich, *src, *dst));  // answers a fixed value
    return 0;
}

int BildAlgorithmenInterface1::Drehen180RGB888(const C3I1Matrix* src, C3I1Matrix* dst)
{
    return FlipRGB888Moeglich(src, dst) ? Drehen180(*src, *dst) : 1;
}

int BildAlgorithmenInterface1::BereichDrehen180(const CBereich* bereich, const CI2Matrix* src, CI2Matrix* dst)
{
    if (bereich && src && dst)
        static_cast<void>(BMFlip().BereichDrehen180(*bereich, *src, *dst));  // answers a fixed value
    return 0;
}
