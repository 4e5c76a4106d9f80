/*
 * Looks for moire in the green plane ein[1] and corrects all three planes, working on 2 x 2 cells
 * aligned to the region's phase. FilterungRGB stores the planes, Init checks them and sets the
 * geometry, and each DurchlaufStart moves the processed area further inwards so that neighbours
 * can be read without edge tests. Klassifizieren leaves a pixel's classes in members, the marking
 * step turns them into weights in m, and the correction passes use those weights. The passes share
 * geometry, marks and partly corrected outputs, so their order matters.
 */
#include "RGBMoireFilter000.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

constexpr int kMaxDifferenz = 0x3fff;

[[nodiscard]] bool Bild(const CI2Matrix* b)
{
    // Empty planes are refused as well as null ones, so the sizes read after this check are at
    // least 1.
    return b && b->data && b->rows > 0 && b->columns > 0;
}

// Limiting has to come before the narrowing, or 65536 would turn into 0.
uint16_t Begrenzt(long long v, long long hi)
{
    return uint16_t(std::clamp<long long>(v, 0, hi));
}

} // namespace

// --- the cell walker --------------------------------------------------------

RGBMoireFilter000::RGBMoireFilter000() : timeTable(std::make_unique<CTimeTable>())
{
    std::fill(std::begin(teiler), std::end(teiler), 1000);
}

// Derives the even-sized area that all passes start from, and checks planes and region on the way;
// 8 means they do not fit together. Without outputs it stops early and leaves the aus planes, rest
// and aktTeiler alone, which is what AnzahlSchritte needs.
int RGBMoireFilter000::Geometrie(bool mitAusgaben)
{
    if (!bereich || !Bild(ein[0]) || !Bild(ein[1]) || !Bild(ein[2]))
        return 8;
    for (int p = 1; p < 3; ++p)
        if (ein[p]->rows != ein[0]->rows || ein[p]->columns != ein[0]->columns)
            return 8;
    einZeilen = ein[0]->rows;
    einSpalten = ein[0]->columns;
    oben = bereich->top;
    links = bereich->left;
    hoehe = bereich->bottom - bereich->top + 1;
    breite = bereich->right - bereich->left + 1;
    const int phase = bereich->phase;
    // Moves the start to the first column at or after the region's left edge whose parity matches
    // the phase bit. With left 5, phase bit 0 gives 4 and then 6, while phase bit 1 gives 5. Rows
    // do the same with the second bit.
    startSpalte = links - links % 2 + (phase & 1);
    if (startSpalte < links)
        startSpalte += 2;
    startZeile = oben - oben % 2 + ((phase >> 1) & 1);
    if (startZeile < oben)
        startZeile += 2;
    // The shifted start can push the even height past the region: top 5 and height 10 with start
    // row 6 would end at 16 instead of 15, so two rows are dropped and 8 remain.
    zeilen = std::max(0, hoehe) & ~1;
    while (zeilen > 0 && startZeile + zeilen > oben + hoehe)
        zeilen -= 2;
    spalten = std::max(0, breite) & ~1;
    while (spalten > 0 && startSpalte + spalten > links + breite)
        spalten -= 2;
    // Whole cells are skipped in steps of two, because a step of one would swap the roles of the
    // pixels inside a cell.
    while (startZeile < 0) {
        startZeile += 2;
        zeilen -= 2;
    }
    while (startSpalte < 0) {
        startSpalte += 2;
        spalten -= 2;
    }
    // Processed sizes stay even and inside the image.
    zeilen = std::max(0, std::min(zeilen, einZeilen - startZeile) & ~1);
    spalten = std::max(0, std::min(spalten, einSpalten - startSpalte) & ~1);
    if (!mitAusgaben)
        return 0;
    // With flag 0 output sample (0, 0) stands for the region's corner, so the start is just the
    // distance moved above: region top 5 and start row 6 give output row 1.
    if (bereich->flag == 0) {
        ausStartZeile = startZeile - oben;
        ausStartSpalte = startSpalte - links;
    } else {
        ausStartZeile = oben;
        ausStartSpalte = links;
    }
    for (int p = 0; p < 3; ++p)
        if (!Bild(aus[p]) || aus[p]->rows != aus[0]->rows || aus[p]->columns != aus[0]->columns)
            return 8;
    ausZeilen = aus[0]->rows;
    ausSpalten = aus[0]->columns;
    if (ausStartZeile < 0 || ausStartSpalte < 0 || ausStartZeile + zeilen > ausZeilen ||
        ausStartSpalte + spalten > ausSpalten)
        return 8;
    rest = startRest;
    aktTeiler = 1000;
    return 0;
}

int RGBMoireFilter000::Init()
{
    durchlauf = 0;
    return Geometrie(true);
}

int RGBMoireFilter000::FreigabeSpeicher()
{
    return 1;
}

// Moves the area inwards by the margin on all four sides, on top of what earlier passes took: 100
// rows with margin 2 become 96. The start is not reset, so calling this once too often loses rows.
// An even margin is needed to keep the cell phase. Passes beyond the tables reuse the last entry.
int RGBMoireFilter000::DurchlaufWeiter()
{
    const int i = std::min(durchlauf, kMaxDurchlaeufe - 1);
    const int m = rand[i];
    const int neu = teiler[i] > 0 ? teiler[i] : 1;
    ++durchlauf;
    startZeile += m;
    startSpalte += m;
    ausStartZeile += m;
    ausStartSpalte += m;
    zeilen = std::max(0, zeilen - 2 * m);
    spalten = std::max(0, spalten - 2 * m);
    // The remainder counts in units of the old divisor and is converted to the new one: 500 of
    // 1000 becomes 1483 of 2967, so progress does not jump between passes.
    rest = int((long long)neu * rest / aktTeiler);
    aktTeiler = neu;
    return 0;
}

