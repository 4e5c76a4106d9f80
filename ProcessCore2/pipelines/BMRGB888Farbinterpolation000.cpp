#include "BMRGB888Farbinterpolation000.h"

#include "Algorithmenbeschreibung.h"
#include "BandRunner.h"
#include "Spuren017.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include <omp.h>

// ---------------------------------------------------------------- geometry

int BMRGB888Farbinterpolation000::GeometrieInit()
{
    if (!bereich || !bayer || !ausgabe || !lut || !bayer->data || !ausgabe->data || obereKlemme < 0)
        return 1;
    const CBereich_Offset& b = *bereich;
    zeilen = bayer->rows;
    spalten = bayer->columns;
    const int h = b.bottom - b.top + 1, w = b.right - b.left + 1;
    // The frame fill needs two special positions at each end of its lines
    // and the cell loop at least one cell: below 12 there is no such area.
    if (b.top < 0 || b.left < 0 || b.bottom >= zeilen || b.right >= spalten || h < 12 || w < 12)
        return 1;
    if (ausgabe->rows < h || ausgabe->columns < w)
        return 1;
    ausZeilen = h;
    ausSpalten = w;
    ausZeilenBytes = 3 * ausgabe->columns;

    const int phase = b.phase;
    ersteZeile = b.top + (((b.top ^ (phase >> 1)) & 1));
    ersteSpalte = b.left + (((b.left ^ phase) & 1));
    hoehe = (b.bottom - ersteZeile + 1) & ~1;
    breite = (b.right - ersteSpalte + 1) & ~1;
    ausZeile = ersteZeile - b.top;
    ausByte = 3 * (ersteSpalte - b.left);
    ausHoehe = hoehe;
    ausBreiteBytes = 3 * breite;
    return 0;
}

int BMRGB888Farbinterpolation000::NaechsterDurchlaufZeiger()
{
    const int m = schrittRand[1];
    ersteZeile += m;
    ersteSpalte += m;
    ausZeile += m;
    ausByte += 3 * m;
    hoehe -= 2 * m;
    breite -= 2 * m;
    ausHoehe -= 2 * m;
    ausBreiteBytes -= 6 * m;
    return 0;
}

int BMRGB888Farbinterpolation000::NaechsterDurchlauf()
{
    static_cast<void>(NaechsterDurchlaufZeiger());  // only moves the pointers
    return 1;
}

int BMRGB888Farbinterpolation000::BereichVerkleinernUndSpiegeln(int oben, int links, int unten, int rechts)
{
    ausZeile += oben;
    ausByte += 3 * links;
    ausHoehe -= oben + unten;
    ausBreiteBytes -= 3 * (links + rechts);
    return RandSpiegelung(ausgabe);
}

int BMRGB888Farbinterpolation000::RandSpiegelung(C3I1Matrix* aus)
{
    if (!aus || !aus->data || ausHoehe <= 0 || ausBreiteBytes <= 0 || ausZeile < 0 || ausByte < 0 ||
        ausZeile + ausHoehe > ausZeilen || ausByte + ausBreiteBytes > 3 * ausSpalten)
        return 1;
    const std::size_t stride = std::size_t(3) * aus->columns;
    auto row = [&](int y) { return aus->data + std::size_t(y) * stride; };
    // Rows beyond the area's own count repeat its far row rather than read
    // outside it.
    for (int i = 1; i <= ausZeile; ++i)
        std::memcpy(row(ausZeile - i) + ausByte, row(ausZeile + std::min(i - 1, ausHoehe - 1)) + ausByte,
                    std::size_t(ausBreiteBytes));
    const int unten = ausZeile + ausHoehe;
    for (int j = 0; unten + j < ausZeilen; ++j)
        std::memcpy(row(unten + j) + ausByte, row(unten - 1 - std::min(j, ausHoehe - 1)) + ausByte,
                    std::size_t(ausBreiteBytes));
    const int erste = ausByte / 3, pixel = ausBreiteBytes / 3;
    for (int y = 0; y < ausZeilen; ++y) {
        uint8_t* r = row(y);
        for (int i = 1; i <= erste; ++i)
            std::memcpy(r + 3 * (erste - i), r + 3 * (erste + std::min(i - 1, pixel - 1)), 3);
        std::memset(r + ausByte + ausBreiteBytes, 0, std::size_t(3 * ausSpalten - ausByte - ausBreiteBytes));
    }
    return 1;
}

