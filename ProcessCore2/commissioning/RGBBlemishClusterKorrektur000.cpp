/*
 * Fills clusters of defective pixels in three colour planes, working inward from intact
 * neighbours. For one cluster at a time the lost pixels are marked in a mask per plane, then
 * repeated passes estimate them along straight lines, first guided by the other two planes, then
 * from the plane's own samples. A mask cell is 1 while open, 2 once filled in the running pass and
 * 0 when its sample may be used; the count after a pass turns 2 into 0. Estimators hand their
 * results over through shared members, so one object can serve one repair at a time.
 */
#include "RGBBlemishClusterKorrektur000.h"

#include "CBlemishPixel2.h"
#include "RGBEbenen.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

namespace {

// Divisor for the colour ratios: a guide sample of 0 counts as 1, which keeps the quotient finite.
float Max1(int v)
{
    return v == 0 ? 1.0f : float(v);
}

// One step serves two grids of different width: {1, -1} is 12 cells on in a mask 13 wide, but 99
// samples on in an image of 100 columns.
struct Schritt {
    int dy;
    int dx;
};

// One-sided: up, up-right, right, down-right, down, down-left, left, up-left.
constexpr Schritt kRichtungen[8] = {{-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}};
// Two-sided: vertical, down-left, horizontal, down-right.
constexpr Schritt kAchsen[4] = {{1, 0}, {1, -1}, {0, 1}, {1, 1}};

} // namespace

int RGBBlemishClusterKorrektur000::Vorbereiten()
{
    randZeilen = 4;
    randSpalten = 4;
    // A one-sided fill needs more than grenze candidates, so a run starts by asking for four.
    grenze = 3;
    clusterAnzahl = 0;
    cluster = nullptr;
    // If the planes cannot be bound, clusterAnzahl stays 0 and the run changes nothing.
    if (!EbenenBinden(*this, liste != nullptr))
        return 0;
    clusterAnzahl = std::clamp(liste->clusterCount, 0, liste->clusters.count);
    cluster = liste->clusters.begin();
    return 0;
}

int RGBBlemishClusterKorrektur000::Korrigieren(CI2Matrix* a, CI2Matrix* b, CI2Matrix* c, CBlemishPixel2* list)
{
    bildA = a;
    bildB = b;
    bildC = c;
    liste = list;
    // Reserving comes before the first sample is changed, so memory that runs out here leaves the
    // image as it was.
    Vorhalten(list);
    // Its destructor runs on return and on a throw alike, so the flag is dropped and the masks are
    // released even when a cluster runs out of memory.
    struct Frei {
        RGBBlemishClusterKorrektur000& k;
        ~Frei()
        {
            k.vorgehalten = false;
            k.MaskenFreigeben();
        }
    } frei{*this};
    vorgehalten = true;
    Vorbereiten();
    // A cluster too near the edge is left as it is; one short of memory throws here.
    for (int i = 0; i < clusterAnzahl; ++i)
        static_cast<void>(ClusterKorrigieren(i));
    return 0;
}

void RGBBlemishClusterKorrektur000::Vorhalten(const CBlemishPixel2* list)
{
    std::size_t n = 0;
    AbgedeckteCluster(list, [&](const Clusterdefekt& k) {
        // A mask has four extra cells on each side: a 5 x 7 cluster needs 13 x 15 = 195. Reserving
        // the largest size once lets the later assign calls reuse that memory.
        n = std::max(n, std::size_t(int64_t(k.height) + 8) * std::size_t(int64_t(k.width) + 8));
    });
    for (auto& m : masken)
        m.reserve(n);
}

void RGBBlemishClusterKorrektur000::MaskenFreigeben()
{
    // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
    for (auto& m : masken)
        std::vector<uint8_t>().swap(m);
}

