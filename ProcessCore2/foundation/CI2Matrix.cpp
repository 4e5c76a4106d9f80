/*
 * Manages the sample buffers of the image records and counts their histograms. Sizes go through an
 * overflow check before memory is requested, and the buffers allocated here go back through
 * std::free. The Allokieren calls of the plain records answer 0 or 1, while the owning wrapper
 * turns a failure into a thrown 2. The histogram calls check their arguments, prepare the tables
 * and then share one counting loop.
 */
#include "CI2Matrix.h"

#include "GrossePuffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

std::size_t BildBytes(int rows, int columns, std::size_t elemSize)
{
    if (rows < 0 || columns < 0 || elemSize == 0)
        return 0;
    const std::size_t r = static_cast<std::size_t>(rows);
    const std::size_t c = static_cast<std::size_t>(columns);
    // Dividing the limit tests the product before it is formed; an unsigned product would wrap to
    // a small size unnoticed.
    if (c != 0 && r > std::numeric_limits<std::size_t>::max() / c)
        return 0;
    const std::size_t n = r * c;
    if (n != 0 && elemSize > std::numeric_limits<std::size_t>::max() / n)
        return 0;
    return n * elemSize;
}

namespace {

// malloc(0) may answer null or a unique pointer; an empty image must still
// count as allocated.
void* AllocBytes(int rows, int columns, std::size_t elemSize)
{
    if (rows < 0 || columns < 0)
        return nullptr;
    const std::size_t bytes = BildBytes(rows, columns, elemSize);
    // A size of 0 means either an empty image or an overflow; with both sides non-zero it can only
    // be the overflow.
    if (bytes == 0 && rows != 0 && columns != 0)
        return nullptr;
    return GrossAllokieren(bytes);
}

} // namespace

// The old buffer goes first, so its samples are lost even on failure, and the record then holds
// the new size with null data: the result must be checked before the size is used.
int CI2Matrix::Allokieren(int r, int c)
{
    std::free(data);
    data = nullptr;
    rows = r;
    columns = c;
    data = static_cast<uint16_t*>(AllocBytes(r, c, sizeof(uint16_t)));
    return data ? 0 : 1;
}

OwnedI2Matrix::OwnedI2Matrix(int r, int c)
{
    Allokieren(r, c);
}

OwnedI2Matrix::~OwnedI2Matrix()
{
    Freigeben();
}

OwnedI2Matrix& OwnedI2Matrix::operator=(OwnedI2Matrix&& other) noexcept
{
    if (this != &other) {
        Freigeben();
        // Emptying the source leaves its destructor nothing to free, so the buffer keeps one
        // owner.
        m = std::exchange(other.m, CI2Matrix{});
    }
    return *this;
}

void OwnedI2Matrix::Allokieren(int r, int c)
{
    if (m.Allokieren(r, c) != 0)
        throw 2;
}

void OwnedI2Matrix::Freigeben()
{
    std::free(m.data);
    m = CI2Matrix{};
}

int C3I2Matrizen::Allokieren(int r, int c)
{
    for (auto& p : planes) {
        std::free(p);
        p = nullptr;
    }
    rows = r;
    columns = c;
    bool ok = true;
    for (auto& p : planes) {
        p = static_cast<uint16_t*>(AllocBytes(r, c, sizeof(uint16_t)));
        ok = ok && p != nullptr;
    }
    // After a partial failure the planes obtained stay held until Freigeben or the next
    // Allokieren; the valid size of 0 marks the set unusable although rows and columns keep the
    // request.
    validRows = ok ? r : 0;
    validColumns = ok ? c : 0;
    return ok ? 0 : 1;
}

// Takes over the pointers without freeing the previous ones; a later Freigeben or Allokieren
// passes them to std::free, so they must be distinct and come from malloc.
int C3I2Matrizen::Init(int r, int c, uint16_t* p0, uint16_t* p1, uint16_t* p2)
{
    validRows = rows = r;
    validColumns = columns = c;
    planes[0] = p0;
    planes[1] = p1;
    planes[2] = p2;
    return 0;
}

int C3I2Matrizen::Freigeben()
{
    for (auto& p : planes) {
        std::free(p);
        p = nullptr;
    }
    validRows = validColumns = rows = columns = 0;
    return 1;
}

int C3I1Matrix::Allokieren(int r, int c, int alpha)
{
    std::free(data);
    data = nullptr;
    rows = r;
    columns = c;
    alphaZustand = alpha;
    // Without alpha a pixel takes 3 bytes, otherwise 4: 10 x 10 pixels need 300 or 400.
    data = static_cast<uint8_t*>(AllocBytes(r, c, alpha <= 0 ? 3 : 4));
    return data ? 0 : 1;
}

int C3I1Matrix::Freigeben()
{
    std::free(data);
    data = nullptr;
    rows = columns = farbFormat = alphaZustand = 0;
    return 1;
}