// ---------------------------------------------------------------- frame fill

int BMRGB888Farbinterpolation000::RandAuffuellen(int oben, int links, int unten, int rechts)
{
    fuellBreiten[0] = oben;
    fuellBreiten[1] = links;
    fuellBreiten[2] = unten;
    fuellBreiten[3] = rechts;
    // Both fills answer 1: they only copy within the output.
    if (randGlaettung <= 0)
        static_cast<void>(RandAuffuellenKopie());
    else
        static_cast<void>(RandAuffuellenGeglaettet());
    return 1;
}

int BMRGB888Farbinterpolation000::RandAuffuellenKopie()
{
    Fuellen(false);
    return 1;
}

int BMRGB888Farbinterpolation000::RandAuffuellenGeglaettet()
{
    Fuellen(true);
    return 1;
}

void BMRGB888Farbinterpolation000::Fuellen(bool glatt)
{
    // Without a pass before it the fill has nothing that can fail.
    static_cast<void>(FuellenNach(glatt, nullptr, nullptr));
}

int BMRGB888Farbinterpolation000::FuellenNach(bool glatt, const BandRunner* vorher,
                                              const BandRunner::Body* vorherKoerper)
{
    const int a = fuellBreiten[0], b = fuellBreiten[1], c = fuellBreiten[2], d = fuellBreiten[3];
    const int H = ausZeilen, W = ausSpalten;
    // Sources two lines inward must lie inside the output on every side.
    if (!ausgabe || !bayer || a < 0 || b < 0 || c < 0 || d < 0 || a + c > H - 2 || b + d > W - 2)
        return vorher ? vorher->Run(*vorherKoerper) : 0;
    // In locals: the byte stores may alias anything, and members read
    // through 'this' would be loaded again after each of them.
    uint8_t* const ausDaten = ausgabe->data;
    const std::ptrdiff_t zeilenBytes = ausZeilenBytes;
    const std::ptrdiff_t mosaikSpalten = spalten;
    const uint16_t* const daten = bayer->data + std::ptrdiff_t(bereich->top) * mosaikSpalten + bereich->left;

    // One line: output row `fest` (zeile) or column `fest`, whose positions
    // run p0 .. p1 - 1, made at q0 .. q1 - 1; sources on the line 2 x
    // `innen` further in. Rows and columns are separate instances, and the
    // two positions at each end of the line, which look one way only and
    // copy without blending, have loops of their own.
    auto linie = [&]<bool zeile>(int fest, int innen, int p0, int p1, int q0, int q1) {
        // Steps along the line and across it, in the output and the mosaic.
        constexpr bool z = zeile;
        const std::ptrdiff_t aLang = z ? 3 : zeilenBytes, aQuer = z ? zeilenBytes : 3;
        const std::ptrdiff_t mLang = z ? 1 : mosaikSpalten, mQuer = z ? mosaikSpalten : 1;
        const int quelle = fest + 2 * innen;
        uint8_t* const ziel = ausDaten + fest * aQuer;
        const uint8_t* const von = ausDaten + quelle * aQuer;
        const uint8_t* const nah = ausDaten + (fest + innen) * aQuer;
        const uint16_t* const eigenZeile = daten + fest * mQuer;
        const uint16_t* const quellZeile = daten + quelle * mQuer;
        auto m = [&](const uint16_t* l, int q) { return int(l[q * mLang]); };
        auto rand = [&](int q) {
            const bool anfang = q - p0 < 2, ende = p1 - q <= 2;
            const int eigen = m(eigenZeile, q);
            const int gerade = std::abs(eigen - m(quellZeile, q));
            int wahl = q;
            if (anfang && ende) {
                wahl = q;
            } else if (anfang) {
                if (std::abs(eigen - m(quellZeile, q + 2)) < gerade)
                    wahl = q + 2;
            } else if (!(gerade < std::abs(eigen - m(quellZeile, q - 2)))) {
                wahl = q - 2;
            }
            std::memcpy(ziel + q * aLang, von + wahl * aLang, 3);
        };
        const int innenAb = std::max(q0, p0 + 2), innenBis = std::min(q1, p1 - 2);
        for (int q = q0; q < std::min(q1, innenAb); ++q)
            rand(q);
        for (int q = innenAb; q < innenBis; ++q) {
            const int eigen = m(eigenZeile, q);
            const int gerade = std::abs(eigen - m(quellZeile, q));
            const int plus = std::abs(eigen - m(quellZeile, q + 2)), minus = std::abs(eigen - m(quellZeile, q - 2));
            const int wahl = (plus < gerade && plus < minus) ? q + 2 : (gerade < minus ? q : q - 2);
            const uint8_t* src = von + wahl * aLang;
            uint8_t* dst = ziel + q * aLang;
            if (!glatt) {
                std::memcpy(dst, src, 3);
            } else {
                const uint8_t* in = nah + q * aLang;
                for (int k = 0; k < 3; ++k)
                    dst[k] = uint8_t((in[k - aLang] + 2 * in[k] + in[k + aLang] + 4 * src[k]) >> 3);
            }
        }
        for (int q = std::max(innenAb, innenBis); q < q1; ++q)
            rand(q);
    };

    // A side of the frame: n lines, the first next to the area, each further
    // one a step outward (innen: the step from a line towards the area).
    struct Seite {
        int innerste, innen, n;
    };
    const Seite oben{a - 1, +1, a}, unten{H - c, -1, c}, links{b - 1, +1, b}, rechts{W - d, -1, d};
    auto zeilen = [&](const Seite& s) {
        for (int j = 0; j < s.n; ++j)
            linie.template operator()<true>(s.innerste - j * s.innen, s.innen, b, W - d, b, W - d);
    };
    auto spalte = [&](const Seite& s, int j, int q0, int q1) {
        linie.template operator()<false>(s.innerste - j * s.innen, s.innen, 0, H, q0, q1);
    };

    // The rows' lines come first: the columns' lines run through the corners
    // and read what they left there. Line j of a column at row q reads only
    // line j - 1 at rows q - 1 .. q + 1 and line j - 2 (or the area) at
    // q - 2 .. q + 2. A stretch of rows can therefore make line j everywhere
    // but j rows from each end it shares with another stretch, from what it
    // made itself; those few rows follow, line by line, once all stretches
    // are done. Every position then reads what it reads when the lines are
    // made one after another, whatever the split. The first stretch makes the
    // top rows' lines before its columns, the last one the bottom rows':
    // no other stretch reads them.
    const int n = std::max(b, d);
    const int stueck = std::max({32, 4 * n, std::max(a, c) + 3});
    int stuecke = omp_in_parallel() == 0 && omp_get_max_threads() > 1 ? std::min(16, H / stueck) : 1;
    int hoehe = H;
    for (; stuecke > 1; --stuecke) {
        hoehe = (H + stuecke - 1) / stuecke;
        const int letzte = H - (stuecke - 1) * hoehe;
        if (letzte >= std::max(2 * n, c + 3))
            break;
    }
    if (stuecke <= 1)
        hoehe = H;
    const BandRunner stretches{H, hoehe, 0};
    const auto fill = [&](int first, int end) {
        if (first == 0)
            zeilen(oben);
        if (end == H)
            zeilen(unten);
        for (const Seite& s : {links, rechts})
            for (int j = 0; j < s.n; ++j)
                spalte(s, j, first == 0 ? 0 : first + j, end == H ? H : end - j);
        return 0;
    };
    // The fill's body cannot fail, and the runner takes no memory for so
    // few stretches: only the pass before it can answer a code, and then
    // nothing of the fill runs.
    const int r = vorher ? BandRunner::RunInOneTeam(*vorher, *vorherKoerper, stretches, fill) : stretches.Run(fill);
    if (r != 0)
        return r;
    for (int t = hoehe; t < H; t += hoehe)
        for (const Seite& s : {links, rechts})
            for (int j = 1; j < s.n; ++j)
                spalte(s, j, t - j, std::min(t + j, H));
    return 0;
}