int RGBMoireFilter000::DurchlaufStart()
{
    return DurchlaufWeiter();
}

// Calls fn once per 2 x 2 cell with the sample index of its top left pixel in the input and in the
// output. The two indices differ because both width and start may differ, so fn must apply input
// strides to the first and output strides to the second.
template <class F>
void RGBMoireFilter000::Zellen(F fn, bool melden)
{
    const std::size_t W = std::size_t(einSpalten), S = std::size_t(ausSpalten);
    for (int r = startZeile; r < startZeile + zeilen; r += 2) {
        const std::size_t oz = std::size_t(r - startZeile + ausStartZeile);
        for (int c = startSpalte; c < startSpalte + spalten; c += 2)
            fn(std::size_t(r) * W + std::size_t(c), oz * S + std::size_t(c - startSpalte + ausStartSpalte));
        if (melden)
            static_cast<void>(FortschrittMelden());  // an abort is thrown, not answered
    }
}

// Output row r takes input row oben + r, and columns likewise with links. Output samples whose
// source would lie outside the input are not written.
int RGBMoireFilter000::EbeneKopieren(const CI2Matrix* q, CI2Matrix* z)
{
    if (!Bild(q) || !Bild(z))
        return 0;
    for (int r = 0; r < z->rows; ++r) {
        const int qr = oben + r;
        if (qr < 0 || qr >= q->rows)
            continue;
        for (int c = 0; c < z->columns; ++c) {
            const int qc = links + c;
            if (qc >= 0 && qc < q->columns)
                z->data[std::size_t(r) * z->columns + c] = q->data[std::size_t(qr) * q->columns + qc];
        }
    }
    return 1;
}

// Books one row of cells, that is two image rows, and keeps what does not fill a unit. With 1000
// columns, divisor 2967 and remainder 1500, the sum 3500 advances the position by 1 and leaves
// 533. The callback runs only when the position moved and is a multiple of the interval.
int RGBMoireFilter000::FortschrittMelden()
{
    const long long summe = (long long)rest + 2LL * spalten;
    const int q = int(summe / aktTeiler);
    rest = int(summe % aktTeiler);
    position += q;
    const int intervall = meldeIntervall < 1 ? 1 : meldeIntervall;
    if (modus == 0 || q == 0 || position % intervall != 0)
        return 1;
    const int antwort = modus == 1 ? (fn1 ? fn1(position, gesamt, 0) : 0) : (fn2 ? fn2(position, gesamt, benutzerWert) : 0);
    if (antwort != 0) {
        static_cast<void>(FreigabeSpeicher());  // releasing cannot fail
        // A nonzero answer ends the filter with a thrown int, so callers that set a callback must
        // be ready to catch it. The buffers are released first; the outputs keep whatever was done
        // so far.
        throw 3;
    }
    return 1;
}

// The setter called last decides which callback is used, and passing null to either one turns
// reporting off, even if the other function is still stored.
int RGBMoireFilter000::SetzeFortschrittsFunktion(Fortschritt fn)
{
    fn1 = fn;
    modus = fn ? 1 : 0;
    return 0;
}

int RGBMoireFilter000::SetzeFortschrittsFunktionMitWert(Fortschritt fn)
{
    fn2 = fn;
    modus = fn ? 2 : 0;
    return 0;
}

// Predicts the number of progress units from the pixel counts of the passes without touching an
// output. One pass with margin 2 and divisor 1000 over an aligned 104 x 104 area gives 10000 /
// 1000 + 1 = 11. It overwrites bereich, ein and the geometry, so it must not be called in the
// middle of a filter run.
int RGBMoireFilter000::AnzahlSchritte(CBereich_Offset* b, const CI2Matrix* e)
{
    bereich = b;
    ein[0] = ein[1] = ein[2] = e;
    if (Geometrie(false) != 0)
        return 1;
    long long z = zeilen, s = spalten, summe = 0, r = 0;
    for (int i = 0; i < durchlaeufe && i < kMaxDurchlaeufe; ++i) {
        z -= 2 * rand[i];
        s -= 2 * rand[i];
        const long long t = std::max(0LL, z) * std::max(0LL, s) + (long long)teiler[i] * r / teiler[0];
        summe += t / teiler[i];
        r = t % teiler[i];
    }
    return int(summe + 1);
}

int RGBMoireFilter000::FilterungRGB(CBereich_Offset* b, const CI2Matrix* e1, const CI2Matrix* e2,
                                    const CI2Matrix* e3, CI2Matrix* a1, CI2Matrix* a2, CI2Matrix* a3)
{
    bereich = b;
    ein[0] = e1;
    ein[1] = e2;
    ein[2] = e3;
    aus[0] = a1;
    aus[1] = a2;
    aus[2] = a3;
    // Init checks all of these members, so it can run only after they are set.
    return Init();
}

// --- classification ---------------------------------------------------------

RGBMoireFilter001::RGBMoireFilter001()
{
    durchlaeufe = 1;
    // The diagonal neighbours of a cell's lower right pixel lie two samples from the cell's
    // corner; this margin keeps them inside the planes.
    rand[0] = 2;
}

