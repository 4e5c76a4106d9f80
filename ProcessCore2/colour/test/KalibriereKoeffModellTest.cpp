/*
 * Checks the chain that turns camera triples into a 3 x N colour matrix. A term set expands a
 * triple to N terms, weights say how much each target entry counts, and a fit returns the matrix,
 * the error per entry and the modelled white. Synthetic charts, whose targets come from a known
 * matrix, go through one dispatcher to eight fit methods, so the matrix to expect is known.
 * Spoiling one target then shows whether an exclusion took hold. The term sets, the mapping from
 * numbers to sets and the weight lists are also tested directly.
 */
#include "KalibriereKoeffModell000.h"

#include "DMatrix.h"
#include "DVektor.h"
#include "FarbTripelVektor.h"
#include "RGBErweiterungVektor.h"
#include "XYZGewicht.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

TEST(RGBErweiterung, TermsOfEachSet)
{
    // The expected fractions are worked out for the triple 1, 2, 3, whose sum is 6, so 36 and 216
    // are its square and cube. Set 15 gets that triple times 256, and its index 4 still has to be
    // 4/6, the number set 14 gives there for 1, 2, 3.
    struct Fall {
        int satz, index;
        double R, G, B, erwartet;
    };
    const Fall faelle[] = {
        {3, 3, 1, 2, 3, 2.0 / 6},   {3, 5, 1, 2, 3, 1.0},       {4, 6, 1, 2, 3, 1.0 / 5},
        {4, 8, 1, 2, 3, 3.0},       {5, 9, 1, 2, 3, 6.0 / 36},  {5, 10, 1, 2, 3, 2.0 / 18},
        {5, 15, 1, 2, 3, 18.0 / 6}, {6, 12, 1, 2, 3, 2.0},      {6, 18, 1, 2, 3, 6.0},
        {6, 19, 0, 0, 0, 1.0},      {7, 5, 1, 2, 3, 9.0},       {8, 9, 1, 2, 3, 6.0},
        {8, 10, 1, 2, 3, 1.0},      {9, 4, 1, 2, 3, 2.0 / 6},   {10, 8, 1, 2, 3, 0.25},
        {11, 11, 1, 2, 3, 0.125},   {12, 7, 1, 2, 3, 8.0 / 36}, {13, 11, 1, 2, 3, 81.0 / 216},
        {14, 4, 1, 2, 3, 4.0 / 6},  {15, 3, 256, 512, 768, 1.0 / 6}, {15, 4, 256, 512, 768, 4.0 / 6},
        {15, 5, 256, 512, 768, 9.0 / 6},
    };
    for (const Fall& f : faelle) {
        // Calibration numbers 0, 3, 6, ... select the sets 002, 003, 004, ...
        const int nummer = f.satz < 14 ? 3 * (f.satz - 2) : 54 + 3 * (f.satz - 14);
        auto e = ErzeugeRGBErweiterung(nummer);
        EXPECT_EQ(e->ErweitereTripel(FarbTripel(f.R, f.G, f.B)), 1);
        EXPECT_NEAR(e->Terme[f.index], f.erwartet, 1e-12) << f.satz << " " << f.index;
        EXPECT_EQ(e->Terme[0], f.R);
        EXPECT_EQ(e->Terme[2], f.B);
    }

    // Black and single-channel colours expand to finite terms in every set,
    // the ratio and chromaticity terms 0.
    const int anzahl[] = {3, 6, 9, 16, 20, 6, 11, 6, 9, 12, 9, 12, 6, 6};
    for (int satz = 2; satz <= 15; ++satz) {
        // Three consecutive numbers share a set, so set 13 starts at 3 * 11 = 33, but sets 14 and
        // 15 start at 54 and 57 and need the second branch.
        const int nummer = satz < 14 ? 3 * (satz - 2) : 54 + 3 * (satz - 14);
        auto e = ErzeugeRGBErweiterung(nummer);
        EXPECT_EQ(e->AnzahlTerme, anzahl[satz - 2]) << satz;
        for (const FarbTripel& rgb : {FarbTripel(0, 0, 0), FarbTripel(0, 0, 7), FarbTripel(5, 0, 0)}) {
            double t[50];
            EXPECT_EQ(e->Erweitere(rgb.v[0], rgb.v[1], rgb.v[2], t), 1);
            for (int i = 0; i < e->AnzahlTerme; ++i)
                EXPECT_TRUE(std::isfinite(t[i])) << satz << " " << i;
            // Just the black triple gets past this check. A 1 is allowed because set 6 yields 1 at
            // index 19 even for black.
            if (rgb.v[2] == 0.0 && rgb.v[0] == 0.0) {
                for (int i = 0; i < e->AnzahlTerme; ++i)
                    EXPECT_TRUE(t[i] == 0.0 || t[i] == 1.0) << satz << " " << i;
            }
        }
    }

    // The vector starts one element long, so a length of 12 shows that the call resizes it to the
    // term count of the set.
    DVektor v(1);
    RGBErweiterung013 e13;
    e13.ErweitereIntVektor(1, 2, 3, v);
    ASSERT_EQ(v.length, 12);
    EXPECT_NEAR(v.data[11], 81.0 / 216, 1e-12);
}

