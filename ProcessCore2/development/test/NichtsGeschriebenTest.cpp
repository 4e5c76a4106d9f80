// Operations that cannot write their output refuse instead of answering
// success: the reduction by the functions it cannot run, and the 8-bit RGB
// output stages on outputs in a luma-chroma format.

#include "StufenTestHilfe.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace stufentest;
using BE = BildEntwicklungInterface1;
using Stufe = int (BE::*)(int);

} // namespace

TEST(Verkleinerung, RefusesWhatItCannotWrite)
{
    std::unique_ptr<BE> be(ErzeugeBildEntwicklungInterface1(0));
    std::vector<uint16_t> ein(128 * 96, 700);
    CI2Matrix e{128, 96, ein.data()};
    const struct {
        int fkt;
        int rows, columns; // the output the caller gives
    } faelle[] = {
        // The RivaVerez reductions, with an output of the rows they make.
        {20, 32, 96}, {21, 32, 96}, {23, 64, 96}, {24, 64, 96}, {25, 16, 96},
        {26, 16, 96}, {90, 43, 96}, {91, 43, 96}, {58, 64, 96}, {59, 64, 96},
        // An output too small for the reduced frame, or of another size
        // than the frame it would be a copy of.
        {16, 2, 2}, {27, 4, 4}, {19, 2, 2}, {37, 64, 96}, {0, 128, 94},
    };
    for (const auto& c : faelle) {
        SCOPED_TRACE(c.fkt);
        std::vector<uint16_t> aus(std::size_t(c.rows) * std::size_t(c.columns), 0x5a5a);
        CI2Matrix a{c.rows, c.columns, aus.data()};
        EXPECT_NE(be->VerkleinerungAusfuehren(c.fkt, 0, &e, &a), 0);
        EXPECT_EQ(a.rows, c.rows);
        EXPECT_EQ(a.columns, c.columns);
        EXPECT_EQ(aus, std::vector<uint16_t>(aus.size(), 0x5a5a));
    }
    std::vector<uint16_t> aus(128 * 96, 0);
    CI2Matrix a{128, 96, aus.data()};
    EXPECT_NE(be->VerkleinerungAusfuehren(16, 0, nullptr, &a), 0);
    EXPECT_NE(be->VerkleinerungAusfuehren(16, 0, &e, nullptr), 0);
}

// 10 and 11 are luma-chroma formats, which none of the four stages writes.
TEST(StufenAusgabe8, LumaChromaOutputIsRefusedAndLeftAlone)
{
    const struct {
        const char* name;
        Stufe seriell, parallel;
    } stufen[] = {
        {"52", &BE::RGB3Shift, &BE::RGB3ShiftParallel},
        {"57", &BE::RGB3Lut, &BE::RGB3LutParallel},
        {"50", &BE::RGB3FarbtransformationMitWeissOffsetLut, &BE::RGB3FarbtransformationMitWeissOffsetLutParallel},
        {"51", &BE::RGB3Farbtransformation2MitWeissOffsetLut, &BE::RGB3Farbtransformation2MitWeissOffsetLutParallel},
    };
    for (const auto& s : stufen)
        for (const int format : {10, 11})
            for (const int sets : {1, 4}) {
                SCOPED_TRACE(testing::Message() << s.name << ", format " << format << ", " << sets << " sets");
                BE& be = Fassade(sets, 1);
                Welt w(12, 8);
                w.Einsetzen(be);
                w.rgb8.m.farbFormat = format;
                const std::vector<uint8_t> vorher = w.rgb8.bytes;
                const int32_t maximum = be.BildInOutInt[2];
                EXPECT_NE((be.*(sets == 1 ? s.seriell : s.parallel))(-1), 0);
                EXPECT_EQ(w.rgb8.bytes, vorher);
                EXPECT_EQ(w.rgb8.m.farbFormat, format);
                EXPECT_EQ(be.BildInOutInt[2], maximum);
                EXPECT_EQ(be.RgbCI1Ein, nullptr);
            }
}

