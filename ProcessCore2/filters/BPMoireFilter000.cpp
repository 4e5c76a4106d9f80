/*
 * Reduces colour moiré in a region of an RGB image by working on the red and blue shares of R + G
 * + B instead of the channels themselves. Rahmen drives a run: it checks the geometry, takes the
 * work planes, splits the input into shares, sum and a copy of green, and calls the stage handed
 * to it as a lambda. A stage smooths at several widths, compares the results and must leave its
 * red and blue planes in A and B. Rahmen then rebuilds the channels from them or, for the
 * diagnostic entry points, hands them out as they are. Methods answer by code, while filter
 * failures and aborts inside a stage travel as exceptions through Rahmen.
 */
#include "BPMoireFilter000.h"

#include "KastenBinomialKernel.h"
#include "KastenFilter000.h"
#include "PixelBaender.h"
#include "RauschfilterLM000.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace {

// Turns a zero divisor into 1, so that relative differences can be formed on black samples.
[[nodiscard]] inline int nz(int x)
{
    return x != 0 ? x : 1;
}

// f(i) for every sample of ref's size, in row bands.
template <class F>
void Jede(const CI2Matrix& ref, F&& f)
{
    // The functions passed in read and write sample i alone, so how the range is cut into bands
    // does not change the result. A function that looks at neighbours needs HaloBaender instead.
    PixelBaender(ref, [&](std::size_t s, std::size_t e) {
        for (std::size_t i = s; i < e; ++i)
            f(i);
    });
}

[[nodiscard]] bool Gleich(const CI2Matrix* a, const CI2Matrix* b)
{
    return GleicheGroesse(a, b);
}

// The stage's planes of the work size, released on every path.
struct Ebenen {
    std::vector<OwnedI2Matrix> e;
    Ebenen(int n, int rows, int columns) : e(std::size_t(n))
    {
        // The vector is already constructed here, so if one allocation throws, its destructor
        // still runs and takes the earlier planes with it.
        for (OwnedI2Matrix& m : e)
            m.Allokieren(rows, columns);
    }
    CI2Matrix* operator[](int i) { return e[std::size_t(i)].get(); }
};

// Sizes are not compared: the loop covers from's samples, so to must hold at least as many. A
// plane copied onto itself is skipped.
void Kopie(CI2Matrix* from, CI2Matrix* to)
{
    if (from->data != to->data)
        Jede(*from, [&](std::size_t i) { to->data[i] = from->data[i]; });
}

// |a - b| into out.
void Betrag(CI2Matrix* a, CI2Matrix* b, CI2Matrix* out)
{
    // Widening to int keeps the sign of the difference, and the absolute value of two 16-bit
    // samples fits 16 bits again. out may be a or b, which Stufe uses to save planes.
    Jede(*a, [&](std::size_t i) { out->data[i] = uint16_t(std::abs(int(a->data[i]) - int(b->data[i]))); });
}

} // namespace

// ---- frame ----------------------------------------------------------------

int BPMoireFilter000::LogText(const char* text)
{
    // Without a time table nothing is formatted. The answer is 1 on both paths, so callers have
    // nothing to test.
    if (timeTable == nullptr)
        return 1;
    char label[80 + 64];
    std::snprintf(label, sizeof label, "%.79s : %d %d %d %d ", text ? text : "", arbeitsZeilen, arbeitsSpalten, 0,
                  0);
    // Cuts the entry to 79 characters. The buffer is larger so that the text and the numbers are
    // formatted whole first; a long text therefore pushes the numbers out of the entry.
    label[79] = '\0';
    static_cast<void>(timeTable->AddEntry(schrittZaehler++, label));  // a full log drops entries; never fails
    return 1;
}

// format may hold at most one %d. Texts without one are fine too, as snprintf ignores the surplus
// argument.
void BPMoireFilter000::Eintrag(const char* format, int value)
{
    char text[80];
    std::snprintf(text, sizeof text, format, value);
    static_cast<void>(LogText(text));  // logging has no failure to answer
}

// The entry is written before the monitor is told, so the step at which a run is aborted still
// stands in the log.
void BPMoireFilter000::Schritt(const char* format, int value)
{
    Eintrag(format, value);
    if (ablaufUeberwachung != nullptr)
        static_cast<void>(ablaufUeberwachung->Schritt(100));  // an abort is thrown, not answered
}

int BPMoireFilter000::SetAblaufUeberwachung(AblaufUeberwachung* monitor)
{
    ablaufUeberwachung = monitor;
    return 1;
}

int BPMoireFilter000::SetTimeTable(CTimeTable* table)
{
    timeTable = table;
    return 1;
}

// Null leaves the value as it is. GwMax is both the scale of the shares and the upper limit of the
// rebuilt channels, so it must not change between FarbtonErzeugung and FarbErzeugung.
int BPMoireFilter000::SetGwMax(const int* value)
{
    if (value)
        GwMax = *value;
    return 1;
}

int BPMoireFilter000::GetGwMax(int* value)
{
    if (value)
        *value = GwMax;
    return 1;
}

int BPMoireFilter000::Init()
{
    bildZeilen = bild[0]->rows;
    bildSpalten = bild[0]->columns;
    oben = bereich->top;
    links = bereich->left;
    hoehe = bereich->bottom - bereich->top + 1;
    breite = bereich->right - bereich->left + 1;
    arbeitsZeilen = bild[3]->rows;
    arbeitsSpalten = bild[3]->columns;
    try {
        summe.Allokieren(arbeitsZeilen, arbeitsSpalten);
        A.Allokieren(arbeitsZeilen, arbeitsSpalten);
        B.Allokieren(arbeitsZeilen, arbeitsSpalten);
        for (OwnedI2Matrix& e : ersatz)
            e.Allokieren(arbeitsZeilen, arbeitsSpalten);
    } catch (int code) {
        // Planes taken before the failing one are given back, so a failed start holds no memory.
        static_cast<void>(FreigabeSpeicher());  // releasing cannot fail
        return code;
    }
    // Progress counting starts afresh with each run. 1000 is the divisor ZeilenFortschritt uses
    // until NaechsteStufe sets a stage's own.
    rest = startRest;
    aktTeiler = 1000;
    return 0;
}

int BPMoireFilter000::FreigabeSpeicher()
{
    summe.Freigeben();
    A.Freigeben();
    B.Freigeben();
    for (OwnedI2Matrix& e : ersatz)
        e.Freigeben();
    return 1;
}

