#pragma once

// The lane form of the 017 row loops, written once for every width. A source
// that includes this defines its lane type V (in an anonymous namespace, so
// that the instances of each width stay its own) with:
//   R                    the register type; N: cells (32-bit lanes) per step
//   Laden(p)             2 N samples from p, unaligned
//   Gerade(r), Ungerade(r)   the samples at even and odd places, one a lane
//   Speichern(p, r)      2 N 16-bit values to p, unaligned
//   Indizes(p, r)        N 32-bit lanes to p
//   Eins(v), Plus, Minus, Sra<n>, Sll<n>, Kleiner(a, b) (a mask), Wahl(m, a, b)
//   (a where m, else b), Betrag, Und, Oder
// Lane k of a step stands for cell x + 2 k.

#include "Spuren017.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

template <class V>
struct SpurenKern {
    using R = typename V::R;
    static constexpr int N = V::N;

    // Clamped as the scalar cells clamp: below the lower clamp it, else at
    // most the upper one (which also holds when the pair is unordered).
    static R Klemme(R v, R unten, R oben)
    {
        const R t = V::Wahl(V::Kleiner(v, oben), v, oben);
        return V::Wahl(V::Kleiner(v, unten), unten, t);
    }

    // The green at a colour site from its curvatures: a tie goes vertical.
    static R Kruemmung(R mitte, R links2, R rechts2, R oben2, R unten2, R links1, R rechts1, R oben1, R unten1)
    {
        const R zwei = V::Plus(mitte, mitte);
        const R h = V::Minus(V::Minus(zwei, rechts2), links2);
        const R v = V::Minus(V::Minus(zwei, unten2), oben2);
        const R gh = V::Plus(V::template Sra<2>(h), V::template Sra<1>(V::Plus(links1, rechts1)));
        const R gv = V::Plus(V::template Sra<2>(v), V::template Sra<1>(V::Plus(oben1, unten1)));
        return V::Wahl(V::Kleiner(V::Betrag(h), V::Betrag(v)), gh, gv);
    }

    // The row loops run their whole steps, then once more from a step moved
    // back to end at x1: it does again cells the step before did, which
    // give the same values, so the scalar loop is left only rows narrower
    // than a step.
    static bool Nochmal(int& x, int x0, int x1, int runde)
    {
        if (runde == 0)
            return true;
        if (x >= x1 || x == x0)
            return false;
        x = x1 - 2 * N;
        return true;
    }