int C4I1Matrix::Init(int r, int c, uint8_t* pixels)
{
    rows = r;
    columns = c;
    data = pixels;
    return 0;
}

int C4I1Matrix::Freigeben()
{
    std::free(data);
    data = nullptr;
    rows = columns = 0;
    return 1;
}

CI4Matrix::~CI4Matrix()
{
    // An owned buffer must come from malloc here, but from new[] in the two records below.
    if (owner)
        std::free(data);
}

int CI4Matrix::Nullsetzen()
{
    if (data)
        std::memset(data, 0, BildBytes(rows, columns, sizeof(int32_t)));
    return 1;
}

CF4Matrix::~CF4Matrix()
{
    if (owner)
        delete[] data;
}

CD4Matrix::~CD4Matrix()
{
    if (owner)
        delete[] data;
}

namespace {

void HistogrammVorbereiten(int* binValues, int* const* counts, int nCounts)
{
    // Bin i stands for the value i - 1, so bin 0 carries -1 and no sample reaches it.
    for (int i = 0; i < CI2Matrix::kHistogrammBins; ++i)
        binValues[i] = i - 1;
    for (int k = 0; k < nCounts; ++k)
        std::memset(counts[k], 0, sizeof(int) * CI2Matrix::kHistogrammBins);
}

// Counts the samples of rows r0, r0 + step, ... below rowEnd and columns c0,
// c0 + step, ... below columnEnd; negative starts begin at the first
// position of the same parity inside the image.
void Zaehlen(const CI2Matrix& m, int r0, int rowEnd, int c0, int columnEnd, int step, int* counts)
{
    // With step 2, -3 moves to 1 and -2 to 0. Adding 1 before negating keeps INT_MIN from
    // overflowing.
    if (r0 < 0)
        r0 += (-(r0 + 1) / step + 1) * step;
    if (c0 < 0)
        c0 += (-(c0 + 1) / step + 1) * step;
    for (int r = r0; r < rowEnd; r += step) {
        const uint16_t* row = m.data + std::size_t(r) * std::size_t(m.columns);
        for (int c = c0; c < columnEnd; c += step) {
            const int v = row[c];
            // Sample 0 lands in bin 1; all samples from 0x4000 up share the last bin.
            ++counts[v < 0x4000 ? v + 1 : CI2Matrix::kHistogrammBins - 1];
        }
    }
}

} // namespace

int CI2Matrix::HistogrammBereich(int rowStart, int rowEnd, int columnStart, int columnEnd, int* binValues,
                                 int* counts) const
{
    // A refusal answers 0 and leaves the tables untouched. A negative first row is refused,
    // whereas a negative first column is clamped to 0; both ends are exclusive.
    if (columnEnd > columns - 1 || rowStart < 0 || rowEnd > rows - 1 || columns <= 0 || rows <= 0 || !data ||
        !binValues || !counts)
        return 0;
    int* const tabellen[1] = {counts};
    HistogrammVorbereiten(binValues, tabellen, 1);
    Zaehlen(*this, rowStart, rowEnd, std::max(columnStart, 0), columnEnd, 1, counts);
    return kHistogrammBins - 1;
}

int CI2Matrix::HistogrammBayer(int rowStart, int rowEnd, int columnStart, int columnEnd, int* binValues,
                               int* countsSame, int* countsMixed, int* countsDiagonal, unsigned flags) const
{
    if (rows <= 0 || !data || columnStart > columnEnd || rowStart > rowEnd || columnEnd >= columns ||
        rowEnd >= rows || !binValues || !countsSame || !countsMixed || !countsDiagonal)
        return 0;
    int* const tabellen[3] = {countsSame, countsMixed, countsDiagonal};
    HistogrammVorbereiten(binValues, tabellen, 3);
    // Every start at -2 or before takes the image's first row (column) of
    // both parities; clamped to -2 first, a start near INT_MIN cannot
    // overflow the parity step.
    columnStart = std::max(columnStart, -2);
    rowStart = std::max(rowStart, -2);
    // The start is rounded towards zero to an even position, then shifted by its flag bit: 5
    // becomes 4, or 5 with the bit set.
    const int c0 = columnStart - columnStart % 2 + int(flags & 1u);
    const int r0 = rowStart - rowStart % 2 + int((flags >> 1) & 1u);
    Zaehlen(*this, r0, rowEnd, c0, columnEnd, 2, countsSame);
    Zaehlen(*this, r0 + 1, rowEnd, c0 + 1, columnEnd, 2, countsDiagonal);
    // The two remaining positions of each 2 x 2 cell share one table, so it gathers about twice as
    // many samples as either other.
    Zaehlen(*this, r0, rowEnd, c0 + 1, columnEnd, 2, countsMixed);
    Zaehlen(*this, r0 + 1, rowEnd, c0, columnEnd, 2, countsMixed);
    return kHistogrammBins - 1;
}
