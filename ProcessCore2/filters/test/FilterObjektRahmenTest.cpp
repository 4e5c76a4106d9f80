#include "FilterObjektRahmen.h"
#include "Algorithmenbeschreibung.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testsupport::Ids;
using testsupport::Labels;

namespace {

// A small family on the frame: three logged steps that each add one to the
// output plane; a step may throw to stand for a failing kernel.
class ProbeFilter : public FilterObjektRahmen {
public:
    explicit ProbeFilter(int setterResult = 0) : FilterObjektRahmen(setterResult) {}

    int Filterung(CI2Matrix* in, CI2Matrix* out)
    {
        SetzeBilder(in, out);
        return Lauf("Start Probe", [&] {
            for (int step = 0; step < 3; ++step) {
                if (step == throwAtStep)
                    throw throwCode;
                for (std::size_t i = 0; i < out->Pixels(); ++i)
                    out->data[i] = static_cast<uint16_t>(out->data[i] + 1);
                char text[40];
                std::snprintf(text, sizeof text, "Schritt %d ", step);
                LogSchritt(text);
            }
        });
    }

    int AnzahlSchritte() override { return 3; }
    int FreigabeSpeicher() override
    {
        ++freed;
        return 0;
    }
    int Beschreibung(int bufferSize, int* length, char* buffer) override
    {
        const BeschreibungsZeilen z{"ProbeFilter::", "drei Schritte", kBeschreibungTrennlinie, "Addition"};
        return z.Erstellen(bufferSize, length, buffer);
    }

    int throwAtStep = -1;
    int throwCode = 0;
    int freed = 0;
};

} // namespace

TEST(FilterObjektRahmen, ConstructionDefaults)
{
    ProbeFilter f;
    EXPECT_EQ(f.gwMax, 0x3fff);
    EXPECT_EQ(f.arbeitsbereich.top, 0);
    EXPECT_EQ(f.arbeitsbereich.bottom, 0);
    EXPECT_EQ(f.arbeitsbereich.right, 0);
    EXPECT_EQ(f.ablaufUeberwachung, nullptr);
    EXPECT_EQ(f.timeTable, nullptr);
}

