#include "CDualOutputCorrectionRR00.h"

#include "BandRunner.h"
#include "DualOutputNahtAngleichung.h"
#include "PixelBaender.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

int CDualOutputCorrectionRR00::Korrektur(CI2Matrix& image)
{
    if (image.data == nullptr || image.rows <= 0 || image.columns <= 0)
        return 0;
    const int R = image.rows, C = image.columns;
    const int B = std::min(bandBreite, R);
    if (B <= 0)
        return 0;
    if (modus & 1) {
        std::vector<uint16_t> band;
        try {
            band.resize(std::size_t(R) * std::size_t(B));
        } catch (const std::bad_alloc&) {
            return 0;
        }
        for (int links : {C / 3 - B / 2 - 8, (2 * C) / 3 - B / 2 + 8}) {
            // Narrow images put the bands partly outside; such a seam is
            // left alone rather than read or written past the row.
            if (links < 0 || links + B > C)
                continue;
            const BandRunner zeilen{R, BandHoehe(R, B)};
            zeilen.Run([&](int first, int end) {
                for (int r = first; r < end; ++r)
                    std::memcpy(&band[std::size_t(r) * B], image.data + std::size_t(r) * C + links,
                                std::size_t(B) * sizeof(uint16_t));
                return 0;
            });
            DualOutputNahtAngleichung(B, R, band.data(), streifenBreite, float(staerke));
            zeilen.Run([&](int first, int end) {
                for (int r = first; r < end; ++r)
                    std::memcpy(image.data + std::size_t(r) * C + links, &band[std::size_t(r) * B],
                                std::size_t(B) * sizeof(uint16_t));
                return 0;
            });
        }
    }
    if (modus & 2)
        HorizontaleNaht(image, false);
    return 0;
}

void CDualOutputCorrectionRR00::HorizontaleNaht(CI2Matrix& image, bool quer) const
{
    const int R = image.rows, C = image.columns;
    const int B = std::min(bandBreite, R);
    if (B <= 0)
        return;
    const int oben = R / 2 - B / 2;
    std::vector<uint16_t> transponiert;
    try {
        transponiert.resize(std::size_t(C) * std::size_t(B));
    } catch (const std::bad_alloc&) {
        return;
    }
    // Both ways in bands of the image's columns, the transposed band's
    // lines: each band writes its own lines there and its own columns back.
    const BandRunner spalten{C, BandRunner::HeightFor(C, 64, 64)};
    spalten.Run([&](int first, int end) {
        for (int i = 0; i < B; ++i) {
            const uint16_t* zeile = image.data + std::size_t(oben + i) * C;
            for (int j = first; j < end; ++j)
                transponiert[std::size_t(j) * B + i] = zeile[j];
        }
        return 0;
    });
    if (quer)
        DualOutputNahtAngleichungQuer(B, C, transponiert.data(), streifenBreite, float(staerke));
    else
        DualOutputNahtAngleichung(B, C, transponiert.data(), streifenBreite, float(staerke));
    spalten.Run([&](int first, int end) {
        for (int i = 0; i < B; ++i) {
            uint16_t* zeile = image.data + std::size_t(oben + i) * C;
            for (int j = first; j < end; ++j)
                zeile[j] = transponiert[std::size_t(j) * B + i];
        }
        return 0;
    });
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
    if (image.data != nullptr && image.rows > 0 && image.columns > 0)
        HorizontaleNaht(image, true);
    return 0;
}
