// Region statistics, histograms, percentiles and mean colours.
//
// Each operation measures over the region kind its signature names: a plain
// region runs the all-pixel kernel even when the caller hands in a region
// with a phase.

#include "BildAlgorithmenInterface1.h"

#include "BildHistogramme.h"
#include "CBildInfo.h"

#include <type_traits>

namespace {

// Runs a measurement when the region, image and record are given. Most
// kernels always fill the record; a kernel that refuses leaves it as the
// caller had it, so its status is the caller's only sign of that.
template <class R, class I, class F>
[[nodiscard]] int Messen(const R* region, const CI2Matrix* bild, I* info, F f)
{
    // A missing region, image or record answers 0, the same as a finished measurement, and the
    // record keeps its old contents. The status therefore does not tell a caller whether anything
    // was measured. The test has to come before the call, which turns all the pointers but the
    // record into references.
    if (!region || !bild || !info)
        return 0;
    // The return type of the lambda picks the branch at compile time. A lambda without a return
    // statement yields void and the answer is 0; one that returns its kernel's value has that
    // value passed on. Dropping the return in such a lambda would therefore turn its refusals into
    // 0. A plain if would not do, since both branches would have to compile for either kind of
    // lambda.
    if constexpr (std::is_void_v<std::invoke_result_t<F, const R&, const CI2Matrix&, I*>>) {
        f(*region, *bild, info);
        return 0;
    } else {
        return f(*region, *bild, info);
    }
}

} // namespace

// The lambda returns nothing, so the answer is 0 whether or not a measurement ran; what was
// measured is found in the record alone.
int BildAlgorithmenInterface1::KreisBildInfo2(const CKreisBereich* kreis, const CI2Matrix* bild, CBildInfo2* info)
{
    return Messen(kreis, bild, info, [](const CKreisBereich& k, const CI2Matrix& b, CBildInfo2* i) {
        k.BildInfo2Berechnen(b, i);
    });
}

int BildAlgorithmenInterface1::KreisBildInfo(const CKreisBereich* kreis, const CI2Matrix* bild, CBildInfo* info)
{
    return Messen(kreis, bild, info, [](const CKreisBereich& k, const CI2Matrix& b, CBildInfo* i) {
        k.BildInfoBerechnen(b, i);
    });
}

// The lambda hands back the kernel's status, so a nonzero answer here comes from the kernel itself
// and not from a missing argument, which answers 0.
int BildAlgorithmenInterface1::BayerGradientStatistik(const CBereich_Offset* bereich, const CI2Matrix* bild,
                                                      CBildInfo5* info)
{
    return Messen(bereich, bild, info, [](const CBereich_Offset& r, const CI2Matrix& b, CBildInfo5* i) {
        return r.CBereich_Offset::GradientenStatistik(b, i);
    });
}

int BildAlgorithmenInterface1::GradientStatistik(const CBereich* bereich, const CI2Matrix* bild, CBildInfo5* info)
{
    return Messen(bereich, bild, info, [](const CBereich& r, const CI2Matrix& b, CBildInfo5* i) {
        // The class name in front of the member binds the call to the version in CBereich, without
        // virtual dispatch. A CBereich_Offset passed through the base pointer is thus measured as
        // a plain region. Without the qualifier, an override in the derived class could take over.
        return r.CBereich::GradientenStatistik(b, i);
    });
}

int BildAlgorithmenInterface1::BayerPotenzMittel(const CBereich_Offset* bereich, const CI2Matrix* bild,
                                                 CBildInfo4* info)
{
    return Messen(bereich, bild, info, [](const CBereich_Offset& r, const CI2Matrix& b, CBildInfo4* i) {
        // Here the qualifier names the derived class, so the region's offset version runs. The
        // other pairs below follow the same pattern: the Bayer method names CBereich_Offset, its
        // plain partner CBereich.
        r.CBereich_Offset::PotenzMittelBerechnen(b, i);
    });
}

int BildAlgorithmenInterface1::PotenzMittel(const CBereich* bereich, const CI2Matrix* bild, CBildInfo4* info)
{
    return Messen(bereich, bild, info, [](const CBereich& r, const CI2Matrix& b, CBildInfo4* i) {
        r.CBereich::PotenzMittelBerechnen(b, i);
    });
}

int BildAlgorithmenInterface1::BayerNachbarDifferenz(const CBereich_Offset* bereich, const CI2Matrix* bild,
                                                     CBildInfo3* info)
{
    // The sum goes into the record and no status is returned, unlike the gradient statistics
    // above.
    return Messen(bereich, bild, info, [](const CBereich_Offset& r, const CI2Matrix& b, CBildInfo3* i) {
        r.CBereich_Offset::DifferenzQuadratSumme(b, i);
    });
}

int BildAlgorithmenInterface1::NachbarDifferenz(const CBereich* bereich, const CI2Matrix* bild, CBildInfo3* info)
{
    return Messen(bereich, bild, info, [](const CBereich& r, const CI2Matrix& b, CBildInfo3* i) {
        r.CBereich::DifferenzQuadratSumme(b, i);
    });
}

