#include "BMFarbinterpolationG000.h"

#include "AblaufUeberwachung.h"
#include "Algorithmenbeschreibung.h"
#include "BandRunner.h"
#include "GrauwertArithmetik.h"
#include "GrossePuffer.h"
#include "SchachbrettFilter000.h"
#include "SchachbrettKernel.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace schachbrettlauf {

[[nodiscard]] bool GleichGross(const CI2Matrix* bayer, const CI2Matrix* a, const CI2Matrix* b, const CI2Matrix* c)
{
    if (!bayer || !bayer->data || bayer->rows <= 0 || bayer->columns <= 0)
        return false;
    for (const CI2Matrix* m : {a, b, c})
        if (!m || !m->data || m->rows != bayer->rows || m->columns != bayer->columns)
            return false;
    return true;
}

CI2Matrix Zeilen(const CI2Matrix& m, int first, int end)
{
    return CI2Matrix{end - first, m.columns, m.data + std::size_t(first) * std::size_t(m.columns)};
}

[[nodiscard]] int BandHoehe(int columns)
{
    const int n = kBandPixel / std::max(columns, 1) + 1;
    return std::max(kBand, n + (n & 1));
}

Arbeitsbild::Arbeitsbild(int r, int c)
{
    const std::size_t bytes = BildBytes(r, c, sizeof(uint16_t));
    const bool klein = r < kKleinstesBild || c < kKleinstesBild;
    m.data = !bytes ? nullptr
             : klein ? static_cast<uint16_t*>(std::calloc(bytes / sizeof(uint16_t), sizeof(uint16_t)))
                     : static_cast<uint16_t*>(GrossAllokieren(bytes));
    if (!m.data)
        throw 2;
    m.rows = r;
    m.columns = c;
}

Arbeitsbild::~Arbeitsbild()
{
    std::free(m.data);
}

} // namespace schachbrettlauf

using namespace schachbrettlauf;

namespace {

// The smallest side each kernel of the runs takes: the 3 x 3 checkerboard
// filter of green, and the 5 x 5 colour filter with its reflected border.
constexpr int kSeiteGruen = 3;
constexpr int kSeiteFarbfilter = 8;

[[nodiscard]] bool SeitenReichen(const CI2Matrix* bayer, int seite)
{
    return bayer && bayer->rows >= seite && bayer->columns >= seite;
}

// Green sits on the sites whose row + column is odd for phases 0 and 3.
[[nodiscard]] int GruenFlag(int phase)
{
    return (phase == 0 || phase == 3) ? 1 : 0;
}

// The checkerboard kernels of a pass that runs on row bands; a view of a
// band starts on an even row, so their row-parity rules hold in it.
void GruenDifferenzInBaendern(int g, int offset, const CI2Matrix& a, const CI2Matrix& b, CI2Matrix& out)
{
    Baender(a, [&](int first, int end) {
        const CI2Matrix va = Zeilen(a, first, end), vb = Zeilen(b, first, end);
        CI2Matrix vo = Zeilen(out, first, end);
        BMGruenDifferenz(g, offset, &va, &vb, &vo);
    });
}

// The sharpening reads one row above and below; a band runs it on its rows
// plus that halo into its own part of a buffer and keeps its own rows, so the
// view's edge rows (copied, not sharpened) never reach the output. The
// buffer is taken before the run writes a plane: room for every band's rows
// and halo.
std::size_t SchaerfungPlatz(const CI2Matrix& bild)
{
    const int band = BandHoehe(bild.columns);
    const std::size_t baender = (std::size_t(bild.rows) + std::size_t(band) - 1) / std::size_t(band);
    return baender * std::size_t(band + 2) * std::size_t(bild.columns);
}

void SchaerfungInBaendern(const CI2Matrix& in, CI2Matrix& out, int max, uint16_t* puffer)
{
    if (in.rows != out.rows || in.columns != out.columns || !in.data || !out.data)
        return;
    const std::size_t cols = std::size_t(in.columns);
    const int band = BandHoehe(in.columns);
    Baender(in, [&](int first, int end) {
        const int a = std::max(first - 1, 0), b = std::min(end + 1, in.rows);
        uint16_t* teil = puffer + std::size_t(first / band) * std::size_t(band + 2) * cols;
        const CI2Matrix vin = Zeilen(in, a, b);
        CI2Matrix vout{b - a, in.columns, teil};
        GaussSchaerfung(vin, vout, max);
        std::memcpy(out.data + std::size_t(first) * cols, teil + std::size_t(first - a) * cols,
                    std::size_t(end - first) * cols * sizeof(uint16_t));
    });
}

} // namespace