// Answers 8 for planes or a region that do not fit together, 7 for a region too small for the
// filter lengths, and 0 otherwise. The null and size checks come first because the later lines
// read through these pointers.
int BPMoireFilter000::Pruefen() const
{
    const CBereich_Offset* g = bereich;
    if (!g || !GleicheGroesse(bild[0], bild[1]) || !GleicheGroesse(bild[0], bild[2]))
        return 8;
    if (g->top < 0 || g->left < 0 || g->bottom < g->top || g->right < g->left || g->bottom >= bild[0]->rows ||
        g->right >= bild[0]->columns)
        return 8;
    const int h = g->bottom - g->top + 1, w = g->right - g->left + 1;
    // The outputs must have exactly the region's size, not the image's, since results are written
    // from their first sample on.
    for (int k = 3; k < 6; ++k)
        if (!bild[k] || !bild[k]->data || bild[k]->rows != h || bild[k]->columns != w)
            return 8;
    // Mindestmass answers INT_MAX for unusable lengths, so these end as 7 here whatever the
    // region's size.
    const int m = Mindestmass();
    return h < m || w < m ? 7 : 0;
}

// Writes M * R / S and M * B / S, rounded down, with S = R + G + B. With M = 4000 and R, G, B =
// 300, 500, 200 the shares are 1200 and 800. A black pixel has S = 0 and gets shares of 0 instead
// of a division by zero. The sum is kept because FarbErzeugung needs it to undo the scaling.
int BPMoireFilter000::FarbtonErzeugung()
{
    const std::size_t stride = std::size_t(bildSpalten);
    const int W = arbeitsSpalten;
    // 64 bits keep the product of M and a sample from overflowing.
    const int64_t M = GwMax;
    if (const int code = BandRunner{arbeitsZeilen, BandHoehe(arbeitsZeilen, W)}.Run([&](int first, int end) {
        for (int y = first; y < end; ++y) {
            // The input is addressed inside the full image, the output from the region's own
            // origin, so the two row strides differ.
            const std::size_t ein = std::size_t(oben + y) * stride + std::size_t(links);
            const std::size_t aus = std::size_t(y) * std::size_t(W);
            for (int x = 0; x < W; ++x) {
                const int R = bild[0]->data[ein + x], G = bild[1]->data[ein + x], Bl = bild[2]->data[ein + x];
                const int S = R + G + Bl;
                bild[3]->data[aus + x] = uint16_t(S > 0 ? M * R / S : 0);
                bild[5]->data[aus + x] = uint16_t(S > 0 ? M * Bl / S : 0);
                summe->data[aus + x] = uint16_t(S);
            }
        }
        return 0;
    }))
        return code;
    return 1;
}

// Undoes FarbtonErzeugung: S = 1000 and a share of 1200 at M = 4000 give 300 back. Both divisions
// round down, so small values can lose a step: R = 1 of S = 3 at M = 1000 has the share 333 and
// returns as 0. Results are capped at M, as a stage may have raised a share.
int BPMoireFilter000::FarbErzeugung()
{
    const int64_t M = GwMax;
    // Only avoids dividing by zero; with M = 0 the cap makes the result 0 anyway.
    const int64_t teiler = M != 0 ? M : 1;
    Jede(*summe, [&](std::size_t i) {
        const int64_t S = summe->data[i];
        bild[3]->data[i] = uint16_t(S == 0 ? 0 : std::min(M, S * A->data[i] / teiler));
        bild[5]->data[i] = uint16_t(S == 0 ? 0 : std::min(M, S * B->data[i] / teiler));
    });
    return 1;
}

// The diagnostic counterpart of FarbErzeugung: A and B go out without being multiplied by the sum,
// so the outputs hold weights, marks or energies and not colours.
int BPMoireFilter000::ArbeitsbilderKopieren()
{
    Kopie(A.get(), bild[3]);
    Kopie(B.get(), bild[5]);
    return 1;
}

// Moves the region inwards by the stage's margin, which costs twice that margin in height and
// width. An index past the table reuses its last entry.
int BPMoireFilter000::NaechsteStufe()
{
    const int i = std::clamp(stufenIndex, 0, kMaxStufen - 1);
    oben += stufenRand[i];
    links += stufenRand[i];
    hoehe -= 2 * stufenRand[i];
    breite -= 2 * stufenRand[i];
    const int teiler = stufenTeiler[i] != 0 ? stufenTeiler[i] : 1;
    // The carried remainder counts in units of the old divisor and is converted to the new one:
    // 500 of 1000 becomes 100 of 200. Hence aktTeiler may only be replaced afterwards.
    rest = int(int64_t(rest) * teiler / (aktTeiler != 0 ? aktTeiler : 1));
    aktTeiler = teiler;
    ++stufenIndex;
    return 1;
}

// Adds one row of pixels and turns full divisors into steps. At a width of 300 and a divisor of
// 1000 the first three rows, starting from a remainder of 0, reach 900; the fourth gives one step
// and leaves 200.
int BPMoireFilter000::ZeilenFortschritt()
{
    rest += arbeitsSpalten;
    const int d = aktTeiler > 0 ? aktTeiler : 1;
    const int schritte = rest / d;
    rest %= d;
    position += schritte;
    const int intervall = meldeIntervall > 0 ? meldeIntervall : 1;
    // The callback runs only when the position has moved and is itself a multiple of the interval.
    // A nonzero answer aborts the run: the planes are released first, then 3 is thrown.
    if (fortschritt && schritte > 0 && position % intervall == 0 && fortschritt(position, gesamt) != 0) {
        static_cast<void>(FreigabeSpeicher());  // releasing cannot fail
        throw 3;
    }
    return 1;
}

// Predicts the number of steps without filtering. One stage with margin 5 and divisor 1000 on a
// 100 by 50 region counts 90 * 40 = 3600 pixels, so 3 steps, and the closing 1 makes 4. The call
// also stores region and image in the object; if one of them is null the answer is 1.
int BPMoireFilter000::AnzahlSchritte(CBereich_Offset* region, CI2Matrix* image)
{
    bereich = region;
    bild[0] = image;
    if (!region || !image)
        return 1;
    bildZeilen = image->rows;
    bildSpalten = image->columns;
    int w = region->right - region->left + 1, h = region->bottom - region->top + 1;
    int64_t e = 0, n = 0;
    const int stufen = std::clamp(stufenAnzahl, 0, kMaxStufen);
    const int64_t d0 = stufenTeiler[0] != 0 ? stufenTeiler[0] : 1;
    for (int i = 0; i < stufen; ++i) {
        w -= 2 * stufenRand[i];
        h -= 2 * stufenRand[i];
        const int64_t di = stufenTeiler[i] != 0 ? stufenTeiler[i] : 1;
        // Pixels left over from the previous stage are carried on, so short remainders add up to
        // steps instead of being dropped at each stage.
        e = int64_t(w) * h + e * di / d0;
        n += e / di;
        e %= di;
    }
    return int(n + 1);
}

