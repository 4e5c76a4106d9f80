/*
 * Runs facade operations in pairs, once with an argument at the end of int and once with a merely
 * large one of the same sign, and demands the same outcome from both. The table holds two closures
 * per case, and Lauf gives each closure its own facade and images, so nothing carries over between
 * the two runs. No expected code is written down: the large argument's run is the reference.
 */
#include "BildAlgorithmenInterface1.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using testsupport::Image;

namespace {

using Fassade = std::unique_ptr<BildAlgorithmenInterface1>;

// One call of an operation on a fresh source and target: its code (a thrown
// code counts as the code) and the target's samples afterwards.
struct Ergebnis {
    int code = 0;
    std::vector<uint16_t> ziel;
    bool operator==(const Ergebnis&) const = default;
};

using Aufruf = std::function<int(BildAlgorithmenInterface1&, CI2Matrix*, CI2Matrix*)>;

Ergebnis Lauf(const Aufruf& aufruf)
{
    Fassade f{ErzeugeBildAlgorithmenInterface1(16383)};
    // The target starts filled with 7, so a run that refuses without writing differs in its
    // samples from one that writes other values, even if both return the same code.
    Image quelle = testsupport::Positions(12, 12, 1), ziel(12, 12, 7);
    CI2Matrix q = quelle.view(), z = ziel.view();
    Ergebnis e;
    try {
        e.code = aufruf(*f, &q, &z);
    } catch (int code) {
        // Only a thrown int is turned into a code; an exception of another type leaves Lauf and
        // fails the test.
        e.code = code;
    }
    e.ziel = ziel.samples;
    return e;
}

} // namespace

// An argument at the end of int acts as a large one of the same sign: a
// paste position far outside, a disc far larger than the image, a factor
// or window no image can take.
TEST(BildAlgorithmenExtremeArgumente, ActAsLargeOnes)
{
    auto umPunkt = [](int zeile, int spalte) -> Aufruf {
        return [=](BildAlgorithmenInterface1& f, CI2Matrix* q, CI2Matrix* z) {
            const int zentrum[2] = {zeile, spalte};
            return f.BildEinfuegenUmPunkt(zentrum, q, z);
        };
    };
    auto kreis = [](int randZeile, int randSpalte) -> Aufruf {
        return [=](BildAlgorithmenInterface1& f, CI2Matrix* q, CI2Matrix* z) {
            CKreisBereich k;
            // Init takes the edge column before the edge row, the reverse of this closure's own
            // parameters. With 5 and INT_MIN the column distance is 5 + 2^31, which no int can
            // hold.
            EXPECT_EQ(1, k.Init(5, 5, randSpalte, randZeile));
            const int zentrum[2] = {6, 4};
            return f.KreisKopieren(&k, q, zentrum, z);
        };
    };
    auto mitZahl = [](int (BildAlgorithmenInterface1::*op)(int, const CI2Matrix*, CI2Matrix*, int), int n) -> Aufruf {
        return [=](BildAlgorithmenInterface1& f, CI2Matrix* q, CI2Matrix* z) { return (f.*op)(n, q, z, 0); };
    };
    auto binning = [](int faktor) -> Aufruf {
        return [=](BildAlgorithmenInterface1& f, CI2Matrix* q, CI2Matrix* z) {
            return f.BinningBayer(faktor, 0, 1, 1, 0, 0, q, z);
        };
    };
    using F = BildAlgorithmenInterface1;
    struct Fall {
        const char* name;
        Aufruf extrem, gross;
    };
    const Fall faelle[] = {
        {"paste around the smallest centre", umPunkt(INT_MIN, INT_MIN), umPunkt(-1000, -1000)},
        {"paste around the largest centre", umPunkt(INT_MAX, INT_MAX), umPunkt(1000, 1000)},
        {"disc with its edge 2^31 away", kreis(5, INT_MIN), kreis(5, -1000)},
        {"disc with its edge 2^32 away", kreis(INT_MAX, INT_MIN), kreis(1000, -1000)},
        {"binning by the largest factor", binning(INT_MAX), binning(1000)},
        {"box mean of the largest radius", mitZahl(&F::KastenFilterBild, INT_MAX), mitZahl(&F::KastenFilterBild, 1000)},
        {"box sum of the largest radius", mitZahl(&F::AKastenFilterBild, INT_MAX),
         mitZahl(&F::AKastenFilterBild, 1000)},
        {"minimum of the largest window", mitZahl(&F::MinimumFilterBild, INT_MAX),
         mitZahl(&F::MinimumFilterBild, 1000)},
        {"maximum of the largest window", mitZahl(&F::MaximumFilterBild, INT_MAX),
         mitZahl(&F::MaximumFilterBild, 1000)},
    };
    // Comparing inside EXPECT_TRUE makes a failure print the case name, not which samples differ.
    for (const Fall& fall : faelle)
        EXPECT_TRUE(Lauf(fall.extrem) == Lauf(fall.gross)) << fall.name;
}