TEST(RGBErweiterung, CalibrationNumbersSelectTheirSets)
{
    // Two numberings lead to the same sets: blocks of three from 0 to 35 and from 54 to 59, and
    // single numbers from 60 to 71, with 77 and 78 for sets 14 and 15. So 8 gives 8 / 3 + 2 = 4,
    // and so does 62. Numbers outside these ranges, -1 included, fall back to set 2.
    const int faelle[][2] = {{0, 2},   {2, 2},   {60, 2},  {3, 3},   {61, 3},  {8, 4},   {62, 4},  {9, 5},
                             {63, 5},  {14, 6},  {64, 6},  {15, 7},  {65, 7},  {20, 8},  {66, 8},  {21, 9},
                             {67, 9},  {26, 10}, {68, 10}, {27, 11}, {69, 11}, {32, 12}, {70, 12}, {35, 13},
                             {71, 13}, {54, 14}, {77, 14}, {59, 15}, {78, 15}, {36, 2},  {53, 2},  {72, 2},
                             {76, 2},  {79, 2},  {-1, 2}};
    for (const auto& f : faelle)
        EXPECT_EQ(TermSatzAusKalibrierNummer(f[0]), f[1]) << f[0];
    EXPECT_EQ(ErzeugeKalibriereKoeffModell(65)->Erweiterung->AnzahlTerme, 6);
    EXPECT_EQ(ErzeugeKalibriereKoeffModell(99)->Erweiterung->AnzahlTerme, 3);
    EXPECT_EQ(ErzeugeKalibriereKoeffModell(5)->WeissIndex, 113);
}

namespace {

// A synthetic chart: 30 camera triples spread over the cube and targets
// that a known 3 x N matrix makes of their terms.
struct Tafel {
    FarbTripelVektor rgb{0}, ziel{0};
    DMatrix M{3, 3};

