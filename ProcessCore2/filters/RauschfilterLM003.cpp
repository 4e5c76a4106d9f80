/*
 * Smooths noise in single planes, Bayer mosaics and red, green and blue triples with row filters
 * that average neighbours by weights taken from a map of local detail. A pass low-passes the
 * input, derives the detail map, turns its complement into weights, forms the normalised average
 * and mixes that with the input under control of the map. It ends transposed, so running it twice
 * covers rows and then columns and restores the orientation. Planes are reused heavily, so the
 * order of steps decides which contents are still valid. Inside a run, failures travel as thrown
 * integer codes. The variants replace the detail measure or repeat the smoothing for red and blue.
 */
#include "RauschfilterLM003.h"

#include "Algorithmenbeschreibung.h"
#include "BandRunner.h"
#include "BayerFarbebenen.h"
#include "CBereich.h"
#include "GradientKernel.h"
#include "GrauwertArithmetik.h"
#include "PixelBaender.h"
#include "ZeilenFilter000.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// A view of rows first up to but not including end. It borrows the samples of m, so writing
// through it changes m, and it must not outlive them. With 5 columns and first = 2 it starts 10
// samples in.
CI2Matrix Zeilen(const CI2Matrix* m, int first, int end)
{
    return CI2Matrix{end - first, m->columns, m->data + std::size_t(first) * std::size_t(m->columns)};
}

// Turns only the record, not the samples. That suffices for scratch planes: the pixel count stays
// the same and the next pass writes them anew before reading them.
void Tauschen(OwnedI2Matrix& m)
{
    std::swap(m->rows, m->columns);
}

} // namespace

// Weighted row average: weights holds one weight per sample, sums the window sums of those
// weights, used as divisors. Only in and out are compared in size here, so the caller must supply
// weights and sums that match them. Returns 0 or a refusal code.
[[nodiscard]] int NormierteZeilenFilterung(int length, CI2Matrix* in, CI2Matrix* out, CI2Matrix* weights, CI2Matrix* sums)
{
    if (!GleicheGroesse(in, out))
        return 8;
    if (length <= 0) {
        // With no window there is nothing to average and the weights play no part. When both
        // records share one buffer the copy is left out, since memcpy must not be given
        // overlapping ranges.
        if (in->data != out->data)
            std::memcpy(out->data, in->data, in->Pixels() * sizeof(uint16_t));
        return 0;
    }
    const auto vorbereitet = [&](ZeilenFilter005& f) {
        f.eingabe = in;
        f.ausgabe = out;
        f.halbeLaenge = length;
        f.teiler = sums;
        f.gewichte = weights;
        static_cast<void>(f.Init());  // failures are thrown
    };
    // A trial set-up on the calling thread, so that a refusal from Init becomes a return code
    // before the bands start.
    try {
        ZeilenFilter005 probe;
        vorbereitet(probe);
    } catch (int code) {
        return code;
    }
    const std::size_t C = std::size_t(in->columns);
    return BandRunner{in->rows, BandHoehe(in->rows, in->columns)}.Run([&](int first, int end) {
        // Each band owns its filter, because the row pointers are changed for every row and a
        // shared object would mix the rows of different bands.
        ZeilenFilter005 f;
        vorbereitet(f);
        for (int r = first; r < end; ++r) {
            f.zeileEin = in->data + std::size_t(r) * C;
            f.zeileAus = out->data + std::size_t(r) * C;
            static_cast<void>(f.ZeileGewichtet());  // answers 1
        }
        return 0;
    });
}

// On entry out holds the second low-pass of S; on return it holds the absolute difference of the
// two, which is large where the second low-pass changed the signal.
void RauschfilterLM003::Detail(CI2Matrix* S, CI2Matrix* out, bool)
{
    DifferenzBetrag(S, out);
    LogSchritt("BildDifferenzAbsolut", 0, 0);
}

