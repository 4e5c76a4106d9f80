#pragma once

#include <algorithm>
#include <cstdint>

// Start windows of the cluster searches: the level of each of the two
// interleaved channels of a row (A at the even offsets, B at the odd ones)
// taken from a window of its first pixels.

// A window of w pixels starts at offset 0 and moves past its last outlier,
// to the next even offset so that the channels keep their parity, until it
// is clean or no longer fits into len pixels; returns the offset it ended
// on. letzterAusreisser(e) takes the levels of the window at e and returns
// the offset of its last outlier, below e when there is none.
template <class LetzterAusreisser>
[[nodiscard]] int FensterSchieben(int len, int w, LetzterAusreisser&& letzterAusreisser)
{
    int e = 0;
    while (e + w <= len) {
        const int m = letzterAusreisser(e);
        if (m < e)
            break;
        e = (m + 2) & ~1;
        if (e + w >= len)
            break;
    }
    return e;
}

// Levels from a 10-pixel window: the mean of its five even and of its five
// odd pixels, the window moved as FensterSchieben moves it; its levels are
// left in pegelA and pegelB. px(offset) is the sample at an offset;
// schwellen() runs after each new pair of levels; ausreisserA(d) and
// ausreisserB(d) say whether a pixel deviating by d from its channel's level
// is an outlier.
template <class Px, class Schwellen, class AusreisserA, class AusreisserB>
[[nodiscard]] int ZweikanalMittelFenster(int len, Px&& px, double& pegelA, double& pegelB, Schwellen&& schwellen,
                           AusreisserA&& ausreisserA, AusreisserB&& ausreisserB)
{
    pegelA = 0.0;
    pegelB = 0.0;
    return FensterSchieben(len, 10, [&](int e) {
        pegelA = 0.2 * (px(e) + px(e + 2) + px(e + 4) + px(e + 6) + px(e + 8));
        pegelB = 0.2 * (px(e + 1) + px(e + 3) + px(e + 5) + px(e + 7) + px(e + 9));
        schwellen();
        int m = -1;
        for (int i = e; i <= e + 8; i += 2) {
            if (ausreisserA(px(i) - pegelA))
                m = std::max(m, i);
            if (ausreisserB(px(i + 1) - pegelB))
                m = std::max(m, i + 1);
        }
        return m;
    });
}

// Least-squares lines through the two channels of a 20-pixel window, each
// sample at position k = 1 .. 10. Integer sums keep the normal equations exact up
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