// Returns 0 when the masks are ready, -1 for a cluster to be left alone, and -2 or -3 when memory
// ran out at the first or at a later plane. List positions are first moved by the offsets into
// image coordinates, and the Bayer parity is taken from those.
int RGBBlemishClusterKorrektur000::MaskenErzeugen(int i)
{
    if (!pB || i < 0 || i >= clusterAnzahl)
        return -1;
    const Clusterdefekt& k = cluster[i];
    const int r = k.row - zeilenOffset;
    const int c = k.column - spaltenOffset;
    const int h = k.height;
    const int w = k.width;
    // Estimates reach three samples beyond the blocks, which reach one
    // beyond the cluster. Widths are compared without overflow.
    if (w < 1 || h < 1 || c < randSpalten || r < randZeilen || int64_t(c) + w > int64_t(columns) - 4 ||
        int64_t(r) + h > int64_t(rows) - 4)
        return -1;
    // A cluster whose mask is shorter than its box would be read beyond it.
    if (k.mask.size() < std::size_t(w) * std::size_t(h))
        return -1;
    clusterZeile = r;
    clusterSpalte = c;
    clusterBreite = w;
    clusterHoehe = h;
    clusterFlaeche = w * h;
    // The margin keeps the estimators inside the mask: for w = 5 the mask is 13 wide, the last
    // block ends at column 9, and three cells further is column 12, the last one.
    maskenBreite = w + 8;
    maskenHoehe = h + 8;
    maskenGroesse = maskenBreite * maskenHoehe;
    for (int p = 0; p < 3; ++p) {
        try {
            masken[p].assign(std::size_t(maskenGroesse), 0);
        } catch (const std::bad_alloc&) {
            MaskenFreigeben();
            return p == 0 ? -2 : -3;
        }
        offen[p] = 0;
    }
    // Bit 1 is the row parity of plane 0 and bit 0 its column parity. With bayerPhase 2, odd rows
    // with even columns belong to plane 0, even rows with odd columns to plane 2, and the rest to
    // plane 1.
    const int zeile = (bayerPhase >> 1) & 1;
    const int spalte = bayerPhase & 1;
    for (int v = 0; v < h; ++v)
        for (int x = 0; x < w; ++x) {
            if (!k.mask[std::size_t(v) * std::size_t(w) + std::size_t(x)])
                continue;
            const bool gz = ((r + v) & 1) == zeile;
            const bool gs = ((c + x) & 1) == spalte;
            const int p = gz && gs ? 0 : (!gz && !gs ? 2 : 1);
            uint8_t* m = masken[p].data();
            const std::size_t q = std::size_t(v + 4) * std::size_t(maskenBreite) + std::size_t(x + 4);
            // Opens a 2 x 2 block: the cell itself and its neighbours to the right, below and
            // diagonally below.
            m[q] = m[q + 1] = m[q + std::size_t(maskenBreite)] = m[q + std::size_t(maskenBreite) + 1] = 1;
            // Blocks of plane 1 can overlap where two of its cells touch diagonally, so this sum
            // may be too high until Zaehlen counts the cells. That costs at most one more round of
            // filling.
            offen[p] += 4;
        }
    offenGesamt = offen[0] + offen[1] + offen[2];
    return 0;
}

// Closes a pass: until this has run, pixels just filled are still barred as sources for others.
int RGBBlemishClusterKorrektur000::Zaehlen()
{
    for (int p = 0; p < 3; ++p)
        offen[p] = MaskeZaehlen(offen[p], masken[p].data());
    offenGesamt = offen[0] + offen[1] + offen[2];
    return offenGesamt;
}

