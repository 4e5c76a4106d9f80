/*
 * Drives a progress monitor through Schritt and checks its position, its sub-count and the reports
 * a recorder collects. The fixture attaches the recorder and sets the divisor to 100, so
 * Schritt(100) advances the position by one and the first report comes at position 100.
 */
#include "AblaufUeberwachung.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

struct Monitor : ::testing::Test {
    AblaufUeberwachung m;
    testsupport::ProgressRecorder rec;
    void SetUp() override
    {
        rec.Attach(m, 3);
        EXPECT_EQ(1, m.SetTeiler(100));
    }
};

} // namespace

TEST_F(Monitor, ReportsOnlyAtMultiplesOfTheInterval)
{
    for (int i = 0; i < 99; ++i)
        EXPECT_EQ(1, m.Schritt(100));
    EXPECT_TRUE(rec.calls.empty());
    EXPECT_EQ(1, m.Schritt(100));
    ASSERT_EQ(rec.calls.size(), 1u);
    EXPECT_EQ(rec.calls[0].position, 100);
    EXPECT_EQ(rec.calls[0].total, 1000);
}

TEST_F(Monitor, HalfStepsAccumulate)
{
    EXPECT_EQ(1, m.Schritt(50));
    EXPECT_EQ(m.position, 0);
    EXPECT_EQ(1, m.Schritt(50));
    EXPECT_EQ(m.position, 1);
}

TEST_F(Monitor, StepsStopAtTotalAndReportAgainThere)
{
    m.gesamt = 200;
    // 25000 sub-counts make 250 steps, but the position stops at gesamt, 200.
    EXPECT_EQ(1, m.Schritt(100 * 250));
    EXPECT_EQ(m.position, 200);
    EXPECT_EQ(1, m.Schritt(100));
    EXPECT_EQ(m.position, 200);
    EXPECT_EQ(rec.calls.size(), 2u);
}

TEST_F(Monitor, AbschlussAtTotalDoesNotReport)
{
    m.gesamt = 100;
    EXPECT_EQ(1, m.Schritt(100 * 100));
    const auto before = rec.calls.size();
    EXPECT_EQ(1, m.Abschluss());
    EXPECT_EQ(rec.calls.size(), before);
    // Reset takes the position away from the total, so the next Abschluss has something to report.
    EXPECT_EQ(1, m.Reset());
    EXPECT_EQ(1, m.Abschluss());
    EXPECT_EQ(rec.calls.size(), before + 1);
}

TEST(AblaufUeberwachung, SetTeilerRescalesTheSubCount)
{
    AblaufUeberwachung m;
    EXPECT_EQ(1, m.Schritt(999));
    EXPECT_EQ(m.unterZaehler, 999);
    EXPECT_EQ(1, m.SetTeiler(100));
    // The sub-count is scaled down with its fraction dropped, and 99 stays below the new divisor
    // of 100.
    EXPECT_EQ(m.unterZaehler, 99);
}

TEST_F(Monitor, NonZeroAnswerThrowsTheAbortCode)
{
    rec.abortAt = 1;
    try {
        for (int i = 0; i < 100; ++i)
            EXPECT_EQ(1, m.Schritt(100));
        FAIL() << "no abort";
    } catch (int code) {
        EXPECT_EQ(code, 3);
        // The position is already advanced when the callback's answer throws, here on the
        // hundredth step.
        EXPECT_EQ(m.position, 100);
    }
}

TEST_F(Monitor, NullCallbackSwitchesReportsOff)
{
    EXPECT_EQ(0, m.SetCallback(nullptr));
    EXPECT_EQ(m.callbackArt, 0);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(1, m.Schritt(100));
    EXPECT_TRUE(rec.calls.empty());
}