// Builds the ramps and the class table from the current widths, so changed parameters take effect
// at the next run.
int RGBMoireFilter001::Init()
{
    const int status = RGBMoireFilter000::Init();
    if (status != 0)
        return status;
    // Widths out of range are clamped: setting the ramps cannot fail.
    static_cast<void>(achse.InitRampen(achseInnen, achseAussen));
    static_cast<void>(diagonale.InitRampen(diagonaleInnen, diagonaleAussen));
    std::fill(std::begin(klassenTabelle), std::end(klassenTabelle), 0);
    // The key packs four codes from 0 to 3 with two bits each: setze(2, 2, 0, 1, 1) writes entry 8
    // * 16 + 5 = 133. Combinations not listed stay 0 and add no weight to either type.
    auto setze = [this](int typ, int h, int v, int d, int a) { klassenTabelle[(4 * h + v) * 16 + 4 * d + a] = typ; };
    setze(2, 2, 0, 1, 1);
    setze(2, 0, 2, 1, 1);
    setze(1, 0, 0, 2, 0);
    setze(1, 0, 2, 0, 0);
    setze(1, 2, 0, 0, 0);
    setze(1, 0, 0, 0, 2);
    setze(1, 2, 2, 0, 2);
    setze(1, 2, 2, 2, 0);
    setze(1, 0, 2, 2, 2);
    setze(1, 2, 0, 2, 2);
    return 0;
}

// Mean of the two neighbours at distance k minus the sample, so a dip is positive: neighbours 100
// and 120 around 90 give 20. The step k is 1 for the row, the width for the column and width plus
// or minus 1 for the diagonals; both neighbours must exist.
int RGBMoireFilter001::ZweiteDifferenz(std::size_t i, std::ptrdiff_t k) const
{
    const uint16_t* p = ein[1]->data;
    const int a = p[i], u = p[std::ptrdiff_t(i) + k], v = p[std::ptrdiff_t(i) - k];
    return ((u + v) >> 1) - a;
}

// Leaves its result in achsKlasse and diagonalKlasse, where KlassengewichteEintragen reads it, so
// it has to run for a pixel directly before that pixel's weights are asked for.
int RGBMoireFilter001::Klassifizieren(std::size_t i)
{
    const std::ptrdiff_t W = einSpalten;
    // Differences beyond the tables' half-width read their last entries.
    auto wert = [](const CFuzzySet2& f, int d) {
        return f.tabelle[std::size_t(f.zentrum + std::clamp(d, -kMaxDifferenz, kMaxDifferenz))];
    };
    // Values are clamped to the tables: classing cannot fail.
    static_cast<void>(achsKlasse.SetzeErsteKlasse(wert(achse, ZweiteDifferenz(i, 1))));
    static_cast<void>(achsKlasse.UpdateKlasse(wert(achse, ZweiteDifferenz(i, W))));
    static_cast<void>(diagonalKlasse.SetzeErsteKlasse(wert(diagonale, ZweiteDifferenz(i, W + 1))));
    static_cast<void>(diagonalKlasse.UpdateKlasse(wert(diagonale, ZweiteDifferenz(i, W - 1))));
    return 0;
}

// Goes through all pairs of an axis class and a diagonal class and adds the product of their
// weights to the type the table names. Weights count 128 as one, hence the shift: 128 and 64 give
// 64. Either result pointer may be null.
int RGBMoireFilter001::KlassengewichteEintragen(int* typ1, int* typ2)
{
    int t1 = 0, t2 = 0;
    for (int a = 0; a < achsKlasse.n; ++a)
        for (int d = 0; d < diagonalKlasse.n; ++d) {
            const int typ = klassenTabelle[(achsKlasse.codes[a] & 15) * 16 + (diagonalKlasse.codes[d] & 15)];
            const int w = (diagonalKlasse.gewichte[d] * achsKlasse.gewichte[a]) >> 7;
            if (typ == 1)
                t1 += w;
            else if (typ == 2)
                t2 += w;
        }
    if (typ1)
        *typ1 = t1;
    if (typ2)
        *typ2 = t2;
    return 0;
}

int RGBMoireFilter001::Moiregewicht()
{
    int t2 = 0;
    static_cast<void>(KlassengewichteEintragen(nullptr, &t2));  // cannot fail
    return t2;
}

// A null pointer changes nothing and still returns 1. The ramps are not rebuilt here but in Init.
int RGBMoireFilter001::SetParameter(const int* w, int)
{
    if (w) {
        achseInnen = w[0];
        achseAussen = w[1];
        diagonaleInnen = w[2];
        diagonaleAussen = w[3];
    }
    return 1;
}

int RGBMoireFilter001::GetParameter(int* w, int)
{
    if (w) {
        w[0] = achseInnen;
        w[1] = achseAussen;
        w[2] = diagonaleInnen;
        w[3] = diagonaleAussen;
    }
    return 1;
}