int BildAlgorithmenInterface1::BayerBildInfo2(const CBereich_Offset* bereich, const CI2Matrix* bild,
                                              CBildInfo2* info)
{
    return Messen(bereich, bild, info, [](const CBereich_Offset& r, const CI2Matrix& b, CBildInfo2* i) {
        r.CBereich_Offset::BildInfo2Berechnen(b, i);
    });
}

int BildAlgorithmenInterface1::BereichBildInfo2(const CBereich* bereich, const CI2Matrix* bild, CBildInfo2* info)
{
    return Messen(bereich, bild, info, [](const CBereich& r, const CI2Matrix& b, CBildInfo2* i) {
        r.CBereich::BildInfo2Berechnen(b, i);
    });
}

int BildAlgorithmenInterface1::BayerBildInfo(const CBereich_Offset* bereich, const CI2Matrix* bild, CBildInfo* info)
{
    return Messen(bereich, bild, info, [](const CBereich_Offset& r, const CI2Matrix& b, CBildInfo* i) {
        r.CBereich_Offset::BildInfoBerechnen(b, i);
    });
}

int BildAlgorithmenInterface1::BereichBildInfo(const CBereich* bereich, const CI2Matrix* bild, CBildInfo* info)
{
    return Messen(bereich, bild, info, [](const CBereich& r, const CI2Matrix& b, CBildInfo* i) {
        r.CBereich::BildInfoBerechnen(b, i);
    });
}

int BildAlgorithmenInterface1::BayerLogBildInfo(const CBereich_Offset* bereich, const CI2Matrix* bild,
                                                CBildInfo* info)
{
    // The logarithmic variant fills the same record type as BayerBildInfo, so the record does not
    // show which of the two filled it.
    return Messen(bereich, bild, info, [](const CBereich_Offset& r, const CI2Matrix& b, CBildInfo* i) {
        r.CBereich_Offset::LogBildInfoBerechnen(b, i);
    });
}

int BildAlgorithmenInterface1::LogBildInfo(const CBereich* bereich, const CI2Matrix* bild, CBildInfo* info)
{
    return Messen(bereich, bild, info, [](const CBereich& r, const CI2Matrix& b, CBildInfo* i) {
        r.CBereich::LogBildInfoBerechnen(b, i);
    });
}

int BildAlgorithmenInterface1::BayerDifferenzBildInfo(const CBereich_Offset* bereich, const CI2Matrix* a,
                                                      const CI2Matrix* b, CBildInfo* info)
{
    // Messen checks a single image, so the second one is tested here, before the lambda
    // dereferences it. A missing second image answers 0 like any other missing argument.
    if (!b)
        return 0;
    // The second image travels in the capture because Messen passes on one image only. The
    // lambda's own image parameter is called ba since b is already taken by the capture. The
    // kernel's status is returned, so a refused pair of images reaches the caller.
    return Messen(bereich, a, info, [b](const CBereich_Offset& r, const CI2Matrix& ba, CBildInfo* i) {
        return r.CBereich_Offset::DifferenzBildInfoBerechnen(ba, *b, i);
    });
}

int BildAlgorithmenInterface1::DifferenzBildInfo(const CBereich* bereich, const CI2Matrix* a, const CI2Matrix* b,
                                                 CBildInfo* info)
{
    if (!b)
        return 0;
    return Messen(bereich, a, info, [b](const CBereich& r, const CI2Matrix& ba, CBildInfo* i) {
        return r.CBereich::DifferenzBildInfoBerechnen(ba, *b, i);
    });
}

int BildAlgorithmenInterface1::WertBereich(int wert, const CI2Matrix* bild, CBereich* bereich)
{
    // The region is the output here, not the area to measure. If either pointer is null it keeps
    // its former bounds and the answer is still 0.
    if (bild && bereich)
        BereichVonWertBestimmen(wert, *bild, bereich);
    return 0;
}

int BildAlgorithmenInterface1::WertBildInfo2(int schluessel, const CI2Matrix* marken, CBildInfo2* info)
{
    // The leading :: in the call selects the free function at global scope, whatever members of
    // that name the class may have.
    if (marken && info)
        ::BildInfo2Berechnen(schluessel, *marken, info);
    return 0;
}

// Regions built afresh from blocks 1800 (left, top, right, bottom, phase)
// and 1900 (centre column, centre row, column and row of a circle point) at
// every call; the blocks' changed flags are left alone.
CBereich_Offset BildAlgorithmenInterface1::BlockBereich() const
{
    // The five values are read in block order and the region is returned by value, so a later
    // change to the block does not alter a region already handed out. With 10, 20, 109, 59, 1 in
    // the block, the region gets left 10, top 20, right 109, bottom 59 and phase 1.
    const int* v = bloecke[BlockIndex(1800)].iWerte;
    CBereich_Offset r;
    static_cast<void>(r.InitMitOffset(v[0], v[1], v[2], v[3], v[4]));  // cannot fail
    // Set after the initialisation, so that 0 stands whatever the initialisation stored there.
    r.flag = 0;
    return r;
}