// Returns 1 once the cluster has been worked on, even if some cells stay open, and -1 if it was
// left untouched.
int RGBBlemishClusterKorrektur000::ClusterKorrigieren(int i)
{
    if (const int v = MaskenErzeugen(i); v < 0) {
        // A cluster short of memory must not pass for one that was filled.
        if (v < -1 && vorgehalten)
            throw std::bad_alloc();
        return -1;
    }
    uint8_t* m[3] = {masken[0].data(), masken[1].data(), masken[2].data()};
    uint16_t* x[3] = {pA, pB, pC};
    // Guides of each plane: the two others, in plane order.
    const int guide[3][2] = {{1, 2}, {0, 2}, {0, 1}};

    int b = offenGesamt;
    if (b > 0) {
        // Two-sided estimates go first because they interpolate; the extrapolating one-sided ones
        // run only after a round that closed nothing. When no cell is open any more, both
        // comparisons hold with b = 0 and the loop ends.
        for (;;) {
            for (int p = 0; p < 3; ++p)
                if (offen[p] > 0)
                    GefuehrtZweiseitigFuellen(m[p], m[guide[p][0]], m[guide[p][1]], x[p], x[guide[p][0]],
                                              x[guide[p][1]]);
            Zaehlen();
            if (offenGesamt == b) {
                for (int p = 0; p < 3; ++p)
                    if (offen[p] > 0)
                        GefuehrtEinseitigFuellen(m[p], m[guide[p][0]], m[guide[p][1]], x[p], x[guide[p][0]],
                                                 x[guide[p][1]]);
                Zaehlen();
                if (offenGesamt >= b)
                    break;
            }
            b = offenGesamt;
        }
    }
    // Takes what the guided passes could not reach, such as pixels lost in several planes at once.
    // Progress of either kind leads back to the two-sided estimates, as a new sample may have
    // given a pixel its second neighbour.
    while (offenGesamt > 0) {
        const int vorher = offenGesamt;
        for (int p = 0; p < 3; ++p)
            if (offen[p] > 0)
                ZweiseitigFuellen(m[p], x[p]);
        if (Zaehlen() != vorher)
            continue;
        for (int p = 0; p < 3; ++p)
            if (offen[p] > 0)
                EinseitigFuellen(m[p], x[p]);
        if (Zaehlen() != vorher)
            continue;
        // Nothing moved: accept one-sided fills on fewer candidates, and
        // give the rest up once even a single candidate is not enough.
        if (--grenze < 0)
            break;
    }
    // During a run the capacity is kept for the next cluster, and Korrigieren releases it at the
    // end.
    if (!vorgehalten)
        MaskenFreigeben();
    return 1;
}

// Calls f for the open cells with their index in the mask and in the plane. In a mask 13 wide,
// cell (4, 4) has q = 56; for a cluster at row 10, column 20 of a 100-column image it is pixel
// 1020. Row and column 4 are the first that can be marked.
template <class F>
void RGBBlemishClusterKorrektur000::Ueber(uint8_t* m, F&& f)
{
    for (int y = 4; y <= clusterHoehe + 7 && y < maskenHoehe; ++y)
        for (int xx = 4; xx <= clusterBreite + 7 && xx < maskenBreite; ++xx) {
            const std::size_t q = std::size_t(y) * std::size_t(maskenBreite) + std::size_t(xx);
            if (m[q] != 1)
                continue;
            const std::size_t pixel = std::size_t(clusterZeile + y - 4) * std::size_t(columns) +
                                      std::size_t(clusterSpalte + xx - 4);
            f(q, pixel);
        }
}

// Puts the candidates of both guides into one pool, and a single one is enough. A guide must be
// intact at the pixel itself, because the estimate scales by its sample there.
int RGBBlemishClusterKorrektur000::GefuehrtZweiseitigFuellen(uint8_t* m, const uint8_t* g1, const uint8_t* g2,
                                                             uint16_t* x, const uint16_t* y1, const uint16_t* y2)
{
    Ueber(m, [&](std::size_t q, std::size_t k) {
        kandidatenAnzahl = 0;
        if (g1[q] == 0)
            GefuehrtZweiseitigeKandidaten(m + q, g1 + q, x + k, y1 + k);
        if (g2[q] == 0)
            GefuehrtZweiseitigeKandidaten(m + q, g2 + q, x + k, y2 + k);
        if (kandidatenAnzahl > 0) {
            x[k] = uint16_t(BestenKandidatenWaehlen());
            // The value 2 still blocks the estimators, so results do not depend on the order in
            // which a pass visits the pixels.
            m[q] = 2;
        }
    });
    return 0;
}

int RGBBlemishClusterKorrektur000::GefuehrtEinseitigFuellen(uint8_t* m, const uint8_t* g1, const uint8_t* g2,
                                                            uint16_t* x, const uint16_t* y1, const uint16_t* y2)
{
    Ueber(m, [&](std::size_t q, std::size_t k) {
        kandidatenAnzahl = 0;
        if (g1[q] == 0)
            GefuehrtEinseitigeKandidaten(m + q, g1 + q, x + k, y1 + k);
        if (g2[q] == 0)
            GefuehrtEinseitigeKandidaten(m + q, g2 + q, x + k, y2 + k);
        // Extrapolation is trusted less than interpolation, so several directions must be usable
        // before a value is accepted.
        if (kandidatenAnzahl > grenze) {
            x[k] = uint16_t(BestenKandidatenWaehlen());
            m[q] = 2;
        }
    });
    return 0;
}

