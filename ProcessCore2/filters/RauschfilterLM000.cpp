/*
 * Smooths noise while keeping detail, by mixing each input sample with its low-passed value
 * according to how much local detail there is. FilterA and FilterB chain the free functions:
 * low-pass twice, derive a detail map, then blend with WichtungsFilterA or WichtungsFilterB.
 * FilterB also weighs in the map behind ersteDetailKarte, so a colour run has to filter green and
 * set that pointer before red and blue. Steps inside a run throw their refusals as int codes,
 * which the public methods return through Geschuetzt. RauschfilterLM010 replaces only the two
 * filter steps and inherits the runs around them.
 */
#include "RauschfilterLM000.h"

#include "Algorithmenbeschreibung.h"
#include "BandRunner.h"
#include "BayerFarbebenen.h"
#include "CBereich.h"
#include "GaussFilter000.h"
#include "GradientKernel.h"
#include "KastenFilter000.h"
#include "PixelBaender.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

[[nodiscard]] int Gauss(int n, CI2Matrix* in, CI2Matrix* out)
{
    // The size check stands before the filter call, so planes that differ are refused with 8
    // without starting it.
    if (!GleicheGroesse(in, out))
        return 8;
    try {
        const int k = GaussFilter000::FilterungInBaendern(n, in, out);
        // The filter answers 1 for success and -1 for unfit planes; every other answer is reported
        // as 7, a size that does not fit. Thrown codes are passed on as return values, so callers
        // have one way to test for failure.
        return k == 1 ? 0 : (k == -1 ? 8 : 7);
    } catch (int code) {
        return code;
    }
}

} // namespace

[[nodiscard]] int TiefpassFilterung(int type, int size, CI2Matrix* in, CI2Matrix* out)
{
    if (!GleicheGroesse(in, out))
        return 8;
    if (size <= 0) {
        // When both planes share one buffer the copy is already done, and memcpy must not be given
        // overlapping ranges.
        if (in->data != out->data)
            std::memcpy(out->data, in->data, in->Pixels() * sizeof(uint16_t));
        return 0;
    }
    if (type == 1)
        return Gauss(size, in, out);
    KastenFilter000 kasten;
    return kasten.Filterung(size, in, out);
}

[[nodiscard]] int TiefpassPruefung(int type, int size, const CI2Matrix* in, const CI2Matrix* out)
{
    if (!GleicheGroesse(in, out))
        return 8;
    // A size of 0 or less only copies, which fits an image of any size.
    if (size <= 0)
        return 0;
    // The binomial cascade needs n <= sides - 2, the box window 2n + 1 the
    // same and no more than the widest window it sums.
    const long long breite = type == 1 ? size : 2LL * size + 1;
    // A size of 5 needs sides of at least 7 for type 1, but 13 for the box, whose window is 2 * 5
    // + 1 = 11. The sums are 64-bit, so a very large size is refused instead of wrapping round to
    // a small width.
    if (breite > in->columns - 2LL || breite > in->rows - 2LL || (type != 1 && breite > KastenFilter000::kMaxBreite))
        return 7;
    return 0;
}

int WichtungsFilterA(CI2Matrix* input, CI2Matrix* smoothed, CI2Matrix* detail, int threshold)
{
    if (!GleicheGroesse(input, smoothed))
        return 1;
    if (!GleicheGroesse(input, detail))
        return 2;
    const uint16_t* o = input->data;
    uint16_t* s = smoothed->data;
    const uint16_t* d = detail->data;
    // 64-bit products: a threshold above 16 bits would overflow 32.
    const int64_t t = threshold;
    PixelBaender(*input, [&](std::size_t a, std::size_t e) {
        for (std::size_t i = a; i < e; ++i) {
            const int64_t di = d[i];
            // The detail is never negative, so di < t also means t > 0 and the division is
            // defined; a threshold of 0 or less keeps the input everywhere. The weights add up to
            // t, so the result lies between the two samples and fits 16 bits. With t 128, detail
            // 32, input 1000 and smoothed 600 it is (32 * 1000 + 96 * 600) / 128 = 700.
            s[i] = di < t ? uint16_t((di * o[i] + (t - di) * s[i]) / t) : o[i];
        }
    });
    return 0;
}