    Tafel(RGBErweiterung001& satz, const DMatrix& m) : M(m.rows, m.columns)
    {
        EXPECT_EQ(0, M.Assign(m));
        // The multipliers share no factor with the moduli 11, 13 and 7, so each channel steps
        // through all its levels from 0.1 to 1.0 before repeating, and no triple occurs twice. For
        // k = 1 this gives R = 0.1 + 0.9 * 7 / 10 = 0.73, G = 0.475 and B = 0.55.
        for (int k = 0; k < 30; ++k) {
            const double R = 0.1 + 0.9 * ((k * 7) % 11) / 10.0;
            const double G = 0.1 + 0.9 * ((k * 5) % 13) / 12.0;
            const double B = 0.1 + 0.9 * ((k * 3) % 7) / 6.0;
            rgb.Add(R, G, B);
            double t[50];
            EXPECT_EQ(satz.Erweitere(R, G, B, t), 1);
            double xyz[3] = {0, 0, 0};
            // M may have fewer columns than the set has terms; the surplus terms then have no part
            // in the target.
            for (int c = 0; c < 3; ++c)
                for (int i = 0; i < M.columns; ++i)
                    xyz[c] += M.at(c, i) * t[i];
            ziel.Add(xyz[0], xyz[1], xyz[2]);
        }
    }
};

DMatrix SrgbNachXYZ()
{
    // The values fill the rows X, Y, Z in turn. The Y row sums to 1, so R = G = B = 1 maps to Y =
    // 1, with X = 0.9505 and Z = 1.089.
    DMatrix m(3, 3);
    const double w[9] = {0.4124, 0.3576, 0.1805, 0.2126, 0.7152, 0.0722, 0.0193, 0.1192, 0.9505};
    for (int i = 0; i < 9; ++i)
        m.data[i] = w[i];
    return m;
}

DMatrix Quadratisch()
{
    DMatrix m(3, 6);
    const double w[18] = {0.40, 0.35, 0.18, 0.05, -0.02, 0.01, 0.21, 0.70, 0.07, 0.02, 0.03, -0.01,
                          0.02, 0.12, 0.90, -0.01, 0.01, 0.04};
    for (int i = 0; i < 18; ++i)
        m.data[i] = w[i];
    return m;
}

double MaxAbweichung(const DMatrix& a, const DMatrix& b)
{
    // A matrix of another shape counts as hugely different, so it fails the upper bounds and the
    // loop below does not read past the shorter data.
    if (a.rows != b.rows || a.columns != b.columns)
        return 1e9;
    double d = 0;
    for (std::size_t i = 0; i < a.data.size(); ++i)
        d = std::max(d, std::fabs(a.data[i] - b.data[i]));
    return d;
}

double MaxFehler(const FarbTripelVektor& f)
{
    // An empty list gives 0 and would look like a perfect fit, so the caller asserts the number of
    // entries first.
    double d = 0;
    for (int k = 0; k < f.anzahl; ++k)
        for (double c : f.eintraege[k].v)
            d = std::max(d, std::fabs(c));
    return d;
}

enum class Op { GleichM, GleichB, LabM, LabB, NachM, NachB, LabFitM, LabFitB };

// Gives the eight methods one signature, so the tests can loop over them. The M methods ignore the
// range and the B methods ignore the mask, so a caller passes both and sets the one that matters.
// weiss, koeff and fehler carry the results back.
int Rufe(KalibriereKoeffModell000& m, Op op, const Tafel& t, CIE_XYZ& weiss, const IVektor& maske, int von,
          int bis, DMatrix& koeff, FarbTripelVektor& fehler)
{
    switch (op) {
    case Op::GleichM: return m.KalibriereGleichMaske(t.rgb, t.ziel, weiss, maske, koeff, fehler);
    case Op::GleichB: return m.KalibriereGleichBereich(t.rgb, t.ziel, weiss, von, bis, koeff, fehler);
    case Op::LabM: return m.KalibriereLabGewichtMaske(t.rgb, t.ziel, weiss, maske, koeff, fehler);
    case Op::LabB: return m.KalibriereLabGewichtBereich(t.rgb, t.ziel, weiss, von, bis, koeff, fehler);
    case Op::NachM: return m.KalibriereNachgewichtetMaske(t.rgb, t.ziel, weiss, maske, koeff, fehler);
    case Op::NachB: return m.KalibriereNachgewichtetBereich(t.rgb, t.ziel, weiss, von, bis, koeff, fehler);
    case Op::LabFitM: return m.KalibriereLabFitMaske(t.rgb, t.ziel, weiss, maske, koeff, fehler);
    case Op::LabFitB: return m.KalibriereLabFitBereich(t.rgb, t.ziel, weiss, von, bis, koeff, fehler);
    }
    return -1;
}

const Op kAlle[] = {Op::GleichM, Op::GleichB, Op::LabM, Op::LabB, Op::NachM, Op::NachB, Op::LabFitM, Op::LabFitB};

} // namespace