    static int Eigene(const SpurenZeile& z, bool ausgeben)
    {
        const std::size_t sp = z.spalten;
        const uint16_t* zm2 = z.daten + std::size_t(z.y - 2) * sp;
        const uint16_t* zm1 = zm2 + sp;
        const uint16_t* z0 = zm1 + sp;
        const uint16_t* z1 = z0 + sp;
        const uint16_t* z2 = z1 + sp;
        const uint16_t* z3 = z2 + sp;
        uint16_t* g0Zeile = z.gruen + std::size_t(z.y & 3) * sp;
        uint16_t* g1Zeile = z.gruen + std::size_t((z.y + 1) & 3) * sp;
        const R unten = V::Eins(z.unten), oben = V::Eins(z.oben);
        alignas(64) uint32_t idx[6][N];
        // In locals: the byte stores may alias anything, and what is read
        // through z would be loaded again after each of them.
        const uint8_t* const lut = z.lut;
        const std::size_t zeilenBytes = z.ausZeilenBytes;
        uint8_t* const zeileY = z.aus + std::size_t(z.y - z.oben0) * zeilenBytes;
        int x = z.x0;
        // A step's last cell reads up to column x + 2 N + 1, as the scalar
        // cell there does: no sample beyond the scalar loop's.
        for (int runde = 0; runde < 2 && Nochmal(x, z.x0, z.x1, runde); ++runde)
        for (; x + 2 * N <= z.x1; x += 2 * N) {
            const R a0 = V::Laden(z0 + x - 2), b0 = V::Laden(z0 + x), c0 = V::Laden(z0 + x + 2);
            const R a1 = V::Laden(z1 + x - 2), b1 = V::Laden(z1 + x), c1 = V::Laden(z1 + x + 2);
            const R bm2 = V::Laden(zm2 + x), bm1 = V::Laden(zm1 + x), b2 = V::Laden(z2 + x), b3 = V::Laden(z3 + x);
            // Red site (y, x): S(y, x + 2k) is Gerade(b0).
            const R rot = V::Gerade(b0), gruen01 = V::Ungerade(b0);
            const R gruen10 = V::Gerade(b1), blau = V::Ungerade(b1);
            const R g0 = Klemme(Kruemmung(rot, V::Gerade(a0), V::Gerade(c0), V::Gerade(bm2), V::Gerade(b2),
                                          V::Ungerade(a0), gruen01, V::Gerade(bm1), gruen10),
                                unten, oben);
            // Blue site (y + 1, x + 1).
            const R g1 = Klemme(Kruemmung(blau, V::Ungerade(a1), V::Ungerade(c1), V::Ungerade(bm1), V::Ungerade(b3),
                                          gruen10, V::Gerade(c1), gruen01, V::Ungerade(b2)),
                                unten, oben);
            // The ring holds greens at the colour sites only; its other
            // places stay 0 from the band's start, as the lanes write them.
            V::Speichern(g0Zeile + x, V::Und(g0, V::Eins(0xffff)));
            V::Speichern(g1Zeile + x, V::template Sll<16>(g1));
            if (!ausgeben)
                continue;
            // The mosaic's own values are never negative: only the upper
            // end of the table's range can cut them.
            auto oberhalb = [&](R v) { return V::Wahl(V::Kleiner(oben, v), oben, v); };
            V::Indizes(idx[0], oberhalb(rot));
            V::Indizes(idx[1], g0);
            V::Indizes(idx[2], oberhalb(gruen01));
            V::Indizes(idx[3], oberhalb(gruen10));
            V::Indizes(idx[4], g1);
            V::Indizes(idx[5], oberhalb(blau));
            uint8_t* o00 = zeileY + 3 * std::size_t(x - z.links0);
            for (int k = 0; k < N; ++k, o00 += 6) {
                uint8_t* o10 = o00 + zeilenBytes;
                // Neighbouring bytes go out as one 16-bit store.
                const uint8_t rg[2] = {lut[idx[0][k]], lut[idx[1][k]]};
                const uint8_t gb[2] = {lut[idx[4][k]], lut[idx[5][k]]};
                std::memcpy(o00, rg, 2);
                o00[4] = lut[idx[2][k]];
                o10[1] = lut[idx[3][k]];
                std::memcpy(o10 + 4, gb, 2);
            }
        }
        return x;
    }

