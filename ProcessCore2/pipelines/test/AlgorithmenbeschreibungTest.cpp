/*
 * Tests how description texts are put together: lines are joined by newlines and cut at a line's
 * end, so that the text and its terminator fit the caller's buffer. Build runs Erstellen into a
 * buffer with a marked tail and hands back the text, so the tests that use it also check for
 * overruns and the closing zero. The zero-size case and the ready-made texts write into arrays of
 * their own.
 */
#include "Algorithmenbeschreibung.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Build(const BeschreibungsZeilen& z, int bufferSize, int* lengthOut = nullptr)
{
    std::vector<char> buf(static_cast<std::size_t>(bufferSize) + 8, '#');
    int length = -1;
    EXPECT_EQ(z.Erstellen(bufferSize, &length, buf.data()), 0);
    if (lengthOut)
        *lengthOut = length;
    // Nothing may be written behind the caller's buffer.
    for (std::size_t i = static_cast<std::size_t>(bufferSize); i < buf.size(); ++i)
        EXPECT_EQ(buf[i], '#') << "byte " << i;
    // Needs a bufferSize of at least 1: with 0 no terminator is written and buf[0] would still be
    // '#'.
    EXPECT_EQ(buf[static_cast<std::size_t>(length)], '\0');
    return std::string(buf.data(), static_cast<std::size_t>(length));
}

} // namespace

TEST(Algorithmenbeschreibung, LinesEndWithNewlinesAndEmptyLinesStay)
{
    const BeschreibungsZeilen z{"Klasse::", "Methode", kBeschreibungTrennlinie, "Schritt"};
    int length = 0;
    const std::string text = Build(z, 4000, &length);
    // Four given lines are followed by 16 empty ones: 17 + 78 + 9 + 16 = 120 characters.
    const std::string expected = std::string("Klasse::\nMethode\n") + std::string(78, '-') + "\nSchritt\n" +
                                 std::string(16, '\n');
    EXPECT_EQ(text, expected);
    EXPECT_EQ(length, static_cast<int>(expected.size()));
}

TEST(Algorithmenbeschreibung, OnlyWholeLinesThatLeaveRoomForTheTerminator)
{
    // "abc\n" "de\n" "\n": full text 8 characters.
    const BeschreibungsZeilen z({"abc", "de", ""}, 3);
    struct Case {
        int bufferSize;
        const char* expected;
    } cases[] = {
        {1, ""}, {4, ""}, {5, "abc\n"}, {7, "abc\n"}, {8, "abc\nde\n"}, {9, "abc\nde\n\n"}, {100, "abc\nde\n\n"},
    };
    // A line needs its own length, its newline and one byte for the terminator: "abc\n" fits from
    // 5 bytes on, "de\n" after it from 8.
    for (const auto& c : cases) {
        int length = -1;
        EXPECT_EQ(Build(z, c.bufferSize, &length), c.expected) << "buffer " << c.bufferSize;
        EXPECT_EQ(length, static_cast<int>(std::string(c.expected).size()));
    }
}

TEST(Algorithmenbeschreibung, ALineThatDoesNotFitEndsTheText)
{
    // The short line behind a long one is not tried.
    const BeschreibungsZeilen z({"ab", "a much longer line", "c"}, 3);
    // After "ab\n" the long line would need 19 more characters, while "c\n" would have fitted: 3 +
    // 2 + 1 = 6 of 10 bytes.
    EXPECT_EQ(Build(z, 10), "ab\n");
}

TEST(Algorithmenbeschreibung, NoRoomLeavesTheBufferAlone)
{
    const BeschreibungsZeilen z{"x"};
    char buf[2] = {'#', '#'};
    int length = -1;
    EXPECT_EQ(z.Erstellen(0, &length, buf), 0);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(buf[0], '#');
}

TEST(Algorithmenbeschreibung, LongTextsAreCutTo79Characters)
{
    const std::string longText(100, 'y');
    // The buffer of 200 has room for the full 100 characters, so the cut comes from the line
    // limit; the newline is added to the 79.
    const BeschreibungsZeilen z({longText.c_str()}, 1);
    EXPECT_EQ(Build(z, 200), std::string(79, 'y') + "\n");
}

TEST(Algorithmenbeschreibung, StandardAndBaseClassTexts)
{
    char buf[2000];
    int length = 0;
    EXPECT_EQ(0, StandardBeschreibung("BMBildEntwicklungA000", sizeof buf, &length, buf));
    EXPECT_EQ(std::string(buf), "BMBildEntwicklungA000::\nAlgorithmenbeschreibung nicht vorhanden beschrieben\n" +
                                    std::string(78, '-') + "\nxxx\n" + std::string(16, '\n'));

    // The flag picks the last line: false ends it with "vorhanden beschrieben", true with
    // "vorhanden". No empty lines follow here.
    EXPECT_EQ(0, BasisklassenBeschreibung("BildEntwicklung", "BMBildEntwicklungD000", false, sizeof buf, &length, buf));
    EXPECT_EQ(std::string(buf), "Basisklasse der BildEntwicklung [BMBildEntwicklungD000]\n"
                                "Algorithmenbeschreibung nicht vorhanden beschrieben\n");
    EXPECT_EQ(0, BasisklassenBeschreibung("Farbinterpolation", "BMRGB888Farbinterpolation000", true, sizeof buf, &length, buf));
    EXPECT_EQ(std::string(buf), "Basisklasse der Farbinterpolation [BMRGB888Farbinterpolation000]\n"
                                "Algorithmenbeschreibung nicht vorhanden\n");
    EXPECT_EQ(length, static_cast<int>(std::string(buf).size()));
}