// ---------------------------------------------------------------- G000

BMFarbinterpolationG000::BMFarbinterpolationG000() = default;

int BMFarbinterpolationG000::SchrittProtokoll(const char* label)
{
    char text[2 * CTimeTable::kLabelSize];
    std::snprintf(text, sizeof text, "%s : %d %d %d %d ", label, rows, cols, 0, 0);
    static_cast<void>(zeiten.AddEntry(protokollZaehler++, text));  // a full log drops entries; never fails
    return 1;
}

int BMFarbinterpolationG000::SetzeUeberwachung(AblaufUeberwachung* monitor)
{
    ueberwachung = monitor;
    return 1;
}

int BMFarbinterpolationG000::AnzahlSchritte(CBereich_Offset*, CI2Matrix*)
{
    return 6;
}

int BMFarbinterpolationG000::Randbreite()
{
    return 0;
}

int BMFarbinterpolationG000::SetzeParameter(const int*, const void*)
{
    return 1;
}

int BMFarbinterpolationG000::HoleParameter(int*)
{
    return 1;
}

int BMFarbinterpolationG000::Algorithmenbeschreibung(int bufferSize, int* length, char* buffer)
{
    return StandardBeschreibung("BMFarbinterpolationG000", bufferSize, length, buffer);
}

void BMFarbinterpolationG000::LaufBeginn(const CI2Matrix& bayer)
{
    rows = bayer.rows;
    cols = bayer.columns;
    static_cast<void>(zeiten.Reset());  // cannot fail
    SchrittProtokoll("Start");
}

void BMFarbinterpolationG000::Fortschritt()
{
    // The step answers a fixed 1; a stop leaves as a thrown code.
    if (ueberwachung)
        static_cast<void>(ueberwachung->Schritt(1));
}

// ---------------------------------------------------------------- G001

int BMFarbinterpolationG001::AnzahlSchritte(CBereich_Offset*, CI2Matrix*)
{
    return 4;
}

int BMFarbinterpolationG001::Randbreite()
{
    return 4;
}

int BMFarbinterpolationG001::InterpolateGruen(int greenFlag, const CI2Matrix* in, CI2Matrix* out)
{
    if (!in || !out)
        return 1;
    return SchachbrettFilter00(*in, *out, greenFlag);
}

int BMFarbinterpolationG001::FarbdifferenzInFarbzeile(int phase, const CI2Matrix* bayer, const CI2Matrix* green,
                                                      CI2Matrix* difference)
{
    if (!GleichGross(bayer, green, difference, difference))
        return 0;
    const int p = phase & 3, c = p & 1, r = p >> 1;
    const int n = bayer->columns;
    const std::size_t cols = std::size_t(n);
    Baender(*bayer, [&](int first, int end) {
        for (int y = first + ((first ^ r) & 1); y < end; y += 2) {
            const uint16_t* b = bayer->data + std::size_t(y) * cols;
            const uint16_t* g = green->data + std::size_t(y) * cols;
            int16_t* d = difference->SignedData() + std::size_t(y) * cols;
            auto diff = [&](int x) { return int(b[x]) - int(g[x]); };
            for (int x = c; x < n; x += 2)
                d[x] = static_cast<int16_t>(diff(x));
            for (int x = c + 1; x + 1 < n; x += 2)
                d[x] = static_cast<int16_t>((diff(x - 1) + diff(x + 1)) >> 1);
            // A row end without a colour site on its far side repeats its
            // neighbour's difference.
            if (c == 1 && n > 1)
                d[0] = static_cast<int16_t>(diff(1));
            if (((n - 1) & 1) != c && n - 2 >= 0)
                d[n - 1] = static_cast<int16_t>(diff(n - 2));
        }
    });
    return 0;
}