template <class Stufe>
int BPMoireFilter000::Rahmen(CBereich_Offset* region, CI2Matrix* const planes[6], bool mitMonitor, bool farben,
                             Stufe&& stufe)
{
    if (mitMonitor && ablaufUeberwachung != nullptr)
        static_cast<void>(ablaufUeberwachung->SetTeiler(100));  // cannot fail
    // Counter and table are reset before the checks, so a refused run also leaves its start entry.
    schrittZaehler = 0;
    if (timeTable != nullptr)
        static_cast<void>(timeTable->Reset());  // cannot fail
    // Carries the work size of the previous run: this run's is set by Init.
    static_cast<void>(LogText("Start BP"));  // logging has no failure to answer
    // The planes are kept in the order red, green, blue, inputs at 0 to 2 and outputs at 3 to 5;
    // the rest of the class relies on these positions.
    bereich = region;
    for (int k = 0; k < 6; ++k)
        bild[k] = planes[k];
    if (const int k = Pruefen(); k != 0)
        return k;
    if (const int k = Init(); k != 0)
        return k;
    // The stage's filters take memory pass by pass: until the last of them
    // is through, green and the shares live in stand-ins, so that memory
    // running out leaves the caller's outputs as they were.
    CI2Matrix* const ausgaben[3] = {bild[3], bild[4], bild[5]};
    const auto ausgabenZurueck = [&] {
        for (int k = 0; k < 3; ++k)
            bild[3 + k] = ausgaben[k];
    };
    for (int k = 0; k < 3; ++k)
        bild[3 + k] = ersatz[k].get();
    try {
        stufenIndex = 0;
        static_cast<void>(bereich->BereichKopieren(*bild[1], *bild[4]));  // the copy has no refusal
        static_cast<void>(FarbtonErzeugung());  // runs unmonitored over a body that cannot fail
        if (mitMonitor)
            Schritt("FarbtonErzeugung");
        else
            Eintrag("FarbtonErzeugung");
        // The stage must fill both A and B before it returns; the lines below read them whatever
        // the stage did.
        stufe();
        static_cast<void>(LogText("BandpassFilter"));  // logging has no failure to answer
        // The results have to reach the caller's planes, so the pointers go back before the
        // rebuild or copy writes through bild.
        ausgabenZurueck();
        if (farben)
            static_cast<void>(FarbErzeugung());  // cannot fail
        else
            static_cast<void>(ArbeitsbilderKopieren());  // cannot fail
        // Green as the stage left it: the region's copy, or a diagnostic plane.
        EbeneKopieren(*ersatz[1], bild[4]->data);
        // A monitor that aborts at this step does so after the outputs have been written.
        if (mitMonitor)
            Schritt("FarbErzeugung");
        else
            Eintrag("FarbErzeugung");
    } catch (const std::bad_alloc&) {
        // Memory running out inside a stage becomes the answer 2 instead of an exception.
        ausgabenZurueck();
        static_cast<void>(FreigabeSpeicher());  // releasing cannot fail
        return 2;
    } catch (...) {
        // Codes thrown by the filters, as well as aborts, reach the caller as exceptions, but only
        // after pointers and memory are in order.
        ausgabenZurueck();
        static_cast<void>(FreigabeSpeicher());  // releasing cannot fail
        throw;
    }
    static_cast<void>(FreigabeSpeicher());  // releasing cannot fail
    return 0;
}

int BPMoireFilter000::Filterung(CBereich_Offset* region, CI2Matrix* inRed, CI2Matrix* inGreen, CI2Matrix* inBlue,
                                CI2Matrix* outRed, CI2Matrix* outGreen, CI2Matrix* outBlue)
{
    CI2Matrix* const p[6] = {inRed, inGreen, inBlue, outRed, outGreen, outBlue};
    // The shares go back unchanged: the rebuild alone, up to rounding.
    return Rahmen(region, p, false, true, [&] {
        // Fills A and B as every stage has to; without this FarbErzeugung would read planes nobody
        // has written.
        Kopie(bild[3], A.get());
        Kopie(bild[5], B.get());
    });
}

// ---- 001 ------------------------------------------------------------------

int BPMoireFilter001::GroessteHalbweite() const
{
    return std::max({GaussLen, KastenLen, 1});
}

// The smallest height and width a run accepts. Lengths 5 and 20 need max(22, 11) = 22, lengths 30
// and 20 need max(32, 61) = 61. INT_MAX stands for lengths that fit no region at all.
int BPMoireFilter001::Mindestmass() const
{
    if (GaussLen < 1 || KastenLen < 1 || GaussLen > 1000)
        return INT_MAX;
    // Box half-widths up to rows - 2; the binomial filter needs more than 2 GaussLen.
    return std::max(GroessteHalbweite() + 2, 2 * GaussLen + 1);
}

// Smooths in bands that see n rows of their surroundings. A refusal by the kernel becomes 7, the
// code Pruefen uses for too small a region, and is thrown so that the stage stops at once instead
// of going on with an unwritten plane.
void BPMoireFilter001::Bin(int n, CI2Matrix* in, CI2Matrix* out)
{
    const int k = HaloBaender(*in, *out, n, 2 * n + 1, nullptr, [n](const CI2Matrix& a, CI2Matrix& b) {
        return BinomialFilterLen(n, a, b) == 0 ? 0 : 7;
    });
    if (k != 0)
        throw k;
}

// n is the half-width, so the window spans 2 n + 1 samples. Failures are thrown as in Bin.
void BPMoireFilter001::Box(int n, CI2Matrix* in, CI2Matrix* out)
{
    const int k = HaloBaender(*in, *out, n, n + 2, nullptr, [n](const CI2Matrix& a, CI2Matrix& b) {
        return KastenFilterLen(n, a, b) == 0 ? 0 : 7;
    });
    if (k != 0)
        throw k;
}