int WichtungsFilterB(CI2Matrix* input, CI2Matrix* smoothed, CI2Matrix* detail1, int threshold1, CI2Matrix* detail2,
                     int threshold2)
{
    if (!GleicheGroesse(input, smoothed))
        return 1;
    if (!GleicheGroesse(input, detail1) || !GleicheGroesse(input, detail2))
        return 2;
    const uint16_t* o = input->data;
    uint16_t* s = smoothed->data;
    const uint16_t* d1 = detail1->data;
    const uint16_t* d2 = detail2->data;
    const int64_t t1 = threshold1, t2 = threshold2;
    PixelBaender(*input, [&](std::size_t a, std::size_t e) {
        for (std::size_t i = a; i < e; ++i) {
            const int64_t u = d1[i], v = d2[i];
            // Past this test neither threshold is negative. The next one compares u / t1 with v /
            // t2 by cross products, which needs no division and can only hold when t1 > 0. With u
            // 32, t1 128, v 90 and t2 181, 5792 < 11520 picks the first map and a weight of 32 /
            // 128.
            if (u > t1 || v > t2)
                s[i] = o[i];
            else if (u * t2 < v * t1)
                s[i] = uint16_t((u * o[i] + (t1 - u) * s[i]) / t1);
            else if (t2 > 0)
                s[i] = uint16_t((v * o[i] + (t2 - v) * s[i]) / t2);
            else
                s[i] = o[i]; // a zero threshold smooths nothing, as in the one-map blend
        }
    });
    return 0;
}

void RauschfilterLM000::Tiefpass(int type, int size, CI2Matrix* in, CI2Matrix* out)
{
    // Turns the returned refusal into a throw, which leaves FilterA or FilterB at once.
    const int k = TiefpassFilterung(type, size, in, out);
    if (k != 0)
        throw k;
}

void RauschfilterLM000::DifferenzBetrag(CI2Matrix* out, CI2Matrix* work)
{
    if (!GleicheGroesse(out, work))
        return;
    const uint16_t* a = out->data;
    uint16_t* b = work->data;
    // The result replaces the first low-pass in work, while out keeps the second one for the
    // blend. Taking the smaller value from the larger keeps the unsigned result from wrapping: 5
    // and 9 give 4. Planes of different sizes leave work as it was.
    PixelBaender(*out, [&](std::size_t s, std::size_t e) {
        for (std::size_t i = s; i < e; ++i)
            b[i] = uint16_t(a[i] > b[i] ? a[i] - b[i] : b[i] - a[i]);
    });
}

namespace {

// Copies only what the half-size colour planes cannot hold. In a 5 x 7 image that is the whole
// last row, from sample 28 on, and the last sample of each row, 6, 13, 20 and so on. Sizes are
// read from in alone, so out has to match it. A shared buffer already holds these samples.
template <class M>
void RaenderDurchreichen(const M* in, M* out)
{
    if (in->data == out->data)
        return;
    const std::size_t C = std::size_t(in->columns);
    if (in->rows % 2 != 0)
        std::memcpy(out->data + (std::size_t(in->rows) - 1) * C, in->data + (std::size_t(in->rows) - 1) * C,
                    C * sizeof(*in->data));
    if (in->columns % 2 != 0)
        for (std::size_t y = 0; y < std::size_t(in->rows); ++y)
            out->data[y * C + C - 1] = in->data[y * C + C - 1];
}

} // namespace

void UngeradeRaenderDurchreichen(const CI2Matrix* in, CI2Matrix* out)
{
    RaenderDurchreichen(in, out);
}

void UngeradeRaenderDurchreichen(const CI1Matrix* in, CI1Matrix* out)
{
    RaenderDurchreichen(in, out);
}

int RauschfilterLM000::KombinierteSchwelle(int t) const
{
    // Root of the sum of squares, cut to an int: green 128 and t 128 give 181. The products are
    // formed in double, where large thresholds do not overflow as they would in int.
    return int(std::sqrt(double(schwelleGruen) * schwelleGruen + double(t) * t));
}

void RauschfilterLM000::LaufBeginn()
{
    // The monitor is optional. The step counter is reset before the first entry is logged, and
    // arbeitsbereich may be used only after this method.
    if (ablaufUeberwachung != nullptr)
        static_cast<void>(ablaufUeberwachung->SetTeiler(kEinheitenProSchritt));  // cannot fail
    schrittZaehler = 0;
    // Written before the region is set, so it carries the previous run's.
    static_cast<void>(LogText("Start Filterung"));  // logging has no failure to answer
    SetArbeitsbereich();
}

int RauschfilterLM000::FilterA(CI2Matrix* in, CI2Matrix* out, CI2Matrix* work, int threshold, int type1, int size1,
                               int type2, int size2)
{
    // The three planes need buffers of their own. in has to stay unchanged until the blend, work
    // holds the first low-pass and then the detail map, and out holds the second low-pass and then
    // the result.
    Tiefpass(type1, size1, in, work);
    LogSchritt("TP1", type1, size1);
    Tiefpass(type2, size2, work, out);
    LogSchritt("TP2", type2, size2);
    // The detail: how much the second smoothing still changed.
    DifferenzBetrag(out, work);
    LogSchritt("BildDifferenzAbsolut", 0, 0);
    if (WichtungsFilterA(in, out, work, threshold) != 0)
        throw 8;  // a plane of another size than the input
    LogSchritt("WichtungsFilterA", threshold, 0);
    return 0;
}