CKreisBereich BildAlgorithmenInterface1::BlockKreis() const
{
    const int* v = bloecke[BlockIndex(1900)].iWerte;
    CKreisBereich k;
    static_cast<void>(k.Init(v[0], v[1], v[2], v[3]));  // cannot fail
    return k;
}

int BildAlgorithmenInterface1::BlockBildInfo2(const CI2Matrix* bild, CBildInfo2* info)
{
    // The block's phase is read as well but plays no part: BereichBildInfo2 takes the region as a
    // CBereich and runs the plain kernel. BlockBayerBildInfo2 is the counterpart that uses it. The
    // region is a local object, and its address is needed just for the length of the call.
    const CBereich_Offset r = BlockBereich();
    return BildAlgorithmenInterface1::BereichBildInfo2(&r, bild, info);
}

int BildAlgorithmenInterface1::BlockBildInfo(const CI2Matrix* bild, CBildInfo* info)
{
    const CBereich_Offset r = BlockBereich();
    return BildAlgorithmenInterface1::BereichBildInfo(&r, bild, info);
}

int BildAlgorithmenInterface1::BlockBayerBildInfo2(const CI2Matrix* bild, CBildInfo2* info)
{
    const CBereich_Offset r = BlockBereich();
    // Same block as BlockBildInfo2, but the region is passed on as a CBereich_Offset, so the phase
    // counts.
    return BildAlgorithmenInterface1::BayerBildInfo2(&r, bild, info);
}

int BildAlgorithmenInterface1::BlockBayerBildInfo(const CI2Matrix* bild, CBildInfo* info)
{
    const CBereich_Offset r = BlockBereich();
    return BildAlgorithmenInterface1::BayerBildInfo(&r, bild, info);
}

int BildAlgorithmenInterface1::BlockKreisBildInfo2(const CI2Matrix* bild, CBildInfo2* info)
{
    // The circle is built even when the image or record is null; the check follows in Messen,
    // which then answers 0.
    const CKreisBereich k = BlockKreis();
    return BildAlgorithmenInterface1::KreisBildInfo2(&k, bild, info);
}

int BildAlgorithmenInterface1::BlockKreisBildInfo(const CI2Matrix* bild, CBildInfo* info)
{
    const CKreisBereich k = BlockKreis();
    return BildAlgorithmenInterface1::KreisBildInfo(&k, bild, info);
}

// The histogram and percentile operations answer 0 whatever their kernel
// answers: a kernel that refuses leaves the outputs as they were.
int BildAlgorithmenInterface1::FarbMittelwert(int n, const C3I2Matrizen* bild, double* farbe, int typ)
{
    if (!farbe)
        return 0;
    // Without an image the colour becomes the neutral 1.0 in all three entries, so farbe needs
    // room for three values. With an image whose kernel refuses, farbe keeps what the caller had,
    // so a caller should preset it.
    if (bild)
        static_cast<void>(GeometrischesFarbMittel(n, *bild, farbe, typ));
    else
        farbe[0] = farbe[1] = farbe[2] = 1.0;
    return 0;
}

int BildAlgorithmenInterface1::Histogramm(int maxWert, const CI2Matrix* bild, int klassen, int* zaehler)
{
    // The kernel takes the image first and then the two numbers in this method's order. Both are
    // int, so exchanging them would compile without complaint. A null image leaves the counters as
    // they were, not cleared to zero.
    if (bild)
        static_cast<void>(BildHistogramm(*bild, maxWert, klassen, zaehler));
    return 0;
}

int BildAlgorithmenInterface1::Perzentil(int n, double prozent, const CI2Matrix* bild, int* stufe)
{
    if (bild)
        static_cast<void>(BildPerzentil(*bild, n, prozent, stufe));
    return 0;
}

int BildAlgorithmenInterface1::BayerPerzentil(int n, double prozent, const CI2Matrix* bild, int* stufen)
{
    // The image is the one argument tested here; n, prozent and stufen go to the kernel as given.
    if (bild)
        static_cast<void>(BayerPerzentile(*bild, n, prozent, stufen));
    return 0;
}

int BildAlgorithmenInterface1::FarbHistogramm2D(int max, const C3I2Matrizen* bild, C3I2Matrizen* histogramm)
{
    if (bild && histogramm)
        static_cast<void>(FarbPaarHistogramme(max, *bild, *histogramm));
    return 0;
}

int BildAlgorithmenInterface1::LogChromaHistogramm(int offset, int max, const C3I2Matrizen* bild,
                                                   CI2Matrix* histogramm)
{
    // The kernel wants max before offset, the reverse of this method's parameters. Both are int,
    // so the compiler would not notice a swap; keep the order when editing either side.
    if (bild && histogramm)
        static_cast<void>(LogChromatizitaetsHistogramm(max, offset, *bild, *histogramm));
    return 0;
}
