#include "BMFarbinterpolationH000.h"

#include "AblaufUeberwachung.h"
#include "Algorithmenbeschreibung.h"
#include "BMFarbinterpolationG000.h"
#include "GrossePuffer.h"
#include "KastenBinomialKernel.h"
#include "SchachbrettKernel.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

using namespace schachbrettlauf;

// The work planes of a run, each of the mosaic's size, over buffers that
// grow with the largest frame seen and are otherwise reused as they are. On
// frames of at least the checkerboard filters' support every pass writes
// each sample of its plane before a later pass reads it, so old contents do
// not matter. Below that a filter refuses and leaves its output alone, and
// later passes read it: those planes start at zero on every run, as freshly
// cleared small ones did.
struct BMFarbinterpolationH000::Arbeitsplaene {
    static constexpr int kAnzahl = 10;
    CI2Matrix gruen, bmg, x, y, y2, gerade, ungerade, bmneu, abw, abwGlatt;
    GrossPuffer<uint16_t> puffer[kAnzahl];
    std::size_t platz[kAnzahl] = {};
    // The difference filter's band buffers: a part of (band + 4) rows for
    // each band, so that no band takes memory once the run has written the
    // caller's planes.
    GrossPuffer<uint16_t> differenz;
    std::size_t differenzPlatz = 0;

    static std::size_t DifferenzTeil(int cols) { return std::size_t(BandHoehe(cols) + 4) * std::size_t(cols); }

    // false when one cannot be had; then none is kept.
    [[nodiscard]] bool Holen(int rows, int cols, bool korrektur)
    {
        CI2Matrix* ebenen[kAnzahl] = {&gruen, &bmg, &x, &y, &y2, &gerade, &ungerade, &bmneu, &abw, &abwGlatt};
        const std::size_t bytes = BildBytes(rows, cols, sizeof(uint16_t));
        const bool klein = rows < kKleinstesBild || cols < kKleinstesBild;
        const int anzahl = korrektur ? kAnzahl : kAnzahl - 2;
        if (!bytes) {
            Freigeben();
            return false;
        }
        for (int k = 0; k < anzahl; ++k) {
            if (platz[k] < bytes) {
                // The old buffer goes first, so that growing never holds both.
                puffer[k].reset();
                platz[k] = 0;
                puffer[k].reset(static_cast<uint16_t*>(GrossAllokieren(bytes)));
                if (!puffer[k]) {
                    Freigeben();
                    return false;
                }
                platz[k] = bytes;
            }
            if (klein)
                std::memset(puffer[k].get(), 0, bytes);
            *ebenen[k] = CI2Matrix{rows, cols, puffer[k].get()};
        }
        const std::size_t band = std::size_t(BandHoehe(cols));
        const std::size_t differenzBytes =
            (std::size_t(rows) + band - 1) / band * DifferenzTeil(cols) * sizeof(uint16_t);
        if (differenzPlatz < differenzBytes) {
            differenz.reset();
            differenzPlatz = 0;
            differenz.reset(static_cast<uint16_t*>(GrossAllokieren(differenzBytes)));
            if (!differenz) {
                Freigeben();
                return false;
            }
            differenzPlatz = differenzBytes;
        }
        return true;
    }

    void Freigeben()
    {
        for (int k = 0; k < kAnzahl; ++k) {
            puffer[k].reset();
            platz[k] = 0;
        }
        differenz.reset();
        differenzPlatz = 0;
    }
};