int BPMoireFilter001::Filterung(CBereich_Offset* region, CI2Matrix* inRed, CI2Matrix* inGreen, CI2Matrix* inBlue,
                                CI2Matrix* outRed, CI2Matrix* outGreen, CI2Matrix* outBlue)
{
    CI2Matrix* const p[6] = {inRed, inGreen, inBlue, outRed, outGreen, outBlue};
    return Rahmen(region, p, true, true, [&] { static_cast<void>(BandpassFilter()); });  // failures are thrown
}

// Runs without a monitor and without the rebuild, so the red and blue outputs are the weights
// themselves.
int BPMoireFilter001::FilterungGewichte(CBereich_Offset* region, CI2Matrix* inRed, CI2Matrix* inGreen,
                                        CI2Matrix* inBlue, CI2Matrix* outRed, CI2Matrix* outGreen,
                                        CI2Matrix* outBlue)
{
    CI2Matrix* const p[6] = {inRed, inGreen, inBlue, outRed, outGreen, outBlue};
    return Rahmen(region, p, false, false, [&] { static_cast<void>(BandpassGewichte()); });  // failures are thrown
}

int BPMoireFilter001::FilterungZwischenbilder(CBereich_Offset* region, CI2Matrix* inRed, CI2Matrix* inGreen,
                                              CI2Matrix* inBlue, CI2Matrix* outRed, CI2Matrix* outGreen,
                                              CI2Matrix* outBlue)
{
    CI2Matrix* const p[6] = {inRed, inGreen, inBlue, outRed, outGreen, outBlue};
    return Rahmen(region, p, false, false, [&] {
        // Modus 1 and 2 show one colour each; the four values below share the same stage.
        switch (Modus) {
        case 1:
            static_cast<void>(BandEnergieRot());  // the stages throw their failures
            break;
        case 2:
            static_cast<void>(BandEnergieBlau());  // the stages throw their failures
            break;
        case 0:
        case 3:
        case 4:
        case 5:
            static_cast<void>(BandEnergie());  // the stages throw their failures
            break;
        default:
            // No stage: the work planes are cleared rather than handed out unwritten.
            std::memset(A->data, 0, A->Pixels() * sizeof(uint16_t));
            std::memset(B->data, 0, B->Pixels() * sizeof(uint16_t));
            break;
        }
    });
}

// Limits a colour's band, C2 - C3, to the relative strength of green's, both taken in thousandths.
// With green 1010 over 1000, colour 1050 over 1000 and c = 1060, green has 10 and the colour 50,
// so 10 of the band's 50 stay and the result is 1020. If green's band is at least as strong, c is
// kept. The result replaces C3 and is at least 1. Q serves only for the size check.
int BPMoireFilter001::BandKorrektur(CI2Matrix* Q, CI2Matrix* G2, CI2Matrix* G3, CI2Matrix* c, CI2Matrix* C2,
                                    CI2Matrix* C3)
{
    if (!Gleich(Q, G2))
        return -1;
    if (!Gleich(Q, G3) || !Gleich(Q, c) || !Gleich(Q, C2) || !Gleich(Q, C3))
        return -2;
    Jede(*Q, [&](std::size_t i) {
        const int64_t g3 = nz(G3->data[i]), c3 = nz(C3->data[i]);
        const int64_t h = std::abs(int64_t(G2->data[i]) - g3) * 1000 / g3;
        const int64_t d = int64_t(C2->data[i]) - c3;
        // Being at least h, this keeps the factor h / l within 1, so the band is never amplified;
        // the max below covers the case where both are 0.
        const int64_t l = std::max(std::abs(d) * 1000 / c3, h);
        const int64_t v = h * d / std::max<int64_t>(l, 1) + c->data[i] - d;
        C3->data[i] = uint16_t(v > 0 ? v : 1);
    });
    return 1;
}

// Shows how much of the band BandKorrektur takes out, in thousandths. Strengths of 10 for green
// and 50 for the colour give 1000 - 200 = 800, which is the 40 of 50 removed there. Where green is
// at least as strong and not 0, the value would be 0 and is stored as 1.
int BPMoireFilter001::BandGewicht(CI2Matrix* Q, CI2Matrix* G2, CI2Matrix* G3, CI2Matrix* c, CI2Matrix* C2,
                                  CI2Matrix* C3)
{
    if (!Gleich(Q, G2))
        return -1;
    if (!Gleich(Q, G3) || !Gleich(Q, c) || !Gleich(Q, C2) || !Gleich(Q, C3))
        return -2;
    Jede(*Q, [&](std::size_t i) {
        const int64_t g3 = nz(G3->data[i]), c3 = nz(C3->data[i]);
        const int64_t hg = std::abs(int64_t(G2->data[i]) - g3) * 1000 / g3;
        const int64_t hc = std::abs(int64_t(C2->data[i]) - c3) * 1000 / c3;
        const int64_t v = 1000 - hg * 1000 / std::max<int64_t>(std::max(hg, hc), 1);
        C3->data[i] = uint16_t(v > 0 ? v : 1);
    });
    return 1;
}

// Works in place: Y is the reference and receives the result. A reference of 0 counts as 1, so X =
// 5 over Y = 0 gives 4.
int BPMoireFilter001::DifferenzBetragRef(CI2Matrix* Q, CI2Matrix* X, CI2Matrix* Y)
{
    if (!Gleich(Q, X))
        return -1;
    if (!Gleich(Q, Y))
        return -2;
    Jede(*Q, [&](std::size_t i) { Y->data[i] = uint16_t(std::abs(int(X->data[i]) - nz(Y->data[i]))); });
    return 1;
}

template <class Gruenschritt, class Farbschritt>
void BPMoireFilter001::Baender(Gruenschritt gruen, Farbschritt farbe)
{
    // Runs the same scales over green and then both colours: one Gaussian pass, then a narrow and
    // a wide box over its result. gruen is called before the colours, so it may change G2 and G3
    // for the farbe calls that follow.
    const int L1 = GaussLen, L2 = KastenLen;
    Ebenen e(5, arbeitsZeilen, arbeitsSpalten);
    CI2Matrix *G1 = e[0], *G2 = e[1], *G3 = e[2], *P = e[3], *C2 = e[4];
    Bin(L1, Gruen(), G1);
    Box(L1, G1, G2);
    Box(L2, G1, G3);
    gruen(G2, G3);
    for (int k = 0; k < 2; ++k) {
        CI2Matrix* c = k == 0 ? Rot() : Blau();
        // The wide box is written straight into A or B, and farbe then replaces it there with the
        // final value, which saves a plane for each colour.
        CI2Matrix* W = k == 0 ? A.get() : B.get();
        Bin(L1, c, P);
        Box(L1, P, C2);
        Box(L2, P, W);
        farbe(G2, G3, c, C2, W);
    }
}