// A black level at or above the range the colour forms limit to (an 8-bit
// mosaic described with the black level of its 16-bit source, say) leaves
// them nothing to develop. Their workers write nothing; the images they
// would write are work images the later stages read (the 16-bit mosaic, the
// zoom's 8-bit source) and kept the heap's bytes, answered with 0. They are
// made black instead, the same for every set count, and the stage refuses.
TEST(StufenFarbe, BlackLevelBeyondTheRangeGivesBlackAndARefusal)
{
    const struct {
        const char* name;
        Stufe seriell, parallel;
        bool mosaik;   // writes the 16-bit mosaic, else the 8-bit RGB output
        int32_t schwarz;
    } stufen[] = {
        // The 8-bit forms limit to the 8-bit range, the table forms to M.
        {"55", &BE::BMI1I2FarbtransformationMitWeissOffset, &BE::BMI1I2FarbtransformationMitWeissOffsetParallel, true,
         490},
        {"55 at 255", &BE::BMI1I2FarbtransformationMitWeissOffset,
         &BE::BMI1I2FarbtransformationMitWeissOffsetParallel, true, 255},
        {"92", &BE::BMI1I2FarbtransformationMitWLutWeissOffset,
         &BE::BMI1I2FarbtransformationMitWLutWeissOffsetParallel, true, 16383},
        {"50", &BE::RGB3FarbtransformationMitWeissOffsetLut, &BE::RGB3FarbtransformationMitWeissOffsetLutParallel,
         false, 16383},
        {"51", &BE::RGB3Farbtransformation2MitWeissOffsetLut, &BE::RGB3Farbtransformation2MitWeissOffsetLutParallel,
         false, 1101056},
    };
    for (const auto& s : stufen)
        for (const int sets : {1, 4}) {
            SCOPED_TRACE(testing::Message() << s.name << ", " << sets << " sets");
            BE& be = Fassade(sets, 1);
            Welt w(24, 16);
            w.Einsetzen(be);
            be.BildInOutInt[0] = s.schwarz;
            std::fill(w.mosaik.begin(), w.mosaik.end(), uint16_t(0xa5a5));
            EXPECT_EQ((be.*(sets == 1 ? s.seriell : s.parallel))(-1), 2);
            if (s.mosaik)
                EXPECT_EQ(w.mosaik, std::vector<uint16_t>(w.mosaik.size(), 0));
            else
                EXPECT_EQ(w.rgb8.bytes, std::vector<uint8_t>(w.rgb8.bytes.size(), 0));
            EXPECT_EQ(be.BildInOutInt[0], 0);
        }
    // Just inside the range the forms develop as before.
    BE& be = Fassade(1, 1);
    Welt w(24, 16);
    w.Einsetzen(be);
    be.BildInOutInt[0] = 200;
    std::fill(w.mosaik.begin(), w.mosaik.end(), uint16_t(0xa5a5));
    EXPECT_EQ(be.BMI1I2FarbtransformationMitWeissOffset(-1), 0);
    EXPECT_EQ(std::count(w.mosaik.begin(), w.mosaik.end(), uint16_t(0xa5a5)), 0);
}