// Turns the refusal code into an exception, so the steps of a pass need no checks between them.
void RauschfilterLM003::Normiert(int length, CI2Matrix* in, CI2Matrix* out, CI2Matrix* T, CI2Matrix* N)
{
    const int k = NormierteZeilenFilterung(length, in, out, T, N);
    if (k != 0)
        throw k;
}

// Fills T with the weights, the complement of the detail map W against the reference. W itself
// stays as it is, because Mischung still needs it.
void RauschfilterLM003::Gewichte(CI2Matrix* W, CI2Matrix* T, int reference, int length)
{
    SchnelleBildCopy(W, T);
    int m = reference;
    if (m <= 0) {
        // Without a threshold the map's own largest value is the reference.
        m = 0;
        for (std::size_t i = 0, n = T->Pixels(); i < n; ++i)
            m = std::max(m, int(T->data[i]));
    }
    // The sums are 16-bit samples: a window whose weights could add up past
    // them would divide by a wrapped sum.
    if (length > 0 && (2LL * length + 1) * m >= 65536)
        throw 7;
    // The reference is settled for the whole plane before the split, so all bands use the same
    // one. Each band is passed as a one-row matrix over T's own samples. As for the limit above,
    // length 3 gives a window of 7: a reference of 9362 sums to at most 65534 and passes, 9363
    // could reach 65541 and is refused with 7. A reference of 0 remains only when no threshold was
    // given and the map is zero throughout.
    if (m > 0)
        PixelBaender(*T, [&](std::size_t s, std::size_t e) {
            CI2Matrix teil{1, int(e - s), T->data + s};
            if (e > s)
                BildInvertieren(m, &teil);
        });
    else
        std::fill(T->data, T->data + T->Pixels(), uint16_t(0));
}

// Leaves S with the first low-pass, W with the smoothed detail map, T with the weights and N with
// their window sums. out only carries intermediate results, first the second low-pass and then the
// raw detail. With b set, tB is the reference for the weights, otherwise tA.
void RauschfilterLM003::Vorbereitung(CI2Matrix* in, CI2Matrix* out, CI2Matrix* W, CI2Matrix* T, CI2Matrix* N,
                                     CI2Matrix* S, bool b, int tA, int tB, int type1, int length1, int type2,
                                     int length2)
{
    ZeilenTiefpass(type1, length1, in, S);
    LogSchritt(b ? "TP3" : "TP1", type1, length1);
    ZeilenTiefpass(type2, length2, S, out);
    LogSchritt(b ? "TP4" : "TP2", type2, length2);
    Detail(S, out, b);
    ZeilenTiefpass(type2, length2, out, W);
    LogSchritt(b ? "TP4W" : "TP2W", type2, length2);
    const int reference = b ? tB : tA;
    Gewichte(W, T, reference, length2);
    LogSchritt("Komplement", reference, reference);
    // Type 2 is fixed here whatever the parameters say: the divisors must be plain window sums of
    // the weights, over the same length that Normiert uses later.
    ZeilenTiefpass(2, length2, T, N);
    LogSchritt("FilterNormierung", 2, length2);
}

// Mixes the original into the smoothed plane x, which receives the result. The B form weighs with
// two maps, green's from ersteDetailKarte against tA and the plane's own W against tB, so
// ersteDetailKarte must already be set and have the orientation of the current pass.
void RauschfilterLM003::Mischung(CI2Matrix* in, CI2Matrix* x, CI2Matrix* W, bool b, int tA, int tB)
{
    if (b) {
        if (WichtungsFilterB(in, x, ersteDetailKarte, tA, W, tB) != 0)
            throw 8;  // a plane of another size than the input
        LogSchritt("WichtungsFilterBT", tA, tB);
    } else {
        if (WichtungsFilterA(in, x, W, tA) != 0)
            throw 8;  // a plane of another size than the input
        LogSchritt("WichtungsFilterAT", tA, 0);
    }
}

