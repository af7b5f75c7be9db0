#include <gtest/gtest.h>

#include "stream_display.h"
#include "test_window_texts.h"

// Each record is decoded into the chart, the axis and the latest value, timed by its place
// in the stream: 9 characters of 10 bits at the stream's baud rate. A damaged line holds its
// place too.
TEST(StreamDisplay, DecodesEveryRecordAndTimesItByItsPlaceInTheStream)
{
    StreamDisplay display({.temperature = true, .bitWidth = 24, .resolution = 2, .halfMicron = false}, 38400);
    std::vector<TimedSample> taken;
    const auto now = StreamDisplay::Clock::now();
    display.Take({.records = {0x19000100, 0xFF000101}, .damaged = 1}, now, taken);
    display.Take({.records = {0x1A000102}}, now, taken);

    ASSERT_EQ(taken.size(), 3u);
    EXPECT_EQ(taken[0].seconds, 0);
    EXPECT_DOUBLE_EQ(taken[1].seconds, 90.0 / 38400);
    EXPECT_DOUBLE_EQ(taken[2].seconds, 3 * 90.0 / 38400);
    EXPECT_EQ(taken[1].sample.temperatureC, -1);
    EXPECT_EQ(display.RecordsDecoded(), 3u);
    EXPECT_EQ(display.Damaged(), 1u);
    EXPECT_EQ(display.Latest()->y, 0x102 * 2);
    EXPECT_EQ(display.Latest()->temperatureC, 26);
    EXPECT_EQ(display.Window().SampleCount(), 3u);
    EXPECT_EQ(display.Axis().Minimum(), 0x100 * 2 - 15000);
    EXPECT_EQ(display.RecordsPerSecond(now), 3);
}

TEST(SensorTestWindowTexts, StatisticsLineInBothLanguages)
{
    const WindowStatistics statistics{301, 249998, 250002.5, 250000.25, 1.26};
    EXPECT_EQ(StatisticsLine(statistics, 426.6, 12345, 0, '.'),
        "427 records/s   12345 records   min 249998.0 µm   max 250002.5 µm   mean 250000.2 µm   std. dev. 1.3 µm");
    EXPECT_EQ(StatisticsLine(statistics, 0, 7, 1, ','),
        "0 Datensätze/s   7 Datensätze   Min 249998,0 µm   Max 250002,5 µm   Mittel 250000,2 µm   Std.-Abw. 1,3 µm");
    EXPECT_EQ(StatisticsLine({}, 0, 0, 2, '.'), "0 records/s   0 records");
}

TEST(SensorTestWindowTexts, TestEndProblemsNameWhatWasLeftUndone)
{
    EXPECT_EQ(TestEndProblems({.portRestored = true, .modeRestored = true}, 0), "");
    EXPECT_EQ(TestEndProblems({.portRestored = true, .modeRestored = false}, 1), texts::ModeNotRestored.german);
    EXPECT_EQ(TestEndProblems({}, 0),
        std::string(texts::PortNotRestored.english) + "\n" + texts::ModeNotRestored.english);
}
