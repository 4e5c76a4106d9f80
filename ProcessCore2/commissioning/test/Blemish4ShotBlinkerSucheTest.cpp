/*
 * Plants bright 2 x 2 blocks in flat red, green and blue planes and checks what the search makes
 * of them as a marked image, a point list and raw marks. Drei supplies the planes with their
 * views, Block plants, and Ganz and Punkte prepare the region and the comparison. The last test
 * drives the steps initialise, choose plane and release by hand, in that order, to see which plane
 * is read.
 */
#include "Blemish4ShotBlinkerSuche000.h"
#include "CBlemishPixel2.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testsupport::Image;

namespace {

// The views are taken before a test plants its defect, and later writes to r, g or b show through
// them. A test therefore changes the images and hands over the views.
struct Drei {
    Image r, g, b;
    CI2Matrix vr, vg, vb;
    Drei(int rows, int columns) : r(rows, columns, 100), g(rows, columns, 100), b(rows, columns, 100)
    {
        vr = r.view();
        vg = g.view();
        vb = b.view();
    }
};

// Raises the pixels by hub, from 100 to 1100 on a fresh plane. Overlapping blocks add up; r + 1
// and c + 1 must lie within the image.
void Block(Image& img, int r, int c, int hub = 1000)
{
    for (int dr = 0; dr < 2; ++dr)
        for (int dc = 0; dc < 2; ++dc)
            img.at(r + dr, c + dc) = uint16_t(img.at(r + dr, c + dc) + hub);
}

// The corners are inclusive and go in column first: 16 rows and 20 columns give (0, 0, 19, 15).
// ASSERT_EQ cannot stand in a function that returns a value, hence EXPECT_EQ.
CBereich_Offset Ganz(int rows, int columns)
{
    CBereich_Offset b;
    EXPECT_EQ(1, b.InitMitOffset(0, 0, columns - 1, rows - 1, 0));
    return b;
}

// Pairs are (row, column) in list order; pointCount sets how many are read.
std::vector<std::pair<int, int>> Punkte(const CBlemishPixel2& l)
{
    std::vector<std::pair<int, int>> v;
    for (int i = 0; i < l.pointCount; ++i)
        v.emplace_back(l.points.Element(i).row, l.points.Element(i).column);
    return v;
}

} // namespace