int BPMoireFilter001::BandpassFilter()
{
    Baender([](CI2Matrix*, CI2Matrix*) {},
            [this](CI2Matrix* G2, CI2Matrix* G3, CI2Matrix* c, CI2Matrix* C2, CI2Matrix* W) {
                static_cast<void>(BandKorrektur(Gruen(), G2, G3, c, C2, W));  // every plane here has the work size
            });
    return 1;
}

int BPMoireFilter001::BandpassGewichte()
{
    Baender([](CI2Matrix*, CI2Matrix*) {},
            [this](CI2Matrix* G2, CI2Matrix* G3, CI2Matrix* c, CI2Matrix* C2, CI2Matrix* W) {
                static_cast<void>(BandGewicht(Gruen(), G2, G3, c, C2, W));  // every plane here has the work size
            });
    return 1;
}

int BPMoireFilter001::BandEnergie()
{
    Baender(
        [this](CI2Matrix* G2, CI2Matrix* G3) {
            // G3 becomes the band's magnitude and then takes green's place, so the green output
            // shows it. The colour step below does not read green.
            static_cast<void>(DifferenzBetragRef(G2, G2, G3));  // every plane here has the work size
            Kopie(G3, Gruen());
        },
        [this](CI2Matrix*, CI2Matrix*, CI2Matrix*, CI2Matrix* C2, CI2Matrix* W) {
            static_cast<void>(DifferenzBetragRef(C2, C2, W));  // every plane here has the work size
        });
    return 1;
}

// ---- 009 ------------------------------------------------------------------

int BPMoireFilter009::SetParameter(const int* v)
{
    // Takes four values in the order GetParameter writes them, without checking them; null changes
    // nothing. The middle box length is not part of the set.
    if (v) {
        GaussLen = v[0];
        KastenLen = v[1];
        Schwelle1 = v[2];
        Schwelle2 = v[3];
    }
    return 1;
}

int BPMoireFilter009::GetParameter(int* v)
{
    if (v) {
        v[0] = GaussLen;
        v[1] = KastenLen;
        v[2] = Schwelle1;
        v[3] = Schwelle2;
    }
    return 1;
}

// Covers the half-widths of the box passes in the stages below, so that Mindestmass refuses a
// region before one of them could. lm is the midpoint rounded up, 13 for lengths 5 and 20; it is
// counted besides KastenLenMitte because Stufe may set the field to it after the check.
int BPMoireFilter009::GroessteHalbweite() const
{
    const int lm = GaussLen + (KastenLen - GaussLen + 1) / 2;
    return std::max({BPMoireFilter001::GroessteHalbweite(), 2 * GaussLen, KastenLenMitte, lm, DehnungAbweichung,
                     DehnungBand});
}

// All three boxes start from the same Gaussian result in P, so S1, S2 and S3 differ only in box
// width. P is overwritten with each call.
void BPMoireFilter009::Skalen(CI2Matrix* P, CI2Matrix* c, CI2Matrix* S1, CI2Matrix* S2, CI2Matrix* S3)
{
    Bin(GaussLen, c, P);
    Box(GaussLen, P, S1);
    Box(KastenLenMitte, P, S2);
    Box(KastenLen, P, S3);
}

// P serves both colours in turn and holds nothing needed afterwards, so the caller may reuse it. X
// takes the fine deviations, Y the coarse band.
void BPMoireFilter009::Grundmerkmale(CI2Matrix* P, CI2Matrix* R1, CI2Matrix* R2, CI2Matrix* R3, CI2Matrix* B1,
                                     CI2Matrix* B2, CI2Matrix* B3, CI2Matrix* X, CI2Matrix* Y)
{
    Skalen(P, Rot(), R1, R2, R3);
    Skalen(P, Blau(), B1, B2, B3);
    // Every plane here has the work size, so the size checks cannot refuse.
    static_cast<void>(GegenlaeufigeAbweichung(Blau(), B1, Rot(), R1, X));
    static_cast<void>(GrobBandEnergie(R2, R3, B2, B3, Y));
}

// Marks samples where red and blue leave their local means in opposite directions, both by more
// than T1. With T1 = 50, red 80 above and blue 60 below its mean give 60; with blue only 40 below
// the result is 0. The value is always the size of the deviation of b.
int BPMoireFilter009::GegenlaeufigeAbweichung(CI2Matrix* b, CI2Matrix* B1, CI2Matrix* r, CI2Matrix* R1,
                                              CI2Matrix* out)
{
    if (!Gleich(b, B1) || !Gleich(b, r) || !Gleich(b, R1) || !Gleich(b, out))
        return -2;
    const int T1 = Schwelle1;
    Jede(*b, [&](std::size_t i) {
        const int dr = int(R1->data[i]) - r->data[i], db = int(B1->data[i]) - b->data[i];
        out->data[i] = uint16_t(dr < -T1 && db > T1 ? db : (dr > T1 && db < -T1 ? -db : 0));
    });
    return 1;
}

// Takes the stronger of the two differences and drops it unless it exceeds T2; a value equal to T2
// becomes 0.
int BPMoireFilter009::GrobBandEnergie(CI2Matrix* a, CI2Matrix* b, CI2Matrix* c, CI2Matrix* d, CI2Matrix* out)
{
    if (!Gleich(a, b) || !Gleich(a, c) || !Gleich(a, d) || !Gleich(a, out))
        return -2;
    const int T2 = Schwelle2;
    Jede(*a, [&](std::size_t i) {
        const int v = std::max(std::abs(int(c->data[i]) - d->data[i]), std::abs(int(a->data[i]) - b->data[i]));
        out->data[i] = uint16_t(v > T2 ? v : 0);
    });
    return 1;
}

// Where m1 is set and m2 is not, the part between the local and the middle mean is taken out: v =
// 1000, loc = 980 and mid = 950 give 970, and never less than 1. Other samples pass unchanged.
int BPMoireFilter009::BandKorrektur(CI2Matrix* v, CI2Matrix* loc, CI2Matrix* mid, CI2Matrix* m1, CI2Matrix* m2,
                                    CI2Matrix* out)
{
    if (!Gleich(v, loc) || !Gleich(v, mid) || !Gleich(v, m1) || !Gleich(v, m2) || !Gleich(v, out))
        return -2;
    Jede(*v, [&](std::size_t i) {
        const int w = int(v->data[i]) + mid->data[i] - loc->data[i];
        out->data[i] = m1->data[i] != 0 && m2->data[i] == 0 ? uint16_t(std::max(1, w)) : v->data[i];
    });
    return 1;
}