// Produces a picture of the classification instead of a correction: the green plane is copied,
// plane 2 collects the weights of type 1 and plane 0 those of type 2.
int RGBMoireFilter001::FilterungRGB(CBereich_Offset* b, const CI2Matrix* e1, const CI2Matrix* e2,
                                    const CI2Matrix* e3, CI2Matrix* a1, CI2Matrix* a2, CI2Matrix* a3)
{
    const int status = RGBMoireFilter000::FilterungRGB(b, e1, e2, e3, a1, a2, a3);
    if (status != 0)
        return status;
    static_cast<void>(EbeneKopieren(ein[1], aus[1]));  // the planes were checked by Init
    // The maps are built by adding, so they must start from zero.
    std::fill_n(aus[0]->data, aus[0]->Pixels(), uint16_t(0));
    std::fill_n(aus[2]->data, aus[2]->Pixels(), uint16_t(0));
    static_cast<void>(DurchlaufStart());  // cannot fail
    const std::ptrdiff_t W = einSpalten, S = ausSpalten;
    auto eintragen = [&](std::size_t i, std::size_t o) {
        static_cast<void>(Klassifizieren(i));  // cannot fail
        int t1 = 0, t2 = 0;
        static_cast<void>(KlassengewichteEintragen(&t1, &t2));  // cannot fail
        for (auto [karte, w] : {std::pair{aus[2]->data, t1}, std::pair{aus[0]->data, t2}}) {
            // Each pixel counts four times for itself and once for each diagonal neighbour. Where
            // all of them carry weight 128, a sample reaches 4 * 128 + 4 * 128 = 1024.
            karte[o] = uint16_t(karte[o] + 4 * w);
            for (std::ptrdiff_t d : {-S - 1, -S + 1, S - 1, S + 1})
                karte[std::ptrdiff_t(o) + d] = uint16_t(karte[std::ptrdiff_t(o) + d] + w);
        }
    };
    Zellen([&](std::size_t i, std::size_t o) {
        eintragen(i, o);
        eintragen(std::size_t(std::ptrdiff_t(i) + W + 1), std::size_t(std::ptrdiff_t(o) + S + 1));
    }, false);
    return 0;
}

// --- the moire correction ---------------------------------------------------

RGBMoireFilter002::RGBMoireFilter002()
{
    durchlaeufe = 3;
    // The margins add up, so each pass stays two samples inside the one before it, and the
    // neighbours it reads lie in an area the earlier pass has covered.
    rand[0] = rand[1] = rand[2] = 2;
    // Every pass rescales the progress remainder by its divisor, reported or not.
    teiler[0] = 2967;
    teiler[1] = 20410;
    teiler[2] = 19230;
}

int RGBMoireFilter002::Init()
{
    const int status = RGBMoireFilter001::Init();
    if (status != 0)
        return status;
    try {
        // The marks have the size of the output and are indexed like it. They must start at zero
        // because marking only adds.
        marken.assign(std::size_t(ausZeilen) * std::size_t(ausSpalten), 0);
    } catch (const std::bad_alloc&) {
        return 2;
    }
    m = marken.data();
    return 0;
}

// Swapping with an empty vector really returns the memory. The pointer m would dangle afterwards
// and is cleared with it.
int RGBMoireFilter002::FreigabeSpeicher()
{
    std::vector<int16_t>().swap(marken);
    m = nullptr;
    return 1;
}

// Uses the classes of the pixel just classified. The four direct neighbours collect one bit per
// side (1, 2, 4, 8), which add up without clashing because each marking pixel is visited once. The
// diagonal neighbours get the weight c and the pixel itself 4 * c, so with c up to 128 a mark
// built this way reaches at most 1024.
int RGBMoireFilter002::MoireMarkieren(std::size_t i, std::size_t o)
{
    const std::ptrdiff_t S = ausSpalten, p = std::ptrdiff_t(o);
    const int c = Moiregewicht();
    if (c != 0) {
        m[p - 1] = int16_t(m[p - 1] + 1);
        m[p + 1] = int16_t(m[p + 1] + 2);
        m[p - S] = int16_t(m[p - S] + 4);
        m[p + S] = int16_t(m[p + S] + 8);
        for (std::ptrdiff_t d : {-S - 1, -S + 1, S - 1, S + 1})
            m[p + d] = int16_t(m[p + d] + c);
        const long long g = ein[1]->data[i];
        uint16_t& o3 = aus[2]->data[o];
        uint16_t& o1 = aus[0]->data[o];
        // Pulls both colours towards green by c / 128: colour 200, green 100 and c 64 give 150.
        o3 = uint16_t((o3 * (128LL - c) + c * g) >> 7);
        o1 = uint16_t((c * g + o1 * (128LL - c)) >> 7);
    }
    m[p] = int16_t(m[p] + 4 * c);
    return 0;
}

// Replaces green by a weighted mean with its four direct neighbours, whose marks are the weights;
// the centre gets what is missing to 4096. Four marks of 512 around a sample of 100 with
// neighbours of 200 give 150. It reads the input plane, so samples already smoothed do not
// influence the next ones.
int RGBMoireFilter002::GruenGlaettung(std::size_t i, std::size_t o)
{
    const std::ptrdiff_t S = ausSpalten, W = einSpalten, p = std::ptrdiff_t(o), q = std::ptrdiff_t(i);
    if (m[p] == 0)
        return 0;
    const long long wL = Mark(p - 1), wR = Mark(p + 1), wU = Mark(p - S), wD = Mark(p + S);
    const uint16_t* I = ein[1]->data;
    const long long v = ((4096 - wL - wR - wU - wD) * I[q] + wU * I[q - W] + wD * I[q + W] + wR * I[q + 1] +
                         wL * I[q - 1]) >> 12;
    aus[1]->data[o] = Begrenzt(v, 0xffff);
    m[p] = 0;
    return 0;
}