    static int Farben(const SpurenZeile& z)
    {
        const std::size_t sp = z.spalten;
        const uint16_t* zm2 = z.daten + std::size_t(z.y - 2) * sp;
        const uint16_t* zm1 = zm2 + sp;
        const uint16_t* z0 = zm1 + sp;
        const uint16_t* z1 = z0 + sp;
        const uint16_t* gm2 = z.gruen + std::size_t((z.y - 2) & 3) * sp;
        const uint16_t* gm1 = z.gruen + std::size_t((z.y - 1) & 3) * sp;
        const uint16_t* g0 = z.gruen + std::size_t(z.y & 3) * sp;
        const uint16_t* g1 = z.gruen + std::size_t((z.y + 1) & 3) * sp;
        const R unten = V::Eins(z.unten), oben = V::Eins(z.oben);
        alignas(64) uint32_t idx[6][N];
        const uint8_t* const lut = z.lut;
        const std::size_t zeilenBytes = z.ausZeilenBytes;
        uint8_t* const zeileY = z.aus + std::size_t(z.y - z.oben0) * zeilenBytes;
        int x = z.x0;
        // A step reads columns x - 2 .. x + 2 N - 1, as its scalar cells do.
        for (int runde = 0; runde < 2 && Nochmal(x, z.x0, z.x1, runde); ++runde)
        for (; x + 2 * N <= z.x1; x += 2 * N) {
            const R sA0 = V::Laden(z0 + x - 2), sB0 = V::Laden(z0 + x);
            const R gA0 = V::Laden(g0 + x - 2), gB0 = V::Laden(g0 + x);
            const R sAm2 = V::Laden(zm2 + x - 2), sBm2 = V::Laden(zm2 + x);
            const R gAm2 = V::Laden(gm2 + x - 2), gBm2 = V::Laden(gm2 + x);
            const R sA1 = V::Laden(z1 + x - 2), sB1 = V::Laden(z1 + x);
            const R gA1 = V::Laden(g1 + x - 2), gB1 = V::Laden(g1 + x);
            const R sAm1 = V::Laden(zm1 + x - 2), sBm1 = V::Laden(zm1 + x);
            const R gAm1 = V::Laden(gm1 + x - 2), gBm1 = V::Laden(gm1 + x);
            // Colour minus green at the red sites (y, x), (y, x - 2),
            // (y - 2, x), (y - 2, x - 2) and the blue sites (y + 1, x + 1),
            // (y + 1, x - 1), (y - 1, x + 1), (y - 1, x - 1).
            const R r00 = V::Minus(V::Gerade(sB0), V::Gerade(gB0));
            const R r0m = V::Minus(V::Gerade(sA0), V::Gerade(gA0));
            const R rm0 = V::Minus(V::Gerade(sBm2), V::Gerade(gBm2));
            const R rmm = V::Minus(V::Gerade(sAm2), V::Gerade(gAm2));
            const R bpp = V::Minus(V::Ungerade(sB1), V::Ungerade(gB1));
            const R bpm = V::Minus(V::Ungerade(sA1), V::Ungerade(gA1));
            const R bmp = V::Minus(V::Ungerade(sBm1), V::Ungerade(gBm1));
            const R bmm = V::Minus(V::Ungerade(sAm1), V::Ungerade(gAm1));
            const R rSumme = V::Plus(r00, r0m), bSumme = V::Plus(bpp, bmp);
            auto k = [&](R basis, R d) { return Klemme(V::Plus(basis, d), unten, oben); };
            V::Indizes(idx[0], k(V::Ungerade(gAm1), V::template Sra<2>(V::Plus(rSumme, V::Plus(rm0, rmm)))));
            V::Indizes(idx[1], k(V::Gerade(sBm1), V::template Sra<1>(V::Plus(r00, rm0))));
            V::Indizes(idx[2], k(V::Ungerade(sA0), V::template Sra<1>(rSumme)));
            V::Indizes(idx[3], k(V::Gerade(gB0), V::template Sra<2>(V::Plus(bSumme, V::Plus(bpm, bmm)))));
            V::Indizes(idx[4], k(V::Ungerade(sB0), V::template Sra<1>(bSumme)));
            V::Indizes(idx[5], k(V::Gerade(sB1), V::template Sra<1>(V::Plus(bpp, bpm))));
            uint8_t* mitte = zeileY + 3 * std::size_t(x - 1 - z.links0);
            for (int i = 0; i < N; ++i, mitte += 6) {
                uint8_t* obenZ = mitte - zeilenBytes;
                uint8_t* untenZ = mitte + zeilenBytes + 3;
                obenZ[0] = lut[idx[0][i]];
                obenZ[3] = lut[idx[1][i]];
                mitte[0] = lut[idx[2][i]];
                mitte[5] = lut[idx[3][i]];
                mitte[8] = lut[idx[4][i]];
                untenZ[2] = lut[idx[5][i]];
            }
        }
        return x;
    }

    // Lane k's low half from lo, its high half from hi: the samples of two
    // neighbouring columns.
    static R Paar(R lo, R hi) { return V::Oder(V::Und(lo, V::Eins(0xffff)), V::template Sll<16>(hi)); }

