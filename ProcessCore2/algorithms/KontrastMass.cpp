/*
 * Measures how strongly each pixel differs from its neighbours at a given distance and writes the
 * result to a second image. The public functions validate the sizes and then choose a variant of
 * the Kontrast template, which works through the rows in bands run by BandRunner. A band writes
 * its own target rows but reads source rows up to d outside them, so the source must stay
 * unchanged during the run.
 */
#include "KontrastMass.h"

#include "BandRunner.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

// Chosen as a template argument: Absolut keeps the mean difference, Relativ divides it by the
// brightness, and Gemischt does so for samples below 100.
enum class Art { Gemischt, Relativ, Absolut };

[[nodiscard]] bool GleichGross(const CI2Matrix& s, const CI2Matrix& t)
{
    return s.rows == t.rows && s.columns == t.columns && (s.Pixels() == 0 || (s.data && t.data));
}

[[nodiscard]] bool Ueberlappen(const CI2Matrix& s, const CI2Matrix& t)
{
    // Integer addresses allow ordering pointers into unrelated arrays. The ranges are half-open,
    // so images that merely touch do not overlap, while a partial overlap counts as sharing.
    const auto a = reinterpret_cast<std::uintptr_t>(s.data), b = reinterpret_cast<std::uintptr_t>(t.data);
    const std::uintptr_t n = s.Pixels() * sizeof(uint16_t);
    return a < b + n && b < a + n;
}

template <Art art>
[[nodiscard]] int Kontrast(int d, const CI2Matrix& quelle, CI2Matrix& t)
{
    // A target that shares the source's samples would have bands read
    // neighbour rows that another band has already overwritten; such a run
    // measures a copy of the source instead.
    std::vector<uint16_t> kopie;
    CI2Matrix s = quelle;
    if (Ueberlappen(quelle, t)) {
        try {
            kopie.assign(quelle.data, quelle.data + quelle.Pixels());
        } catch (const std::bad_alloc&) {
            return 2;
        }
        // Only the local descriptor is redirected; the caller's source keeps its pointer. kopie
        // must live until Run has returned.
        s.data = kopie.data();
    }
    const int rows = s.rows;
    const int cols = s.columns;
    const std::size_t stride = std::size_t(cols);
    return BandRunner{rows, 64, d}.Run([&](int first, int end) {
        for (int y = first; y < end; ++y) {
            const uint16_t* p = s.data + std::size_t(y) * stride;
            // A null pointer marks a missing neighbour row, so no address outside the image is
            // formed.
            const uint16_t* up = y >= d ? p - std::size_t(d) * stride : nullptr;
            const uint16_t* dn = y + d < rows ? p + std::size_t(d) * stride : nullptr;
            uint16_t* o = t.data + std::size_t(y) * stride;
            for (int x = 0; x < cols; ++x) {
                const int v = p[x];
                int sum = 0;
                int n = 0;
                if (x >= d) {
                    sum += std::abs(p[x - d] - v);
                    ++n;
                }
                if (x + d < cols) {
                    sum += std::abs(p[x + d] - v);
                    ++n;
                }
                if (up) {
                    sum += std::abs(up[x] - v);
                    ++n;
                }
                if (dn) {
                    sum += std::abs(dn[x] - v);
                    ++n;
                }
                // d < rows and d < columns still leave a pixel no
                // neighbour along an axis shorter than 2 d; in the middle of
                // a plane short on both axes it has none, and nothing
                // measured around it is no contrast.
                const int m = n > 0 ? sum / n : 0;
                int wert = m;
                // The + 1 keeps a sample of 0 from dividing by zero. For v = 9 and m = 20 the
                // value is 2000 / 10 = 200; for v = 0 and m = 1000 it is 100000, stored as 34464.
                if (art == Art::Relativ || (art == Art::Gemischt && v < 100))
                    wert = m * 100 / (v + 1);
                o[x] = static_cast<uint16_t>(wert);
            }
        }
        return 0;
    });
}

// Requiring d >= 1 and d below both sizes also turns away empty images, which pass the shape
// check, before any sample is read.
[[nodiscard]] int Pruefen(int d, const CI2Matrix& s, const CI2Matrix& t)
{
    if (!GleichGross(s, t))
        return -1;
    if (d < 1)
        return -2;
    if (d >= s.columns)
        return -3;
    if (d >= s.rows)
        return -4;
    return 0;
}

} // namespace

int KontrastMass(int d, const CI2Matrix& source, CI2Matrix& target)
{
    if (const int r = Pruefen(d, source, target))
        return r;
    return Kontrast<Art::Gemischt>(d, source, target);
}

[[nodiscard]] int KontrastMassRelativ(int d, const CI2Matrix& source, CI2Matrix& target)
{
    if (const int r = Pruefen(d, source, target))
        return r;
    return Kontrast<Art::Relativ>(d, source, target);
}

[[nodiscard]] int KontrastMassNachbarn(const CI2Matrix& source, CI2Matrix& target)
{
    if (!GleichGross(source, target))
        return -1;
    if (source.columns <= 1)
        return -3;
    if (source.rows <= 1)
        return -4;
    // The distance is fixed at 1, so the code -2 for a bad distance cannot occur here.
    return Kontrast<Art::Absolut>(1, source, target);
}