int BMFarbinterpolationG001::FarbdifferenzInGruenzeile(int phase, CI2Matrix* difference)
{
    if (!difference || !difference->data || difference->rows <= 0 || difference->columns <= 0)
        return 0;
    const int r = (phase & 3) >> 1;
    const int rows = difference->rows;
    const std::size_t cols = std::size_t(difference->columns);
    int16_t* d = difference->SignedData();
    Baender(*difference, [&](int first, int end) {
        for (int y = first + ((first ^ r ^ 1) & 1); y < end; y += 2) {
            int16_t* o = d + std::size_t(y) * cols;
            const bool oben = y > 0, unten = y + 1 < rows;
            if (oben && unten) {
                const int16_t* a = o - cols;
                const int16_t* b = o + cols;
                for (std::size_t x = 0; x < cols; ++x)
                    o[x] = static_cast<int16_t>((int(a[x]) + int(b[x])) >> 1);
            } else if (oben || unten) {
                std::memcpy(o, oben ? o - cols : o + cols, cols * sizeof(int16_t));
            }
        }
    });
    return 0;
}

int BMFarbinterpolationG001::FarbRekonstruktion(const CI2Matrix* green, CI2Matrix* plane)
{
    if (!GleichGross(green, plane, plane, plane))
        return 0;
    const std::size_t cols = std::size_t(green->columns);
    const int lo = GwMin, hi = GwMax;
    Baender(*green, [&](int first, int end) {
        const std::size_t a = std::size_t(first) * cols, e = std::size_t(end) * cols;
        const uint16_t* g = green->data;
        int16_t* d = plane->SignedData();
        uint16_t* o = plane->data;
        for (std::size_t i = a; i < e; ++i) {
            const int v = int(d[i]) + int(g[i]);
            o[i] = static_cast<uint16_t>(v < lo ? lo : std::min(v, hi));
        }
    });
    return 0;
}

void BMFarbinterpolationG001::FarbSchritte(int phase, const CI2Matrix& bayer, CI2Matrix& red, CI2Matrix& green,
                                           CI2Matrix& blue)
{
    FarbdifferenzInFarbzeile(phase, &bayer, &green, &red);
    FarbdifferenzInFarbzeile(3 - phase, &bayer, &green, &blue);
    Fortschritt();
    SchrittProtokoll("FarbdifferenzInFarbzeile...");
    FarbdifferenzInGruenzeile(phase, &red);
    FarbdifferenzInGruenzeile(3 - phase, &blue);
    Fortschritt();
    SchrittProtokoll("FarbdifferenzInGruenzeile...");
    // The run checked that the planes match before any step.
    static_cast<void>(FarbRekonstruktion(&green, &red));
    static_cast<void>(FarbRekonstruktion(&green, &blue));
    Fortschritt();
    SchrittProtokoll("FarbRekonstruktion...");
}

int BMFarbinterpolationG001::Farbinterpolation(int phase, const CI2Matrix* bayer, CI2Matrix* red, CI2Matrix* green,
                                               CI2Matrix* blue)
{
    // Below the green kernel's reach it would leave green unwritten, and
    // the colour steps would build red and blue on it.
    if (!GleichGross(bayer, red, green, blue) || !SeitenReichen(bayer, kSeiteGruen))
        return 1;
    phase &= 3;
    LaufBeginn(*bayer);
    if (ueberwachung)
        static_cast<void>(ueberwachung->SetTeiler(1)); // a fixed 1
    SchachbrettFilter00(*bayer, *green, GruenFlag(phase));
    Fortschritt();
    SchrittProtokoll("InterpolateGruen...");
    FarbSchritte(phase, *bayer, *red, *green, *blue);
    return 0;
}