    static int Ebenen(const SpurenEbenen& e)
    {
        // Whole steps, and a last one moved back to end at the row's last
        // cell, as in the row loops above.
        const int schritte = e.zellen / N;
        const int alle = schritte + (schritte > 0 && e.zellen % N != 0);
        auto stelle = [zellen = e.zellen, schritte](int s) {
            return 2 * std::ptrdiff_t(s < schritte ? N * s : zellen - N);
        };
        const std::ptrdiff_t mc = e.mc, pc = e.pc;
        const R lo = V::Eins(e.lo), hi = V::Eins(e.hi);
        // Greens: the mosaic's own at the green sites, interpolated at red
        // and blue. A step reads columns x - 2 .. x + 2 N + 1, as its
        // scalar cells do.
        for (int s = 0; s < alle; ++s) {
            const std::ptrdiff_t x = stelle(s);
            const uint16_t* z0 = e.m + x;
            const R a0 = V::Laden(z0 - 2), b0 = V::Laden(z0), c0 = V::Laden(z0 + 2);
            const R a1 = V::Laden(z0 + mc - 2), b1 = V::Laden(z0 + mc), c1 = V::Laden(z0 + mc + 2);
            const R bm2 = V::Laden(z0 - 2 * mc), bm1 = V::Laden(z0 - mc), b2 = V::Laden(z0 + 2 * mc),
                    b3 = V::Laden(z0 + 3 * mc);
            const R rot = V::Gerade(b0), gruen01 = V::Ungerade(b0);
            const R gruen10 = V::Gerade(b1), blau = V::Ungerade(b1);
            const R g0 = Klemme(Kruemmung(rot, V::Gerade(a0), V::Gerade(c0), V::Gerade(bm2), V::Gerade(b2),
                                          V::Ungerade(a0), gruen01, V::Gerade(bm1), gruen10),
                                lo, hi);
            const R g1 = Klemme(Kruemmung(blau, V::Ungerade(a1), V::Ungerade(c1), V::Ungerade(bm1), V::Ungerade(b3),
                                          gruen10, V::Gerade(c1), gruen01, V::Ungerade(b2)),
                                lo, hi);
            V::Speichern(e.G + x, Paar(g0, gruen01));
            V::Speichern(e.G + pc + x, Paar(gruen10, g1));
        }
        // Red and blue from colour differences to the greens; each store
        // covers exactly the places its cells write.
        for (int s = 0; s < alle; ++s) {
            const std::ptrdiff_t x = stelle(s);
            const uint16_t* z0 = e.m + x;
            const uint16_t* g0 = e.G + x;
            const R sA0 = V::Laden(z0 - 2), sB0 = V::Laden(z0);
            const R gA0 = V::Laden(g0 - 2), gB0 = V::Laden(g0);
            const R sAm2 = V::Laden(z0 - 2 * mc - 2), sBm2 = V::Laden(z0 - 2 * mc);
            const R gAm2 = V::Laden(g0 - 2 * pc - 2), gBm2 = V::Laden(g0 - 2 * pc);
            const R sA1 = V::Laden(z0 + mc - 2), sB1 = V::Laden(z0 + mc);
            const R gA1 = V::Laden(g0 + pc - 2), gB1 = V::Laden(g0 + pc);
            const R sAm1 = V::Laden(z0 - mc - 2), sBm1 = V::Laden(z0 - mc);
            const R gAm1 = V::Laden(g0 - pc - 2), gBm1 = V::Laden(g0 - pc);
            const R r00 = V::Minus(V::Gerade(sB0), V::Gerade(gB0));
            const R r0m = V::Minus(V::Gerade(sA0), V::Gerade(gA0));
            const R rm0 = V::Minus(V::Gerade(sBm2), V::Gerade(gBm2));
            const R rmm = V::Minus(V::Gerade(sAm2), V::Gerade(gAm2));
            const R bpp = V::Minus(V::Ungerade(sB1), V::Ungerade(gB1));
            const R bpm = V::Minus(V::Ungerade(sA1), V::Ungerade(gA1));
            const R bmp = V::Minus(V::Ungerade(sBm1), V::Ungerade(gBm1));
            const R bmm = V::Minus(V::Ungerade(sAm1), V::Ungerade(gAm1));
            const R rSumme = V::Plus(r00, r0m), bSumme = V::Plus(bpp, bmp);
            auto k = [&](R basis, R d) { return Klemme(V::Plus(basis, d), lo, hi); };
            const R r2 = k(V::Ungerade(gAm1), V::template Sra<2>(V::Plus(rSumme, V::Plus(rm0, rmm))));
            const R r1 = k(V::Gerade(sBm1), V::template Sra<1>(V::Plus(r00, rm0)));
            const R r0 = k(V::Ungerade(sA0), V::template Sra<1>(rSumme));
            const R b2 = k(V::Gerade(gB0), V::template Sra<2>(V::Plus(bSumme, V::Plus(bpm, bmm))));
            const R b0 = k(V::Ungerade(sB0), V::template Sra<1>(bSumme));
            const R b1 = k(V::Gerade(sB1), V::template Sra<1>(V::Plus(bpp, bpm)));
            V::Speichern(e.R - pc + x - 1, Paar(r2, r1));
            V::Speichern(e.R + x - 1, Paar(r0, V::Gerade(sB0)));
            V::Speichern(e.B + x, Paar(b2, b0));
            V::Speichern(e.B + pc + x, Paar(b1, V::Ungerade(sB1)));
        }
        return alle > schritte ? e.zellen : schritte * N;
    }

    static constexpr SpurenKerne kKerne{&Eigene, &Farben, &Ebenen};
};