int RGBBlemishClusterKorrektur000::EinseitigFuellen(uint8_t* m, uint16_t* x)
{
    Ueber(m, [&](std::size_t q, std::size_t k) {
        kandidatenAnzahl = 0;
        EinseitigeKandidaten(m + q, x + k);
        if (kandidatenAnzahl > grenze) {
            x[k] = uint16_t(BestenKandidatenWaehlen());
            m[q] = 2;
        }
    });
    return 0;
}

int RGBBlemishClusterKorrektur000::ZweiseitigFuellen(uint8_t* m, uint16_t* x)
{
    Ueber(m, [&](std::size_t q, std::size_t k) {
        kandidatenAnzahl = 0;
        ZweiseitigeKandidaten(m + q, x + k);
        if (kandidatenAnzahl > 0) {
            x[k] = uint16_t(BestenKandidatenWaehlen());
            m[q] = 2;
        }
    });
    return 0;
}

// Stores the estimate left in aktuelleKosten and aktuellerWert, so it must directly follow an
// estimator that returned 0. Once kMaxKandidaten are held, further ones are dropped.
void RGBBlemishClusterKorrektur000::Kandidat()
{
    if (kandidatenAnzahl >= kMaxKandidaten)
        return;
    kandidatenKosten[kandidatenAnzahl] = aktuelleKosten;
    kandidatenWerte[kandidatenAnzahl] = aktuellerWert;
    ++kandidatenAnzahl;
}

int RGBBlemishClusterKorrektur000::GefuehrtEinseitigeKandidaten(const uint8_t* m, const uint8_t* g,
                                                                const uint16_t* x, const uint16_t* y)
{
    for (const Schritt& s : kRichtungen)
        if (GefuehrtEinseitigSchaetzen(m, g, std::ptrdiff_t(s.dy) * maskenBreite + s.dx, x, y,
                                       std::ptrdiff_t(s.dy) * columns + s.dx) == 0)
            Kandidat();
    return kandidatenAnzahl;
}

// Four axes cover the eight neighbours, since the estimator reads on both sides of the pixel.
int RGBBlemishClusterKorrektur000::GefuehrtZweiseitigeKandidaten(const uint8_t* m, const uint8_t* g,
                                                                 const uint16_t* x, const uint16_t* y)
{
    for (const Schritt& s : kAchsen)
        if (GefuehrtZweiseitigSchaetzen(m, g, std::ptrdiff_t(s.dy) * maskenBreite + s.dx, x, y,
                                        std::ptrdiff_t(s.dy) * columns + s.dx) == 0)
            Kandidat();
    return kandidatenAnzahl;
}

int RGBBlemishClusterKorrektur000::EinseitigeKandidaten(const uint8_t* m, const uint16_t* x)
{
    for (const Schritt& s : kRichtungen)
        if (EinseitigSchaetzen(m, std::ptrdiff_t(s.dy) * maskenBreite + s.dx, x,
                               std::ptrdiff_t(s.dy) * columns + s.dx) == 0)
            Kandidat();
    return kandidatenAnzahl;
}

int RGBBlemishClusterKorrektur000::ZweiseitigeKandidaten(const uint8_t* m, const uint16_t* x)
{
    for (const Schritt& s : kAchsen)
        if (ZweiseitigSchaetzen(m, std::ptrdiff_t(s.dy) * maskenBreite + s.dx, x,
                                std::ptrdiff_t(s.dy) * columns + s.dx) == 0)
            Kandidat();
    return kandidatenAnzahl;
}

// Counts the cells still open and releases those just filled: of 12 open cells with 5 filled, 7
// remain. A plane with alt = 0 was skipped by the fills, so it holds no 2 to clear.
int RGBBlemishClusterKorrektur000::MaskeZaehlen(int alt, uint8_t* m)
{
    if (alt == 0)
        return 0;
    int n = 0;
    for (int y = 4; y <= clusterHoehe + 7 && y < maskenHoehe; ++y)
        for (int xx = 4; xx <= clusterBreite + 7 && xx < maskenBreite; ++xx) {
            uint8_t& z = m[std::size_t(y) * std::size_t(maskenBreite) + std::size_t(xx)];
            if (z == 2)
                z = 0;
            else if (z == 1)
                ++n;
        }
    return n;
}

