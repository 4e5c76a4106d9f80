// Curvature smoothing, three-plane colour transforms, hue marking and the
// edge, gradient and contrast measures: thin entries into their kernels.

#include "BildAlgorithmenInterface1.h"

#include "CKrmGltFilter000.h"
#include "DreiEbenenArithmetik.h"
#include "GradientKernel.h"
#include "KontrastMass.h"

#include <utility>

namespace {

// The filter's pass over the whole image; its initialisation copies the
// image border into the target.
[[nodiscard]] int Glaetten(CKrmGltFilter000&& filter, const CI2Matrix* src, CI2Matrix* dst)
{
    // A null source or target skips the pass and still answers 0, so the result does not tell a
    // caller whether any smoothing ran. The filter is meant for this one call: callers pass a
    // temporary or a local they have moved from.
    if (src && dst)
        filter.Filterung(src, dst);
    return 0;
}

// Whatever the kernel returns is dropped, so the answer is 0 whether or not it wrote dst.
// KantenMass passes the kernel's own code back instead; GradientenBetragBM can be reached both
// ways, through typ 1 there and through GradientBetragBayer, which comes here.
template <class Kernel>
[[nodiscard]] int Bild(const CI2Matrix* src, CI2Matrix* dst, Kernel kernel)
{
    if (src && dst)
        kernel(*src, *dst);
    return 0;
}

// One null plane holds back the kernel for all three, so a missing plane cannot leave the other
// two transformed alone. The lambdas passed in capture their parameters by reference, which holds
// only because the kernel runs before this call returns; keeping the kernel for later would leave
// those references dangling.
template <class Kernel>
[[nodiscard]] int Ebenen(CI2Matrix* p, CI2Matrix* q, CI2Matrix* r, Kernel kernel)
{
    if (p && q && r)
        kernel(*p, *q, *r);
    return 0;
}

// Works as Ebenen does, with the region as a fourth pointer that must be present. The region's
// corners reach the kernel just as the caller set them.
template <class Kernel>
[[nodiscard]] int Bereich(const CBereich* bereich, CI2Matrix* p, CI2Matrix* q, CI2Matrix* r, Kernel kernel)
{
    if (bereich && p && q && r)
        kernel(*bereich, *p, *q, *r);
    return 0;
}

} // namespace

int BildAlgorithmenInterface1::KruemmungsGlaettung(const CI2Matrix* src, CI2Matrix* dst, int)
{
    return Glaetten(CKrmGltFilter000{}, src, dst);
}

int BildAlgorithmenInterface1::KruemmungsGlaettungMitSchwelle(const CI2Matrix* src, CI2Matrix* dst, int)
{
    CKrmGltFilter001 filter;
    // The shift has to be set before the filter is handed on, because Glaetten runs the pass at
    // once. That is why a named local is needed here, and std::move then lets it bind to the
    // rvalue parameter.
    filter.shift = 0;
    return Glaetten(std::move(filter), src, dst);
}

int BildAlgorithmenInterface1::KruemmungsGlaettungMitOffset(int offset, const CI2Matrix* src, CI2Matrix* dst,
                                                            int typ)
{
    // Only typ 1 takes filter 008; 0, 2 or a negative typ takes 006. Both get the offset at
    // construction.
    if (typ == 1)
        return Glaetten(CKrmGltFilter008{offset}, src, dst);
    return Glaetten(CKrmGltFilter006{offset}, src, dst);
}

int BildAlgorithmenInterface1::KruemmungsGlaettungVarianten(const CI2Matrix* src, CI2Matrix* dst, int typ)
{
    // The filter number is not typ plus a constant: 1, 2 and 3 give 003, 004 and 005, but 4 gives
    // 007. Filter 006 takes an offset and is chosen in KruemmungsGlaettungMitOffset. Any other
    // typ, 0 included, falls to 002.
    switch (typ) {
    case 1:
        return Glaetten(CKrmGltFilter003{}, src, dst);
    case 2:
        return Glaetten(CKrmGltFilter004{}, src, dst);
    case 3:
        return Glaetten(CKrmGltFilter005{}, src, dst);
    case 4:
        return Glaetten(CKrmGltFilter007{}, src, dst);
    default:
        return Glaetten(CKrmGltFilter002{}, src, dst);
    }
}