int BMFarbinterpolationG001::Algorithmenbeschreibung(int bufferSize, int* length, char* buffer)
{
    const BeschreibungsZeilen z{"BMFarbinterpolationG001",
                                "Schachbrettfilter(Gruen) + Mittelung(Farbe-Gruen)",
                                kBeschreibungTrennlinie,
                                "Gruen                           : Schachbrettfilter00",
                                "Farbe - Gruen in der Farbzeile  : Wert oder Zeilenmittelung ",
                                "Farbe - Gruen in der Gruenzeile : einfache Mittelung ",
                                "Farbe                           : Farbdifferenz + Gruen"};
    return z.Erstellen(bufferSize, length, buffer);
}

// ---------------------------------------------------------------- G002

int BMFarbinterpolationG002::AnzahlSchritte(CBereich_Offset*, CI2Matrix*)
{
    return 5;
}

int BMFarbinterpolationG002::Randbreite()
{
    return 6;
}

int BMFarbinterpolationG002::SchaerfungGruen(const CI2Matrix* in, CI2Matrix* out)
{
    if (!in || !out)
        return 1;
    return GaussSchaerfung(*in, *out, GwMax);
}

int BMFarbinterpolationG002::Farbinterpolation(int phase, const CI2Matrix* bayer, CI2Matrix* red, CI2Matrix* green,
                                               CI2Matrix* blue)
{
    if (!GleichGross(bayer, red, green, blue) || !SeitenReichen(bayer, kSeiteGruen))
        return 1;
    phase &= 3;
    std::vector<uint16_t> puffer;
    try {
        puffer.resize(SchaerfungPlatz(*bayer));
    } catch (const std::bad_alloc&) {
        return 2;
    }
    LaufBeginn(*bayer);
    if (ueberwachung)
        static_cast<void>(ueberwachung->SetTeiler(1)); // a fixed 1
    // The red plane is free until the colour steps, so it holds the
    // unsharpened green.
    SchachbrettFilter00(*bayer, *red, GruenFlag(phase));
    Fortschritt();
    SchrittProtokoll("InterpolateGruen...");
    SchaerfungInBaendern(*red, *green, GwMax, puffer.data());
    Fortschritt();
    SchrittProtokoll("SchaerfungGruen...");
    FarbSchritte(phase, *bayer, *red, *green, *blue);
    return 0;
}

int BMFarbinterpolationG002::Algorithmenbeschreibung(int bufferSize, int* length, char* buffer)
{
    const BeschreibungsZeilen z{"BMFarbinterpolationG002::",
                                "Schachbrettfilter(Gruen) + Schaerfung(Gruen) + Mittelung(Farbe-Gruen)",
                                kBeschreibungTrennlinie,
                                "Gruen                           : Schachbrettfilter00",
                                "Gruen                           : GaussSchaerfung00",
                                "Farbe - Gruen in der Farbzeile  : Wert oder Zeilenmittelung ",
                                "Farbe - Gruen in der Gruenzeile : einfache Mittelung ",
                                "Farbe                           : Farbdifferenz + Gruen"};
    return z.Erstellen(bufferSize, length, buffer);
}

// ---------------------------------------------------------------- G003