// Estimates a colour at o from the two samples at distance k, assuming that colour relative to
// green changes little. If the neighbouring greens differ, their relative deviations are averaged
// and applied to the green at o: greens 100 and 200 with colours 110 and 240 deviate by 0.1 and
// 0.2, so green 150 gives 172. If both greens are 0, the mean of the colours is used.
int RGBMoireFilter002::FarbwertSchaetzen(std::size_t o, const uint16_t* x, std::ptrdiff_t k) const
{
    const uint16_t* G = aus[1]->data;
    const std::ptrdiff_t n0 = std::ptrdiff_t(o);
    const float a = G[n0 + k], b = G[n0 - k], x1 = x[n0 + k], x2 = x[n0 - k], g = G[n0];
    float e;
    if (a != b) {
        // Counts the neighbours with nonzero green. As a and b differ, it is at least 1, and a
        // zero green takes no part in the mean.
        const float n = float((a != 0.0f) + (b != 0.0f));
        const float r1 = a != 0.0f ? (x1 - a) / a : 0.0f;
        const float r2 = b != 0.0f ? (x2 - b) / b : 0.0f;
        e = g / n * (r1 + r2) + g;
    } else if (a > 0.0f) {
        e = (x2 + x1 - 2.0f * b) * g / (2.0f * b) + b;
    } else {
        e = (x2 + x1) * 0.5f;
    }
    // Converting a float that is not a number or too large to an integer is undefined, so both
    // cases are caught before the cast.
    const long long v = e != e ? 1 : e > 2e9f ? 2000000000LL : e < -2e9f ? -2000000000LL : (long long)e;
    return int(std::clamp<long long>(v, 1, GwMax));
}

// Re-estimates the colours around a marked pixel, not of the pixel itself. Diagonal neighbours
// take the mean of the estimates along both diagonals, direct neighbours one estimate along the
// line through the pixel. Results are written in place and read by later estimates, so another
// visiting order gives another picture.
int RGBMoireFilter002::RotBlauKorrektur(std::size_t o)
{
    const std::ptrdiff_t S = ausSpalten, p = std::ptrdiff_t(o);
    if (!KorrekturNoetig(m[p]))
        return 0;
    uint16_t* o3 = aus[2]->data;
    uint16_t* o1 = aus[0]->data;
    const struct {
        std::ptrdiff_t d, k1, k2;
    } diagonal[4] = {{-S - 1, S + 1, S - 1}, {S + 1, S + 1, S - 1}, {-S + 1, S - 1, S + 1}, {S - 1, S - 1, S + 1}};
    for (const auto& n : diagonal) {
        const std::size_t D = std::size_t(p + n.d);
        // Neighbourhoods of marked pixels overlap; a neighbour that is already done is left as it
        // is.
        if (Mark(std::ptrdiff_t(D)) >= kErledigt)
            continue;
        const int neu3 = (FarbwertSchaetzen(D, o3, n.k1) + FarbwertSchaetzen(D, o3, n.k2)) >> 1;
        const int neu1 = (FarbwertSchaetzen(D, o1, n.k1) + FarbwertSchaetzen(D, o1, n.k2)) >> 1;
        o3[D] = uint16_t(neu3);
        o1[D] = uint16_t(neu1);
        DiagonaleErledigt(m[D]);
    }
    for (std::ptrdiff_t d : {-S, S, std::ptrdiff_t(-1), std::ptrdiff_t(1)}) {
        const std::size_t A = std::size_t(p + d);
        if (Mark(std::ptrdiff_t(A)) >= kErledigt)
            continue;
        const std::ptrdiff_t k = (d == S || d == -S) ? S : 1;
        const int neu3 = FarbwertSchaetzen(A, o3, k);
        const int neu1 = FarbwertSchaetzen(A, o1, k);
        o3[A] = uint16_t(neu3);
        o1[A] = uint16_t(neu1);
        Erledigt(m[A]);
    }
    return 0;
}

// Copies all three planes before any correction, so unmarked samples and the margins the passes
// leave out keep the input's values. On failure the marks are already released and the caller just
// returns the status.
int RGBMoireFilter002::Vorbereiten(CBereich_Offset* b, const CI2Matrix* e1, const CI2Matrix* e2,
                                   const CI2Matrix* e3, CI2Matrix* a1, CI2Matrix* a2, CI2Matrix* a3)
{
    const int status = RGBMoireFilter000::FilterungRGB(b, e1, e2, e3, a1, a2, a3);
    if (status != 0) {
        static_cast<void>(FreigabeSpeicher());  // releasing cannot fail
        return status;
    }
    for (int p = 0; p < 3; ++p)
        static_cast<void>(EbeneKopieren(ein[p], aus[p]));  // the planes were checked by Init
    return 0;
}

// Visits the top left and bottom right pixel of each cell, the ones that are classified and
// marked.
template <class F>
void RGBMoireFilter002::Farbpixel(F f, bool melden)
{
    const std::ptrdiff_t W = einSpalten, S = ausSpalten;
    Zellen([&](std::size_t i, std::size_t o) {
        f(i, o);
        f(std::size_t(std::ptrdiff_t(i) + W + 1), std::size_t(std::ptrdiff_t(o) + S + 1));
    }, melden);
}