int BMRGB888Farbinterpolation000::Algorithmenbeschreibung(int bufferSize, int* length, char* buffer)
{
    return BasisklassenBeschreibung("Farbinterpolation", "BMRGB888Farbinterpolation000", true, bufferSize, length,
                                    buffer);
}

// ---------------------------------------------------------------- 017 family

int BMRGB888Farbinterpolation017::Farbinterpolation(const CBereich_Offset* b, const CI2Matrix* m, C3I1Matrix* o,
                                                    const uint16_t* l)
{
    bereich = b;
    bayer = m;
    ausgabe = o;
    lut = l;
    const int r = GeometrieInit();
    if (r != 0)
        return r;
    static_cast<void>(NaechsterDurchlaufZeiger());  // only moves the pointers
    if (randFuellen)
        for (int& f : fuellBreiten)
            f = 4;
    return Zellen(randFuellen != 0);
}

int BMRGB888Farbinterpolation017::Zellen(bool fuellen)
{
    // The frame fill reads the cells around the frame: it runs after the
    // cells' last pass, in the same team, so that a frame wakes the workers
    // no more often than it has passes that must wait for each other.
    const auto zuletzt = [&](const BandRunner& runner, const BandRunner::Body& body) {
        return fuellen ? FuellenNach(randGlaettung > 0, &runner, &body) : runner.Run(body);
    };
    const int paare = hoehe / 2;
    if (paare <= 0 || breite <= 0) {
        if (fuellen)
            Fuellen(randGlaettung > 0);
        return 0;
    }
    // Each band makes the greens of the pair above it once more, which
    // changes no byte; where the bands cannot go side by side (inside a
    // worker set's parallel region, or on one thread) one band saves that.
    const bool nebeneinander = omp_in_parallel() == 0 && omp_get_max_threads() > 1;
    const BandRunner runner{paare, nebeneinander ? BandRunner::HeightFor(paare, 64, 4) : paare, 0};
    // Chosen before the bands start, so that every band runs the same loops.
    spuren = SpurenKerneFuerKlemmen(untereKlemme, obereKlemme);
    if (spuren) {
        try {
            lut8.resize(std::size_t(obereKlemme) + 1);
        } catch (const std::bad_alloc&) {
            return 2;
        }
        // Through locals: a byte store may alias the vector's own pointer,
        // which would be loaded again for every entry and keep the loop out
        // of vector lanes.
        uint8_t* const ziel = lut8.data();
        const uint16_t* const quelle = lut;
        const std::size_t n = lut8.size();
        for (std::size_t i = 0; i < n; ++i)
            ziel[i] = uint8_t(quelle[i]);
    }
    if (FarbenLiestAusgabe()) {
        // The second step reads output bytes of the pairs below and above,
        // which another band's first step writes: all first steps first.
        int r = runner.Run([&](int p0, int p1) {
            for (int p = p0; p < p1; ++p)
                Eigene(ersteZeile + 2 * p, nullptr, true);
            return 0;
        });
        if (r == 0)
            r = zuletzt(runner, [&](int p0, int p1) {
                for (int p = p0; p < p1; ++p)
                    Farben(ersteZeile + 2 * p, nullptr);
                return 0;
            });
        return r;
    }
    const bool mitGruen = BrauchtGruen();
    return zuletzt(runner, [&](int p0, int p1) {
        // A band's ring of greens, kept by its thread: 4 rows of the mosaic's
        // width, made anew per band and never per cell.
        thread_local std::vector<uint16_t> ring;
        uint16_t* gruen = nullptr;
        if (mitGruen) {
            try {
                ring.assign(std::size_t(4) * std::size_t(spalten), 0);
            } catch (const std::bad_alloc&) {
                return 2;
            }
            gruen = ring.data();
            // The first pair of the area reads greens of the two rows above
            // and of the two columns left of it, which no cell makes: zero,
            // as the ring starts. What they give lands only in the frame the
            // fill rewrites. A later band's first pair reads the greens of
            // the pair above, made here once more without its output.
            if (p0 > 0)
                Eigene(ersteZeile + 2 * (p0 - 1), gruen, false);
        }
        for (int p = p0; p < p1; ++p) {
            Eigene(ersteZeile + 2 * p, gruen, true);
            Farben(ersteZeile + 2 * p, gruen);
        }
        return 0;
    });
}