TEST(Blemish4ShotBlinkerSuche, BlockInOnePlaneIsReportedAtItsTopLeftPixel)
{
    Drei d(16, 20);
    Block(d.g, 6, 9);
    CBereich_Offset ganz = Ganz(16, 20);
    Blemish4ShotBlinkerSuche000 s;
    // The fill of 7 tells adding from overwriting: the default mark of 2 gives 7 + 2 = 9.
    Image ergebnis(16, 20, 7);
    CI2Matrix ve = ergebnis.view();
    EXPECT_EQ(s.SucheBild(&ganz, &d.vr, &d.vg, &d.vb, &ve), 0);
    Image erwartet(16, 20, 7);
    erwartet.at(6, 9) = 9;
    EXPECT_EQ(ergebnis.samples, erwartet.samples);

    CBlemishPixel2 l(100);
    EXPECT_EQ(s.SucheListe(&ganz, &d.vr, &d.vg, &d.vb, &l), 0);
    EXPECT_EQ(Punkte(l), (std::vector<std::pair<int, int>>{{6, 9}}));
    EXPECT_EQ(l.rows, 16);
    EXPECT_EQ(l.columns, 20);

    // One start, three steps for each of three planes and one extraction make 11 entries. Two runs
    // have gone through s by now, so the table must hold the last one alone. The texts are
    // compared whole, trailing blank included.
    const std::vector<std::string> labels = {
        "Start : 16 20 0 0 ",          "Rot-Waagerecht : 16 20 0 0 ",   "Rot-Spiegel : 16 20 0 0 ",
        "Rot-Senkrecht : 16 20 0 0 ",  "Gruen-Waagerechtrecht : 16 20 0 0 ", "Gruen-Spiegel : 16 20 0 0 ",
        "Gruen-Senkrecht : 16 20 0 0 ", "Blau-Waagerecht : 16 20 0 0 ", "Blau-Spiegel : 16 20 0 0 ",
        "Blau-Senkrecht : 16 20 0 0 ", "Extraktion : 16 20 0 0 "};
    EXPECT_EQ(testsupport::Labels(*s.zeitTabelle), labels);
    EXPECT_EQ(testsupport::Ids(*s.zeitTabelle), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

TEST(Blemish4ShotBlinkerSuche, WhatShowsInTwoPlanesOrOneDirectionOrAtTheEdgeIsNotReported)
{
    struct Fall {
        const char* name;
        void (*pflanzen)(Drei&);
    };
    // The stripe stacks blocks at rows 0, 2 .. 14 into a bar over the full height, which has no
    // edge along its columns.
    const Fall faelle[] = {
        {"red and green", [](Drei& d) { Block(d.r, 6, 9); Block(d.g, 6, 9); }},
        {"stripe", [](Drei& d) { for (int r = 0; r < 16; r += 2) Block(d.b, r, 9); }},
        {"flat", [](Drei&) {}},
        {"first row", [](Drei& d) { Block(d.g, 0, 9); }},
        {"first column", [](Drei& d) { Block(d.g, 6, 0); }},
        {"last two rows", [](Drei& d) { Block(d.g, 14, 9); }},
        {"last two columns", [](Drei& d) { Block(d.g, 6, 18); }},
    };
    for (const Fall& f : faelle) {
        Drei d(16, 20);
        f.pflanzen(d);
        CBereich_Offset ganz = Ganz(16, 20);
        Blemish4ShotBlinkerSuche000 s;
        Image ergebnis(16, 20, 7);
        CI2Matrix ve = ergebnis.view();
        EXPECT_EQ(0, s.SucheBild(&ganz, &d.vr, &d.vg, &d.vb, &ve));
        EXPECT_EQ(ergebnis.samples, Image(16, 20, 7).samples) << f.name;
    }
    // The nearest reportable positions: row 1, column 1, row and column size - 3.
    for (auto [r, c] : {std::pair{1, 1}, std::pair{13, 17}}) {
        Drei d(16, 20);
        Block(d.g, r, c);
        CBereich_Offset ganz = Ganz(16, 20);
        CBlemishPixel2 l(100);
        EXPECT_EQ(0, Blemish4ShotBlinkerSuche000().SucheListe(&ganz, &d.vr, &d.vg, &d.vb, &l));
        EXPECT_EQ(Punkte(l), (std::vector<std::pair<int, int>>{{r, c}}));
    }
}

TEST(Blemish4ShotBlinkerSuche, SubRegionResultsAreRelativeAndMarksCombineBothDirections)
{
    Drei d(24, 24);
    Block(d.b, 10, 12);
    CBereich_Offset teil;
    EXPECT_EQ(1, teil.InitMitOffset(5, 4, 20, 19, 0));
    Blemish4ShotBlinkerSuche000 s;
    CBlemishPixel2 l(100);
    EXPECT_EQ(0, s.SucheListe(&teil, &d.vr, &d.vg, &d.vb, &l));
    // The region starts at row 4 and column 5, so the block is at 10 - 4 = 6 and 12 - 5 = 7.
    EXPECT_EQ(Punkte(l), (std::vector<std::pair<int, int>>{{6, 7}}));

    Image marken(16, 16, 0);
    CI2Matrix vm = marken.view();
    EXPECT_EQ(0, s.SucheMarken(&teil, &d.vr, &d.vg, &d.vb, &vm));
    EXPECT_EQ(marken.at(6, 7), 16 + 2 * 16);
}

TEST(Blemish4ShotBlinkerSuche, RegionsOutsideThePlanesAreRefused)
{
    Drei d(16, 20);
    Block(d.g, 6, 9);
    Image kurz(8, 20, 100);
    CI2Matrix vk = kurz.view();
    Image ergebnis(16, 20, 7);
    CI2Matrix ve = ergebnis.view();
    CBereich_Offset zuGross;
    // Column 20 is one past the last of 20 columns. InitMitOffset accepts it, as it is given no
    // plane; the search refuses it.
    EXPECT_EQ(1, zuGross.InitMitOffset(0, 0, 20, 15, 0));
    CBereich_Offset ganz = Ganz(16, 20);
    Blemish4ShotBlinkerSuche000 s;
    EXPECT_EQ(s.SucheBild(&zuGross, &d.vr, &d.vg, &d.vb, &ve), -1);
    EXPECT_EQ(s.SucheBild(&ganz, &d.vr, &vk, &d.vb, &ve), -1);
    EXPECT_EQ(ergebnis.samples, Image(16, 20, 7).samples);
    // A result image smaller than the working area receives nothing.
    Image klein(4, 4, 7);
    CI2Matrix vklein = klein.view();
    EXPECT_EQ(s.SucheBild(&ganz, &d.vr, &d.vg, &d.vb, &vklein), 0);
    EXPECT_EQ(klein.samples, Image(4, 4, 7).samples);
    // Planes narrower than the detector's four columns mark nothing.
    Drei schmal(16, 3);
    CBereich_Offset s3 = Ganz(16, 3);
    Image e3(16, 3, 0);
    CI2Matrix v3 = e3.view();
    EXPECT_EQ(s.SucheMarken(&s3, &schmal.vr, &schmal.vg, &schmal.vb, &v3), 0);
    EXPECT_EQ(e3.samples, Image(16, 3, 0).samples);
}

TEST(Blemish4ShotBlinkerSuche, SettingsTravelInTheBlinkingBlocksInts18To20)
{
    Blemish4ShotBlinkerSuche000 s;
    int iw[25] = {};
    s.GetParameter(iw);
    EXPECT_EQ(iw[18], 20);
    EXPECT_EQ(iw[19], 4);
    EXPECT_EQ(iw[20], 2);
    iw[20] = 5;
    EXPECT_EQ(s.SetParameter(iw), 1);
    Drei d(16, 20);
    Block(d.r, 6, 9);
    CBereich_Offset ganz = Ganz(16, 20);
    Image ergebnis(16, 20, 0);
    CI2Matrix ve = ergebnis.view();
    EXPECT_EQ(0, s.SucheBild(&ganz, &d.vr, &d.vg, &d.vb, &ve));
    EXPECT_EQ(ergebnis.at(6, 9), 5);
}

TEST(Blemish4ShotBlinkerSuche, TheWholePlaneIsReadInPlaceAndOnlyARegionIsCutOut)
{
    Drei d(16, 20);
    Blemish4ShotBlinkerSuche000 s;
    CBereich_Offset ganz = Ganz(16, 20);
    s.ebeneRot = &d.vr;
    s.bereich = &ganz;
    s.Initialisieren();
    EXPECT_EQ(s.ausschnitt->data, nullptr);
    s.EbeneWaehlen(&d.vg);
    EXPECT_EQ(s.aktuelleEbene, &d.vg);
    s.Freigeben();

    CBereich_Offset teil;
    EXPECT_EQ(1, teil.InitMitOffset(2, 3, 13, 10, 0));
    // Only the green plane gets 77 at the region's first pixel, row 3 and column 2, so finding it
    // at data[0] shows that the cut-out was filled from the plane given to EbeneWaehlen.
    d.g.at(3, 2) = 77;
    s.bereich = &teil;
    s.Initialisieren();
    ASSERT_NE(s.ausschnitt->data, nullptr);
    s.EbeneWaehlen(&d.vg);
    EXPECT_EQ(s.aktuelleEbene, s.ausschnitt.get());
    EXPECT_EQ(s.ausschnitt->rows, 8);
    EXPECT_EQ(s.ausschnitt->columns, 12);
    EXPECT_EQ(s.ausschnitt->data[0], 77);
    s.Freigeben();
}