namespace {

// Green through the table-driven checkerboard filter, shared by G003 and G004.
void GruenSchachbrett003(int g, const CI2Matrix& bayer, CI2Matrix& green)
{
    SchachbrettFilter003 filter;
    static_cast<void>(filter.SetFilterTyp(0));   // a known type: nothing to refuse
    // The run checked the sides against the filter's reach, and a failing
    // band is thrown, so the filter has nothing left to answer.
    static_cast<void>(filter.Filterung(g, &bayer, &green));
}

// Both work images or none; false when one cannot be had.
[[nodiscard]] bool ArbeitsbilderHolen(const CI2Matrix& bayer, std::unique_ptr<Arbeitsbild>& w1, std::unique_ptr<Arbeitsbild>& w2)
{
    try {
        w1 = std::make_unique<Arbeitsbild>(bayer.rows, bayer.columns);
        w2 = std::make_unique<Arbeitsbild>(bayer.rows, bayer.columns);
        return true;
    } catch (int) {
    } catch (const std::bad_alloc&) {
    }
    w1.reset();
    w2.reset();
    return false;
}

// Red and blue back from their differences to green (offset by m), clamped
// to 0 .. m, and green capped at m. `schrumpfer(i)` gives the adjustment of
// sample i's differences, made once for both colours.
template <class Schrumpfer>
void RotBlauAusDifferenzen(CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue, int m, Schrumpfer schrumpfer)
{
    const std::size_t cols = std::size_t(green->columns);
    Baender(*green, [&](int first, int end) {
        const std::size_t a = std::size_t(first) * cols, e = std::size_t(end) * cols;
        uint16_t* R = red->data;
        uint16_t* G = green->data;
        uint16_t* B = blue->data;
        for (std::size_t i = a; i < e; ++i) {
            const auto schrumpfen = schrumpfer(i);
            const int gv = G[i];
            R[i] = static_cast<uint16_t>(std::clamp(gv + schrumpfen(R[i]) - m, 0, std::max(m, 0)));
            B[i] = static_cast<uint16_t>(std::clamp(gv + schrumpfen(B[i]) - m, 0, std::max(m, 0)));
            if (gv > m)
                G[i] = static_cast<uint16_t>(m);
        }
    });
}

} // namespace

template <class Farbschritte>
int BMFarbinterpolationG003::LaufMitArbeitsbildern(int phase, const CI2Matrix* bayer, CI2Matrix* red,
                                                   CI2Matrix* green, CI2Matrix* blue, Farbschritte farbe)
{
    // The colour filter refuses images below its reach; refused, it would
    // leave a plane to the reconstruction unwritten.
    if (!GleichGross(bayer, red, green, blue) || !SeitenReichen(bayer, kSeiteFarbfilter))
        return 1;
    phase &= 3;
    const int g = GruenFlag(phase);
    LaufBeginn(*bayer);
    std::unique_ptr<Arbeitsbild> w1, w2;
    if (!ArbeitsbilderHolen(*bayer, w1, w2))
        return 2;
    SchrittProtokoll("Create");
    if (ueberwachung)
        static_cast<void>(ueberwachung->SetTeiler(1)); // a fixed 1
    GruenSchachbrett003(g, *bayer, *green);
    Fortschritt();
    SchrittProtokoll("SchachbrettFilter003...");
    farbe(phase, g, **w1, **w2);
    return 0;
}

int BMFarbinterpolationG003::RotBlauRekonstruktion(CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue,
                                                   const CI2Matrix* detail, int m)
{
    if (!GleichGross(green, red, blue, detail))
        return 0;
    const uint16_t* T = detail->data;
    RotBlauAusDifferenzen(red, green, blue, m, [T, m](std::size_t i) {
        const int t = T[i];
        return [t, m](int v) { return v > m ? std::max(v - t, m) : std::min(v + t, m); };
    });
    return 0;
}

int BMFarbinterpolationG003::Farbinterpolation(int phase, const CI2Matrix* bayer, CI2Matrix* red, CI2Matrix* green,
                                               CI2Matrix* blue)
{
    return LaufMitArbeitsbildern(phase, bayer, red, green, blue, [&](int ph, int g, CI2Matrix& W1, CI2Matrix& W2) {
        GruenDifferenzInBaendern(g, GwMax, *bayer, *green, W1);
        SchrittProtokoll("BM-Gruen-Differenzen");
        SchachbrettFilter004 farbe;
        // Sides checked against the filter's reach; a failing band is thrown.
        static_cast<void>(farbe.Filterung(ph, &W1, red));
        static_cast<void>(farbe.Filterung(3 - ph, &W1, blue));
        SchrittProtokoll("RB-Gruen-Mittelungen");
        SchachbrettFilter00(W1, W2, g);
        SchrittProtokoll("G-Gruen-Mittelungen");
        // The run checked that the planes match before any step.
        static_cast<void>(RotBlauRekonstruktion(red, green, blue, &W2, GwMax));
        SchrittProtokoll("RotBlauRekonstruktion");
    });
}