// What the cell steps read, held in locals: their byte stores may alias
// anything, and members read through 'this' would be loaded again after
// each of them.
struct BMRGB888Farbinterpolation017::Zugriff {
    const uint16_t* daten;
    std::size_t spalten;
    const uint16_t* lut;
    int unten, oben;
    uint8_t* aus;
    std::size_t ausZeilenBytes;
    int oben0, links0; // the region's corner: output row and column 0

    [[nodiscard]] int S(int y, int x) const { return daten[std::size_t(y) * spalten + std::size_t(x)]; }
    uint8_t L(int v) const { return uint8_t(lut[v < 0 ? 0 : v > oben ? oben : v]); }
    [[nodiscard]] int C(int v) const { return v < unten ? unten : (v < oben ? v : oben); }
    uint8_t* Aus(int y, int x) const
    {
        return aus + std::size_t(y - oben0) * ausZeilenBytes + 3 * std::size_t(x - links0);
    }
};

BMRGB888Farbinterpolation017::Zugriff BMRGB888Farbinterpolation017::Zugriffe() const
{
    return {bayer->data, std::size_t(spalten), lut, untereKlemme, obereKlemme, ausgabe->data,
            std::size_t(ausZeilenBytes), bereich->top, bereich->left};
}

SpurenZeile BMRGB888Farbinterpolation017::Zeile(int y, uint16_t* gruen) const
{
    return {bayer->data, std::size_t(spalten), lut8.data(), untereKlemme, obereKlemme, ausgabe->data,
            std::size_t(ausZeilenBytes), bereich->top, bereich->left, gruen, y, ersteSpalte, ersteSpalte + breite};
}