// Visits the other two pixels of each cell. All four direct neighbours of such a pixel are of the
// kind Farbpixel visits.
template <class F>
void RGBMoireFilter002::Gruenpixel(F f, bool melden)
{
    const std::ptrdiff_t W = einSpalten, S = ausSpalten;
    Zellen([&](std::size_t i, std::size_t o) {
        f(std::size_t(std::ptrdiff_t(i) + 1), std::size_t(std::ptrdiff_t(o) + 1));
        f(std::size_t(std::ptrdiff_t(i) + W), std::size_t(std::ptrdiff_t(o) + S));
    }, melden);
}

// Marking must be finished for the whole area before smoothing begins, because a green pixel also
// needs the marks of neighbours that are visited after it.
void RGBMoireFilter002::Markierungsdurchlauf()
{
    durchlauf = 0;
    static_cast<void>(DurchlaufStart());  // cannot fail
    Farbpixel([&](std::size_t i, std::size_t o) {
        // Classing and marking cannot fail.
        static_cast<void>(Klassifizieren(i));
        static_cast<void>(MoireMarkieren(i, o));
    }, false);
    static_cast<void>(timeTable->AddEntry(2, "Klassifikation"));  // a full log drops entries; never fails
    // Only the pass number goes back, so margin and divisor 0 are used again. The area itself is
    // not restored and shrinks by another margin.
    durchlauf = 0;
    static_cast<void>(DurchlaufStart());  // cannot fail
    Gruenpixel([&](std::size_t i, std::size_t o) { GruenGlaettung(i, o); }, false);
}

int RGBMoireFilter002::FilterungRGB(CBereich_Offset* b, const CI2Matrix* e1, const CI2Matrix* e2,
                                    const CI2Matrix* e3, CI2Matrix* a1, CI2Matrix* a2, CI2Matrix* a3)
{
    static_cast<void>(timeTable->Reset());  // cannot fail
    static_cast<void>(timeTable->AddEntry(0, "Start Antimoire"));  // a full log drops entries; never fails
    if (const int status = Vorbereiten(b, e1, e2, e3, a1, a2, a3))
        return status;
    static_cast<void>(timeTable->AddEntry(1, "erstellen der Bildcopy"));  // a full log drops entries; never fails
    Markierungsdurchlauf();
    static_cast<void>(timeTable->AddEntry(3, "Gruenkorrektur"));  // a full log drops entries; never fails
    // Runs after the green smoothing because FarbwertSchaetzen measures colours against the
    // corrected green in aus[1].
    static_cast<void>(DurchlaufStart());  // cannot fail
    // The per-pixel corrections cannot fail.
    Farbpixel([&](std::size_t, std::size_t o) { static_cast<void>(RotBlauKorrektur(o)); }, false);
    static_cast<void>(timeTable->AddEntry(4, "Rot-Blau Korrektur"));  // a full log drops entries; never fails
    static_cast<void>(FreigabeSpeicher());  // releasing cannot fail
    return 0;
}

// Zero while the sample lies between its neighbours, otherwise the distance to the nearer bound.
// With neighbours 100 and 120, 110 gives 0, 90 gives 10 and 130 gives -10, so a plain slope does
// not count as a pattern.
int RGBMoireFilter003::ZweiteDifferenz(std::size_t i, std::ptrdiff_t k) const
{
    const uint16_t* p = ein[1]->data;
    const int a = p[i], u = p[std::ptrdiff_t(i) + k], v = p[std::ptrdiff_t(i) - k];
    const int lo = std::min(u, v), hi = std::max(u, v);
    return a < lo ? lo - a : a > hi ? hi - a : 0;
}

// Here the direct neighbours also get the weight c instead of side bits. With c up to 128, a green
// pixel collects at most 4 * 128 = 512 and a marking pixel 1024, which fits the totals 2048 and
// 4096 used by the two green corrections.
int RGBMoireFilter005::MoireMarkieren(std::size_t i, std::size_t o)
{
    const std::ptrdiff_t S = ausSpalten, p = std::ptrdiff_t(o);
    const int c = Moiregewicht();
    if (c != 0) {
        for (std::ptrdiff_t d : {-S - 1, -S, -S + 1, std::ptrdiff_t(-1), std::ptrdiff_t(1), S - 1, S, S + 1})
            m[p + d] = int16_t(m[p + d] + c);
        const long long g = ein[1]->data[i];
        uint16_t& o3 = aus[2]->data[o];
        uint16_t& o1 = aus[0]->data[o];
        o3 = uint16_t((o3 * (128LL - c) + c * g) >> 7);
        o1 = uint16_t((c * g + o1 * (128LL - c)) >> 7);
    }
    m[p] = int16_t(m[p] + 4 * c);
    return 0;
}

// The base version clears the mark when done, but GruenKorrekturFarbpixel still needs it as a
// weight, so it is put back.
int RGBMoireFilter005::GruenGlaettung(std::size_t i, std::size_t o)
{
    const int16_t behalten = m[o];
    RGBMoireFilter002::GruenGlaettung(i, o);
    m[o] = behalten;
    return 0;
}