namespace {

void Dehnen(int n, CI2Matrix* in, CI2Matrix* out, uint16_t wert)
{
    // Throws the same 7 as Bin and Box, so a refused pass ends the stage.
    if (KastenFilterLenKurz(n, *in, *out, wert, in->columns) != 0)
        throw 7;
}

} // namespace

int BPMoireFilter009::BandpassFilter()
{
    Ebenen e(10, arbeitsZeilen, arbeitsSpalten);
    CI2Matrix *P = e[0], *R1 = e[1], *R2 = e[2], *R3 = e[3], *B1 = e[4], *B2 = e[5], *B3 = e[6], *X = e[7],
              *Y = e[8], *Ma = e[9];
    Grundmerkmale(P, R1, R2, R3, B1, B2, B3, X, Y);
    // P is spent once Grundmerkmale returns, so it takes the second mark and saves a plane.
    CI2Matrix* Mb = P;
    // BandKorrektur only asks whether these marks are zero, so the value 10 carries no weight
    // there. Y's mark blocks the correction, X's mark asks for it.
    Dehnen(DehnungBand, Y, Mb, 10);
    Dehnen(DehnungAbweichung, X, Ma, 10);
    // Every plane here has the work size, so the size checks cannot refuse.
    static_cast<void>(BandKorrektur(Rot(), R1, R2, Ma, Mb, A.get()));
    static_cast<void>(BandKorrektur(Blau(), B1, B2, Ma, Mb, B.get()));
    return 1;
}

int BPMoireFilter009::BandpassGewichte()
{
    Ebenen e(9, arbeitsZeilen, arbeitsSpalten);
    CI2Matrix *P = e[0], *R1 = e[1], *R2 = e[2], *R3 = e[3], *B1 = e[4], *B2 = e[5], *B3 = e[6], *X = e[7],
              *Y = e[8];
    Grundmerkmale(P, R1, R2, R3, B1, B2, B3, X, Y);
    // The two masks go straight into A and B, so the coarse one appears as the red output and the
    // fine one as the blue, while green stays the region's copy.
    Dehnen(DehnungBand, Y, A.get(), 1000);
    Dehnen(DehnungAbweichung, X, B.get(), 1000);
    return 1;
}

int BPMoireFilter009::FarbMerkmale()
{
    Ebenen e(10, arbeitsZeilen, arbeitsSpalten);
    CI2Matrix *P = e[0], *R1 = e[1], *R2 = e[2], *R3 = e[3], *B1 = e[4], *B2 = e[5], *B3 = e[6], *X = e[7],
              *Xm = e[8], *Y = e[9];
    Grundmerkmale(P, R1, R2, R3, B1, B2, B3, X, Y);
    // The same rule between the middle and the fine scale.
    static_cast<void>(GegenlaeufigeAbweichung(B1, B2, R1, R2, Xm));  // every plane here has the work size
    // The outputs show, in order, the coarse band in red, the middle deviation in green and the
    // fine deviation in blue.
    Kopie(Y, A.get());
    Kopie(Xm, Gruen());
    Kopie(X, B.get());
    return 1;
}

// Splits green alone into three neighbouring bands and keeps in each only magnitudes above
// Schwelle2. The finest goes to B, the middle to green, the coarsest to A.
int BPMoireFilter009::GruenMerkmale()
{
    Ebenen e(5, arbeitsZeilen, arbeitsSpalten);
    CI2Matrix *G1 = e[0], *G2 = e[1], *G3 = e[2], *G4 = e[3], *T = e[4];
    Bin(GaussLen, Gruen(), G1);
    Box(GaussLen, G1, G2);
    Box(KastenLenMitte, G1, G3);
    Box(KastenLen, G1, G4);
    const int T2 = Schwelle2;
    const auto schwelle = [T2](CI2Matrix* a, CI2Matrix* b, CI2Matrix* out) {
        Jede(*a, [&](std::size_t i) {
            const int v = std::abs(int(a->data[i]) - b->data[i]);
            out->data[i] = uint16_t(v > T2 ? v : 0);
        });
    };
    schwelle(Gruen(), G2, B.get());
    schwelle(G2, G3, T);
    schwelle(G3, G4, A.get());
    // Green is replaced last, since the finest band is still measured against it.
    Kopie(T, Gruen());
    return 1;
}

int BPMoireFilter009::FilterungFarbMerkmale(CBereich_Offset* region, CI2Matrix* inRed, CI2Matrix* inGreen,
                                            CI2Matrix* inBlue, CI2Matrix* outRed, CI2Matrix* outGreen,
                                            CI2Matrix* outBlue)
{
    CI2Matrix* const p[6] = {inRed, inGreen, inBlue, outRed, outGreen, outBlue};
    // The qualified name runs this class's own stage even if a derived class has one of the same
    // name.
    return Rahmen(region, p, false, false, [&] { BPMoireFilter009::FarbMerkmale(); });
}

int BPMoireFilter009::FilterungGruenMerkmale(CBereich_Offset* region, CI2Matrix* inRed, CI2Matrix* inGreen,
                                             CI2Matrix* inBlue, CI2Matrix* outRed, CI2Matrix* outGreen,
                                             CI2Matrix* outBlue)
{
    CI2Matrix* const p[6] = {inRed, inGreen, inBlue, outRed, outGreen, outBlue};
    return Rahmen(region, p, false, false, [&] { BPMoireFilter009::GruenMerkmale(); });
}

// ---- 010 ------------------------------------------------------------------

int BPMoireFilter010::BildVergleich(CI2Matrix* a, CI2Matrix* b, CI2Matrix* out)
{
    if (!Gleich(a, b) || !Gleich(a, out))
        return -2;
    Betrag(a, b, out);
    return 1;
}

// Where a5 exceeds T1, measures how far the finer step d outruns the coarser step m in d's own
// direction. d = 30 with m = 10 gives 20, and so does -30 with -10; d = 30 with m = 40 gives 0. Q
// is used for the size check alone.
int BPMoireFilter010::BandGewicht(CI2Matrix* Q, CI2Matrix* a2, CI2Matrix* a3, CI2Matrix* a4, CI2Matrix* a5,
                                  CI2Matrix* out)
{
    if (!Gleich(Q, a2) || !Gleich(Q, a3) || !Gleich(Q, a4) || !Gleich(Q, a5) || !Gleich(Q, out))
        return -2;
    const int T1 = Schwelle1;
    Jede(*Q, [&](std::size_t i) {
        int v = 0;
        if (a5->data[i] > T1) {
            const int d = int(a2->data[i]) - a3->data[i], m = int(a3->data[i]) - a4->data[i];
            if ((d >= 0 && m < d) || (d < 0 && d < m))
                v = std::abs(d - m);
        }
        out->data[i] = uint16_t(v);
    });
    return 1;
}