namespace {

inline uint16_t U16(int v)
{
    return static_cast<uint16_t>(v);
}

// t moves toward 2m by k without crossing it.
[[nodiscard]] inline int ZiehenZu(int t, int k, int m2)
{
    return t < m2 ? std::min(t + k, m2) : std::max(t - k, m2);
}

// Samples first .. end - 1 (in rows) of a pointwise pass over whole images.
template <class F>
void Punktweise(const CI2Matrix& bild, F f)
{
    const std::size_t cols = std::size_t(bild.columns);
    Baender(bild, [&](int first, int end) { f(std::size_t(first) * cols, std::size_t(end) * cols); });
}

using Arbeit = BMFarbinterpolationH000::Arbeitsplaene;

// Rows first .. end - 1 of the difference of the greens of the two row
// kinds. The kernel reads one row above and below and gives its first and
// last rows the offset; a band runs it on its rows plus two on either side
// (so the view starts on an even row and keeps the kernel's row parity)
// into its band's part of 'puffer' and keeps its own rows. An odd last
// row, which pairs with no row below it, and an image the kernel cannot take
// carry the offset: no measured difference.
void DifferenzZeilen(const CI2Matrix& in, CI2Matrix& out, uint16_t* puffer, int parity, int offset, bool begrenzt,
                     int first, int end)
{
    const int rows = in.rows - (in.rows & 1);
    const int cols = in.columns;
    const std::size_t sc = std::size_t(cols);
    const int gemessen = (rows < 4 || cols < 3) ? first : std::min(end, rows);
    if (gemessen > first) {
        const int a = std::max(first - 2, 0), b = std::min(gemessen + 2, rows);
        // Kept between runs: fresh buffers cost page faults and clearing
        // that do not scale. The kernel writes every sample of its view, so
        // old contents do not matter.
        uint16_t* teil = puffer + std::size_t(first / BandHoehe(cols)) * Arbeit::DifferenzTeil(cols);
        const CI2Matrix vin = Zeilen(in, a, b);
        CI2Matrix vout{b - a, cols, teil};
        if (begrenzt)
            SchachbrettDifferenzFilterBMBegrenzt(vin, vout, parity, offset, cols);
        else
            SchachbrettDifferenzFilterBM(vin, vout, parity, offset, cols);
        std::memcpy(out.data + std::size_t(first) * sc, teil + std::size_t(first - a) * sc,
                    std::size_t(gemessen - first) * sc * sizeof(uint16_t));
    }
    std::fill(out.data + std::size_t(gemessen) * sc, out.data + std::size_t(end) * sc, U16(offset));
}

void KopierenZeilen(const CI2Matrix& von, CI2Matrix& nach, int first, int end)
{
    const std::size_t sc = std::size_t(von.columns);
    std::memcpy(nach.data + std::size_t(first) * sc, von.data + std::size_t(first) * sc,
                std::size_t(end - first) * sc * sizeof(uint16_t));
}

struct Rekonstruktion {
    Arbeit& w;
    int M;

    // Rows first .. end - 1 of the difference of S to the base estimate in
    // w.gruen, shifted, into w.bmg; with its magnitude into w.abw when the
    // colour differences are corrected by it.
    void Abweichung(const CI2Matrix& S, bool korrektur, int first, int end)
    {
        const std::size_t sc = std::size_t(S.columns);
        const uint16_t* G = w.gruen.data;
        uint16_t* bmg = w.bmg.data;
        uint16_t* abw = korrektur ? w.abw.data : nullptr;
        const int m = M;
        for (std::size_t i = std::size_t(first) * sc, e = std::size_t(end) * sc; i < e; ++i) {
            const int d = int(S.data[i]) - int(G[i]);
            bmg[i] = U16(std::clamp(d + m, 0, 65535));
            if (abw)
                abw[i] = U16(std::abs(d));
        }
    }

