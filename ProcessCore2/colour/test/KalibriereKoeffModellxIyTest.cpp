/*
 * Fits two families of chromaticity models, one predicting x, I, y and the other x, Y, y, on
 * charts whose solution is known in advance. Tafel makes camera values equal to their targets, a
 * table lists three models per family, and Fit hides which family is called. The tests then read
 * back the matrix, the errors and the white. Charts that cannot be fitted must be refused with
 * matrix and white left alone.
 */
#include "DMatrix.h"
#include "FarbTripelVektor.h"
#include "KalibriereKoeffModellxIy000.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Camera values that equal their XYZ targets (X = R, Y = G, Z = B): the
// chromaticities of both are the same and the layout gains are all 1, so
// every chromaticity model fits exactly with x = r, y = g and I = R + G + B
// (or Y = G).
void Tafel(int n, FarbTripelVektor& rgb, FarbTripelVektor& ziel)
{
    rgb.Init(n);
    ziel.Init(n);
    for (int k = 0; k < n; ++k) {
        // The offsets keep all channels above zero, so the sums that chromaticities divide by
        // cannot vanish. For k = 1 the triple is 97, 133, 121.
        const double R = 60 + (k * 37) % 900, G = 80 + (k * 53) % 700, B = 50 + (k * 71) % 800;
        rgb.Add(R, G, B);
        ziel.Add(R, G, B);
    }
}

struct Modell {
    const char* name;
    bool xYy;
    int chromaTerme;
    // One of the two factories is null in each row; xYy tells which one may be called, and Fit
    // relies on it.
    std::unique_ptr<KalibriereKoeffModellxIy000> (*xIy)();
    std::unique_ptr<KalibriereKoeffModellxYy000> (*xYyModell)();
};

template <class M>
std::unique_ptr<KalibriereKoeffModellxIy000> XIy()
{
    return std::make_unique<M>();
}
template <class M>
std::unique_ptr<KalibriereKoeffModellxYy000> XYy()
{
    return std::make_unique<M>();
}

const Modell kModelle[] = {
    {"xIy001", false, 3, XIy<KalibriereKoeffModellxIy001>, nullptr},
    {"xIy002", false, 6, XIy<KalibriereKoeffModellxIy002>, nullptr},
    {"xIy003", false, 9, XIy<KalibriereKoeffModellxIy003>, nullptr},
    {"xYy001", true, 3, nullptr, XYy<KalibriereKoeffModellxYy001>},
    {"xYy002", true, 6, nullptr, XYy<KalibriereKoeffModellxYy002>},
    {"xYy003", true, 9, nullptr, XYy<KalibriereKoeffModellxYy003>},
};

int Fit(const Modell& m, bool labGewichte, FarbTripelVektor& rgb, const FarbTripelVektor& ziel, CIE_XYZ& weiss,
        DMatrix& koeff, FarbTripelVektor& fehler)
{
    if (m.xYy) {
        auto model = m.xYyModell();
        return labGewichte ? model->KalibriereLabGewichtBereich(rgb, ziel, weiss, 0, -1, koeff, fehler)
                           : model->KalibriereGleichBereich(rgb, ziel, weiss, 0, -1, koeff, fehler);
    }
    auto model = m.xIy();
    return labGewichte ? model->KalibriereLabGewichtBereich(rgb, ziel, weiss, 0, -1, koeff, fehler)
                       : model->KalibriereGleichBereich(rgb, ziel, weiss, 0, -1, koeff, fehler);
}

} // namespace

TEST(RGBrgbErweiterung, ChromaticityPowersNormaliseOnlyAboveOne)
{
    RGBrgbErweiterung003 satz;
    double t[9];
    satz.ErweitereChroma(0.2, 0.3, 0.4, t);
    const double dunkel[9] = {0.2, 0.3, 0.4, 0.04, 0.09, 0.16, 0.008, 0.027, 0.064};
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(t[i], dunkel[i], 1e-12) << i;
    // The sum 100 exceeds 1, so the parts become 0.2, 0.3 and 0.5. Squares start at index 3 and
    // cubes at index 6, hence 0.25 at 5 and 0.125 at 8.
    satz.ErweitereChroma(20, 30, 50, t);
    EXPECT_DOUBLE_EQ(t[0], 0.2);
    EXPECT_DOUBLE_EQ(t[5], 0.25);
    EXPECT_DOUBLE_EQ(t[8], 0.125);
    EXPECT_EQ(RGBrgbErweiterung001().AnzahlChromaTerme, 3);
    EXPECT_EQ(RGBrgbErweiterung002().AnzahlChromaTerme, 6);
    EXPECT_EQ(satz.AnzahlChromaTerme, 9);
}