void RauschfilterLM003::Glaettung(CI2Matrix* in, CI2Matrix* out, CI2Matrix* W, CI2Matrix* T, CI2Matrix* N,
                                  CI2Matrix* S, bool b, int tA, int tB, int length)
{
    Normiert(length, S, out, T, N);
    LogSchritt("FilterNormierung", length, length);
    // T gives up the weights here, which is possible only because Normiert has already used them.
    // The result is built in T so that out is free to receive its transpose.
    SchnelleBildCopy(out, T);
    LogSchritt("SchnelleBildCopy", tA, 0);
    Mischung(in, T, W, b, tA, tB);
}

int RauschfilterLM003::FilterA3Z(CI2Matrix* in, CI2Matrix* out, CI2Matrix* W, CI2Matrix* T, CI2Matrix* N,
                                 CI2Matrix* S, int threshold, int type1, int length1, int type2, int length2)
{
    Vorbereitung(in, out, W, T, N, S, false, threshold, 0, type1, length1, type2, length2);
    Glaettung(in, out, W, T, N, S, false, threshold, 0, length2);
    BildSpiegelung(T, out);
    LogSchritt("BildSpiegelung", threshold, 0);
    return 0;
}

int RauschfilterLM003::FilterB3Z(CI2Matrix* in, CI2Matrix* out, CI2Matrix* W, CI2Matrix* T, CI2Matrix* N,
                                 CI2Matrix* S, int thresholdA, int thresholdB, int type3, int length3, int type4,
                                 int length4)
{
    Vorbereitung(in, out, W, T, N, S, true, thresholdA, thresholdB, type3, length3, type4, length4);
    Glaettung(in, out, W, T, N, S, true, thresholdA, thresholdB, length4);
    BildSpiegelung(T, out);
    LogSchritt("BildSpiegelung", thresholdA, 0);
    return 0;
}

// Makes the first pass's transposed outputs the inputs of the second. The detail map needs no
// turning here, since in the three-plane run it lives in the callers' planes.
int RauschfilterLM003::SpiegelungHinRGB()
{
    for (int k = 0; k < 3; ++k)
        SchnelleBildCopy(bild[3 + k], bild[k]);
    for (OwnedI2Matrix* m : {&arbeit4, &arbeit5, &arbeit6})
        Tauschen(*m);
    LogSchritt("SpiegelungHin", 0, 0);
    return 0;
}

// As for three planes, but arbeit1 turns too, because it holds the detail map in the one-plane
// run.
int RauschfilterLM003::SpiegelungHin()
{
    SchnelleBildCopy(bild[1], bild[0]);
    for (OwnedI2Matrix* m : {&arbeit1, &arbeit4, &arbeit5, &arbeit6})
        Tauschen(*m);
    LogSchritt("SpiegelungHin", 0, 0);
    return 0;
}

int RauschfilterLM003::Filterung(CI2Matrix* in, CI2Matrix* out)
{
    SetzeBilder(in, out);
    if (!GleicheEbenen(2))
        return 8;
    // A refusal is returned before the run starts and before any work plane is allocated.
    if (const int k = LaufPruefen(); k != 0)
        return k;
    return Geschuetzt([&] {
        LaufBeginn();
        for (OwnedI2Matrix* m : {&arbeit1, &arbeit4, &arbeit5, &arbeit6})
            m->Allokieren(in->rows, in->columns);
        // A 100 by 200 input leaves out at 200 by 100 after the first pass. SpiegelungHin gives in
        // that size as well, and the second pass brings out back to 100 by 200, while in stays at
        // 200 by 100.
        for (int pass = 0; pass < 2; ++pass) {
            if (pass == 1)
                static_cast<void>(SpiegelungHin());  // cannot fail
            // Failures are thrown.
            static_cast<void>(FilterA3Z(in, out, arbeit1.get(), arbeit4.get(), arbeit5.get(), arbeit6.get(),
                                        schwelleGruen, P1, P2, P3, P4));
        }
        static_cast<void>(FreigabeSpeicher());  // releasing cannot fail
    });
}

