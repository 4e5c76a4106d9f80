#include "FaltungKerne.h"

#include "BandRunner.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

[[nodiscard]] bool Annehmbar(const CI2Matrix* kern, const CI2Matrix* in, const CI2Matrix* out)
{
    return kern && in && out && kern->data && in->data && out->data && out->rows == in->rows &&
           out->columns == in->columns && kern->rows > 0 && kern->columns > 0 && kern->columns <= in->columns &&
           kern->rows <= in->rows;
}

// Runs the convolution over output rows in bands: rows with kernel positions
// get rest(row) outside the positions' columns and wert(sum) inside, the
// others rest(row) alone. gewicht holds the kernel's weights as the sums
// want them (plain or less the mean).
template <class Rest, class Wert>
void Falten(const CI2Matrix& kern, const std::vector<int64_t>& gewicht, const CI2Matrix* in, CI2Matrix* out,
            Rest rest, Wert wert)
{
    const int rows = in->rows, cols = in->columns, kr = kern.rows, kc = kern.columns;
    // An output sharing the input's buffer would feed written rows back into
    // later sums (and make them depend on the band order).
    std::vector<uint16_t> kopie;
    const uint16_t* quelle = in->data;
    if (in->data == out->data) {
        try {
            kopie.assign(in->data, in->data + in->Pixels());
        } catch (const std::bad_alloc&) {
            throw 2;
        }
        quelle = kopie.data();
    }
    const int positionenZeilen = rows - kr, positionenSpalten = cols - kc;
    const int ay = kr / 2, ax = kc / 2;
    const std::size_t C = std::size_t(cols);
    const int status = BandRunner{rows, BandRunner::HeightFor(rows), kr}.Run([&](int first, int end) {
        for (int y = first; y < end; ++y) {
            uint16_t* o = out->data + std::size_t(y) * C;
            const uint16_t* zeile = quelle + std::size_t(y) * C;
            const int r0 = y - ay;
            if (r0 < 0 || r0 >= positionenZeilen || positionenSpalten <= 0) {
                rest(zeile, o, 0, cols);
                continue;
            }
            rest(zeile, o, 0, ax);
            rest(zeile, o, ax + positionenSpalten, cols);
            for (int c0 = 0; c0 < positionenSpalten; ++c0) {
                int64_t summe = 0;
                for (int i = 0; i < kr; ++i) {
                    const uint16_t* p = quelle + std::size_t(r0 + i) * C + std::size_t(c0);
                    const int64_t* w = gewicht.data() + std::size_t(i) * std::size_t(kc);
                    for (int j = 0; j < kc; ++j)
                        summe += w[j] * p[j];
                }
                o[c0 + ax] = wert(summe);
            }
        }
        return 0;
    });
    if (status == 2)
        throw 2;
}

uint16_t Begrenzt(int64_t v, int maximum)
{
    v = std::min<int64_t>(v, maximum);
    return uint16_t(v < 0 ? 0 : v);
}

} // namespace

[[nodiscard]] int FaltungNormiert(int maximum, const CI2Matrix* kern, const CI2Matrix* in, CI2Matrix* out)
{
    if (!Annehmbar(kern, in, out))
        return 1;
    const std::size_t n = kern->Pixels();
    std::vector<int64_t> gewicht(kern->data, kern->data + n);
    int64_t summe = 0;
    for (int64_t w : gewicht)
        summe += w;
    if (summe == 0)
        return 1;
    Falten(
        *kern, gewicht, in, out,
        [](const uint16_t* zeile, uint16_t* o, int von, int bis) {
            if (bis > von && zeile != o)
                std::memcpy(o + von, zeile + von, std::size_t(bis - von) * sizeof(uint16_t));
        },
        [&](int64_t a) { return Begrenzt(a / summe, maximum); });
    return 0;
}

[[nodiscard]] int FaltungMittelwertfrei(int maximum, const CI2Matrix* kern, const CI2Matrix* in, CI2Matrix* out)
{
    if (!Annehmbar(kern, in, out))
        return 1;
    const std::size_t n = kern->Pixels();
    int64_t summe = 0;
    for (std::size_t i = 0; i < n; ++i)
        summe += kern->data[i];
    const int64_t mittel = summe / int64_t(n);
    if (mittel * int64_t(n) != summe)
        return 1;
    std::vector<int64_t> gewicht(n);
    int64_t positiv = 0;
    for (std::size_t i = 0; i < n; ++i) {
        gewicht[i] = int64_t(kern->data[i]) - mittel;
        if (gewicht[i] > 0)
            positiv += gewicht[i];
    }
    // The sum is brought back to about the sample range: a shift one short
    // of the doublings that reach the positive weights' sum.
    int verdopplungen = 0;
    if (positiv > 1)
        while ((int64_t(1) << verdopplungen) < positiv || verdopplungen == 0)
            ++verdopplungen;
    const int s = verdopplungen > 0 ? verdopplungen - 1 : 0;
    const int mitte = maximum / 2;
    Falten(
        *kern, gewicht, in, out,
        [&](const uint16_t*, uint16_t* o, int von, int bis) {
            std::fill(o + von, o + std::max(von, bis), uint16_t(mitte));
        },
        [&](int64_t d) { return Begrenzt((d >> s) + mitte, maximum); });
    return 0;
}