int BildAlgorithmenInterface1::FarbDifferenzenBilden(const CBereich* bereich, CI2Matrix* p, CI2Matrix* q,
                                                     CI2Matrix* r, int maximum)
{
    // The planes go in mutable and no target is passed, so a caller who still needs the old values
    // must copy them first. The order p, q, r is kept down to the kernel, as in the other region
    // entries.
    return Bereich(bereich, p, q, r, [&](const CBereich& b, CI2Matrix& x, CI2Matrix& y, CI2Matrix& z) {
        b.HalbeDifferenzZurReferenz(x, y, z, maximum);
    });
}

int BildAlgorithmenInterface1::FarbDifferenzenZurueck(const CBereich* bereich, CI2Matrix* p, CI2Matrix* q,
                                                      CI2Matrix* r, int maximum)
{
    return Bereich(bereich, p, q, r, [&](const CBereich& b, CI2Matrix& x, CI2Matrix& y, CI2Matrix& z) {
        b.HalbeDifferenzZurueck(x, y, z, maximum);
    });
}

int BildAlgorithmenInterface1::FarbPaarDifferenzen(const CBereich* bereich, CI2Matrix* p, CI2Matrix* q,
                                                   CI2Matrix* r, int maximum)
{
    return Bereich(bereich, p, q, r, [&](const CBereich& b, CI2Matrix& x, CI2Matrix& y, CI2Matrix& z) {
        b.PaarDifferenzen(x, y, z, maximum);
    });
}

int BildAlgorithmenInterface1::FarbAbweichungen(const CBereich* bereich, CI2Matrix* p, CI2Matrix* q, CI2Matrix* r,
                                                int maximum)
{
    return Bereich(bereich, p, q, r, [&](const CBereich& b, CI2Matrix& x, CI2Matrix& y, CI2Matrix& z) {
        b.AbweichungVomMittelwert(x, y, z, maximum);
    });
}

int BildAlgorithmenInterface1::FarbAbweichungsBetraege(const CBereich* bereich, CI2Matrix* p, CI2Matrix* q,
                                                       CI2Matrix* r)
{
    // Alone among the region transforms here, this one hands its kernel no maximum.
    return Bereich(bereich, p, q, r, [&](const CBereich& b, CI2Matrix& x, CI2Matrix& y, CI2Matrix& z) {
        b.AbsAbweichungVomMittelwert(x, y, z);
    });
}

int BildAlgorithmenInterface1::GegenfarbenBilden(const CBereich* bereich, CI2Matrix* p, CI2Matrix* q, CI2Matrix* r,
                                                 int maximum)
{
    return Bereich(bereich, p, q, r, [&](const CBereich& b, CI2Matrix& x, CI2Matrix& y, CI2Matrix& z) {
        b.GegenfarbenTransformation(x, y, z, maximum);
    });
}

int BildAlgorithmenInterface1::GegenfarbenZurueck(const CBereich* bereich, CI2Matrix* p, CI2Matrix* q,
                                                  CI2Matrix* r, int maximum)
{
    return Bereich(bereich, p, q, r, [&](const CBereich& b, CI2Matrix& x, CI2Matrix& y, CI2Matrix& z) {
        b.GegenfarbenRuecktransformation(x, y, z, maximum);
    });
}

int BildAlgorithmenInterface1::LogFarbDifferenzen(CI2Matrix* p, CI2Matrix* q, CI2Matrix* r, int maximum,
                                                  int laenge)
{
    // No region is taken, so the kernel gets the planes as a whole. Both maximum and laenge are
    // int and keep this order down to the kernel; swapping them would still compile.
    return Ebenen(p, q, r, [&](CI2Matrix& x, CI2Matrix& y, CI2Matrix& z) {
        LogChromatizitaet(x, y, z, maximum, laenge);
    });
}