    // With the base estimate in w.gruen and its difference to the source in
    // w.bmg (and w.abw): the two planes of the other lattice pair of the
    // source into w.gerade (even rows) and w.ungerade (odd rows). pBasis is
    // the parity of the base's sites, pDiff the other one. With 'mittel'
    // w.gruen ends as the mean of the two planes, else as the base. The last
    // pass hands each band's finished rows to danach(first, end): every
    // pass of a run uses the same bands, so work that reads only its own
    // samples of these results shares the band body instead of a pass of
    // its own.
    template <class Danach>
    void Farben(int pBasis, int pDiff, bool korrektur, bool begrenzt, bool mittel, Danach danach)
    {
        CI2Matrix& G = w.gruen;
        CI2Matrix& bmg = w.bmg;
        CI2Matrix& X = w.x;
        CI2Matrix& Y = w.y;
        CI2Matrix& Y2 = w.y2;
        const int m = M;
        // What reads only the difference to the base, in one pass: its
        // smoothed magnitude, the difference of the greens of the two row
        // kinds (Y) and the filtered difference (Y2).
        Baender(G, [&](int first, int end) {
            if (korrektur)
                SchachbrettFilter3x3Zeilen(w.abw, w.abwGlatt, pBasis, first, end);
            DifferenzZeilen(bmg, Y, w.differenz.get(), pDiff, m, begrenzt, first, end);
            // Below the filter's support the estimates take the difference
            // of the greens in place of the filtered difference.
            if (SchachbrettFilter3x3Zeilen(bmg, Y2, pDiff, first, end) != 0)
                KopierenZeilen(Y, Y2, first, end);
        });

        const uint16_t* K = korrektur ? w.abwGlatt.data : nullptr;
        uint16_t* GE = w.gerade.data;
        uint16_t* UN = w.ungerade.data;
        const int m2 = 2 * m;
        const std::size_t sc = std::size_t(G.columns);
        // The filtered difference of the greens, then pointwise the
        // doubling, the two colour estimates, the correction, the sum with
        // the doubled base and the halving; every intermediate keeps 16 bits
        // as it would stored in a plane.
        Baender(G, [&](int first, int end) {
            SchachbrettFilter3x3Zeilen(Y, X, pBasis, first, end);
            for (std::size_t i = std::size_t(first) * sc, e = std::size_t(end) * sc; i < e; ++i) {
                const int x = X.data[i];
                const int y2 = U16(int(Y2.data[i]) << 1);
                int un = std::clamp(y2 - x + m, 0, 65535);
                int ge = U16(std::max(0, y2 + x - m));
                const int g2 = U16(int(G.data[i]) << 1);
                if (K) {
                    const int k2 = U16(int(K[i]) << 1);
                    un = U16(ZiehenZu(un, k2, m2));
                    ge = U16(ZiehenZu(ge, k2, m2));
                }
                un = U16(std::max(0, un + g2 - m2)) >> 1;
                ge = U16(std::max(0, ge + g2 - m2)) >> 1;
                GE[i] = U16(ge);
                UN[i] = U16(un);
                G.data[i] = mittel ? U16(U16(un + ge) >> 1) : U16(g2 >> 1);
            }
            danach(first, end);
        });
    }
};

// Reconstruction of a source mosaic: green in w.gruen, the colours of the
// even and odd rows in w.gerade and w.ungerade. In the two-stage form
// nachGruen(first, end) gets the green estimate's rows as they are final
// and gruenFertig() runs once it is complete, before the colour stage;
// danach(first, end) gets the rows of the finished colours.
template <class NachGruen, class GruenFertig, class Danach>
void Rekonstruieren(Arbeit& w, int M, const CI2Matrix& S, int g, bool zweiStufen, bool korrektur, bool begrenzt,
                    NachGruen nachGruen, GruenFertig gruenFertig, Danach danach)
{
    const int c = 1 - g;
    Rekonstruktion r{w, M};
    // The base estimate and, pointwise, the source's difference to it.
    auto basis = [&](int parity, bool korr) {
        Baender(S, [&](int first, int end) {
            SchachbrettFilter3x3Zeilen(S, w.gruen, parity, first, end);
            r.Abweichung(S, korr, first, end);
        });
    };
    if (zweiStufen) {
        basis(c, false);
        // The colour stage's difference to the new green estimate is
        // pointwise, so it shares the band body that finishes the estimate.
        r.Farben(c, g, false, begrenzt, true, [&](int first, int end) {
            nachGruen(first, end);
            r.Abweichung(S, korrektur, first, end);
        });
        gruenFertig();
    } else {
        basis(g, korrektur);
    }
    r.Farben(g, c, korrektur, begrenzt, false, danach);
}

} // namespace

// ---------------------------------------------------------------- H000

BMFarbinterpolationH000::BMFarbinterpolationH000() = default;

BMFarbinterpolationH000::~BMFarbinterpolationH000() = default;

