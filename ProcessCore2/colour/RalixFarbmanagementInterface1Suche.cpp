/*
 * Keeps the settings of the patch searches, runs those searches on raw or separate colour planes,
 * and turns a measured chart into three correction matrices. The setters copy values into members
 * which the searches read later, so settings have to be in place before a search.
 * SetzeTabellensucheRaster derives table settings from the length of RGBVektor, while
 * TafelKorrekturfelder has that list measured anew before fitting it.
 */
#include "RalixFarbmanagementInterface1.h"

#include "DMatrix.h"

#include <cstddef>

int RalixFarbmanagementInterface1::SetzeTafelsuchePrm(const ColorCheckerTafelsuche_Prm& prm)
{
    Tafelsuche = prm;
    return 0;
}

int RalixFarbmanagementInterface1::HoleTafelsuchePrm(ColorCheckerTafelsuche_Prm& prm)
{
    prm = Tafelsuche;
    return 0;
}

int RalixFarbmanagementInterface1::SetzeTabellensuchePrm(const ColorTableSearch_Prm& prm)
{
    Tabellensuche = prm;
    return 1;
}

int RalixFarbmanagementInterface1::HoleTabellensuchePrm(ColorTableSearch_Prm& prm)
{
    prm = Tabellensuche;
    return 0;
}

int RalixFarbmanagementInterface1::SetzeSuchverfahren(int verfahren)
{
    Suchverfahren = verfahren;
    return 0;
}

int RalixFarbmanagementInterface1::HoleSuchverfahren(int* verfahren)
{
    // A null pointer is accepted: nothing is written and the answer is still 0.
    if (verfahren)
        *verfahren = Suchverfahren;
    return 0;
}

int RalixFarbmanagementInterface1::SucheFarbtafel(const CI2Matrix& raw, FarbTripelVektor& mittel,
                                                  FarbTripelVektor& streuung)
{
    return Ganz([&]() -> int {
        return Tafelsuche.MesseTafelBayer(raw, mittel, streuung);
    });
}

int RalixFarbmanagementInterface1::SucheFarbtabelleEbenen(const CI2Matrix& r, const CI2Matrix& g, const CI2Matrix& b,
                                                          FarbTripelVektor& mittel, FarbTripelVektor& streuung)
{
    return Ganz([&]() -> int {
        return MesseTabelleEbenen(Tabellensuche, r, g, b, mittel, streuung);
    });
}

int RalixFarbmanagementInterface1::SucheFarbtabelle(const CI2Matrix& raw, FarbTripelVektor& mittel,
                                                    FarbTripelVektor& streuung)
{
    return Ganz([&]() -> int {
        return MesseTabelleBayer(Tabellensuche, raw, mittel, streuung);
    });
}

int RalixFarbmanagementInterface1::SetzeTabellensucheRaster(int a, const int groesse[2], int bayerFlags)
{
    return Ganz([&]() -> int {
        // Requiring at least a entries makes b below 1 or more, so the division by b is defined.
        if (a <= 0 || !groesse || RGBVektor.anzahl < a)
            return -1;
        const int b = RGBVektor.anzahl / a;
        const int ph = groesse[0] / a, pw = groesse[1] / b;
        // An image with fewer pixels than patches along a side is refused before Tabellensuche is
        // touched, so its earlier settings stay.
        if (ph <= 0 || pw <= 0)
            return -1;
        // a counts patches down the image height yet is stored as Spalten; VergleichsbildAusBild
        // relies on this when it takes Spalten as its number of patch rows.
        Tabellensuche.Zeilen = b;
        Tabellensuche.Spalten = a;
        Tabellensuche.BayerFlags = bayerFlags;
        // Centres of the first and last patch of the first and the last row;
        // the coordinates are whole pixels.
        const long long r0 = (ph - 1) / 2, r1 = ((long long)ph * (2LL * a - 1) - 1) / 2;
        // With 24 entries, a = 4 and an image of 400 x 600, patches are 100 x 100, giving r0 = 49,
        // r1 = 349, c0 = 49 and c1 = 549. The products are 64-bit because they can reach almost
        // twice the image side.
        const long long c0 = (pw - 1) / 2, c1 = ((long long)pw * (2LL * b - 1) - 1) / 2;
        Tabellensuche.P0[0] = double(r0), Tabellensuche.P0[1] = double(c0);
        Tabellensuche.P1[0] = double(r0), Tabellensuche.P1[1] = double(c1);
        Tabellensuche.P2[0] = double(r1), Tabellensuche.P2[1] = double(c0);
        Tabellensuche.P3[0] = double(r1), Tabellensuche.P3[1] = double(c1);
        // Half a patch wide around its centre keeps the window off the edges.
        Tabellensuche.HalbeHoehe = Tabellensuche.HalbeBreite = double(pw / 4);
        return 0;
    });
}

int RalixFarbmanagementInterface1::TafelKorrekturfelder(const CI2Matrix& raw, DMatrix& r, DMatrix& g, DMatrix& b)
{
    return Ganz([&]() -> int {
        // Type 2 selects the 10 x 14 layout; every other type is handled as 12 x 20.
        const bool klein = Tafeltyp == 2;
        const int zeilen = klein ? 10 : 12, spalten = klein ? 14 : 20;
        RauschVektor.Init(zeilen * spalten);
        // A search that measures nothing leaves the list empty, which the fit refuses.
        static_cast<void>(SucheFarbtafel(raw, RGBVektor, RauschVektor));
        OwnedI2Matrix bilder[3];
        for (OwnedI2Matrix& bild : bilder)
            if (bild->Allokieren(zeilen, spalten) != 0)
                return -1;
        const int ergebnis = klein ? XYZVektor.KanalMatrixFit10x14(RGBVektor, bilder[0].get(), bilder[1].get(),
                                                                   bilder[2].get())
                                   : XYZVektor.KanalMatrixFit12x20(RGBVektor, bilder[0].get(), bilder[1].get(),
                                                                   bilder[2].get());
        // The fit reports success with 1, not 0. On refusal r, g and b are still untouched, but
        // RGBVektor and RauschVektor have already been handed to the search.
        if (ergebnis != 1)
            return -1;
        DMatrix* felder[3] = {&r, &g, &b};
        for (int c = 0; c < 3; ++c) {
            static_cast<void>(felder[c]->Resize(zeilen, spalten));  // throws when it cannot allocate
            for (int i = 0; i < zeilen * spalten; ++i)
                felder[c]->data[std::size_t(i)] = bilder[c]->data[i];
        }
        return 0;
    });
}