// A cell's top-left sample (y, x) is red, (y, x + 1) and (y + 1, x) green,
// (y + 1, x + 1) blue. The same arithmetic serves the blue site with the
// roles of the samples mirrored.
template <BMRGB888Farbinterpolation017::Art A>
void BMRGB888Farbinterpolation017::EigeneT(int y, uint16_t* gruen, bool ausgeben)
{
    constexpr bool glatt = A == Art::k022 || A == Art::k023;
    const Zugriff z = Zugriffe();
    auto S = [&z](int yy, int xx) { return z.S(yy, xx); };
    auto L = [&z](int v) { return z.L(v); };
    const int x1 = ersteSpalte + breite;
    uint16_t* g0Zeile = gruen ? gruen + std::size_t(y & 3) * std::size_t(spalten) : nullptr;
    uint16_t* g1Zeile = gruen ? gruen + std::size_t((y + 1) & 3) * std::size_t(spalten) : nullptr;
    auto richtung = [&](int yy, int xx) {
        // Green difference across the site; ties take the vertical pair.
        const int gh = S(yy, xx - 1) + S(yy, xx + 1), gv = S(yy - 1, xx) + S(yy + 1, xx);
        return std::abs(S(yy, xx - 1) - S(yy, xx + 1)) < std::abs(S(yy - 1, xx) - S(yy + 1, xx)) ? gh >> 1
                                                                                                 : gv >> 1;
    };
    auto kruemmung = [&](int yy, int xx) {
        const int h = 2 * S(yy, xx) - S(yy, xx + 2) - S(yy, xx - 2);
        const int v = 2 * S(yy, xx) - S(yy + 2, xx) - S(yy - 2, xx);
        const int g = std::abs(h) < std::abs(v) ? (h >> 2) + ((S(yy, xx - 1) + S(yy, xx + 1)) >> 1)
                                                : (v >> 2) + ((S(yy - 1, xx) + S(yy + 1, xx)) >> 1);
        return z.C(g);
    };
    auto vier = [&](int yy, int xx) { return (S(yy, xx - 1) + S(yy, xx + 1) + S(yy - 1, xx) + S(yy + 1, xx)) >> 2; };
    int x0 = ersteSpalte;
    if constexpr (A == Art::k017) {
        if (spuren && gruen)
            x0 = spuren->eigene017(Zeile(y, gruen), ausgeben);
    }
    for (int x = x0; x < x1; x += 2) {
        int g0, g1;
        if constexpr (A == Art::k017) {
            g0 = kruemmung(y, x);
            g1 = kruemmung(y + 1, x + 1);
        } else if constexpr (A == Art::k018 || A == Art::k019) {
            g0 = richtung(y, x);
            g1 = richtung(y + 1, x + 1);
        } else if constexpr (A == Art::k020) {
            // One decision per cell, taken at the red site.
            if (std::abs(S(y, x - 1) - S(y, x + 1)) < std::abs(S(y - 1, x) - S(y + 1, x))) {
                g0 = (S(y, x - 1) + S(y, x + 1)) >> 1;
                g1 = (S(y + 1, x) + S(y + 1, x + 2)) >> 1;
            } else {
                g0 = (S(y - 1, x) + S(y + 1, x)) >> 1;
                g1 = (S(y, x + 1) + S(y + 2, x + 1)) >> 1;
            }
        } else {
            g0 = vier(y, x);
            g1 = vier(y + 1, x + 1);
        }
        if (gruen) {
            g0Zeile[x] = uint16_t(g0);
            g1Zeile[x + 1] = uint16_t(g1);
        }
        if (!ausgeben)
            continue;
        int gr01, gr10;
        if constexpr (glatt) {
            gr01 = (4 * S(y, x + 1) + S(y - 1, x) + S(y - 1, x + 2) + S(y + 1, x) + S(y + 1, x + 2)) >> 3;
            gr10 = (4 * S(y + 1, x) + S(y, x - 1) + S(y, x + 1) + S(y + 2, x - 1) + S(y + 2, x + 1)) >> 3;
        } else {
            gr01 = S(y, x + 1);
            gr10 = S(y + 1, x);
        }
        const uint8_t rot = L(S(y, x)), blau = L(S(y + 1, x + 1)), gruen00 = L(g0), gruen11 = L(g1),
                      gruen01 = L(gr01), gruen10 = L(gr10);
        uint8_t* o00 = z.Aus(y, x);
        uint8_t* o10 = z.Aus(y + 1, x);
        o00[0] = rot;
        o00[1] = gruen00;
        o00[4] = gruen01;
        o10[1] = gruen10;
        o10[4] = gruen11;
        o10[5] = blau;
    }
}