// The colour workers also write nothing under a setting they cannot apply:
// a colour-term type above 2, an effective matrix that is not 3 x 3, or a
// black level beyond the range of the form. A stage with an image of its own
// to write makes it black and refuses, as for the black level above; a
// stage in place refuses and keeps its image and description. One set and
// four give the same bytes.
TEST(StufenFarbe, ASettingTheColourWorkersCannotApplyIsRefused)
{
    enum Bild { Mosaik16, Rgb8Aus, MosaikInPlace, EbenenInPlace };
    enum Bedingung { Typ3, Matrix3x4, Schwarz };
    const struct {
        const char* name;
        Stufe seriell, parallel;
        Bild bild;
        int argument;
    } stufen[] = {
        {"55", &BE::BMI1I2FarbtransformationMitWeissOffset, &BE::BMI1I2FarbtransformationMitWeissOffsetParallel,
         Mosaik16, -1},
        {"92", &BE::BMI1I2FarbtransformationMitWLutWeissOffset,
         &BE::BMI1I2FarbtransformationMitWLutWeissOffsetParallel, Mosaik16, -1},
        {"50", &BE::RGB3FarbtransformationMitWeissOffsetLut, &BE::RGB3FarbtransformationMitWeissOffsetLutParallel,
         Rgb8Aus, -1},
        {"51", &BE::RGB3Farbtransformation2MitWeissOffsetLut, &BE::RGB3Farbtransformation2MitWeissOffsetLutParallel,
         Rgb8Aus, -1},
        {"53", &BE::BMFarbtransformationMitWeissOffsetLut, &BE::BMFarbtransformationMitWeissOffsetLutParallel,
         MosaikInPlace, -1},
        {"54", &BE::BMFarbtransformationMitWeissOffset, &BE::BMFarbtransformationMitWeissOffsetParallel,
         MosaikInPlace, -1},
        {"54 4x4", &BE::BMFarbtransformationMitWeissOffset, &BE::BMFarbtransformationMitWeissOffsetParallel,
         MosaikInPlace, 1},
        {"112", &BE::BMFarbtransformationMitWeissOffsetGamutLut,
         &BE::BMFarbtransformationMitWeissOffsetGamutLutParallel, MosaikInPlace, -1},
        {"85", &BE::BMFarbtransformationRGMitWeissOffset, &BE::BMFarbtransformationRGMitWeissOffsetParallel,
         MosaikInPlace, -1},
        {"114", &BE::BMFarbtransformationBGMitWeissOffset, &BE::BMFarbtransformationBGMitWeissOffsetParallel,
         MosaikInPlace, -1},
        {"117", &BE::BMFarbtransformationRBMitWeissOffset, &BE::BMFarbtransformationRBMitWeissOffsetParallel,
         MosaikInPlace, -1},
        // 18 keeps the black level in the values: only its integer form
        // has no range left when the black level reaches the maximum.
        {"18", &BE::RGBFarbtransformationMitWeiss, &BE::RGBFarbtransformationMitWeissParallel, EbenenInPlace, 0},
        {"38", &BE::RGBFarbtransformationMitWeissUndOffset, &BE::RGBFarbtransformationMitWeissUndOffsetParallel,
         EbenenInPlace, 0},
        {"38 limits", &BE::RGBFarbtransformationMitWeissUndOffset,
         &BE::RGBFarbtransformationMitWeissUndOffsetParallel, EbenenInPlace, 4},
        {"40", &BE::RGBFarbtransformationMitWeissOffsetLut, &BE::RGBFarbtransformationMitWeissOffsetLutParallel,
         EbenenInPlace, 0},
        {"40 limits", &BE::RGBFarbtransformationMitWeissOffsetLut,
         &BE::RGBFarbtransformationMitWeissOffsetLutParallel, EbenenInPlace, 4},
    };
    for (const auto& s : stufen)
        for (const Bedingung b : {Typ3, Matrix3x4, Schwarz}) {
            // The black level of the stages with an output of their own is
            // covered above.
            if (b == Schwarz && (s.bild == Mosaik16 || s.bild == Rgb8Aus))
                continue;
            const auto lauf = [&](int sets) {
                SCOPED_TRACE(testing::Message() << s.name << ", condition " << b << ", " << sets << " sets");
                BE& be = Fassade(sets, 1);
                Welt w(24, 16);
                w.Einsetzen(be);
                be.BildKorrekturInt[26] = 100;
                for (int i = 0; i < be.AnzahlSets; ++i) {
                    RalixFarbtransformationsInterface1& ft = *be.SetFarbtransformation[i];
                    if (b == Typ3)
                        ft.SetzePCSTyp(3);
                    else if (b == Matrix3x4) {
                        // The pair forms apply the pair matrices, the others the full one.
                        const DMatrix m(3, 4);
                        ft.InstalliereMatrixPCS(m);
                        EXPECT_EQ(0, ft.InstalliereMatrizenRG(m, m));
                        EXPECT_EQ(0, ft.InstalliereMatrizenBG(m, m));
                        EXPECT_EQ(0, ft.InstalliereMatrizenRB(m, m));
                    }
                }
                if (b == Schwarz)
                    be.BildInOutInt[0] = 1 << 20;
                if (s.bild == Mosaik16)
                    std::fill(w.mosaik.begin(), w.mosaik.end(), uint16_t(0xa5a5));
                const std::vector<uint16_t> mosaik = w.mosaik;
                const std::vector<uint16_t> ebenen[3] = {w.ein.p[0], w.ein.p[1], w.ein.p[2]};
                const std::vector<int32_t> beschreibung(be.BildInOutInt, be.BildInOutInt + 11);
                const Ergebnis e = Festhalten(be, w, (be.*(sets == 1 ? s.seriell : s.parallel))(s.argument));
                EXPECT_EQ(e.wert, 2);
                switch (s.bild) {
                case Mosaik16: EXPECT_EQ(e.bm, std::vector<uint16_t>(e.bm.size(), 0)); break;
                case Rgb8Aus: EXPECT_EQ(e.rgb8, std::vector<uint8_t>(e.rgb8.size(), 0)); break;
                case MosaikInPlace:
                case EbenenInPlace:
                    EXPECT_TRUE(e.bm == mosaik);
                    for (int k = 0; k < 3; ++k)
                        EXPECT_TRUE(e.ein[k] == ebenen[k]) << "plane " << k;
                    EXPECT_EQ(e.inOutInt, beschreibung);
                    break;
                }
                be.BildKorrekturInt[26] = 0;
                DMatrix eins(3, 3);
                EXPECT_EQ(0, eins.Einheitsmatrix(3));
                for (int i = 0; i < be.AnzahlSets; ++i) {
                    RalixFarbtransformationsInterface1& ft = *be.SetFarbtransformation[i];
                    MatrixSetzen(ft);
                    EXPECT_EQ(0, ft.InstalliereMatrizenRG(eins, eins));
                    EXPECT_EQ(0, ft.InstalliereMatrizenBG(eins, eins));
                    EXPECT_EQ(0, ft.InstalliereMatrizenRB(eins, eins));
                }
                return e;
            };
            const Ergebnis eins = lauf(1);
            SCOPED_TRACE(testing::Message() << s.name << ", condition " << b << ", 1 set against 4");
            Gleich(eins, lauf(4));
        }
}