TEST(KalibriereKoeffModell, EveryFitRecoversAKnownMatrix)
{
    KalibriereKoeffModell002 m2;
    KalibriereKoeffModell007 m7;
    Tafel t2(*m2.Erweiterung, SrgbNachXYZ()), t7(*m7.Erweiterung, Quadratisch());
    // The joint Lab fit drops entries beyond the mask, so it spans the chart.
    IVektor keine(30);
    keine.data.assign(30, 0);
    for (auto [m, t] : {std::pair{static_cast<KalibriereKoeffModell000*>(&m2), &t2}, std::pair{
                            static_cast<KalibriereKoeffModell000*>(&m7), &t7}})
        for (Op op : kAlle) {
            DMatrix koeff(1, 1);
            FarbTripelVektor fehler(0);
            CIE_XYZ weiss(0.95, 1.0, 1.09);
            // The range 5 to 2 ends before it starts and so excludes nothing, which puts the B
            // methods on the same full chart as the mask of zeros.
            EXPECT_EQ(Rufe(*m, op, *t, weiss, keine, 5, 2, koeff, fehler), 1);
            const int o = static_cast<int>(op);
            EXPECT_LT(MaxAbweichung(koeff, t->M), 1e-4) << t->M.columns << " op " << o;
            ASSERT_EQ(fehler.anzahl, 30) << o;
            EXPECT_LT(MaxFehler(fehler), 1e-3) << t->M.columns << " op " << o;
            // The white index lies beyond the chart: entry 0 is the white.
            const FarbTripel& z0 = t->ziel.eintraege[0];
            // The white handed in has X = 0.95, while entry 0 of the sRGB chart has R = G = B =
            // 0.1 and so X = 0.09505. The call must therefore have replaced weiss by the modelled
            // colour of the white patch.
            EXPECT_NEAR(weiss.X, z0.v[0], 1e-5) << o;
            EXPECT_NEAR(weiss.Z, z0.v[2], 1e-5) << o;
        }
}

TEST(KalibriereKoeffModell, ExclusionsByMaskAndRange)
{
    KalibriereKoeffModell002 m;
    m.WeissIndex = 3;
    Tafel t(*m.Erweiterung, SrgbNachXYZ());
    // A spoilt patch at 12; a mask that reaches it, one that stops short.
    t.ziel.eintraege[12].v[1] *= 1.5;
    IVektor lang(20), kurz(10);
    lang.data.assign(20, 0);
    lang.data[12] = 1;
    kurz.data.assign(10, 0);

    struct Fall {
        Op op;
        const IVektor* maske;
        int von, bis;
        // True when the settings leave the spoilt entry 12 out, so that the known matrix comes
        // back; false when it stays in and bends the fit.
        bool exakt;
    };
    const Fall faelle[] = {
        {Op::GleichM, &lang, 0, 0, true},   {Op::LabM, &lang, 0, 0, true},     {Op::NachM, &lang, 0, 0, true},
        {Op::LabFitM, &lang, 0, 0, true},   {Op::GleichM, &kurz, 0, 0, false}, {Op::NachM, &kurz, 0, 0, false},
        // Beyond its length the mask drops entries in the joint Lab fit.
        {Op::LabFitM, &kurz, 0, 0, true},   {Op::GleichB, &kurz, 12, 13, true}, {Op::LabB, &kurz, 11, 14, true},
        {Op::NachB, &kurz, 12, 13, true},   {Op::LabFitB, &kurz, 12, 13, true}, {Op::GleichB, &kurz, 13, 12, false},
        {Op::LabFitB, &kurz, 13, 12, false},
        // A range past the end excludes nothing, except in the joint Lab
        // fit, where it ends at the last entry.
        {Op::GleichB, &kurz, 12, 31, false}, {Op::NachB, &kurz, 12, 31, false}, {Op::LabFitB, &kurz, 12, 31, true},
    };
    for (const Fall& f : faelle) {
        DMatrix koeff(3, 3);
        FarbTripelVektor fehler(0);
        CIE_XYZ weiss;
        EXPECT_EQ(Rufe(m, f.op, t, weiss, *f.maske, f.von, f.bis, koeff, fehler), 1);
        const int o = static_cast<int>(f.op);
        if (f.exakt)
            EXPECT_LT(MaxAbweichung(koeff, t.M), 1e-4) << o << " " << f.von << " " << f.bis;
        else
            EXPECT_GT(MaxAbweichung(koeff, t.M), 1e-3) << o << " " << f.von << " " << f.bis;
        // Errors and white always over the full chart.
        ASSERT_EQ(fehler.anzahl, 30);
        if (f.exakt) {
            // An excluded outlier keeps its full error, because the matrix does not bend towards
            // it, while its neighbour 11 stays near zero.
            EXPECT_GT(std::fabs(fehler.eintraege[12].v[0]), 1.0) << o;
            EXPECT_LT(std::fabs(fehler.eintraege[11].v[0]), 1e-3) << o;
            EXPECT_NEAR(weiss.Y, t.ziel.eintraege[3].v[1], 1e-5) << o;
        }
    }
}

