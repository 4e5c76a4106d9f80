// The 017 one-pass cells in vector lanes against the scalar loops, over
// drawn frames: every width the processor has must give the scalar bytes.

#include "BMRGB888Farbinterpolation000.h"
#include "Spuren017.h"

#include "SyntheticFrames.h"

#include <gtest/gtest.h>

#include <omp.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// The lanes every later run may use, for a scope.
struct SpurenGrenze {
    explicit SpurenGrenze(Spuren s) { SpurenBegrenzen(s); }
    ~SpurenGrenze() { SpurenBegrenzen(Spuren::Avx2); }
};

struct Fall {
    int rows, columns;
    CBereich_Offset region;
    int unten, oben;
    int glaettung, fuellen;
    int threads;
    uint8_t kanarie;
    std::vector<uint16_t> mosaik;
    std::vector<uint16_t> lut;

    std::string Name() const
    {
        return std::to_string(columns) + " x " + std::to_string(rows) + ", region " +
               std::to_string(region.left) + ".." + std::to_string(region.right) + " x " +
               std::to_string(region.top) + ".." + std::to_string(region.bottom) + " phase " +
               std::to_string(region.phase) + ", clamps " + std::to_string(unten) + ".." + std::to_string(oben) +
               ", smoothing " + std::to_string(glaettung) + ", fill " + std::to_string(fuellen) + ", " +
               std::to_string(threads) + " threads, canary " + std::to_string(kanarie);
    }
};

int Zahl(uint32_t& s, int n)
{
    return int(fixtures::Next(s) % uint32_t(n));
}

Fall Ziehen(uint32_t seed)
{
    uint32_t s = seed * 2654435761u + 17;
    Fall f;
    // Sides from 2; widths up to several steps of the widest lanes with odd
    // tails, and regions set in by odd amounts.
    f.rows = 2 + Zahl(s, 40);
    f.columns = 2 + Zahl(s, 120);
    const int oben = Zahl(s, 3), links = Zahl(s, 5);
    const int unten = Zahl(s, 3), rechts = Zahl(s, 5);
    const int top = std::min(oben, f.rows - 1), left = std::min(links, f.columns - 1);
    const int bottom = std::max(top, f.rows - 1 - unten), right = std::max(left, f.columns - 1 - rechts);
    EXPECT_EQ(1, f.region.InitMitOffset(left, top, right, bottom, Zahl(s, 4)));
    static const int kMaxima[] = {255, 1023, 4095, 16383, 65535};
    const int maximum = kMaxima[Zahl(s, 5)];
    // The table's end at or under the samples' maximum: values past it clamp.
    f.oben = Zahl(s, 3) == 0 ? Zahl(s, maximum + 1) : maximum;
    f.unten = Zahl(s, 3) == 0 ? 0 : Zahl(s, 2) == 0 ? 1 : Zahl(s, f.oben + 1);
    f.glaettung = Zahl(s, 2);
    f.fuellen = Zahl(s, 4) != 0;
    f.threads = 1 + Zahl(s, 8);
    f.kanarie = Zahl(s, 2) == 0 ? 0x00 : 0xFF;
    // Samples up to 65535 in one frame of four, else to the maximum; half
    // the frames smooth, where curvatures tie often.
    const int samples = Zahl(s, 4) == 0 ? 65535 : maximum;
    f.mosaik = fixtures::Random(f.rows, f.columns, fixtures::Next(s), samples);
    if (Zahl(s, 2) == 0)
        for (std::size_t i = 0; i < f.mosaik.size(); ++i)
            f.mosaik[i] = uint16_t(f.mosaik[i] / 64 + (i % 7));
    for (int i = 0; i <= f.oben; ++i)
        f.lut.push_back(uint16_t(fixtures::Next(s)));
    return f;
}

struct Ergebnis {
    int wert;
    std::vector<uint8_t> bytes;
};

Ergebnis Lauf(const Fall& f, Spuren s)
{
    SpurenGrenze grenze(s);
    const int vorher = omp_get_max_threads();
    omp_set_num_threads(f.threads);
    std::vector<uint16_t> mosaik = f.mosaik;
    CI2Matrix m{f.rows, f.columns, mosaik.data()};
    const int h = f.region.bottom - f.region.top + 1, w = f.region.right - f.region.left + 1;
    Ergebnis e;
    e.bytes.assign(std::size_t(h) * std::size_t(w) * 3, f.kanarie);
    C3I1Matrix aus;
    aus.rows = h;
    aus.columns = w;
    aus.data = e.bytes.data();
    BMRGB888Farbinterpolation017 k;
    k.untereKlemme = f.unten;
    k.obereKlemme = f.oben;
    k.randGlaettung = f.glaettung;
    k.randFuellen = f.fuellen;
    e.wert = k.Farbinterpolation(&f.region, &m, &aus, f.lut.data());
    omp_set_num_threads(vorher);
    return e;
}

std::vector<Spuren> Breiten()
{
    std::vector<Spuren> b;
    for (Spuren s : {Spuren::Sse2, Spuren::Avx2})
        if (SpurenKerneFuer(s))
            b.push_back(s);
    return b;
}

} // namespace

TEST(BMRGB888Spuren, EveryLaneWidthGivesTheScalarBytesOnDrawnFrames)
{
    const std::vector<Spuren> breiten = Breiten();
    if (breiten.empty())
        GTEST_SKIP() << "no vector lanes on this target";
    int mitZellen = 0;
    for (uint32_t seed = 0; seed < 300; ++seed) {
        const Fall f = Ziehen(seed);
        const Ergebnis ref = Lauf(f, Spuren::Skalar);
        mitZellen += ref.wert == 0;
        for (Spuren s : breiten) {
            const Ergebnis e = Lauf(f, s);
            ASSERT_EQ(e.wert, ref.wert) << "seed " << seed << ": " << f.Name();
            ASSERT_TRUE(e.bytes == ref.bytes) << "lanes " << int(s) << ", seed " << seed << ": " << f.Name();
        }
    }
    // The draw must reach the cell loops, not only the refusals.
    EXPECT_GT(mitZellen, 100);
}

TEST(BMRGB888Spuren, ClampsOutsideTheTableKeepTheScalarLoops)
{
    // A lower clamp above the upper one, a negative one, and an upper clamp
    // past 16 bits: no lanes, and the scalar bytes.
    EXPECT_EQ(SpurenKerneFuerKlemmen(10, 5), nullptr);
    EXPECT_EQ(SpurenKerneFuerKlemmen(-1, 5), nullptr);
    EXPECT_EQ(SpurenKerneFuerKlemmen(0, 65536), nullptr);
    Fall f = Ziehen(3);
    for (auto [unten, oben] : {std::pair{900, 300}, std::pair{-5, 200}}) {
        f.unten = unten;
        f.oben = oben;
        f.lut.assign(std::size_t(oben) + 1, 0x1234);
        for (int i = 0; i <= oben; ++i)
            f.lut[std::size_t(i)] = uint16_t(i * 7);
        const Ergebnis ref = Lauf(f, Spuren::Skalar);
        for (Spuren s : Breiten())
            EXPECT_TRUE(Lauf(f, s).bytes == ref.bytes) << unten << ".." << oben;
    }
}
