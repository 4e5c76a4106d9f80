#include "CDualOutputCorrectionRR00.h"

#include "BandRunner.h"
#include "DualOutputNahtAngleichung.h"
#include "PixelBaender.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

// Every buffer of a correction, the equaliser's donor lists included, is
// taken before the image is first written: memory that runs out answers 2
// with the image as it was, never some of its seams corrected. The vertical
// bands and the transposed horizontal band take turns in one buffer, so the
// call holds no more memory than one band at a time.
struct CDualOutputCorrectionRR00::Puffer {
    std::vector<uint16_t> band;
    std::vector<int> listen;
};

int CDualOutputCorrectionRR00::Korrektur(CI2Matrix& image)
{
    if (image.data == nullptr || image.rows <= 0 || image.columns <= 0)
        return 0;
    const int R = image.rows, C = image.columns;
    const int B = std::min(bandBreite, R);
    if (B <= 0)
        return 0;
    Puffer p;
    try {
        if (modus & 2)
            PufferDerNaht(image, p);
        if (modus & 1) {
            p.band.resize(std::max(p.band.size(), std::size_t(R) * std::size_t(B)));
            p.listen.reserve(DualOutputNahtArbeit(B, R));
        }
    } catch (const std::bad_alloc&) {
        return 2;
    }
    if (modus & 1) {
        for (int links : {C / 3 - B / 2 - 8, (2 * C) / 3 - B / 2 + 8}) {
            // Narrow images put the bands partly outside; such a seam is
            // left alone rather than read or written past the row.
            if (links < 0 || links + B > C)
                continue;
            const BandRunner zeilen{R, BandHoehe(R, B)};
            if (const int code = zeilen.Run([&](int first, int end) {
                for (int r = first; r < end; ++r)
                    std::memcpy(&p.band[std::size_t(r) * B], image.data + std::size_t(r) * C + links,
                                std::size_t(B) * sizeof(uint16_t));
                return 0;
            }))
                return code;
            DualOutputNahtAngleichungMitListen(B, R, p.band.data(), streifenBreite, float(staerke), p.listen);
            if (const int code = zeilen.Run([&](int first, int end) {
                for (int r = first; r < end; ++r)
                    std::memcpy(image.data + std::size_t(r) * C + links, &p.band[std::size_t(r) * B],
                                std::size_t(B) * sizeof(uint16_t));
                return 0;
            }))
                return code;
        }
    }
    if (modus & 2)
        HorizontaleNaht(image, false, p);
    return 0;
}

void CDualOutputCorrectionRR00::PufferDerNaht(const CI2Matrix& image, Puffer& p) const
{
    const int B = std::min(bandBreite, image.rows);
    p.band.resize(std::size_t(image.columns) * std::size_t(B));
    p.listen.reserve(DualOutputNahtArbeit(B, image.columns));
}

void CDualOutputCorrectionRR00::HorizontaleNaht(CI2Matrix& image, bool quer, Puffer& p) const
{
    const int R = image.rows, C = image.columns;
    const int B = std::min(bandBreite, R);
    const int oben = R / 2 - B / 2;
    std::vector<uint16_t>& transponiert = p.band;
    // Both ways in bands of the image's columns, the transposed band's
    // lines: each band writes its own lines there and its own columns back.
    const BandRunner spalten{C, BandRunner::HeightFor(C, 64, 64)};
    if (const int code = spalten.Run([&](int first, int end) {
        for (int i = 0; i < B; ++i) {
            const uint16_t* zeile = image.data + std::size_t(oben + i) * C;
            for (int j = first; j < end; ++j)
                transponiert[std::size_t(j) * B + i] = zeile[j];
        }
        return 0;
    }))
        throw code;
    if (quer)
        DualOutputNahtAngleichungQuerMitListen(B, C, transponiert.data(), streifenBreite, float(staerke), p.listen);
    else
        DualOutputNahtAngleichungMitListen(B, C, transponiert.data(), streifenBreite, float(staerke), p.listen);
    if (const int code = spalten.Run([&](int first, int end) {
        for (int i = 0; i < B; ++i) {
            uint16_t* zeile = image.data + std::size_t(oben + i) * C;
            for (int j = first; j < end; ++j)
                zeile[j] = transponiert[std::size_t(j) * B + i];
        }
        return 0;
    }))
        throw code;
}

int CDualOutputCorrectionRR00::SetParameter(const int* ints, const double* strength)
{
    bandBreite = ints[0];
    streifenBreite = ints[1];
    modus = ints[2];
    staerke = *strength;
    return 1;
}

int CDualOutputCorrectionRR00::GetParameter(int* ints, double* strength)
{
    ints[0] = bandBreite;
    ints[1] = streifenBreite;
    ints[2] = modus;
    *strength = staerke;
    return 1;
}

int CDualOutputCorrectionRR01::Korrektur(CI2Matrix& image)
{
    if (image.data == nullptr || image.rows <= 0 || image.columns <= 0 || std::min(bandBreite, image.rows) <= 0)
        return 0;
    Puffer p;
    try {
        PufferDerNaht(image, p);
    } catch (const std::bad_alloc&) {
        return 2;
    }
    HorizontaleNaht(image, true, p);
    return 0;
}