int BMFarbinterpolationG003::Algorithmenbeschreibung(int bufferSize, int* length, char* buffer)
{
    const BeschreibungsZeilen z{"BMFarbinterpolationG003::",
                                "SchachbrettfilterPlus(Gruen) + Schaerfung(Gruen) + Mittelung(Farbe-Gruen)",
                                kBeschreibungTrennlinie,
                                "Gruen            : SchachbrettFilter003 = G+dG (=GG )",
                                "BM   - GG        : SchachbrettDifferenz00 ",
                                "Farbe   - Gruen  : SchachbrettFilter004 = F - GG ",
                                "BMGruen - Gruen  : SchachbrettFilter00 (Betrag dG) = G_GM ",
                                "Farbe            : Farbdifferenz  + Gruen (- G_GM)"};
    return z.Erstellen(bufferSize, length, buffer);
}

// ---------------------------------------------------------------- G004

int BMFarbinterpolationG004::RotBlauRekonstruktionEinfach(CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue,
                                                          int m)
{
    if (!GleichGross(green, red, blue, blue))
        return 0;
    RotBlauAusDifferenzen(red, green, blue, m, [](std::size_t) { return [](int v) { return v; }; });
    return 0;
}

int BMFarbinterpolationG004::Farbinterpolation(int phase, const CI2Matrix* bayer, CI2Matrix* red, CI2Matrix* green,
                                               CI2Matrix* blue)
{
    return LaufMitArbeitsbildern(phase, bayer, red, green, blue, [&](int ph, int g, CI2Matrix& W1, CI2Matrix& W2) {
        GruenDifferenzInBaendern(g, GwMax, *bayer, *green, *red);
        SchrittProtokoll("BM-Gruen-Differenzen");
        SchachbrettFilter00(*red, W2, g);
        SchrittProtokoll("G-Gruen-Mittelungen");
        // The desaturation writes the colour sites only; the green sites of
        // W1 are cleared first, in the same band, so nothing of an earlier
        // use of the memory reaches the filters that follow.
        Baender(*bayer, [&](int first, int end) {
            const CI2Matrix a = Zeilen(*red, first, end), b = Zeilen(W2, first, end);
            CI2Matrix o = Zeilen(W1, first, end);
            std::fill(o.data, o.data + o.Pixels(), uint16_t(0));
            BMGruenDifferenz1(g, GwMax, &a, &b, &o);
        });
        SchrittProtokoll("BM-Gruen-Differenzen1");
        // Replacements feed later sites of the scan, so the peak filter
        // stays one pass in order.
        SchachbrettPikfilter(W1, 1 - g, GwMax / 4);
        SchrittProtokoll("BM-Gruen-SchachbrettPikfilter00");
        SchachbrettFilter004 farbe;
        // Sides checked against the filter's reach; a failing band is thrown.
        static_cast<void>(farbe.Filterung(ph, &W1, red));
        static_cast<void>(farbe.Filterung(3 - ph, &W1, blue));
        SchrittProtokoll("RB-Gruen-Mittelungen");
        // The run checked that the planes match before any step.
        static_cast<void>(RotBlauRekonstruktionEinfach(red, green, blue, GwMax));
        SchrittProtokoll("RotBlauRekonstruktion");
    });
}

int BMFarbinterpolationG004::Algorithmenbeschreibung(int bufferSize, int* length, char* buffer)
{
    const BeschreibungsZeilen z{"BMFarbinterpolationG004::",
                                "SchachbrettfilterPlus + Schaerfung + Entsaettigung + Mittelung(Farbe-Gruen)",
                                kBeschreibungTrennlinie,
                                "Gruen            : SchachbrettFilter003 = G+dG (=GG )",
                                "BM   - GG        : SchachbrettDifferenz00 ",
                                "BMGruen - Gruen  : SchachbrettFilter00 (Betrag dG) = G_GM ",
                                "Farbe   - Gruen  : SchachbrettDifferenz01 = Entsaettigung ",
                                "Farbe   - Gruen  : SchachbrettFilter004 = F - GG ",
                                "Farbe            : Farbdifferenz  + Gruen (- G_GM)"};
    return z.Erstellen(bufferSize, length, buffer);
}
