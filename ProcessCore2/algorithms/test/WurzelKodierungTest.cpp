/*
 * Runs the square-root coding, decoding and quantising kernels in place on one-row images and
 * compares every sample, including ranges and bit widths that must leave the image alone.
 */
#include "WurzelKodierung.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using testsupport::Image;

TEST(WurzelKodierung, CodesDecodesAndQuantises)
{
    using Kernel = int (*)(int, int, CI2Matrix&);
    struct Fall {
        const char* name;
        Kernel kernel;
        int r, n;
        std::vector<uint16_t> in, out;
    };
    // Coding rounds, decoding truncates: 4096 gives 255 * sqrt(4096 / 16383) = 127.504, so 128,
    // while code 128 gives 128 * 128 * 16383 / (255 * 255) = 4127.9, so 4127.
    const Fall faelle[] = {
        {"kodieren", WurzelKodieren, 16383, 8, {0, 1, 4096, 16383, 20000}, {0, 2, 128, 255, 255}},
        {"dekodieren", WurzelDekodieren, 16383, 8, {0, 2, 128, 255}, {0, 1, 4127, 16383}},
        {"quantisieren", WurzelQuantisieren, 16383, 8, {0, 1, 16383, 40000}, {0, 1, 16383, 16383}},
        // code * code * r needs more than 32 bits here.
        {"dekodieren 16 Bit", WurzelDekodieren, 65535, 16, {65535, 32768}, {65535, 16384}},
        {"quantisieren 16 Bit", WurzelQuantisieren, 65535, 16, {65535, 0}, {65535, 0}},
        // Ranges and widths without a code table change nothing.
        {"ohne Bereich", WurzelKodieren, 0, 8, {5, 9}, {5, 9}},
        {"zu breit", WurzelQuantisieren, 16383, 17, {5, 9}, {5, 9}},
        {"ohne Bits", WurzelDekodieren, 16383, 0, {5, 9}, {5, 9}},
    };
    for (const Fall& f : faelle) {
        Image img(1, int(f.in.size()));
        img.samples = f.in;
        // Taken after the samples are assigned, because the assignment may move their storage.
        CI2Matrix v = img.view();
        EXPECT_EQ(f.kernel(f.r, f.n, v), 0) << f.name;
        EXPECT_EQ(img.samples, f.out) << f.name;
    }
}
