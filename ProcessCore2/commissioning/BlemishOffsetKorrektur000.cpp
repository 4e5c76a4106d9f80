/*
 * Marks pixels that reach a level or brighten between two images in a bit mask, and interpolates
 * the marked pixels of an image. Each mask operation stores its image and mask in the members and
 * runs GroessenPruefen before touching data, because the loops and Markieren index with the sizes
 * it sets. The builders clear the mask and set bits one by one; MaskiertKorrigieren reads the same
 * bit layout back and hands the marked pixels to korrektur. The caller's mask is what carries the
 * result from one step to the next.
 */
#include "BlemishOffsetKorrektur000.h"

#include <cstring>

int BlemishOffsetKorrektur000::GroessenPruefen()
{
    rows = image ? image->rows : 0;
    columns = image ? image->columns : 0;
    wordsPerRow = mask ? mask->columns : 0;
    maskRows = mask ? mask->rows : 0;
    // The extra word is required even when the width is a multiple of 32: 64 columns need 3 words,
    // the last holding only spare bits. Null data passes only with zero rows.
    if (!image || !mask || rows < 0 || columns < 0 || maskRows != rows || wordsPerRow != columns / 32 + 1 ||
        (rows > 0 && (!image->data || !mask->data)))
        throw 7;
    return 0;
}

bool BlemishOffsetKorrektur000::ZweitesBildPruefen(const CI2Matrix* second) const
{
    return second && second->rows == rows && second->columns == columns && (rows == 0 || second->data);
}

void BlemishOffsetKorrektur000::MaskeLeeren()
{
    std::memset(mask->data, 0, std::size_t(maskRows) * std::size_t(wordsPerRow) * sizeof(int32_t));
}

void BlemishOffsetKorrektur000::Markieren(int r, int c)
{
    // Column 70 becomes bit 6 of word 2. The unsigned view keeps the shift into bit 31 well
    // defined.
    auto* word = reinterpret_cast<uint32_t*>(mask->data) + std::size_t(r) * std::size_t(wordsPerRow) + std::size_t(c / 32);
    *word |= uint32_t(1) << (c % 32);
}

int BlemishOffsetKorrektur000::SchwellMaskeErzeugen(CI2Matrix* img, CI4Matrix* m)
{
    image = img;
    mask = m;
    GroessenPruefen();
    MaskeLeeren();
    for (int r = 0; r < rows; ++r) {
        const uint16_t* row = image->data + std::ptrdiff_t(r) * columns;
        for (int c = 0; c < columns; ++c)
            if (row[c] >= threshold)
                Markieren(r, c);
    }
    return 0;
}

template <class Markiert>
int BlemishOffsetKorrektur000::DifferenzMaske(CI2Matrix* first, CI2Matrix* second, CI4Matrix* m, Markiert markiert)
{
    image = first;
    mask = m;
    GroessenPruefen();
    // The loop walks the second image with the first one's sizes, so they must agree.
    if (!ZweitesBildPruefen(second))
        throw 8;
    MaskeLeeren();
    for (int r = 0; r < rows; ++r) {
        const uint16_t* ra = first->data + std::ptrdiff_t(r) * columns;
        const uint16_t* rb = second->data + std::ptrdiff_t(r) * columns;
        for (int c = 0; c < columns; ++c)
            if (markiert(int(ra[c]), int(rb[c])))
                Markieren(r, c);
    }
    return 0;
}

int BlemishOffsetKorrektur000::DifferenzMaskeErzeugen(CI2Matrix* first, CI2Matrix* second, CI4Matrix* m)
{
    // With offset 50 a first sample of 100 is marked at a second of 151, not at 150.
    return DifferenzMaske(first, second, m,
                          [this](int a, int b) { return a >= threshold || b >= threshold || a + offset < b; });
}

int BlemishOffsetKorrektur001::DifferenzMaskeErzeugen(CI2Matrix* first, CI2Matrix* second, CI4Matrix* m)
{
    return DifferenzMaske(first, second, m, [this](int a, int b) { return b >= threshold || a + offset < b; });
}

int BlemishOffsetKorrektur000::MaskiertKorrigieren(CI2Matrix* img, CI4Matrix* m)
{
    image = img;
    mask = m;
    GroessenPruefen();
    korrektur.SetBild(image);
    const auto* words = reinterpret_cast<const uint32_t*>(mask->data);
    for (int y = 0; y < rows; ++y)
        for (int w = 0; w < wordsPerRow; ++w) {
            const uint32_t bits = words[std::size_t(y) * std::size_t(wordsPerRow) + std::size_t(w)];
            if (bits == 0)
                continue;
            for (int bit = 0; bit < 32; ++bit)
                // Spare bits past the last column name no pixel.
                if ((bits >> bit) & 1u && 32 * w + bit < columns)
                    korrektur.PixelKorrigieren(y, 32 * w + bit);
        }
    return 0;
}