// Smooths green at a marking pixel from its four green neighbours and scales both colours by the
// same factor: green going from 100 to 150 takes a colour of 40 to 60. Working in place is fine,
// since this pass changes none of the samples it uses as neighbours.
int RGBMoireFilter005::GruenKorrekturFarbpixel(std::size_t o)
{
    const std::ptrdiff_t S = ausSpalten, p = std::ptrdiff_t(o);
    if (m[p] == 0)
        return 0;
    uint16_t* G = aus[1]->data;
    const long long wL = Mark(p - 1), wR = Mark(p + 1), wU = Mark(p - S), wD = Mark(p + S);
    // A green of 0 counts as 1, because d is the divisor of the colour scaling below.
    const long long d = G[p] ? G[p] : 1;
    const long long e = std::max(0LL, (wD * G[p + S] + wU * G[p - S] + wR * G[p + 1] + wL * G[p - 1] +
                                       (2048 - wD - wU - wR - wL) * d) >> 11);
    G[p] = Begrenzt(e, 0xffff);
    aus[2]->data[o] = Begrenzt(e * aus[2]->data[o] / d, 0xffff);
    aus[0]->data[o] = Begrenzt(e * aus[0]->data[o] / d, 0xffff);
    return 0;
}

int RGBMoireFilter005::FilterungRGB(CBereich_Offset* b, const CI2Matrix* e1, const CI2Matrix* e2,
                                    const CI2Matrix* e3, CI2Matrix* a1, CI2Matrix* a2, CI2Matrix* a3)
{
    static_cast<void>(timeTable->Reset());  // cannot fail
    static_cast<void>(timeTable->AddEntry(0, "Start Antimoire"));  // a full log drops entries; never fails
    if (const int status = Vorbereiten(b, e1, e2, e3, a1, a2, a3))
        return status;
    static_cast<void>(timeTable->AddEntry(1, "erstellen der Bildcopy"));  // a full log drops entries; never fails
    Markierungsdurchlauf();
    static_cast<void>(timeTable->AddEntry(3, "Gruenkorrektur Gruenpixel"));  // a full log drops entries; never fails
    static_cast<void>(DurchlaufStart());  // cannot fail
    // The per-pixel corrections cannot fail.
    Farbpixel([&](std::size_t, std::size_t o) { static_cast<void>(GruenKorrekturFarbpixel(o)); }, false);
    static_cast<void>(timeTable->AddEntry(4, "Gruenkorrektur Farbpixel"));  // a full log drops entries; never fails
    // The colour estimates come last, since they need the final green of both kinds of pixel.
    static_cast<void>(DurchlaufStart());  // cannot fail
    Farbpixel([&](std::size_t, std::size_t o) { static_cast<void>(RotBlauKorrektur(o)); }, false);
    static_cast<void>(timeTable->AddEntry(5, "Rot-Blau Korrektur"));  // a full log drops entries; never fails
    static_cast<void>(FreigabeSpeicher());  // releasing cannot fail
    return 0;
}

// --- proportion-keeping correctors -----------------------------------------

RGBMoireFilter006::RGBMoireFilter006() = default;

// The same range test as in RGBMoireFilter003: zero between the neighbours, else the distance to
// the nearer one.
int RGBMoireFilter006::ZweiteDifferenz(std::size_t i, std::ptrdiff_t k) const
{
    const uint16_t* p = ein[1]->data;
    const int a = p[i], u = p[std::ptrdiff_t(i) + k], v = p[std::ptrdiff_t(i) - k];
    const int lo = std::min(u, v), hi = std::max(u, v);
    return a < lo ? lo - a : a > hi ? hi - a : 0;
}

// Gives the distance to the neighbours' range in thousandths of the sample, limited to 1000 either
// way: 80 below neighbours of at least 100 gives 250. The widths in use are therefore relative,
// not in sample units. A sample above hi cannot be 0, so only the lower branch needs the zero
// test.
int RGBMoireFilter007::ZweiteDifferenz(std::size_t i, std::ptrdiff_t k) const
{
    const uint16_t* p = ein[1]->data;
    const int a = p[i], u = p[std::ptrdiff_t(i) + k], v = p[std::ptrdiff_t(i) - k];
    const int lo = std::min(u, v), hi = std::max(u, v);
    if (a < lo)
        return a == 0 ? 1000 : std::min(1000, (lo - a) * 1000 / a);
    if (a > hi)
        return std::max(-1000, (hi - a) * 1000 / a);
    return 0;
}

// The widths come from w[4] to w[7], so the array needs at least eight ints. Null is passed on as
// null and not offset.
int RGBMoireFilter007::SetParameter(const int* w, int)
{
    return RGBMoireFilter001::SetParameter(w ? w + 4 : nullptr);
}

int RGBMoireFilter007::GetParameter(int* w, int)
{
    return RGBMoireFilter001::GetParameter(w ? w + 4 : nullptr);
}

// Spreads the weights as RGBMoireFilter005 does but leaves the colours alone; they are adjusted
// later together with green.
int RGBMoireFilter006::MoireGewichtMarkieren(std::size_t o)
{
    const std::ptrdiff_t S = ausSpalten, p = std::ptrdiff_t(o);
    const int c = Moiregewicht();
    if (c != 0)
        for (std::ptrdiff_t d : {-S - 1, -S, -S + 1, std::ptrdiff_t(-1), std::ptrdiff_t(1), S - 1, S, S + 1})
            m[p + d] = int16_t(m[p + d] + c);
    m[p] = int16_t(m[p] + 4 * c);
    return 0;
}