TEST(KalibriereKoeffModell, ReweightingPullsTowardsTheOutlier)
{
    KalibriereKoeffModell002 m;
    Tafel t(*m.Erweiterung, SrgbNachXYZ());
    t.ziel.eintraege[12].v[1] *= 1.5;
    DMatrix einfach(3, 3), nach(3, 3);
    FarbTripelVektor fe(0), fn(0);
    CIE_XYZ w1, w2;
    EXPECT_EQ(m.KalibriereLabGewichtBereich(t.rgb, t.ziel, w1, 0, -1, einfach, fe), 1);
    EXPECT_EQ(m.KalibriereNachgewichtetBereich(t.rgb, t.ziel, w2, 0, -1, nach, fn), 1);
    // A larger weight on the badly fitted entry draws the matrix towards it, so its error has to
    // drop by more than a fifth.
    EXPECT_LT(std::fabs(fn.eintraege[12].v[0]), std::fabs(fe.eintraege[12].v[0]) * 0.8);

    // One entry: the threshold is infinite and nothing is re-weighted.
    FarbTripelVektor r1(0), z1(0), f1(0);
    r1.Add(0.5, 0.4, 0.3);
    z1.Add(0.4, 0.45, 0.3);
    DMatrix k1(3, 3);
    CIE_XYZ w;
    EXPECT_EQ(m.KalibriereNachgewichtetMaske(r1, z1, w, IVektor(0), k1, f1), 1);
    EXPECT_EQ(f1.anzahl, 1);
}

TEST(KalibriereKoeffModell, EmptyListsAreRefused)
{
    KalibriereKoeffModell004 m;
    FarbTripelVektor leer(0), fehler(0);
    fehler.Add(1, 2, 3);
    DMatrix koeff(3, 3);
    koeff.data[4] = 7.0;
    CIE_XYZ weiss(1, 2, 3);
    for (Op op : kAlle) {
        Tafel t(*m.Erweiterung, SrgbNachXYZ());
        t.rgb.Init(0);
        t.ziel.Init(0);
        // The call reports 1 even though it fits nothing, so a caller can tell an empty chart by
        // the empty error list but not by the return value. Matrix and white keep the values set
        // above.
        EXPECT_EQ(Rufe(m, op, t, weiss, IVektor(0), 0, 5, koeff, fehler), 1);
        EXPECT_EQ(fehler.anzahl, 0);
        EXPECT_EQ(koeff.data[4], 7.0);
        EXPECT_EQ(weiss.Y, 2.0);
    }
}

