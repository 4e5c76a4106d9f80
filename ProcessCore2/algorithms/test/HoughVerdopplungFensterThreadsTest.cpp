/*
 * Runs Hough transforms, window filters and image doubling on one and on four OpenMP threads and
 * demands identical 16-bit samples. Each case maps an image to its output samples, while the test
 * sets the thread count around it. Where a serial reference exists, the same kind of object is
 * also driven one sample, row or column at a time and must match too. The comparison is exact, so
 * the way work is split among threads must not show in the result.
 */
#include "BildAlgorithmenInterface1.h"
#include "HoughTransformation000.h"
#include "ZeilenFilter000.h"

#include "TestSupport.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

using testsupport::Image;
using testsupport::Noisy;

namespace {

// Sizes with several row bands, several column blocks, and a slice of rows
// short enough that the Hough voters are gathered in more than one piece.
struct Groesse {
    int rows;
    int columns;
};
constexpr Groesse kGroessen[] = {{300, 97}, {97, 300}, {5, 300000}};

// Sparse voters on a few lines, some weights high enough that the weighted
// accumulator carries into its high word.
Image Linien(int rows, int cols)
{
    // The fixed seed makes repeated calls of one size return the same voters, without which the
    // runs could not be compared.
    Image img(rows, cols, 0);
    uint32_t zufall = 77;
    for (std::size_t i = 0; i < img.samples.size(); ++i) {
        zufall = zufall * 1664525u + 1013904223u;
        if ((zufall >> 8) % 40 == 0)
            img.samples[i] = uint16_t(1 + (zufall >> 16) % 3000);
    }
    // Written last, so these override the sparse voters. Above threshold 2 a 60000 votes with
    // 59998, so two in one bin already pass 65535; a 5 votes with 3.
    for (int r = 0; r < rows; ++r) {
        img.at(r, (r * 3) % cols) = 60000;
        img.at(r, cols / 2) = 5;
    }
    return img;
}

// modus picks label, weighted or split voting. Even for seriell the transform runs first, because
// the single votes rely on the centre it leaves in h.
std::vector<uint16_t> Hough(const Image& bild, int modus, bool seriell)
{
    const double d = std::sqrt(double(bild.rows) * bild.rows + double(bild.columns) * bild.columns);
    // The facade's width rule: 300 x 97 has diagonal 315, which gives 315 + 1 + 2 = 318 bins.
    const int D = int(d) + int(d) % 2 + 2, A = bild.columns > 1000 ? 8 : 48;
    Image akku(A, D, 7);
    Image b = bild;
    CI2Matrix vb = b.view(), va = akku.view();
    HoughTransformation000 h;
    EXPECT_EQ(h.TabellenAnlegen(A, 16), 0);
    // With -1 each nonzero sample votes, as in the v != 0 test below.
    const int schwelle = modus == 0 ? -1 : 2;
    const int k = modus == 0   ? h.TransformationLabel(schwelle, &vb, &va)
                  : modus == 1 ? h.TransformationGewichtet(schwelle, &vb, &va)
                               : h.TransformationGewichtetVerteilt(schwelle, &vb, &va);
    EXPECT_EQ(k, 0);
    if (!seriell)
        return akku.samples;
    // The reference: every sample's votes cast one sample at a time, in
    // image order, about the centre the transform has just taken.
    EXPECT_EQ(0, modus == 0 ? h.AkkumulatorSetzen(&va) : h.AkkumulatorSetzenMitUeberlauf(&va));
    for (int y = 0; y < bild.rows; ++y)
        for (int x = 0; x < bild.columns; ++x) {
            const int v = bild.at(y, x);
            if (modus == 0 && v != 0)
                EXPECT_EQ(0, h.Stimme(x, y));
            else if (modus == 1 && v > schwelle)
                EXPECT_EQ(0, h.StimmeGewichtet(x, y, v - schwelle));
            else if (modus == 2 && v > schwelle)
                EXPECT_EQ(0, h.StimmeVerteilt(x, y, v - schwelle));
        }
    // Joins the carries with the samples; before this the weighted modes hold low words only.
    EXPECT_EQ(0, h.Zusammenfassen());
    return akku.samples;
}

// n is the half length. These filters answer 1 for success, where the Hough calls answer 0. The
// output starts at 3 on both routes, so a sample skipped by only one of them can show up.
std::vector<uint16_t> Fenster(const Image& in, int art, int n, bool spalten, bool seriell)
{
    Image src = in, out(in.rows, in.columns, 3);
    Image w = Noisy(in.rows, in.columns, 20, 20, 6), dv = Noisy(in.rows, in.columns, 300, 300, 7);
    CI2Matrix vi = src.view(), vo = out.view(), vw = w.view(), vd = dv.view();
    ZeilenFilter000 mittel;
    ZeilenFilter001 summe;
    ZeilenFilter005 gewichtet;
    gewichtet.teiler = &vd;
    gewichtet.gewichte = &vw;
    // The cast gives the branches a common base type, so f refers to the chosen filter itself and
    // not to a copy.
    ZeilenFilter000& f = art == 0 ? mittel : art == 1 ? static_cast<ZeilenFilter000&>(summe) : gewichtet;
    if (!seriell) {
        EXPECT_EQ(spalten ? f.FilterungSpalten(n, &vi, &vo) : f.FilterungZeilen(n, &vi, &vo), 1);
        return out.samples;
    }
    // Driven one row or one column at a time.
    f.halbeLaenge = n;
    f.eingabe = &vi;
    f.ausgabe = &vo;
    // Needs the half length and both matrices in place, and must come before the first Zeile or
    // Spalte.
    EXPECT_EQ(1, f.Init());
    for (int k = 0; k < (spalten ? in.columns : in.rows); ++k) {
        // The caller moves the read and write positions: by one for the next column, by in.columns
        // for the next row, which requires rows stored without gaps.
        if (spalten) {
            EXPECT_EQ(1, f.Spalte());
            ++f.spalteEin;
            ++f.spalteAus;
        } else {
            EXPECT_EQ(1, f.Zeile());
            f.zeileEin += in.columns;
            f.zeileAus += in.columns;
        }
    }
    return out.samples;
}

std::vector<uint16_t> Verdopplung(const Image& in, int typ)
{
    std::unique_ptr<BildAlgorithmenInterface1> f{ErzeugeBildAlgorithmenInterface1(16383)};
    Image src = in, out(2 * in.rows, 2 * in.columns, 9);
    CI2Matrix vs = src.view(), vo = out.view();
    EXPECT_EQ(f->PixelVerdopplung(16383, &vs, &vo, typ), 0);
    return out.samples;
}

struct Fall {
    const char* name;
    bool klein; // only on the two small sizes
    std::function<std::vector<uint16_t>(const Image&, bool seriell)> lauf;
    bool mitReferenz;
};

// The OpenMP setting outlives f, so the old maximum is put back for the runs that follow.
std::vector<uint16_t> Mit(int threads, const std::function<std::vector<uint16_t>()>& f)
{
    const int vorher = omp_get_max_threads();
    omp_set_num_threads(threads);
    std::vector<uint16_t> r = f();
    omp_set_num_threads(vorher);
    return r;
}

} // namespace

