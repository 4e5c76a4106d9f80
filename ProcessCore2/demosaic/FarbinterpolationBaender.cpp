#include "FarbinterpolationBaender.h"

#include "BandRunner.h"

#include <algorithm>
#include <cstring>
#include <vector>

int FarbinterpolationBaender::BandHoehe(int rows) const
{
    const int h = band > 0 ? band : BandRunner::HeightFor(rows, 64, 32);
    return h + (h & 1);
}

int FarbinterpolationBaender::Run(const CI2Matrix& mosaic, int phase, uint8_t flag, CI2Matrix* const planes[3],
                                  const Body& body, AblaufUeberwachung* monitor) const
{
    if (!mosaic.data || mosaic.rows <= 0 || mosaic.columns <= 0)
        return 1;
    const int zf = zeilenFaktor;
    if (zf < 1 || !planes[0] || planes[0]->columns <= 0)
        return 1;
    for (int k = 0; k < 3; ++k)
        if (!planes[k] || !planes[k]->data ||
            static_cast<long long>(planes[k]->rows) != static_cast<long long>(zf) * mosaic.rows ||
            planes[k]->columns != planes[0]->columns)
            return 1;
    const int rows = mosaic.rows;
    const int columns = planes[0]->columns;
    const int halo = std::max(0, rand + (rand & 1));
    // Tiles start on even columns, so each view keeps the mosaic's phase.
    const int breite = kachel > 0 && zf == 1 && columns == mosaic.columns ? kachel + (kachel & 1) : columns;
    const int tiles = (columns + breite - 1) / breite;
    const BandRunner runner{rows, BandHoehe(rows), halo, 1};
    auto stueck = [&](int first, int end, int t) {
        const int von = runner.ReadBegin(first);
        const int bis = runner.ReadEnd(end);
        const int c0 = t * breite;
        const int c1 = std::min(columns, c0 + breite);
        const int s0 = breite < columns ? std::max(0, c0 - halo) : 0;
        const int s1 = breite < columns ? std::min(columns, c1 + halo) : columns;
        return Kachel(mosaic, phase, flag, planes, body, first, end, von, bis, zf * (bis - von), c0, c1, s0, s1);
    };
    if (monitor || tiles == 1) {
        // The monitor counts rows band by band, so a band stays one piece of
        // work when it is told.
        return runner.Run(monitor, [&](int first, int end) {
            for (int t = 0; t < tiles; ++t)
                if (const int status = stueck(first, end, t); status != 0)
                    return status;
            return 0;
        });
    }
    // Each tile of each band is a piece of work of its own: a tile pays its
    // halo whichever thread runs it, and a frame gives only a few bands per
    // thread, so with bands as the pieces a thread on a slower (or shared)
    // core still holds a whole band when the others are done. Pieces go in band order,
    // tiles left to right, so the first failure is still the one a whole
    // band run meets first.
    const BandRunner stuecke{runner.Bands() * tiles, 1, 0, 1};
    return stuecke.Run([&](int i, int) {
        const int first = (i / tiles) * runner.band;
        return stueck(first, std::min(rows, first + runner.band), i % tiles);
    });
}

int FarbinterpolationBaender::Kachel(const CI2Matrix& mosaic, int phase, uint8_t flag, CI2Matrix* const planes[3],
                                     const Body& body, int first, int end, int von, int bis, int n, int c0, int c1,
                                     int s0, int s1) const
{
    const int zf = zeilenFaktor;
    const int columns = s1 - s0;
    const std::size_t pixel = std::size_t(n) * std::size_t(columns);
    // Each thread keeps its band planes from band to band: fresh pages
    // for every band cost more than the demosaicing itself. Zeroing them
    // keeps what a class reads outside its area independent of which
    // band the thread ran before.
    thread_local std::vector<uint16_t> puffer;
    if (puffer.size() < 3 * pixel)
        puffer.resize(3 * pixel);
    if (nullRand < 0 || 2 * nullRand >= n || 2 * nullRand >= columns) {
        std::fill(puffer.begin(), puffer.begin() + std::ptrdiff_t(3 * pixel), uint16_t(0));
    } else {
        const std::size_t ring = std::size_t(nullRand);
        const std::size_t w = std::size_t(columns);
        for (int k = 0; k < 3; ++k) {
            uint16_t* e = puffer.data() + k * pixel;
            std::fill(e, e + ring * w, uint16_t(0));
            std::fill(e + (std::size_t(n) - ring) * w, e + pixel, uint16_t(0));
            for (std::size_t z = ring; z < std::size_t(n) - ring; ++z) {
                std::fill(e + z * w, e + z * w + ring, uint16_t(0));
                std::fill(e + z * w + w - ring, e + z * w + w, uint16_t(0));
            }
        }
    }
    CI2Matrix ebenen[3];
    CI2Matrix* zeiger[3];
    for (int k = 0; k < 3; ++k) {
        ebenen[k] = CI2Matrix{n, columns, puffer.data() + k * pixel};
        zeiger[k] = &ebenen[k];
    }
    // A tile narrower than the mosaic reads a copy of its part: the classes
    // take the mosaic's row stride from its columns.
    CI2Matrix ansicht{bis - von, mosaic.columns, mosaic.data + std::size_t(von) * std::size_t(mosaic.columns)};
    thread_local std::vector<uint16_t> ausschnitt;
    if (s0 != 0 || s1 != planes[0]->columns) {
        const std::size_t w = std::size_t(columns);
        ausschnitt.resize(std::size_t(bis - von) * w);
        for (int z = von; z < bis; ++z)
            std::memcpy(ausschnitt.data() + std::size_t(z - von) * w,
                        mosaic.data + std::size_t(z) * std::size_t(mosaic.columns) + std::size_t(s0),
                        w * sizeof(uint16_t));
        ansicht = CI2Matrix{bis - von, columns, ausschnitt.data()};
    }
    CBereich_Offset region;
    static_cast<void>(region.InitMitOffset(0, 0, ansicht.columns - 1, bis - von - 1, phase));  // cannot fail
    region.flag = flag;
    // Views start on even rows and columns, so the view keeps the mosaic's
    // phase.
    region.phase = phase;
    const int status = body(region, ansicht, zeiger);
    if (status != 0)
        return status;
    const std::size_t ziel = std::size_t(planes[0]->columns);
    const std::size_t bytes = std::size_t(c1 - c0) * sizeof(uint16_t);
    for (int k = 0; k < 3; ++k)
        for (std::size_t z = std::size_t(zf) * std::size_t(first); z < std::size_t(zf) * std::size_t(end); ++z)
            std::memcpy(planes[k]->data + z * ziel + std::size_t(c0),
                        ebenen[k].data + (z - std::size_t(zf) * std::size_t(von)) * std::size_t(columns) +
                            std::size_t(c0 - s0),
                        bytes);
    return 0;
}