// Smooths green from the input, then scales the colours with it by way of each plane's share of
// the sum, counted in 1/16384. With green 92 and both colours 42, h is 200 and green's share 8192;
// a smoothed green of 142 gives a new sum F of 300, which is split by the colours' shares. The
// mark stays, as FarbpixelKorrektur uses it as a weight.
int RGBMoireFilter006::GruenpixelKorrektur(std::size_t i, std::size_t o)
{
    const std::ptrdiff_t S = ausSpalten, W = einSpalten, p = std::ptrdiff_t(o), q = std::ptrdiff_t(i);
    if (m[p] == 0)
        return 0;
    const long long wL = Mark(p - 1), wR = Mark(p + 1), wU = Mark(p - S), wD = Mark(p + S);
    const uint16_t* I = ein[1]->data;
    const long long f = std::max(0LL, ((4096 - wD - wU - wR - wL) * I[q] + wU * I[q - W] + wD * I[q + W] +
                                       wR * I[q + 1] + wL * I[q - 1]) >> 12);
    aus[1]->data[o] = Begrenzt(f, 0xffff);
    const long long r = aus[0]->data[o], b = aus[2]->data[o];
    // Adding 8 per plane keeps the sum at 24 or more, so black samples cannot cause a division by
    // zero.
    const long long h = I[q] + b + r + 24;
    long long s = ((I[q] + 8LL) << 14) / h;
    // Green 0 beside two colours of 65535 gives a share that rounds to 0, and s is the divisor of
    // the next step.
    if (s < 1)
        s = 1;
    const long long F = ((f + 8) << 14) / s;
    aus[0]->data[o] = Begrenzt(std::min<long long>(GwMax, ((r + 8) << 14) / h * F / 16384), 0xffff);
    aus[2]->data[o] = Begrenzt(std::min<long long>(GwMax, ((b + 8) << 14) / h * F / 16384), 0xffff);
    return 0;
}

// Does the same at the marking pixels with green weights that add up to 2048. Green 100 and
// colours 50 have the sum 200; a new green of 150 raises it to 300 and each colour to 75.
int RGBMoireFilter006::FarbpixelKorrektur(std::size_t o)
{
    const std::ptrdiff_t S = ausSpalten, p = std::ptrdiff_t(o);
    if (m[p] == 0)
        return 0;
    uint16_t* G = aus[1]->data;
    const long long wL = Mark(p - 1), wR = Mark(p + 1), wU = Mark(p - S), wD = Mark(p + S);
    // Read before G[p] is overwritten, because the shares below refer to the green before
    // smoothing.
    const long long alt = G[p];
    const long long f = std::max(0LL, (wD * G[p + S] + wU * G[p - S] + wR * G[p + 1] + wL * G[p - 1] +
                                       (2048 - wD - wU - wR - wL) * (alt ? alt : 1)) >> 11);
    G[p] = Begrenzt(f, 0xffff);
    const long long o3 = aus[2]->data[o], o1 = aus[0]->data[o];
    const long long t = o3 + alt + o1;
    // With all three planes black there are no shares to keep; the new green stands and the
    // colours stay 0.
    if (t == 0)
        return 0;
    long long s = alt * 16384 / t;
    if (s <= 0)
        s = 1;
    const long long F = f * 16384 / s;
    aus[0]->data[o] = Begrenzt(std::min<long long>(GwMax, o1 * 16384 / t * F / 16384), 0xffff);
    aus[2]->data[o] = Begrenzt(std::min<long long>(GwMax, o3 * 16384 / t * F / 16384), 0xffff);
    return 0;
}

// Records the area and progress at the moment of the call; snprintf cuts a line that is too long
// for the label and still terminates it.
void RGBMoireFilter006::Log(int id, const char* text)
{
    char zeile[CTimeTable::kLabelSize];
    std::snprintf(zeile, sizeof(zeile), "%s : %d %d %d %d", text, zeilen, spalten, rest, position);
    static_cast<void>(timeTable->AddEntry(id, zeile));  // a full log drops entries; never fails
}

// Runs marking, green pixels and marking pixels as passes 0, 1 and 2, each with its own margin and
// divisor. No separate colour estimate follows, since both corrections carry the colours along.
// All three passes report progress, so an abort from the callback leaves here as an exception and
// not as a status.
int RGBMoireFilter006::FilterungRGB(CBereich_Offset* b, const CI2Matrix* e1, const CI2Matrix* e2,
                                    const CI2Matrix* e3, CI2Matrix* a1, CI2Matrix* a2, CI2Matrix* a3)
{
    static_cast<void>(timeTable->Reset());  // cannot fail
    Log(0, "Start Antimoire");
    if (const int status = Vorbereiten(b, e1, e2, e3, a1, a2, a3))
        return status;
    Log(1, "erstellen der Bildcopy");
    durchlauf = 0;
    static_cast<void>(DurchlaufStart());  // cannot fail
    Farbpixel([&](std::size_t i, std::size_t o) {
        // Classing and marking cannot fail.
        static_cast<void>(Klassifizieren(i));
        static_cast<void>(MoireGewichtMarkieren(o));
    }, true);
    Log(2, "Klassifikation");
    static_cast<void>(DurchlaufStart());  // cannot fail
    // The per-pixel corrections cannot fail.
    Gruenpixel([&](std::size_t i, std::size_t o) { static_cast<void>(GruenpixelKorrektur(i, o)); }, true);
    Log(3, "Gruenkorrektur");
    static_cast<void>(DurchlaufStart());  // cannot fail
    Farbpixel([&](std::size_t, std::size_t o) { static_cast<void>(FarbpixelKorrektur(o)); }, true);
    Log(4, "Gruenkorrektur");
    static_cast<void>(FreigabeSpeicher());  // releasing cannot fail
    return 0;
}