int RauschfilterLM003::FilterungBM(CI2Matrix* in, CI2Matrix* out)
{
    SetzeBilder(in, out);
    if (!GleicheEbenen(2))
        return 8;
    if (const int k = LaufPruefen(); k != 0)
        return k;
    return Geschuetzt([&] {
        LaufBeginn();
        // An odd last row or column belongs to no colour plane: 7 by 5 gives planes of 3 by 2.
        // UngeradeRaenderDurchreichen deals with that remainder after the loop.
        const int r = in->rows / 2, c = in->columns / 2;
        OwnedI2Matrix* alle[] = {&arbeit1, &arbeit4, &arbeit5, &arbeit6, &arbeit2, &arbeit3};
        for (OwnedI2Matrix* m : alle)
            m->Allokieren(r, c);
        const int schwelle[4] = {schwelleRot, schwelleGruen, schwelleGruen, schwelleBlau};
        for (int p = 0; p < 4; ++p) {
            // The second pass of the previous colour plane left the work records turned, so their
            // sizes are set back before the next plane is extracted.
            for (OwnedI2Matrix* m : alle) {
                (*m)->rows = r;
                (*m)->columns = c;
            }
            ExtractFarbebeneAusBayermatrix(p, *in, *arbeit2);
            for (int pass = 0; pass < 2; ++pass) {
                if (pass == 1) {
                    // SpiegelungHin would copy between the caller's mosaics, so the turn is done
                    // here on the work planes. The caller's input keeps its orientation.
                    SchnelleBildCopy(arbeit3.get(), arbeit2.get());
                    for (OwnedI2Matrix* m : {&arbeit1, &arbeit4, &arbeit5, &arbeit6})
                        Tauschen(*m);
                }
                // Failures are thrown.
                static_cast<void>(FilterA3Z(arbeit2.get(), arbeit3.get(), arbeit1.get(), arbeit4.get(), arbeit5.get(),
                                            arbeit6.get(), schwelle[p], P1, P2, P3, P4));
            }
            InsertFarbebeneInBayermatrix(p, *arbeit3, *out);
        }
        UngeradeRaenderDurchreichen(in, out);
        static_cast<void>(FreigabeSpeicher());  // releasing cannot fail
    });
}

int RauschfilterLM003::FilterungRGB(CI2Matrix* inRed, CI2Matrix* inGreen, CI2Matrix* inBlue, CI2Matrix* outRed,
                                    CI2Matrix* outGreen, CI2Matrix* outBlue)
{
    SetzeBilder(inRed, inGreen, inBlue, outRed, outGreen, outBlue);
    if (!GleicheEbenen(6))
        return 8;
    if (const int k = LaufPruefen(); k != 0)
        return k;
    return Geschuetzt([&] {
        LaufBeginn();
        for (OwnedI2Matrix* m : {&arbeit4, &arbeit5, &arbeit6})
            m->Allokieren(inRed->rows, inRed->columns);
        CBereich_Offset bereich;
        static_cast<void>(bereich.Kopieren(arbeitsbereich));  // cannot fail
        bereich.DifferenzZurReferenz(*inRed, *inGreen, *inBlue, gwMax);
        LogSchritt("FarbDifferenzenPur", gwMax, 0);
        const int tR = KombinierteSchwelle(schwelleRot), tB = KombinierteSchwelle(schwelleBlau);
        CI2Matrix *T = arbeit4.get(), *N = arbeit5.get(), *S = arbeit6.get();
        // Only three scratch planes are needed because idle caller planes hold the detail maps:
        // outRed for green, outBlue for red, and inRed for blue once red is finished. This fixes
        // the order green, red, blue; taking blue before red would destroy red's input, and red's
        // map would then overwrite blue's result.
        for (int pass = 0; pass < 2; ++pass) {
            // Failures are thrown.
            static_cast<void>(FilterA3Z(inGreen, outGreen, outRed, T, N, S, schwelleGruen, P1, P2, P3, P4));
            // Green's smoothed detail map moves into green's input, free now.
            SchnelleBildCopy(outRed, inGreen);
            // Both B passes read green's map from here, so inGreen must stay untouched until blue
            // is done. The turn between the passes then refills it with green's result.
            ersteDetailKarte = inGreen;
            LogSchritt("SchnelleBildCopy", 0, 0);
            // The passes throw their failures.
            static_cast<void>(FilterB3Z(inRed, outRed, outBlue, T, N, S, schwelleGruen, tR, P5, P6, P7, P8));
            static_cast<void>(FilterB3Z(inBlue, outBlue, inRed, T, N, S, schwelleGruen, tB, P9, P10, P11, P12));
            if (pass == 0)
                static_cast<void>(SpiegelungHinRGB());  // cannot fail
        }
        // The counterpart of the difference step, run only after the second pass, when the outputs
        // have the orientation in which bereich was applied to the inputs.
        bereich.SummeMitReferenz(*outRed, *outGreen, *outBlue, gwMax);
        LogSchritt("FarbSummenPur", gwMax, 0);
        static_cast<void>(FreigabeSpeicher());  // releasing cannot fail
    });
}