template <BMRGB888Farbinterpolation017::Art A>
void BMRGB888Farbinterpolation017::FarbenT(int y, const uint16_t* gruen)
{
    const Zugriff z = Zugriffe();
    auto S = [&z](int yy, int xx) { return z.S(yy, xx); };
    auto L = [&z](int v) { return z.L(v); };
    auto C = [&z](int v) { return z.C(v); };
    const int x1 = ersteSpalte + breite;
    const std::size_t gSpalten = std::size_t(spalten);
    auto gp = [&](int yy, int xx) { return int(gruen[std::size_t(yy & 3) * gSpalten + std::size_t(xx)]); };
    const uint8_t* const klemme = klemmtabelle;
    auto klemme8 = [&](int v) -> uint8_t {
        if constexpr (A == Art::k023f)
            return klemme[v + 512];
        else
            return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
    };
    int x0 = ersteSpalte;
    if constexpr (A == Art::k017) {
        if (spuren)
            x0 = spuren->farben017(Zeile(y, const_cast<uint16_t*>(gruen)));
    }
    for (int x = x0; x < x1; x += 2) {
        // Red at (y, x - 1), (y - 1, x), (y - 1, x - 1); blue at (y, x + 1),
        // (y + 1, x), (y, x).
        uint8_t r0, r1, r2, b0, b1, b2;
        if constexpr (A == Art::k017 || A == Art::k018) {
            auto dR = [&](int yy, int xx) { return S(yy, xx) - gp(yy, xx); };
            const int r00 = dR(y, x), r0m = dR(y, x - 2), rm0 = dR(y - 2, x), rmm = dR(y - 2, x - 2);
            const int bpp = dR(y + 1, x + 1), bpm = dR(y + 1, x - 1), bmp = dR(y - 1, x + 1), bmm = dR(y - 1, x - 1);
            r0 = L(C(S(y, x - 1) + ((r00 + r0m) >> 1)));
            r1 = L(C(S(y - 1, x) + ((r00 + rm0) >> 1)));
            r2 = L(C(gp(y - 1, x - 1) + ((r00 + r0m + rm0 + rmm) >> 2)));
            b0 = L(C(S(y, x + 1) + ((bpp + bmp) >> 1)));
            b1 = L(C(S(y + 1, x) + ((bpp + bpm) >> 1)));
            b2 = L(C(gp(y, x) + ((bpp + bpm + bmp + bmm) >> 2)));
        } else if constexpr (A == Art::k023 || A == Art::k023f) {
            auto g8 = [&](int yy, int xx) { return int(z.Aus(yy, xx)[1]); };
            auto dR = [&](int yy, int xx) { return int(z.Aus(yy, xx)[0]) - g8(yy, xx); };
            auto dB = [&](int yy, int xx) { return int(z.Aus(yy, xx)[2]) - g8(yy, xx); };
            const int r00 = dR(y, x), r0m = dR(y, x - 2), rm0 = dR(y - 2, x), rmm = dR(y - 2, x - 2);
            const int bpp = dB(y + 1, x + 1), bpm = dB(y + 1, x - 1), bmp = dB(y - 1, x + 1), bmm = dB(y - 1, x - 1);
            r0 = klemme8(g8(y, x - 1) + ((r00 + r0m) >> 1));
            r1 = klemme8(g8(y - 1, x) + ((r00 + rm0) >> 1));
            r2 = klemme8(g8(y - 1, x - 1) + ((r00 + r0m + rm0 + rmm) >> 2));
            b1 = klemme8(g8(y + 1, x) + ((bpp + bpm) >> 1));
            b0 = klemme8(g8(y, x + 1) + ((bpp + bmp) >> 1));
            b2 = klemme8(g8(y, x) + ((bpp + bpm + bmp + bmm) >> 2));
        } else {
            r0 = L((S(y, x) + S(y, x - 2)) >> 1);
            r1 = L((S(y, x) + S(y - 2, x)) >> 1);
            b0 = L((S(y + 1, x + 1) + S(y - 1, x + 1)) >> 1);
            b1 = L((S(y + 1, x + 1) + S(y + 1, x - 1)) >> 1);
            if constexpr (A == Art::k019) {
                r2 = L((S(y, x) + S(y, x - 2) + S(y - 2, x) + S(y - 2, x - 2)) >> 2);
                b2 = L((S(y + 1, x + 1) + S(y + 1, x - 1) + S(y - 1, x + 1) + S(y - 1, x - 1)) >> 2);
            } else {
                r2 = L((S(y, x) + S(y - 2, x - 2)) >> 1);
                b2 = L((S(y + 1, x + 1) + S(y - 1, x - 1)) >> 1);
            }
        }
        uint8_t* oben = z.Aus(y - 1, x - 1);
        uint8_t* mitte = z.Aus(y, x - 1);
        uint8_t* unten = z.Aus(y + 1, x);
        oben[0] = r2;
        oben[3] = r1;
        mitte[0] = r0;
        mitte[5] = b2;
        mitte[8] = b0;
        unten[2] = b1;
    }
}