// Takes the band between loc and wide out of v only if three things hold: M is above T1, the
// coarse difference D2 is below the fine one D1, and D2 is below T2. Then v = 1000, loc = 990 and
// wide = 940 give 950. The floor is 0 here, not 1 as in BPMoireFilter009.
int BPMoireFilter010::MarkierteBandReduktion(CI2Matrix* v, CI2Matrix* loc, CI2Matrix* wide, CI2Matrix* D1,
                                             CI2Matrix* D2, CI2Matrix* M, CI2Matrix* out)
{
    if (!Gleich(v, loc) || !Gleich(v, wide) || !Gleich(v, D1) || !Gleich(v, D2) || !Gleich(v, M) || !Gleich(v, out))
        return -2;
    const int T1 = Schwelle1, T2 = Schwelle2;
    Jede(*v, [&](std::size_t i) {
        const bool band = M->data[i] > T1 && D2->data[i] < D1->data[i] && D2->data[i] < T2;
        out->data[i] =
            band ? uint16_t(std::max(0, int(v->data[i]) + wide->data[i] - loc->data[i])) : v->data[i];
    });
    return 1;
}

int BPMoireFilter010::BandpassFilter()
{
    Ebenen e(12, arbeitsZeilen, arbeitsSpalten);
    CI2Matrix *P = e[0], *K = e[1], *E = e[2], *Mg = e[3], *R1 = e[4], *R2 = e[5], *R3 = e[6], *B1 = e[7],
              *B2 = e[8], *B3 = e[9], *D1 = e[10], *S2 = e[11];
    Bin(GaussLen, Gruen(), P);
    Box(GaussLen, P, K);
    static_cast<void>(BildVergleich(Gruen(), K, E));  // every plane here has the work size
    // Once smoothed into Mg, green's deviation in E is spent, so the colour loop below uses E as
    // scratch.
    Box(1, E, Mg);
    Skalen(P, Rot(), R1, R2, R3);
    Skalen(P, Blau(), B1, B2, B3);
    for (int k = 0; k < 2; ++k) {
        CI2Matrix* c = k == 0 ? Rot() : Blau();
        CI2Matrix *S1 = k == 0 ? R1 : B1, *Sm = k == 0 ? R2 : B2, *Sw = k == 0 ? R3 : B3;
        // Every plane here has the work size, so the size checks cannot refuse.
        static_cast<void>(BildVergleich(S1, Sm, D1));
        static_cast<void>(BildVergleich(Sm, Sw, E));
        // Only the coarse difference is smoothed before the comparison; the fine one in D1 is used
        // as it comes.
        Box(1, E, S2);
        static_cast<void>(MarkierteBandReduktion(c, S1, Sw, D1, S2, Mg, k == 0 ? A.get() : B.get()));
    }
    return 1;
}

int BPMoireFilter010::BandpassGewichte()
{
    Ebenen e(5, arbeitsZeilen, arbeitsSpalten);
    CI2Matrix *P = e[0], *K = e[1], *R1 = e[2], *R2 = e[3], *R3 = e[4];
    Bin(GaussLen, Gruen(), P);
    Box(GaussLen, P, K);
    Skalen(P, Rot(), R1, R2, R3);
    // Every plane here has the work size, so the size checks cannot refuse.
    static_cast<void>(BildVergleich(R1, R2, Gruen()));
    // Only red is examined: its fine difference goes to green, its coarse one to A, and B gets
    // that coarse one smoothed, for comparison.
    static_cast<void>(BildVergleich(R2, R3, A.get()));
    Box(1, A.get(), B.get());
    return 1;
}

// ---- 011 and 013 ----------------------------------------------------------

BPMoireFilter011::BPMoireFilter011()
{
    // With these lengths the midpoint formula in Stufe gives 1 + 20 / 2 = 11 for the middle box.
    GaussLen = 1;
    KastenLen = 20;
    Schwelle1 = 50;
    Schwelle2 = 400;
}

int BPMoireFilter011::BildVergleich(CI2Matrix* a, CI2Matrix* b, CI2Matrix* out)
{
    if (!Gleich(a, b) || !Gleich(a, out))
        return -2;
    // Unlike the plain difference in BPMoireFilter010 this writes a mark. T1 + 1 is the smallest
    // value that passes the later test M > T1, whatever T1 is set to: at T1 = 50, a = 80 over b =
    // 60 gives 51, while b = 90 gives 0.
    const int T1 = Schwelle1;
    Jede(*a, [&](std::size_t i) {
        out->data[i] = uint16_t(b->data[i] < a->data[i] && a->data[i] > T1 ? T1 + 1 : 0);
    });
    return 1;
}

int BPMoireFilter011::BandReduktion(CI2Matrix* v, CI2Matrix* loc, CI2Matrix* wide, CI2Matrix* M, CI2Matrix* out)
{
    if (!Gleich(v, loc) || !Gleich(v, wide) || !Gleich(v, M) || !Gleich(v, out))
        return -2;
    // Decides by the mark alone, without comparing the band differences as Stufe does.
    const int T1 = Schwelle1;
    Jede(*v, [&](std::size_t i) {
        out->data[i] = M->data[i] > T1 ? uint16_t(std::max(0, int(v->data[i]) + wide->data[i] - loc->data[i]))
                                       : v->data[i];
    });
    return 1;
}

namespace {

// Stufe itself tests only for the first three; kRot and kBlau differ through the Teile flags
// passed with them.
enum Welche { kStufe, kGewichte, kEnergie, kRot, kBlau };

} // namespace