int BMFarbinterpolationH000::SchrittProtokoll(const char* label)
{
    char text[2 * CTimeTable::kLabelSize];
    std::snprintf(text, sizeof text, "%s : %d %d %d %d ", label, rows, cols, 0, 0);
    static_cast<void>(zeiten.AddEntry(protokollZaehler++, text));  // a full log drops entries; never fails
    return 1;
}

int BMFarbinterpolationH000::SetzeUeberwachung(AblaufUeberwachung* monitor)
{
    ueberwachung = monitor;
    return 1;
}

int BMFarbinterpolationH000::AnzahlSchritte(CBereich_Offset*, CI2Matrix*)
{
    return 6;
}

int BMFarbinterpolationH000::Randbreite()
{
    return 0;
}

int BMFarbinterpolationH000::SetzeParameter(const int* record, const void*)
{
    if (record)
        iterationen = record[9];
    return 1;
}

int BMFarbinterpolationH000::HoleParameter(int* record)
{
    if (record)
        record[9] = iterationen;
    return 1;
}

int BMFarbinterpolationH000::Algorithmenbeschreibung(int bufferSize, int* length, char* buffer)
{
    return StandardBeschreibung("BMFarbinterpolationH000", bufferSize, length, buffer);
}

int BMFarbinterpolationH000::SchritteMitIterationen() const
{
    return int(std::min<long long>(std::max(iterationen, 0) + 2LL, INT_MAX));
}

int BMFarbinterpolationH000::RandMitIterationen() const
{
    return int(std::min<long long>(14LL * std::max(iterationen, 0) + 28, INT_MAX));
}

int BMFarbinterpolationH000::Lauf(int phase, const CI2Matrix* bayer, CI2Matrix* red, CI2Matrix* green,
                                  CI2Matrix* blue, Variante v)
{
    if (!GleichGross(bayer, red, green, blue))
        return 1;
    phase &= 3;
    const int g = (phase == 0 || phase == 3) ? 1 : 0;
    const int M = GwMax;
    const int n = std::max(iterationen, 0);
    rows = bayer->rows;
    cols = bayer->columns;
    static_cast<void>(zeiten.Reset());  // cannot fail
    SchrittProtokoll("Start");
    // The monitor's divisor and step answer a fixed 1; a stop leaves as a
    // thrown code.
    if (ueberwachung)
        static_cast<void>(ueberwachung->SetTeiler(1));
    if (!plaene)
        plaene = std::make_unique<Arbeitsplaene>();
    Arbeitsplaene* w = plaene.get();
    if (!w->Holen(rows, cols, v.korrektur))
        return 2;
    auto fortschritt = [&] {
        if (ueberwachung)
            static_cast<void>(ueberwachung->Schritt(1));
    };
    // Red sits in the even rows for phases 0 and 1.
    const bool rotGerade = phase < 2;
    CI2Matrix& rotQuelle = rotGerade ? w->gerade : w->ungerade;
    CI2Matrix& blauQuelle = rotGerade ? w->ungerade : w->gerade;

    CI2Matrix& delta = w->bmneu;
    const std::size_t sc = std::size_t(cols);
    // The mosaic the current planes give, and in place what the input has
    // beyond it, for rows first .. end - 1 of a band. Whole 2 x 2 cells
    // only are extracted; an odd last row or column takes the input's
    // samples, so it adds nothing. Pointwise, so it shares the band body
    // that finishes the planes before a feedback pass.
    auto extrahieren = [&](int first, int end) {
        const CI2Matrix vr = Zeilen(*red, first, end), vg = Zeilen(*green, first, end),
                        vb = Zeilen(*blue, first, end);
        CI2Matrix vd = Zeilen(delta, first, end);
        ExtractBayermaskeAusRGB(phase, vr, vg, vb, vd);
        for (int y = first; y < end; ++y) {
            const uint16_t* s = bayer->data + std::size_t(y) * sc;
            uint16_t* d = delta.data + std::size_t(y) * sc;
            if ((rows & 1) && y == rows - 1)
                std::memcpy(d, s, sc * sizeof(uint16_t));
            else if (cols & 1)
                d[cols - 1] = s[cols - 1];
            for (int x = 0; x < cols; ++x)
                d[x] = U16(std::clamp(int(s[x]) - int(d[x]) + M, 0, 65535));
        }
    };
    // Each plane gains its reconstructed difference and is held to the
    // maximum; green as soon as it is known, since the colour stage of the
    // two-stage form goes on to reuse the green estimate's image.
    const int hi = GwMax;
    auto addieren = [&](CI2Matrix& plane, const CI2Matrix& d, int first, int end) {
        for (std::size_t i = std::size_t(first) * sc, e = std::size_t(end) * sc; i < e; ++i)
            plane.data[i] = U16(std::min<int>(U16(std::max(0, int(plane.data[i]) + d.data[i] - M)), hi));
    };

    Rekonstruieren(
        *w, M, *bayer, g, v.zweiStufen, v.korrektur, v.begrenzt,
        [&](int first, int end) { KopierenZeilen(w->gruen, *green, first, end); }, fortschritt,
        [&](int first, int end) {
            if (!v.zweiStufen)
                KopierenZeilen(w->gruen, *green, first, end);
            KopierenZeilen(rotQuelle, *red, first, end);
            KopierenZeilen(blauQuelle, *blue, first, end);
            if (n > 0)
                extrahieren(first, end);
        });
    if (!v.zweiStufen)
        fortschritt();

    for (int k = 0; k < n; ++k) {
        const bool weiter = k + 1 < n;
        Rekonstruieren(
            *w, M, delta, g, v.zweiStufen, v.korrektur, v.begrenzt,
            [&](int first, int end) { addieren(*green, w->gruen, first, end); }, [] {},
            [&](int first, int end) {
                if (!v.zweiStufen)
                    addieren(*green, w->gruen, first, end);
                addieren(*red, rotQuelle, first, end);
                addieren(*blue, blauQuelle, first, end);
                if (weiter)
                    extrahieren(first, end);
            });
        fortschritt();
    }
    fortschritt();
    SchrittProtokoll("InterpolateGruen...");
    return 0;
}