int RauschfilterLM000::FilterB(CI2Matrix* in, CI2Matrix* out, CI2Matrix* work, int thresholdA, int thresholdB,
                               int type3, int size3, int type4, int size4)
{
    // Uses its planes as FilterA does, but reads ersteDetailKarte as well, which has to be set and
    // must not share a buffer with out or work.
    Tiefpass(type3, size3, in, work);
    LogSchritt("TP3", type3, size3);
    Tiefpass(type4, size4, work, out);
    LogSchritt("TP4", type4, size4);
    DifferenzBetrag(out, work);
    LogSchritt("BildDifferenzAbsolut", 0, 0);
    if (WichtungsFilterB(in, out, ersteDetailKarte, thresholdA, work, thresholdB) != 0)
        throw 8;  // a plane of another size than the input
    LogSchritt("WichtungsFilterB", thresholdA, thresholdB);
    return 0;
}

int RauschfilterLM000::Filterung(CI2Matrix* in, CI2Matrix* out)
{
    SetzeBilder(in, out);
    if (!GleicheGroesse(in, out))
        return 8;
    return Geschuetzt([&] {
        LaufBeginn();
        arbeit1.Allokieren(in->rows, in->columns);
        static_cast<void>(FilterA(in, out, arbeit1.get(), schwelleGruen, P1, P2, P3, P4));  // failures are thrown
        FreigabeSpeicher();
    });
}

int RauschfilterLM000::FilterungBM(CI2Matrix* in, CI2Matrix* out)
{
    SetzeBilder(in, out);
    if (!GleicheGroesse(in, out))
        return 8;
    return Geschuetzt([&] {
        LaufBeginn();
        const int r = in->rows / 2, c = in->columns / 2;
        arbeit1.Allokieren(r, c);
        arbeit2.Allokieren(r, c);
        arbeit3.Allokieren(r, c);
        // Indexed by the plane number p: 0 takes the red threshold, 1 and 2 the green one, 3 the
        // blue one.
        const int schwelle[4] = {schwelleRot, schwelleGruen, schwelleGruen, schwelleBlau};
        for (int p = 0; p < 4; ++p) {
            // arbeit2 holds the extracted plane, arbeit1 the detail and arbeit3 the result. All
            // three are overwritten for each p, so the result has to be inserted into out before
            // the next round.
            ExtractFarbebeneAusBayermatrix(p, *in, *arbeit2);
            // Failures are thrown.
            static_cast<void>(FilterA(arbeit2.get(), arbeit3.get(), arbeit1.get(), schwelle[p], P1, P2, P3, P4));
            InsertFarbebeneInBayermatrix(p, *arbeit3, *out);
        }
        UngeradeRaenderDurchreichen(in, out);
        FreigabeSpeicher();
    });
}

int RauschfilterLM000::FilterungRGB(CI2Matrix* inRed, CI2Matrix* inGreen, CI2Matrix* inBlue, CI2Matrix* outRed,
                                    CI2Matrix* outGreen, CI2Matrix* outBlue)
{
    SetzeBilder(inRed, inGreen, inBlue, outRed, outGreen, outBlue);
    for (int i = 1; i < 6; ++i)
        if (!GleicheGroesse(bild[0], bild[i]))
            return 8;
    // Works without extra planes by lending out ones that are not needed at the moment, which
    // fixes the order of the steps. A run logs 15 steps: the differences, four for green, the map
    // copy, four each for red and blue, and the sum.
    return Geschuetzt([&] {
        LaufBeginn();
        CBereich_Offset bereich;
        static_cast<void>(bereich.Kopieren(arbeitsbereich));  // cannot fail
        // Has to precede the green filter, because inGreen is later overwritten with the detail
        // map.
        bereich.DifferenzZurReferenz(*inRed, *inGreen, *inBlue, gwMax);
        LogSchritt("FarbDifferenzenPur", gwMax, 0);

        static_cast<void>(FilterA(inGreen, outGreen, outRed, schwelleGruen, P1, P2, P3, P4));  // failures are thrown
        // Green's detail map moves into green's input plane, which is free
        // now, so outRed can take the red result.
        if (outRed->data != inGreen->data)
            std::memcpy(inGreen->data, outRed->data, inGreen->Pixels() * sizeof(uint16_t));
        ersteDetailKarte = inGreen;
        LogSchritt("SchnelleBildCopy", 0, 0);

        // The passes throw their failures.
        static_cast<void>(FilterB(inRed, outRed, outBlue, schwelleGruen, KombinierteSchwelle(schwelleRot), P5, P6, P7,
                                  P8));
        // Blue borrows inRed as its work plane, which is free once red's result stands in outRed.
        // outBlue, red's work plane until now, takes the blue result.
        static_cast<void>(FilterB(inBlue, outBlue, inRed, schwelleGruen, KombinierteSchwelle(schwelleBlau), P9, P10,
                                  P11, P12));

        // Adds the filtered green to both difference planes, so outGreen must stay untouched until
        // here.
        bereich.SummeMitReferenz(*outRed, *outGreen, *outBlue, gwMax);
        LogSchritt("FarbSummenPur", gwMax, 0);
    });
}