TEST(FilterObjektRahmen, StartEntryCarriesThePreviousRegionAndStepsTheCurrentOne)
{
    testsupport::Image in(1000, 1500), out(1000, 1500);
    CI2Matrix vin = in.view(), vout = out.view();
    CTimeTable log;
    ProbeFilter f;
    f.SetTimeTable(&log);

    ASSERT_EQ(f.Filterung(&vin, &vout), 0);
    EXPECT_EQ(Labels(log), (std::vector<std::string>{"Start Probe : 1 1 0 0 ", "Schritt 0  : 1000 1500 0 0 ",
                                                     "Schritt 1  : 1000 1500 0 0 ", "Schritt 2  : 1000 1500 0 0 "}));
    EXPECT_EQ(Ids(log), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(f.schrittZaehler, 4);

    // The second run restarts the log and its start entry sees the region
    // that the first run set.
    ASSERT_EQ(f.Filterung(&vin, &vout), 0);
    EXPECT_EQ(Labels(log).front(), "Start Probe : 1000 1500 0 0 ");
    EXPECT_EQ(Ids(log), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(out.at(999, 1499), 6);
}

TEST(FilterObjektRahmen, WithoutMonitorOrLogTheRunComputesTheSame)
{
    testsupport::Image in(4, 5), outA(4, 5, 7), outB(4, 5, 7);
    CI2Matrix vin = in.view(), va = outA.view(), vb = outB.view();
    ProbeFilter bare;
    ASSERT_EQ(bare.Filterung(&vin, &va), 0);

    CTimeTable log;
    AblaufUeberwachung monitor;
    ProbeFilter logged;
    logged.SetAblaufUndTimeTable(&monitor, &log);
    ASSERT_EQ(logged.Filterung(&vin, &vb), 0);
    EXPECT_EQ(outA.samples, outB.samples);
    EXPECT_EQ(bare.schrittZaehler, 0);
    // Text logging without a log attached is skipped, not dereferenced.
    EXPECT_EQ(bare.LogText("frei"), 0);
    EXPECT_EQ(bare.schrittZaehler, 0);
}

TEST(FilterObjektRahmen, EveryStepAdvancesTheMonitorOnePosition)
{
    testsupport::Image in(2, 2), out(2, 2);
    CI2Matrix vin = in.view(), vout = out.view();
    AblaufUeberwachung monitor;
    testsupport::ProgressRecorder rec;
    rec.Attach(monitor);
    monitor.meldeIntervall = 1;
    EXPECT_EQ(1, monitor.Reset());
    ProbeFilter f;
    f.SetAblaufUeberwachung(&monitor);
    monitor.gesamt = f.AnzahlSchritte();

    ASSERT_EQ(f.Filterung(&vin, &vout), 0);
    EXPECT_EQ(monitor.teiler, 100);
    ASSERT_EQ(rec.calls.size(), 3u);
    EXPECT_EQ(rec.calls[0].position, 1);
    EXPECT_EQ(rec.calls[2].position, 3);
    EXPECT_EQ(rec.calls[2].total, 3);
}

TEST(FilterObjektRahmen, AFailedRunReturnsItsCodeAfterFreeingItsBuffers)
{
    struct Case {
        int throwAtStep;
        int throwCode;
        int abortAt; // progress report that answers "stop"; 0 none
        int expected;
        uint16_t outputAfter;
    } cases[] = {
        {-1, 0, 0, 0, 3}, // complete run
        {0, 2, 0, 2, 0},  // allocation failed before anything was written
        {1, 7, 0, 7, 1},  // filter size refused after one step
        {2, 8, 0, 8, 2},  // size mismatch
        {-1, 0, 2, 55, 2} // monitor abort on the second report carries its own code
    };
    for (const auto& c : cases) {
        testsupport::Image in(3, 3), out(3, 3);
        CI2Matrix vin = in.view(), vout = out.view();
        AblaufUeberwachung monitor;
        testsupport::ProgressRecorder rec;
        rec.Attach(monitor, 55);
        rec.abortAt = c.abortAt;
        monitor.meldeIntervall = 1;
        ProbeFilter f;
        f.SetAblaufUeberwachung(&monitor);
        f.throwAtStep = c.throwAtStep;
        f.throwCode = c.throwCode;
        EXPECT_EQ(f.Filterung(&vin, &vout), c.expected) << "step " << c.throwAtStep << " abort " << c.abortAt;
        EXPECT_EQ(f.freed, c.expected != 0 ? 1 : 0);
        EXPECT_EQ(out.at(2, 2), c.outputAfter);
    }
}

TEST(FilterObjektRahmen, AllocationFailureFromAStdContainerBecomesCode2)
{
    struct Greedy : FilterObjektRahmen {
        int Run()
        {
            return Lauf("Start", [] { throw std::bad_alloc(); });
        }
    } f;
    EXPECT_EQ(f.Run(), 2);
}

TEST(FilterObjektRahmen, LabelsAreCutTo79Characters)
{
    CTimeTable log;
    ProbeFilter f;
    f.SetTimeTable(&log);
    const std::string longText(120, 'z');
    f.LogSchritt(longText.c_str());
    EXPECT_EQ(std::string(log.label[0]), std::string(79, 'z'));
    f.LogSchrittMitZahlen("Glaettung", 3, -4);
    EXPECT_EQ(std::string(log.label[1]), "Glaettung 3 -4  : 1 1 0 0 ");
    EXPECT_EQ(Ids(log), (std::vector<int>{0, 1}));
}

TEST(FilterObjektRahmen, SettersAnswerAsTheFamilyDeclares)
{
    CTimeTable log;
    AblaufUeberwachung monitor;
    for (int result : {0, 1}) {
        ProbeFilter f(result);
        EXPECT_EQ(f.SetAblaufUeberwachung(&monitor), result);
        EXPECT_EQ(f.SetTimeTable(&log), result);
        EXPECT_EQ(f.SetAblaufUndTimeTable(nullptr, nullptr), 0);
        EXPECT_EQ(f.timeTable, nullptr);
    }
    ProbeFilter f;
    const int value = 0xfff;
    int read = 0;
    EXPECT_EQ(f.SetGwMax(&value), 1);
    EXPECT_EQ(f.GetGwMax(&read), 1);
    EXPECT_EQ(read, 0xfff);
}

TEST(FilterObjektRahmen, DescriptionIsDroppedLineByLineAtTheBufferEdge)
{
    ProbeFilter f;
    char full[4000];
    int fullLength = 0;
    ASSERT_EQ(f.Beschreibung(sizeof full, &fullLength, full), 0);
    // 4 lines of text, 16 empty ones.
    EXPECT_EQ(fullLength, 14 + 14 + 79 + 9 + 16);

    std::vector<char> buf(static_cast<std::size_t>(fullLength) + 1);
    int length = 0;
    f.Beschreibung(fullLength, &length, buf.data());
    EXPECT_EQ(length, fullLength - 1);
    f.Beschreibung(fullLength + 1, &length, buf.data());
    EXPECT_EQ(length, fullLength);
    EXPECT_EQ(std::string(buf.data()), std::string(full));

    f.Beschreibung(5, &length, buf.data());
    EXPECT_EQ(length, 0);
    EXPECT_EQ(buf[0], '\0');

    // The frame alone has no text.
    struct Bare : FilterObjektRahmen {
    } bare;
    bare.Beschreibung(100, &length, buf.data());
    EXPECT_EQ(length, 0);
}