TEST(KalibriereKoeffModellChroma, EveryModelFitsAnExactChartAndItsWhiteField)
{
    for (const Modell& m : kModelle)
        for (bool lab : {false, true}) {
            SCOPED_TRACE(std::string(m.name) + (lab ? " Lab weights" : " equal weights"));
            FarbTripelVektor rgb(0), ziel(0), fehler(0);
            Tafel(240, rgb, ziel);
            CIE_XYZ weiss;
            DMatrix koeff(0, 0);
            ASSERT_EQ(Fit(m, lab, rgb, ziel, weiss, koeff, fehler), 1);
            ASSERT_EQ(koeff.rows, 3);
            ASSERT_EQ(koeff.columns, m.chromaTerme);
            EXPECT_NEAR(koeff.at(0, 0), 1.0, 1e-4);
            EXPECT_NEAR(koeff.at(2, 1), 1.0, 1e-4);
            EXPECT_NEAR(koeff.at(1, 1), 1.0, 1e-4);
            EXPECT_NEAR(koeff.at(1, 0), m.xYy ? 0.0 : 1.0, 1e-4);
            ASSERT_EQ(fehler.anzahl, 240);
            for (int k = 0; k < 240; ++k)
                for (double d : fehler.eintraege[std::size_t(k)].v)
                    ASSERT_NEAR(d, 0.0, 1e-3) << k;
            // The chart is long enough for index 113, which holds 60 + 4181 % 900 = 641 for X, 469
            // for Y and 73 for Z.
            const FarbTripel& w = ziel.Wert(113);
            EXPECT_NEAR(weiss.X, w.v[0], 1e-2);
            EXPECT_NEAR(weiss.Y, w.v[1], 1e-2);
            EXPECT_NEAR(weiss.Z, w.v[2], 1e-2);
        }
}

TEST(KalibriereKoeffModellChroma, ShortTargetListTakesEntryZeroAsWhite)
{
    for (const Modell& m : kModelle) {
        SCOPED_TRACE(m.name);
        FarbTripelVektor rgb(0), ziel(0), fehler(0);
        // With 100 entries index 113 does not exist, so entry 0 with 60, 80, 50 stands in as the
        // white.
        Tafel(100, rgb, ziel);
        CIE_XYZ weiss;
        DMatrix koeff(0, 0);
        Fit(m, false, rgb, ziel, weiss, koeff, fehler);
        EXPECT_NEAR(weiss.X, ziel.Wert(0).v[0], 1e-2);
        EXPECT_NEAR(weiss.Z, ziel.Wert(0).v[2], 1e-2);
        EXPECT_EQ(fehler.anzahl, 100);
    }
}

TEST(KalibriereKoeffModellChroma, RefusesChartsThatDoNotPairUp)
{
    KalibriereKoeffModellxIy002 xIy;
    KalibriereKoeffModellxYy000 ohneSatz;
    FarbTripelVektor rgb(0), ziel(0), fehler(0), leer(0);
    Tafel(24, rgb, ziel);
    ziel.Add(1, 1, 1);
    CIE_XYZ weiss(7, 8, 9);
    DMatrix koeff(2, 2);
    // Here 25 targets face 24 camera values. Two empty lists do pair up, but they are refused with
    // -1 as well.
    EXPECT_EQ(xIy.KalibriereGleichBereich(rgb, ziel, weiss, 0, -1, koeff, fehler), -1);
    EXPECT_EQ(xIy.KalibriereGleichBereich(leer, leer, weiss, 0, -1, koeff, fehler), -1);
    Tafel(24, rgb, ziel);
    // The lists match again, so this refusal comes from the base model, which brings no term set.
    EXPECT_EQ(ohneSatz.KalibriereLabGewichtBereich(rgb, ziel, weiss, 0, -1, koeff, fehler), -1);
    EXPECT_EQ(koeff.rows, 2);
    EXPECT_EQ(weiss.X, 7.0);
}
