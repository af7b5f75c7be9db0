#include <gtest/gtest.h>

#include "stream_display.h"
#include "sensor_file_name.h"
#include "test_window_texts.h"
#include "text_contrast.h"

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
    EXPECT_EQ(StatisticsLine(statistics, {426.6, 12345, 3, false}, 0, '.'),
        "427 records/s   12345 records   3 damaged   min 249998.0 µm   max 250002.5 µm   mean 250000.2 µm   "
        "std. dev. 1.3 µm");
    EXPECT_EQ(StatisticsLine(statistics, {0, 7, 0, true}, 1, ','),
        "Veralteter Messwert: seit über 1 s kein Datensatz   0 Datensätze/s   7 Datensätze   0 beschädigt   "
        "Min 249998,0 µm   Max 250002,5 µm   Mittel 250000,2 µm   Std.-Abw. 1,3 µm");
    EXPECT_EQ(StatisticsLine({}, {}, 2, '.'), "0 records/s   0 records   0 damaged");
    EXPECT_EQ(StatisticsLine({}, {.stale = true}, 0, '.'),
        "Stale reading: no record for more than 1 s   0 records/s   0 records   0 damaged");
}

// A record without a position says so in the value field; the position always has the
// decimals of one step; the temperature carries its unit.
TEST(SensorTestWindowTexts, ValueAndTemperatureFields)
{
    struct Case {
        StreamSample sample;
        bool halfMicron;
        uint8_t language;
        const char* text;
    };
    const Case cases[] = {
        {{250000, 25}, false, 0, "250.000"},
        {{500001, 25}, true, 1, "250,0005"},
        {{std::nullopt, 25}, false, 0, "no valid magnet"},
        {{std::nullopt, std::nullopt}, true, 1, "kein gültiger Magnet"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ValueText(c.sample, c.halfMicron, c.language, c.language == 1 ? ',' : '.'), c.text);
    EXPECT_EQ(TemperatureText(25), "25 °C");
    EXPECT_EQ(TemperatureText(-128), "-128 °C");
}

// A record without a position is the latest reading, but stays out of the chart, its axis
// and its statistics; a reading not renewed for more than a second is stale.
TEST(StreamDisplay, RecordsWithoutAPositionStayOutOfTheChart)
{
    using namespace std::chrono_literals;
    StreamDisplay display({.bitWidth = 24, .resolution = 5}, 38400);
    std::vector<TimedSample> taken;
    const auto start = StreamDisplay::Clock::now();
    EXPECT_FALSE(display.Stale(start + 5s));  // nothing to be stale before the first record
    display.Take({.records = {0x0000C800, 0xFFFFFF00}}, start, taken);
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_FALSE(taken[1].sample.y);
    EXPECT_FALSE(display.Latest()->y);
    EXPECT_EQ(display.Window().SampleCount(), 1u);
    EXPECT_EQ(Statistics(display.Window(), false).maximumUm, 1000);
    EXPECT_EQ(display.Axis().Minimum(), 1000 - 15000);
    EXPECT_FALSE(display.Stale(start + 1s));
    EXPECT_TRUE(display.Stale(start + 1001ms));
    display.Take({.damaged = 4}, start + 2s, taken);
    EXPECT_TRUE(display.Stale(start + 2s));  // a damaged line is no reading
    display.Take({.records = {0xFFFFFF00}}, start + 2s, taken);
    EXPECT_FALSE(display.Stale(start + 2s));  // "no valid magnet" is a reading too
}

TEST(SensorTestWindowTexts, TestEndProblemsNameWhatWasLeftUndone)
{
    EXPECT_EQ(TestEndProblems({.portRestored = true, .modeRestored = true}, 0), "");
    EXPECT_EQ(TestEndProblems({.portRestored = true, .modeRestored = false}, 1), texts::ModeNotRestored.german);
    EXPECT_EQ(
        TestEndProblems({}, 0), std::string(texts::PortNotRestored.english) + "\n" + texts::ModeNotRestored.english);
}

TEST(SensorTestFiles, DefaultNamesAndThePicturesStamp)
{
    struct Case {
        const char* factoryNumber;
        const char* name;
    };
    const Case cases[] = {
        {"12345678", "12345678 2026-12-13.csv"},
        {" 1234  ", "1234 2026-12-13.csv"},
        {"12/4:5\x01", "12_4_5_ 2026-12-13.csv"},  // nothing that leaves the folder or the name
        {"", "2026-12-13.csv"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SensorFileName(c.factoryNumber, "2026-12-13", "csv"), c.name) << c.factoryNumber;
    EXPECT_EQ(PictureStampText("12345678", "2026-12-13 08:55:12"), "12345678   2026-12-13 08:55:12");
    EXPECT_EQ(PictureStampText("  ", "2026-12-13 08:55:12"), "2026-12-13 08:55:12");
}

// The gradient runs from white to (64, 64, 64): black text reads on its upper part, white on
// its lower part, where the window's texts stand; only around its middle grey (near 0.72 of
// the height) neither reaches 4.5:1.
TEST(TextOnTheGradient, TheColourWithTheBetterContrastOverTheBand)
{
    const Rgb top{255, 255, 255};
    const Rgb bottom{64, 64, 64};
    EXPECT_DOUBLE_EQ(ContrastRatio(Black, White), 21);
    EXPECT_DOUBLE_EQ(ContrastRatio(top, top), 1);
    EXPECT_EQ(GradientAt(top, bottom, 0.5), (Rgb{160, 160, 160}));
    EXPECT_EQ(TextColourOnGradient(top, bottom, 0.0, 0.1), Black);
    EXPECT_EQ(TextColourOnGradient(top, bottom, 0.85, 0.95), White);
    for (const double from : {0.0, 0.2, 0.4, 0.6, 0.75, 0.8, 0.9, 0.95}) {
        const Rgb text = TextColourOnGradient(top, bottom, from, from + 0.05);
        EXPECT_GE(LeastContrastOnGradient(text, top, bottom, from, from + 0.05), ReadableContrast) << from;
    }
}