template void BMRGB888Farbinterpolation017::EigeneT<BMRGB888Farbinterpolation017::Art::k017>(int, uint16_t*, bool);
template void BMRGB888Farbinterpolation017::EigeneT<BMRGB888Farbinterpolation017::Art::k018>(int, uint16_t*, bool);
template void BMRGB888Farbinterpolation017::EigeneT<BMRGB888Farbinterpolation017::Art::k019>(int, uint16_t*, bool);
template void BMRGB888Farbinterpolation017::EigeneT<BMRGB888Farbinterpolation017::Art::k020>(int, uint16_t*, bool);
template void BMRGB888Farbinterpolation017::EigeneT<BMRGB888Farbinterpolation017::Art::k021>(int, uint16_t*, bool);
template void BMRGB888Farbinterpolation017::EigeneT<BMRGB888Farbinterpolation017::Art::k022>(int, uint16_t*, bool);
template void BMRGB888Farbinterpolation017::EigeneT<BMRGB888Farbinterpolation017::Art::k023>(int, uint16_t*, bool);
template void BMRGB888Farbinterpolation017::FarbenT<BMRGB888Farbinterpolation017::Art::k017>(int, const uint16_t*);
template void BMRGB888Farbinterpolation017::FarbenT<BMRGB888Farbinterpolation017::Art::k018>(int, const uint16_t*);
template void BMRGB888Farbinterpolation017::FarbenT<BMRGB888Farbinterpolation017::Art::k019>(int, const uint16_t*);
template void BMRGB888Farbinterpolation017::FarbenT<BMRGB888Farbinterpolation017::Art::k020>(int, const uint16_t*);
template void BMRGB888Farbinterpolation017::FarbenT<BMRGB888Farbinterpolation017::Art::k021>(int, const uint16_t*);
template void BMRGB888Farbinterpolation017::FarbenT<BMRGB888Farbinterpolation017::Art::k022>(int, const uint16_t*);
template void BMRGB888Farbinterpolation017::FarbenT<BMRGB888Farbinterpolation017::Art::k023>(int, const uint16_t*);
template void BMRGB888Farbinterpolation017::FarbenT<BMRGB888Farbinterpolation017::Art::k023f>(int, const uint16_t*);

BMRGB888Farbinterpolation023f::BMRGB888Farbinterpolation023f()
{
    for (int i = 0; i < 1024; ++i)
        Klemmtabelle[i] = uint8_t(std::clamp(i - 512, 0, 255));
    klemmtabelle = Klemmtabelle;
}
