#pragma once

#include <cstdint>

// Least-squares lines through the two interleaved channels of a 20-pixel
// window, channel A at the even offsets and B at the odd ones, each sample
// at position k = 1 .. 10. Integer sums keep the normal equations exact up
// to the one division by their constant determinant 10 * 385 - 55 * 55 =
// 825. A channel's axis is its line's value at k = 0, its level the value
// at k = 11, the first pixel of that channel after the window.
struct ZweikanalGerade {
    double steigungA = 0.0;
    double achseA = 0.0;
    double pegelA = 0.0;
    double steigungB = 0.0;
    double achseB = 0.0;
    double pegelB = 0.0;
};

// px(offset) is the window's sample at offset 0 .. 19.
template <class Px>
ZweikanalGerade ZweikanalGeradeAnpassen(Px&& px)
{
    int64_t sa = 0, ska = 0, sb = 0, skb = 0;
    for (int k = 1; k <= 10; ++k) {
        const int64_t a = px(2 * (k - 1)), b = px(2 * (k - 1) + 1);
        sa += a;
        ska += k * a;
        sb += b;
        skb += k * b;
    }
    ZweikanalGerade g;
    g.steigungA = double(10 * ska - 55 * sa) / 825.0;
    g.steigungB = double(10 * skb - 55 * sb) / 825.0;
    g.achseA = double(385 * sa - 55 * ska) / 825.0;
    g.achseB = double(385 * sb - 55 * skb) / 825.0;
    g.pegelA = 11.0 * g.steigungA + g.achseA;
    g.pegelB = 11.0 * g.steigungB + g.achseB;
    return g;
}