int RauschfilterLM003::FreigabeSpeicher()
{
    RauschfilterLM001::FreigabeSpeicher();
    arbeit5.Freigeben();
    arbeit6.Freigeben();
    return 0;
}

[[nodiscard]] int LM003Beschreibung(const char* kopf, const char* zusammenfassung, int bufferSize, int* length, char* buffer)
{
    const BeschreibungsZeilen z{kopf,        zusammenfassung, kBeschreibungTrennlinie, "FarbDifferenzenPur",
                                "FilterA3Z", "FilterB3Z",     "FilterB3Z",             "SpiegelungHinRGB",
                                "FilterA3Z", "FilterB3Z",     "FilterB3Z",             "FarbSummenPurMitGrenze"};
    return z.Erstellen(bufferSize, length, buffer);
}

int RauschfilterLM003::Beschreibung(int bufferSize, int* length, char* buffer)
{
    return LM003Beschreibung("RauschfilterLM003::", "Glaettung + Wichtung( Original, Glaettung) Zeilenvaiante",
                             bufferSize, length, buffer);
}

// Takes the horizontal gradient of the first low-pass directly as the detail map, without a second
// low-pass and without smoothing the map. S therefore serves the gradient alone.
void RauschfilterLM013::Schritte(CI2Matrix* in, CI2Matrix* out, CI2Matrix* W, CI2Matrix* T, CI2Matrix* N,
                                 CI2Matrix* S, bool b, int tA, int tB, int type1, int length1, int length2)
{
    ZeilenTiefpass(type1, length1, in, S);
    LogSchritt(b ? "TP3" : "TP1", type1, length1);
    // The row ranges come from S but are applied to W too, so both must agree in size before any
    // band view is formed.
    if (!GleicheGroesse(S, W))
        throw 8;
    // The gradient reads its own row only, so bands of rows need no halo.
    if (const int code = BandRunner{S->rows, BandHoehe(S->rows, S->columns)}.Run([&](int first, int end) {
        const CI2Matrix s = Zeilen(S, first, end);
        CI2Matrix w = Zeilen(W, first, end);
        return GradientHorizontalBM(s, w) == 0 ? 0 : 8;
    }))
        throw code;
    LogSchritt("AbsDifferenzWaagerecht2", 0, 0);
    const int reference = b ? tB : tA;
    Gewichte(W, T, reference, length2);
    LogSchritt("Komplement", reference, reference);
    ZeilenTiefpass(2, length2, T, N);
    LogSchritt("FilterNormierung", 2, length2);
    // The input itself is averaged, not its first low-pass.
    Glaettung(in, out, W, T, N, in, b, tA, tB, length2);
    BildSpiegelung(T, out);
    LogSchritt("BildSpiegelung", tA, 0);
}