TEST(ParallelePaesse, SameBytesOnOneAndFourThreadsAsDrivenSampleBySample)
{
    // The Hough cases take only the size from b. The doubling cases ignore the serial flag, so a
    // reference run would merely repeat them.
    const Fall faelle[] = {
        {"hough labels", false, [](const Image& b, bool s) { return Hough(Linien(b.rows, b.columns), 0, s); }, true},
        {"hough weighted", false, [](const Image& b, bool s) { return Hough(Linien(b.rows, b.columns), 1, s); }, true},
        {"hough split", false, [](const Image& b, bool s) { return Hough(Linien(b.rows, b.columns), 2, s); }, true},
        {"box mean rows", true, [](const Image& b, bool s) { return Fenster(b, 0, 4, false, s); }, true},
        {"box mean columns", true, [](const Image& b, bool s) { return Fenster(b, 0, 4, true, s); }, true},
        {"window sum columns", true, [](const Image& b, bool s) { return Fenster(b, 1, 1, true, s); }, true},
        {"weighted rows", true, [](const Image& b, bool s) { return Fenster(b, 2, 3, false, s); }, true},
        {"weighted columns", true, [](const Image& b, bool s) { return Fenster(b, 2, 3, true, s); }, true},
        {"doubling", true, [](const Image& b, bool) { return Verdopplung(b, 1); }, false},
        {"doubling sharpened", true, [](const Image& b, bool) { return Verdopplung(b, 2); }, false},
    };
    for (const Groesse& g : kGroessen) {
        const Image bild = Noisy(g.rows, g.columns, 30000, 30000, 5);
        for (const Fall& f : faelle) {
            if (f.klein && g.columns > 1000)
                continue;
            const auto eins = Mit(1, [&] { return f.lauf(bild, false); });
            const auto vier = Mit(4, [&] { return f.lauf(bild, false); });
            EXPECT_EQ(eins, vier) << f.name << " " << g.rows << " x " << g.columns;
            if (f.mitReferenz) {
                // One and four threads were compared above, so one reference check covers both.
                EXPECT_EQ(eins, f.lauf(bild, true)) << f.name << " " << g.rows << " x " << g.columns;
            }
        }
    }
}