int BildAlgorithmenInterface1::LogFarbDifferenzenZurueck(CI2Matrix* p, CI2Matrix* q, CI2Matrix* r, int maximum,
                                                         int laenge)
{
    return Ebenen(p, q, r, [&](CI2Matrix& x, CI2Matrix& y, CI2Matrix& z) {
        LogChromatizitaetZurueck(x, y, z, maximum, laenge);
    });
}

int BildAlgorithmenInterface1::Chromatizitaet(CI2Matrix* p, CI2Matrix* q, CI2Matrix* r, int skala)
{
    return Ebenen(p, q, r, [&](CI2Matrix& x, CI2Matrix& y, CI2Matrix& z) { ChromatizitaetBerechnen(x, y, z, skala); });
}

int BildAlgorithmenInterface1::ChromatizitaetZurueck(CI2Matrix* p, CI2Matrix* q, CI2Matrix* r, int skala)
{
    return Ebenen(p, q, r,
                  [&](CI2Matrix& x, CI2Matrix& y, CI2Matrix& z) { ChromatizitaetZurueckrechnen(x, y, z, skala); });
}

int BildAlgorithmenInterface1::ChromatizitaetSumme(CI2Matrix* p, CI2Matrix* q, CI2Matrix* r, int skala)
{
    return Ebenen(p, q, r, [&](CI2Matrix& x, CI2Matrix& y, CI2Matrix& z) { ChromatizitaetMitSumme(x, y, z, skala); });
}

int BildAlgorithmenInterface1::ChromatizitaetSummeZurueck(CI2Matrix* p, CI2Matrix* q, CI2Matrix* r, int skala)
{
    return Ebenen(p, q, r,
                  [&](CI2Matrix& x, CI2Matrix& y, CI2Matrix& z) { ChromatizitaetMitSummeZurueck(x, y, z, skala); });
}

int BildAlgorithmenInterface1::ChromatizitaetZweiteEbene(CI2Matrix* p, CI2Matrix* q, CI2Matrix* r, int skala)
{
    return Ebenen(p, q, r, [&](CI2Matrix& x, CI2Matrix& y, CI2Matrix& z) { ChromatizitaetXY(x, y, z, skala); });
}

int BildAlgorithmenInterface1::ChromatizitaetZweiteEbeneZurueck(CI2Matrix* p, CI2Matrix* q, CI2Matrix* r, int skala)
{
    return Ebenen(p, q, r, [&](CI2Matrix& x, CI2Matrix& y, CI2Matrix& z) { ChromatizitaetXYZurueck(x, y, z, skala); });
}

int BildAlgorithmenInterface1::ChromatizitaetDreiEbenen(CI2Matrix* p, CI2Matrix* q, CI2Matrix* r, int skala)
{
    return Ebenen(p, q, r, [&](CI2Matrix& x, CI2Matrix& y, CI2Matrix& z) { ChromatizitaetAlle(x, y, z, skala); });
}

int BildAlgorithmenInterface1::FarbMarkierung(CI2Matrix* p, CI2Matrix* q, CI2Matrix* r, const double* referenz,
                                              int marke, int toleranz)
{
    // Ebenen tests only the planes, so the reference needs its own test before the kernel receives
    // it as a bare pointer.
    if (!referenz)
        return 0;
    return Ebenen(p, q, r, [&](CI2Matrix& x, CI2Matrix& y, CI2Matrix& z) {
        // The last two arguments change places: this entry takes marke before toleranz, the kernel
        // toleranz before marke. For marke 7 and toleranz 20 the kernel must get 20, 7. Both are
        // int, so passing them in the entry's order would compile and exchange their roles.
        FarbtonMarkieren(x, y, z, referenz, toleranz, marke);
    });
}