void BPMoireFilter011::Stufe(const Teile& t, int welche)
{
    const int L1 = GaussLen, L2 = KastenLen, T1 = Schwelle1, T2 = Schwelle2;
    // First touching a frame-sized plane costs about as much as a filter
    // pass over it, so planes are reused once their values are spent: the
    // band differences go where green's energies were (the mark keeps what
    // they said).
    Ebenen e(10, arbeitsZeilen, arbeitsSpalten);
    CI2Matrix *P = e[0], *K1 = e[1], *K2 = e[2], *M = e[3];
    CI2Matrix* S[2][3] = {{e[4], e[5], e[6]}, {e[7], e[8], e[9]}};
    // Both colours share K1 and K2 for their differences. This works because each colour is
    // finished before the next one starts.
    CI2Matrix* Dd[2][2] = {{K1, K2}, {K1, K2}};
    const auto schritt = [&](const char* text, int value) {
        if (t.log)
            Schritt(text, value);
    };
    if (t.log)
        Eintrag("Speicherallokierungen");
    Bin(L1, Gruen(), P);
    schritt("Gauss Len = %d ", L1);
    Box(L1, P, K1);
    schritt("Kasten Len = %d ", L1);
    // This second box runs over K1, which is already box filtered. GroessteHalbweite allows for
    // both possible widths.
    const int zweite = welche == kGewichte ? KastenLenMitte : 2 * L1;
    Box(zweite, K1, K2);
    schritt("Kasten Len = %d ", zweite);
    // Order matters from here on: both differences read K1, so K1 may be overwritten only after
    // them, and P only after K1 has taken its smoothed form.
    Betrag(K1, K2, K2);
    schritt("Differenz Betrag = ", 0);
    Betrag(K1, P, P);
    schritt("Differenz Betrag ", 0);
    Box(1, P, K1); // fine-detail energy of green
    schritt("Kasten Len = %d ", 1);
    Box(1, K2, P); // band energy of green
    schritt("Kasten Len = %d ", 1);
    // Marks samples where green's fine detail exceeds both T1 and its band energy. From here on
    // green's energies are needed only for the diagnostic outputs.
    static_cast<void>(BildVergleich(K1, P, M));  // every plane here has the work size
    schritt("MoireMarkierung ", 0);
    // Written to the field, not to a local, so the value outlives the run and a later kGewichte
    // run takes it as its second box width.
    if (t.mitteBerechnen)
        KastenLenMitte = L1 + (L2 - L1 + 1) / 2;
    const int Lm = KastenLenMitte;
    const char* texte[2] = {"Rot Kasten Len = %d ", "Blau Kasten Len = %d "};
    // P is scratch for both colours, while the three scales of each colour stay in S for the
    // second loop.
    for (int k = 0; k < 2; ++k) {
        if (!(k == 0 ? t.rot : t.blau))
            continue;
        Bin(L1, k == 0 ? Rot() : Blau(), P);
        schritt(texte[k], L1);
        Box(L1, P, S[k][0]);
        schritt(texte[k], L1);
        Box(Lm, P, S[k][1]);
        schritt(texte[k], Lm);
        Box(L2, P, S[k][2]);
        schritt(texte[k], L2);
    }
    for (int k = 0; k < 2; ++k) {
        if (!(k == 0 ? t.rot : t.blau))
            continue;
        CI2Matrix* c = k == 0 ? Rot() : Blau();
        CI2Matrix* W = k == 0 ? A.get() : B.get();
        CI2Matrix *D1 = Dd[k][0], *D2 = Dd[k][1];
        Betrag(S[k][0], S[k][1], D1);
        schritt("Differenz Betrag ", 0);
        Betrag(S[k][1], S[k][2], D2);
        schritt("Differenz Betrag ", 0);
        CI2Matrix *R1 = S[k][0], *R3 = S[k][2];
        // The same three conditions as in MarkierteBandReduktion, but with D2 taken unsmoothed.
        Jede(*c, [&](std::size_t i) {
            const bool band = M->data[i] > T1 && D2->data[i] < D1->data[i] && D2->data[i] < T2;
            W->data[i] = band ? uint16_t(std::max(0, int(c->data[i]) + R3->data[i] - R1->data[i])) : c->data[i];
        });
        schritt("BandPassReduktion ", 0);
        // Replaces the reduction just written, so A and B show the two differences instead. It
        // must therefore follow the loop above.
        if (t.ausgabe) {
            Kopie(D1, A.get());
            Kopie(D2, B.get());
        }
    }
    // Valid only if no colour was processed, because the colour loops overwrite both K1 and P.
    if (welche == kGewichte || welche == kEnergie) {
        Kopie(K1, A.get());
        Kopie(P, B.get());
    }
    // The diagnostic runs show the mark in place of green; the filtering run leaves green as it
    // was copied.
    if (welche != kStufe)
        Kopie(M, Gruen());
}

int BPMoireFilter011::BandpassFilter()
{
    Stufe({true, true, true, true, false}, kStufe);
    return 1;
}

int BPMoireFilter011::BandpassGewichte()
{
    // With all flags off neither colour is filtered, nothing is logged and KastenLenMitte is used
    // as it stands.
    Stufe({false, false, false, false, false}, kGewichte);
    return 1;
}

int BPMoireFilter011::BandEnergie()
{
    Stufe({true, false, false, false, false}, kEnergie);
    return 1;
}

int BPMoireFilter011::BandEnergieRot()
{
    Stufe({true, true, false, true, true}, kRot);
    return 1;
}

int BPMoireFilter011::BandEnergieBlau()
{
    Stufe({true, false, true, false, true}, kBlau);
    return 1;
}

// A window of 2 h + 1 must fit into rows - 2, hence 2 h + 3: a largest half-width of 20 needs 43
// rows and columns.
int BPMoireFilter013::Mindestmass() const
{
    if (GaussLen < 1 || KastenLen < 1)
        return INT_MAX;
    // Mirrored box windows 2h + 1 within rows - 2; the Gaussian length within rows - 2.
    return std::max(2 * GroessteHalbweite() + 3, GaussLen + 2);
}

void BPMoireFilter013::Bin(int n, CI2Matrix* in, CI2Matrix* out)
{
    // The filter's own code is thrown unchanged, where BPMoireFilter001 turns a refusal into 7.
    const int k = TiefpassFilterung(1, n, in, out);
    if (k != 0)
        throw k;
}

void BPMoireFilter013::Box(int n, CI2Matrix* in, CI2Matrix* out)
{
    // The smallest band matches the 2 h + 3 of Mindestmass. Each call of the lambda builds its own
    // filter object, so bands share no filter state.
    const int k = HaloBaender(*in, *out, n, 2 * n + 3, nullptr, [n](const CI2Matrix& a, CI2Matrix& b) {
        KastenFilter000 f;
        // The cast is needed because Filterung takes a non-const input pointer.
        return f.Filterung(n, const_cast<CI2Matrix*>(&a), &b);
    });
    if (k != 0)
        throw k;
}