// Extends the ratio of plane to guide in a straight line and scales it by the guide's sample.
// Ratios 100/50 = 2 and 90/60 = 1.5 lead to 2.5, and with y[0] = 40 to 100; the cost is the bend,
// |100 + 90 - 200| = 10. A return of 1 means that a needed sample is lost.
int RGBBlemishClusterKorrektur000::GefuehrtEinseitigSchaetzen(const uint8_t* m, const uint8_t* g, std::ptrdiff_t s,
                                                              const uint16_t* x, const uint16_t* y,
                                                              std::ptrdiff_t d)
{
    if (m[s] || m[2 * s] || g[s] || g[2 * s])
        return 1;
    const float v = (2.0f * float(x[d]) / Max1(y[d]) - float(x[2 * d]) / Max1(y[2 * d])) * float(y[0]);
    aktuellerWert = Begrenzen(v);
    aktuelleKosten = std::abs(aktuellerWert + x[2 * d] - 2 * x[d]);
    return 0;
}

// Averages the ratios on both sides: 100/50 and 90/60 give 1.75, and with y[0] = 40 the value 70.
// The cost adds the distance from the plain mean and the step across the pixel: |190 - 140| + 10 =
// 60.
int RGBBlemishClusterKorrektur000::GefuehrtZweiseitigSchaetzen(const uint8_t* m, const uint8_t* g, std::ptrdiff_t s,
                                                               const uint16_t* x, const uint16_t* y,
                                                               std::ptrdiff_t d)
{
    if (m[-s] || m[s] || g[-s] || g[s])
        return 1;
    const float v = (float(x[d]) / Max1(y[d]) + float(x[-d]) / Max1(y[-d])) * float(y[0]) * 0.5f;
    aktuellerWert = Begrenzen(v);
    aktuelleKosten = std::abs(x[d] + x[-d] - 2 * aktuellerWert) + std::abs(x[d] - x[-d]);
    return 0;
}

// Continues the line through the two nearest samples; the third one only rates it. Samples 100, 90
// and 85 give 110 at a cost of |100 + 85 - 180| + 10 = 15.
int RGBBlemishClusterKorrektur000::EinseitigSchaetzen(const uint8_t* m, std::ptrdiff_t s, const uint16_t* x,
                                                      std::ptrdiff_t d)
{
    if (m[s] || m[2 * s] || m[3 * s])
        return 1;
    aktuellerWert = Begrenzen(2 * x[d] - x[2 * d]);
    aktuelleKosten = std::abs(x[d] + x[3 * d] - 2 * x[2 * d]) + std::abs(x[2 * d] - x[d]);
    return 0;
}

int RGBBlemishClusterKorrektur000::ZweiseitigSchaetzen(const uint8_t* m, std::ptrdiff_t s, const uint16_t* x,
                                                       std::ptrdiff_t d)
{
    if (m[-s] || m[s])
        return 1;
    // Samples are non-negative, so the halving rounds down.
    aktuellerWert = Begrenzen((x[d] + x[-d]) / 2);
    // For 101 and 100 the value is 100 and the cost |201 - 200| + 1 = 2, so flat surroundings win
    // over an edge.
    aktuelleKosten = std::abs(x[d] + x[-d] - 2 * aktuellerWert) + std::abs(x[d] - x[-d]);
    return 0;
}

// Needs at least one candidate. The strict comparison keeps the earlier one on a tie, which
// favours the first guide and the first directions of the tables.
int RGBBlemishClusterKorrektur000::BestenKandidatenWaehlen()
{
    int best = 0;
    for (int k = 1; k < kandidatenAnzahl; ++k)
        if (kandidatenKosten[k] < kandidatenKosten[best])
            best = k;
    aktuelleKosten = kandidatenKosten[best];
    aktuellerWert = kandidatenWerte[best];
    return aktuellerWert;
}

// The offsets are subtracted from the list's positions when a cluster's masks are built, so they
// have to be set before Korrigieren.
int RGBBlemishClusterKorrektur000::SetOffset(int rowOffset, int columnOffset)
{
    zeilenOffset = rowOffset;
    spaltenOffset = columnOffset;
    return 1;
}

// Writes row, then column, and needs room for two values; a null pointer is skipped and still
// answered with 1.
int RGBBlemishClusterKorrektur000::GetOffset(int* offsets)
{
    if (offsets) {
        offsets[0] = zeilenOffset;
        offsets[1] = spaltenOffset;
    }
    return 1;
}