// ---------------------------------------------------------------- H001, H002

namespace {

const char* const kIterationsZeilen[] = {"Iteration                          : n x ",
                                         " - BMneu                           : ExtractBayermaskeAusRGB ",
                                         " - DeltaBM = BM - BMneu            : BildDifferenzVerschoben ",
                                         " - Berechnen von DeltaRGB aus DeltaBM nach (x)",
                                         " - Addition  von DeltaRGB zu RGB "};

[[nodiscard]] int Beschreibung(std::vector<const char*> zeilen, int lineCount, int bufferSize, int* length, char* buffer)
{
    BeschreibungsZeilen z(lineCount);
    zeilen.insert(zeilen.end(), std::begin(kIterationsZeilen), std::end(kIterationsZeilen));
    for (std::size_t i = 0; i < zeilen.size(); ++i)
        z.Setze(int(i), zeilen[i]);
    return z.Erstellen(bufferSize, length, buffer);
}

} // namespace

int BMFarbinterpolationH001::Farbinterpolation(int phase, const CI2Matrix* bayer, CI2Matrix* red, CI2Matrix* green,
                                               CI2Matrix* blue)
{
    return Lauf(phase, bayer, red, green, blue, Variante{});
}

int BMFarbinterpolationH001::AnzahlSchritte(CBereich_Offset*, CI2Matrix*)
{
    return SchritteMitIterationen();
}

int BMFarbinterpolationH001::Randbreite()
{
    return RandMitIterationen();
}

int BMFarbinterpolationH001::Algorithmenbeschreibung(int bufferSize, int* length, char* buffer)
{
    return Beschreibung({"BMFarbinterpolationH001::", "Iteratives Demosaicing", kBeschreibungTrennlinie,
                         "x Gruen0                                  : Schachbrettfilter00(BM)",
                         "x BM_G = BM-Gruen0                        : BildDifferenzVerschoben",
                         "x X = Rot - Blau + GwMax                  : SchachbrettDifferenzFilter00(BM_G) ",
                         "x Y = Rot + Blau - 2Gruen + 2GwMax        : Schachbrettfilter00(BM_G) ",
                         "x 2Rot  - 2Gruen + 2GwMax  =   X+Y-GwMax  : ",
                         "x 2Blau - 2Gruen + 2GwMax  =   X-Y+GwMax  : ",
                         "x 2Rot0     = 2Rot  - 2Gruen  + 2Gruen0 - 2GwMax  : BildSummeVerschoben ",
                         "x 2Blau0    = 2Blau - 2Gruen  + 2Gruen0 - 2GwMac  : BildSummeVerschoben ",
                         "x RGB   = { Rot0>>1, Gruen0>>1, Blau0>>1 } "},
                        kBeschreibungZeilen, bufferSize, length, buffer);
}