TEST(XYZGewichtVektor, ClearingAndReweighting)
{
    XYZGewichtVektor g(0);
    HaengeEinsAn(5, g);
    ASSERT_EQ(g.anzahl, 5);
    // The upper end is exclusive, so 3 to 3 is a valid empty range. The range 2 to 6 goes past the
    // five entries, returns -2 and must change nothing. Further down, 1 to 3 clears entries 1 and
    // 2 and spares 3.
    EXPECT_EQ(g.LoescheBereich(3, 3), 1);
    EXPECT_EQ(g.LoescheBereich(2, 6), -2);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(g.Eintrag(k)->w[1], 1.0) << k;
    EXPECT_EQ(g.LoescheBereich(1, 3), 1);
    EXPECT_EQ(g.Eintrag(1)->w[0], 0.0);
    EXPECT_EQ(g.Eintrag(2)->w[2], 0.0);
    EXPECT_EQ(g.Eintrag(3)->w[0], 1.0);

    IVektor maske(2);
    maske.data = {0, 1};
    XYZGewichtVektor h(0);
    HaengeEinsAn(3, h);
    // The mask has two elements for three entries; entry 2 lies beyond it and keeps its weight.
    h.LoescheMaske(maske);
    EXPECT_EQ(h.Eintrag(0)->w[0], 1.0);
    EXPECT_EQ(h.Eintrag(1)->w[0], 0.0);
    EXPECT_EQ(h.Eintrag(2)->w[0], 1.0);

    // Errors 1 and 5: threshold 2 * sqrt(26) = 10.2, nothing changes; an
    // error of 30 among small ones is ten times heavier.
    XYZGewichtVektor zwei(0);
    HaengeEinsAn(2, zwei);
    FarbTripelVektor f(0);
    f.Add(1, 0, 0);
    f.Add(0, 3, 4);
    EXPECT_EQ(zwei.Nachgewichten(f), 0);
    EXPECT_EQ(zwei.Eintrag(1)->w[0], 1.0);
    XYZGewichtVektor viele(0);
    HaengeEinsAn(6, viele);
    FarbTripelVektor g6(0);
    // The squares add up to 905. Divided by n - 1 = 5 that is 181, and twice its root is 26.9, so
    // 30 is over the threshold and the errors of 1 are not.
    for (double e : {1.0, 1.0, 30.0, 1.0, 1.0, 1.0})
        g6.Add(e, 0, 0);
    viele.Nachgewichten(g6);
    EXPECT_EQ(viele.Eintrag(2)->w[1], 10.0);
    EXPECT_EQ(viele.Eintrag(3)->w[1], 1.0);
}

TEST(XYZGewichtVektor, LabSensitivityWeights)
{
    const CIE_XYZ weiss(95.047, 100.0, 108.883);
    FarbTripelVektor ziel(0);
    ziel.Add(2.0, 2.0, 2.0);    // dark: a unit moves Lab far
    ziel.Add(80.0, 85.0, 90.0); // bright
    XYZGewichtVektor g(0);
    ziel.LabGewichteXYZ(weiss, g);
    ASSERT_EQ(g.anzahl, 2);
    for (int c = 0; c < 3; ++c) {
        EXPECT_GT(g.Eintrag(0)->w[c], g.Eintrag(1)->w[c] * 2.0) << c;
        EXPECT_GT(g.Eintrag(1)->w[c], 0.0) << c;
    }
    // A unit of Y at the bright patch: dL* = 116 / 3 * (Y/Yw)^(-2/3) / Yw * 2.
    const double erwartetL = 116.0 / 3.0 * std::pow(0.85, -2.0 / 3.0) / 100.0 * 2.0;
    // A change in Y also moves a* and b*, so the L* part, about 0.86 here, serves as a lower bound
    // with one per cent of slack.
    EXPECT_GT(g.Eintrag(1)->w[1], erwartetL * 0.99);

    FarbTripelVektor xYy(0);
    // The components are stored as x, Y, y. This chromaticity is nearly that of the white, where
    // a* and b* stay near 0 as Y changes, so the weight is almost the L* part alone, about 1.23.
    xYy.Add(0.3127, 50.0, 0.3290);
    xYy.Add(0.3127, 0.0, 0.3290);
    XYZGewichtVektor h(0);
    xYy.LabGewichtexYy(weiss, h);
    ASSERT_EQ(h.anzahl, 2);
    EXPECT_GT(h.Eintrag(0)->w[0], 0.0);
    EXPECT_GT(h.Eintrag(0)->w[2], 0.0);
    // |dL*| of two Y units at Y = 50 of a white at 100.
    EXPECT_NEAR(h.Eintrag(0)->w[1], 116.0 / 3.0 * std::pow(0.5, -2.0 / 3.0) / 100.0 * 2.0, 0.01);
    // The power -2/3 used above diverges at Y = 0, so black needs a form of the weight that stays
    // finite.
    EXPECT_TRUE(std::isfinite(h.Eintrag(1)->w[1]));
}