int RauschfilterLM000::FreigabeSpeicher()
{
    arbeit1.Freigeben();
    arbeit2.Freigeben();
    arbeit3.Freigeben();
    return 0;
}

int RauschfilterLM000::SetParameter(const RauschfilterLMParameter* p)
{
    if (p == nullptr)
        return 1;
    // The order of this table is the record's layout: P1 comes from int 4, P12 from int 15.
    // GetParameter has to keep the same order, or settings would change on the way out and back.
    int* ziel[12] = {&P1, &P2, &P3, &P4, &P5, &P6, &P7, &P8, &P9, &P10, &P11, &P12};
    for (int i = 0; i < 12; ++i)
        *ziel[i] = p->wert[4 + i];
    schwelleGruen = p->wert[16];
    schwelleRot = p->wert[17];
    schwelleBlau = p->wert[18];
    return 1;
}

int RauschfilterLM000::GetParameter(RauschfilterLMParameter* p)
{
    if (p == nullptr)
        return 1;
    const int quelle[12] = {P1, P2, P3, P4, P5, P6, P7, P8, P9, P10, P11, P12};
    for (int i = 0; i < 12; ++i)
        p->wert[4 + i] = quelle[i];
    p->wert[16] = schwelleGruen;
    p->wert[17] = schwelleRot;
    p->wert[18] = schwelleBlau;
    return 1;
}

namespace {

[[nodiscard]] int LMBeschreibung(const char* kopf, const char* zusammenfassung, int bufferSize, int* length, char* buffer)
{
    const BeschreibungsZeilen z{kopf,      zusammenfassung, kBeschreibungTrennlinie, "FarbDifferenzenPur",
                                "FilterA", "FilterB",       "FilterB",               "FarbSummenPurMitGrenze"};
    return z.Erstellen(bufferSize, length, buffer);
}

} // namespace

int RauschfilterLM000::Beschreibung(int bufferSize, int* length, char* buffer)
{
    return LMBeschreibung("RauschfilterLM000::", "Glaettung + Wichtung( Original, Glaettung)", bufferSize, length,
                          buffer);
}

int RauschfilterLM010::FilterA(CI2Matrix* in, CI2Matrix* out, CI2Matrix* work, int threshold, int type1, int size1,
                               int type2, int size2)
{
    Tiefpass(type1, size1, in, out);
    LogSchritt("TP1", type1, size1);
    // Reads the first low-pass from out, so it has to run before the second one overwrites that
    // plane. work receives the gradient map directly, so no difference step is needed.
    GradientenBetragBM(*out, *work);
    LogSchritt("BildDifferenzAbsolut", 0, 0);
    // Starts from in again, not from the first low-pass, so type2 and size2 alone decide how
    // smooth the blended value is.
    Tiefpass(type2, size2, in, out);
    LogSchritt("TP2", type2, size2);
    if (WichtungsFilterA(in, out, work, threshold) != 0)
        throw 8;  // a plane of another size than the input
    LogSchritt("WichtungsFilterA", threshold, 0);
    return 0;
}

int RauschfilterLM010::FilterB(CI2Matrix* in, CI2Matrix* out, CI2Matrix* work, int thresholdA, int thresholdB,
                               int type3, int size3, int type4, int size4)
{
    Tiefpass(type3, size3, in, out);
    LogSchritt("TP3", type3, size3);
    // As in FilterA, out is only a stopover for the first low-pass until its gradient is in work.
    GradientenBetragBM(*out, *work);
    LogSchritt("BildDifferenzAbsolut", 0, 0);
    Tiefpass(type4, size4, in, out);
    LogSchritt("TP4", type4, size4);
    if (WichtungsFilterB(in, out, ersteDetailKarte, thresholdA, work, thresholdB) != 0)
        throw 8;  // a plane of another size than the input
    LogSchritt("WichtungsFilterB", thresholdA, thresholdB);
    return 0;
}

int RauschfilterLM010::Beschreibung(int bufferSize, int* length, char* buffer)
{
    return LMBeschreibung("RauschfilterLM010::", "Glaettung + Wichtung( Original, Glaettung) Zeilenvaiante", bufferSize,
                          length, buffer);
}