int BMFarbinterpolationH002::Farbinterpolation(int phase, const CI2Matrix* bayer, CI2Matrix* red, CI2Matrix* green,
                                               CI2Matrix* blue)
{
    Variante v;
    v.korrektur = true;
    return Lauf(phase, bayer, red, green, blue, v);
}

int BMFarbinterpolationH002::BildSummeVerschobenKorrigiert(int m, const CI2Matrix* doubledGreen,
                                                           const CI2Matrix* correction, CI2Matrix* difference)
{
    if (!GleichGross(difference, doubledGreen, correction, difference))
        return 1;
    const int m2 = 2 * m;
    Punktweise(*difference, [&](std::size_t a, std::size_t e) {
        for (std::size_t i = a; i < e; ++i) {
            const int t = ZiehenZu(difference->data[i], correction->data[i], m2);
            difference->data[i] = U16(std::max(0, t + int(doubledGreen->data[i]) - m2));
        }
    });
    return 0;
}

int BMFarbinterpolationH002::Algorithmenbeschreibung(int bufferSize, int* length, char* buffer)
{
    return Beschreibung({"BMFarbinterpolationH002::", "Iteratives Demosaicing", kBeschreibungTrennlinie,
                         "x Gruen0                          : Schachbrettfilter00( BM )",
                         "x BM_Ga = | BM-Gruen0 |           : BildDifferenzAbsolut",
                         "x G_m_G                           : Schachbrettfilter00( BM_Ga )",
                         "x BM_G = BM-Gruen0                        : BildDifferenzVerschoben",
                         "x X = Rot - Blau + GwMax                  : SchachbrettDifferenzFilter00(BM_G)",
                         "x Y = Rot + Blau - 2Gruen + 2GwMax        : Schachbrettfilter00( BM_G ) ",
                         "x 2Rot  - 2Gruen + 2GwMax  =   X+Y-GwMax  : ",
                         "x 2Blau - 2Gruen + 2GwMax  =   X-Y+GwMax  : ",
                         "x 2Rot0     = 2Rot  - 2Gruen  + 2Gruen0 (+/-) 2G_m_G - 2GwMax  :  ",
                         "x 2Blau0    = 2Blau - 2Gruen  + 2Gruen0 (+/-) 2G_m_G - 2GwMac  :  ",
                         "x RGB   = { Rot0>>1, Gruen0>>1, Blau0>>1 } "},
                        kBeschreibungZeilen, bufferSize, length, buffer);
}

// ---------------------------------------------------------------- H003, H004

namespace {

// The green stage's lines; H004 inserts its deviation lines after them.
std::vector<const char*> GruenStufeZeilen(const char* kopf, bool begrenzt)
{
    static const char* const x003 = "x X = HG - DG + GwMax                    : SchachbrettDifferenzFilter00(BM_G) ";
    static const char* const x004 = "x X = HG - DG + GwMax                    : SchachbrettDifferenzFilter01(BM_G) ";
    return {kopf,
            "Iteratives Demosaicing",
            kBeschreibungTrennlinie,
            "x (Rot+Blau) gemittelt RB0               : Schachbrettfilter00(BM)",
            "x BM_RBM0 = BM-RB0                       : BildDifferenzVerschoben",
            begrenzt ? x004 : x003,
            "x Y = HG + DG - 2RB + 2GwMax            : Schachbrettfilter00(BM_G) ",
            "x 2HG - 2RB + 2GwMax  =   X+Y-GwMax  : ",
            "x 2DG - 2RB + 2GwMax  =   X-Y+GwMax  : ",
            "x 2HG0    = 2HG  - 2RB  + 2RB0 - 2GwMax  : BildSummeVerschoben ",
            "x 2DG0    = 2DG  - 2RB  + 2RB0 - 2GwMax  : BildSummeVerschoben ",
            "x Gruen0 = (2HG0 + 2DG0)>>2               : "};
}

constexpr int kZweiStufenZeilen = 30;

} // namespace