int BildAlgorithmenInterface1::FarbMarkierungBayer(int typ, CI2Matrix* bayer, const double* referenz, int marke,
                                                   int toleranz)
{
    if (!bayer || !referenz)
        return 0;
    // Any non-zero kernel result becomes 1. A missing image or reference answers 0, the same as a
    // kernel result of 0, while the three-plane FarbMarkierung answers 0 in every case.
    return FarbtonMarkierenBM(typ, *bayer, referenz, toleranz, marke) != 0 ? 1 : 0;
}

int BildAlgorithmenInterface1::FarbMarkierungLoeschen(CI2Matrix* p, CI2Matrix* q, CI2Matrix* r,
                                                      const double* referenz, int marke, int toleranz)
{
    if (!referenz)
        return 0;
    return Ebenen(p, q, r, [&](CI2Matrix& x, CI2Matrix& y, CI2Matrix& z) {
        // The same exchange of marke and toleranz as in FarbMarkierung; both entries must keep it
        // so that equal arguments mean the same to both kernels.
        FarbtonMarkierungAufheben(x, y, z, referenz, toleranz, marke);
    });
}

int BildAlgorithmenInterface1::FarbMarkierungLoeschenBayer(int typ, CI2Matrix* bayer, const double* referenz,
                                                           int marke, int toleranz)
{
    if (!bayer || !referenz)
        return 0;
    return FarbtonMarkierungAufhebenBM(typ, *bayer, referenz, toleranz, marke) != 0 ? 1 : 0;
}

int BildAlgorithmenInterface1::KantenMass(const CI2Matrix* src, CI2Matrix* dst, int typ)
{
    // Bild is not used for this dispatch because it would drop the kernel's code, which is the
    // answer here. A null image answers 0 without reaching a kernel.
    if (!src || !dst)
        return 0;
    // The contrast kernels refuse a frame of one row or column unwritten;
    // the refusal is the answer.
    switch (typ) {
    case 1: return GradientenBetragBM(*src, *dst);
    case 2: return KontrastMassNachbarn(*src, *dst);
    // For typ 3 and 4 the leading kernel argument is fixed at 1; callers cannot vary it through
    // this entry.
    case 3: return KontrastMassRelativ(1, *src, *dst);
    case 4: return KontrastMass(1, *src, *dst);
    case 5: return GradientDiagonal(*src, *dst);
    // Every typ outside 1 to 5 lands here, 0 and negative values included.
    default: return GradientenBetrag(*src, *dst);
    }
}

int BildAlgorithmenInterface1::GradientBetragBayer(const CI2Matrix* src, CI2Matrix* dst)
{
    return Bild(src, dst, GradientenBetragBM);
}

int BildAlgorithmenInterface1::GradientKreuzDifferenz(const CI2Matrix* src, CI2Matrix* dst)
{
    return Bild(src, dst, GradientDiagonal);
}

int BildAlgorithmenInterface1::GradientX(const CI2Matrix* src, CI2Matrix* dst)
{
    return Bild(src, dst, GradientHorizontal);
}

int BildAlgorithmenInterface1::GradientXBayer(const CI2Matrix* src, CI2Matrix* dst)
{
    return Bild(src, dst, GradientHorizontalBM);
}

int BildAlgorithmenInterface1::GradientY(const CI2Matrix* src, CI2Matrix* dst)
{
    return Bild(src, dst, GradientVertikal);
}

int BildAlgorithmenInterface1::GradientYBayer(const CI2Matrix* src, CI2Matrix* dst)
{
    return Bild(src, dst, GradientVertikalBM);
}

int BildAlgorithmenInterface1::DiagonalMass(const CI2Matrix* src, CI2Matrix* dst, int typ)
{
    // The conditional needs one common type, so both kernels must keep the same signature;
    // changing only one of them breaks the build here. Any typ other than 1 takes the second
    // kernel. KreuzMass depends on the same rule.
    return Bild(src, dst, typ == 1 ? KruemmungDiagonalHarmonisch : KruemmungDiagonal);
}

int BildAlgorithmenInterface1::KreuzMass(const CI2Matrix* src, CI2Matrix* dst, int typ)
{
    return Bild(src, dst, typ == 1 ? KruemmungHVHarmonisch : KruemmungHV);
}