// The second filter type goes unused, as this variant has no second low-pass; its length still
// sets the averaging window.
int RauschfilterLM013::FilterA3Z(CI2Matrix* in, CI2Matrix* out, CI2Matrix* W, CI2Matrix* T, CI2Matrix* N,
                                 CI2Matrix* S, int threshold, int type1, int length1, int, int length2)
{
    Schritte(in, out, W, T, N, S, false, threshold, 0, type1, length1, length2);
    return 0;
}

int RauschfilterLM013::FilterB3Z(CI2Matrix* in, CI2Matrix* out, CI2Matrix* W, CI2Matrix* T, CI2Matrix* N,
                                 CI2Matrix* S, int thresholdA, int thresholdB, int type3, int length3, int,
                                 int length4)
{
    Schritte(in, out, W, T, N, S, true, thresholdA, thresholdB, type3, length3, length4);
    return 0;
}

int RauschfilterLM013::Beschreibung(int bufferSize, int* length, char* buffer)
{
    return LM003Beschreibung("RauschfilterLM013::", "Glaettung + Wichtung( Original, Glaettung) Zeilenvaiante",
                             bufferSize, length, buffer);
}

// Repeats the smoothing of a colour plane within one pass, reading green's unchanged map each
// time.
int RauschfilterLM003A::FilterB3Z(CI2Matrix* in, CI2Matrix* out, CI2Matrix* W, CI2Matrix* T, CI2Matrix* N,
                                  CI2Matrix* S, int thresholdA, int thresholdB, int type3, int length3, int type4,
                                  int length4)
{
    const int n = Wiederholungen();
    for (int i = 0; i < n; ++i) {
        // T holds the previous result, not yet transposed, so it fits in directly. This overwrites
        // the input plane. Transposing waits until after the loop, or the repetitions would
        // alternate between rows and columns.
        if (i > 0) {
            // Each repetition smooths the previous result again.
            SchnelleBildCopy(T, in);
            LogSchritt("SchnelleBildCopy", thresholdA, 0);
        }
        Vorbereitung(in, out, W, T, N, S, true, thresholdA, thresholdB, type3, length3, type4, length4);
        Glaettung(in, out, W, T, N, S, true, thresholdA, thresholdB, length4);
    }
    BildSpiegelung(T, out);
    LogSchritt("BildSpiegelung", thresholdA, 0);
    return 0;
}

int RauschfilterLM003A::AnzahlSchritteRGB()
{
    // A repetition logs nine steps, plus the copy before it or, counted once, the closing
    // transposition: ten. Two colours in two passes make 40. The 25 are green's ten steps and its
    // map copy in both passes, 22 together, plus differences, turn and sums. One repetition gives
    // 65.
    return 40 * Wiederholungen() + 25;
}

int RauschfilterLM003A::SetParameter(const RauschfilterLMParameter* p)
{
    RauschfilterLM003::SetParameter(p);
    // Entry 19 carries the repetition count, here and in GetParameter. A null pointer leaves the
    // count as it was.
    if (p != nullptr)
        Iterationen = p->wert[19];
    return 1;
}

int RauschfilterLM003A::GetParameter(RauschfilterLMParameter* p)
{
    RauschfilterLM003::GetParameter(p);
    if (p != nullptr)
        p->wert[19] = Iterationen;
    return 1;
}

int RauschfilterLM003A::Beschreibung(int bufferSize, int* length, char* buffer)
{
    return LM003Beschreibung("RauschfilterLM003A::", "Glaettung + Wichtung( Original, Glaettung) Zeilenvaiante",
                             bufferSize, length, buffer);
}