int BMFarbinterpolationH003::Farbinterpolation(int phase, const CI2Matrix* bayer, CI2Matrix* red, CI2Matrix* green,
                                               CI2Matrix* blue)
{
    Variante v;
    v.zweiStufen = true;
    return Lauf(phase, bayer, red, green, blue, v);
}

int BMFarbinterpolationH003::AnzahlSchritte(CBereich_Offset*, CI2Matrix*)
{
    return SchritteMitIterationen();
}

int BMFarbinterpolationH003::Randbreite()
{
    return RandMitIterationen();
}

int BMFarbinterpolationH003::Algorithmenbeschreibung(int bufferSize, int* length, char* buffer)
{
    std::vector<const char*> z = GruenStufeZeilen("BMFarbinterpolationH003::", false);
    z.insert(z.end(), {"x BM_G = BM-Gruen0                        : BildDifferenzVerschoben",
                       "x X = Rot - Blau + GwMax                  : SchachbrettDifferenzFilter00(BM_G) ",
                       "x Y = Rot + Blau - 2Gruen + 2GwMax        : Schachbrettfilter00(BM_G) ",
                       "x 2Rot  - 2Gruen + 2GwMax  =   X+Y-GwMax  : ",
                       "x 2Blau - 2Gruen + 2GwMax  =   X-Y+GwMax  : ",
                       "x 2Rot0  = 2Rot  - 2Gruen  + 2Gruen0 - 2GwMax : BildSummeVerschoben",
                       "x 2Blau0 = 2Blau - 2Gruen  + 2Gruen0 - 2GwMac : BildSummeVerschoben ",
                       "x RGB   = { Rot0>>1, Gruen0>>1, Blau0>>1 } "});
    return Beschreibung(z, kZweiStufenZeilen, bufferSize, length, buffer);
}

int BMFarbinterpolationH004::Farbinterpolation(int phase, const CI2Matrix* bayer, CI2Matrix* red, CI2Matrix* green,
                                               CI2Matrix* blue)
{
    Variante v;
    v.zweiStufen = true;
    v.korrektur = true;
    v.begrenzt = true;
    return Lauf(phase, bayer, red, green, blue, v);
}

int BMFarbinterpolationH004::Algorithmenbeschreibung(int bufferSize, int* length, char* buffer)
{
    std::vector<const char*> z = GruenStufeZeilen("BMFarbinterpolationH004::", true);
    z.insert(z.end(), {"x BM_Ga = | BM-Gruen0 |           : BildDifferenzAbsolut",
                       "x G_m_G                           : Schachbrettfilter00( BM_Ga )",
                       "x BM_G = BM-Gruen0                        : BildDifferenzVerschoben",
                       "x X = Rot - Blau + GwMax                  : SchachbrettDifferenzFilter01(BM_G) ",
                       "x Y = Rot + Blau - 2Gruen + 2GwMax        : Schachbrettfilter00(BM_G) ",
                       "x 2Rot  - 2Gruen + 2GwMax  =   X+Y-GwMax  : ",
                       "x 2Blau - 2Gruen + 2GwMax  =   X-Y+GwMax  : ",
                       "x 2Rot0  = 2Rot  - 2Gruen + 2Gruen0 (+/-) 2G_m_G - 2GwMax : BildSummeVerschoben",
                       "x 2Blau0 = 2Blau - 2Gruen + 2Gruen0 (+/-) 2G_m_G - 2GwMac : BildSummeVerschoben",
                       "x RGB   = { Rot0>>1, Gruen0>>1, Blau0>>1 } "});
    return Beschreibung(z, kZweiStufenZeilen, bufferSize, length, buffer);
}
