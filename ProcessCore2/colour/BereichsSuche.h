#pragma once

struct CI2Matrix;
class CBereich;

// Region searches: grow a rectangle around a seed pixel (row, column) while
// the values stay within [s - unten, s + oben] of the seed value s. Type 0
// tests the band only; types 1 to 3 also stop where a value rises more than
// oben above the smallest value met on the scan; types 0 and 1 scan
// vertically in every column of the row's run, types 2 and 3 only in the
// seed column; type 3 also stops a horizontal scan after maxSpalten steps
// and a vertical one after maxZeilen (below 1: the image's size).
// 0 with bereich set; -1 seed outside the image; -2 a scan reached the
// right, bottom or top border; -3 the scan to the left reached column 0.
// bereich is (0, 0, 0, 0) unless a region was found.
[[nodiscard]] int BereichsSuche0(int unten, int oben, const int saat[2], const CI2Matrix& bild, CBereich& bereich);
[[nodiscard]] int BereichsSuche1(int unten, int oben, const int saat[2], const CI2Matrix& bild, CBereich& bereich);
[[nodiscard]] int BereichsSuche2(int unten, int oben, const int saat[2], const CI2Matrix& bild, CBereich& bereich);
[[nodiscard]] int BereichsSuche3(int unten, int oben, int maxSpalten, int maxZeilen, const int saat[2], const CI2Matrix& bild,
                   CBereich& bereich);
