/*
 * Unit tests for the parsing and display rules of the sensor stream. They check how a 17-character
 * window yields its record field, and how 32-bit records decode into position and temperature.
 * They also cover how chunks of characters are split into records while damaged lines are counted,
 * and the rules for the left axis, the chart window, the statistics, the record rate, the record
 * file, the baud rate and the origin offset. The Split helper feeds every chunk into one
 * StreamSplitter, so any partial line carried between chunks is part of what is tested.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "stream_records.h"
#include "test_mode.h"
#include "wire_format.h"

using namespace std::string_literals;

// A window of 17 characters always holds one whole 8-character field on one side of its first CR.
// When the CR is at position 8 or earlier the field is taken after it, otherwise before it.
TEST(StreamWindow, RecordFieldFoundByTheFirstCarriageReturn)
{
    struct Case {
        std::string window;
        std::string field;
    };
    const Case cases[] = {
        {"0012AB00\r12345600", "0012AB00"},          // CR at 9: the 8 before it
        {"\r0012AB00\r1234567", "0012AB00"},         // CR at 1: characters 2 to 9
        {"600\r0012AB00\r1234", "0012AB00"},         // CR at 4: the 8 after it
        {"2345600\r0012AB00\r", "0012AB00"},         // CR at 8: the 8 after it
        {"12345600012AB00\r1", "0012AB00"},          // CR at 16: the 8 before it
        {"123456000012AB00\r", "0012AB00"},          // CR at 17
        {"0012AB0012345600F", "0012AB0012345600F"},  // no CR: the whole window
    };
    for (const auto& c : cases)
        EXPECT_EQ(RecordFieldOfWindow(c.window), c.field) << c.window;
}

// A window shorter than a field gives only what follows its CR, and an empty window gives an empty
// field.
TEST(StreamWindow, ShortWindowsGiveWhatTheyHold)
{
    EXPECT_EQ(RecordFieldOfWindow("\r12"), "12");
    EXPECT_EQ(RecordFieldOfWindow(""), "");
    // Characters that are no hexadecimal digit count as the digit 0.
    EXPECT_EQ(HexToInt(RecordFieldOfWindow("00X2AB00\r12345600")), 0x0002AB00);
}

// In the temperature format the top byte is a signed temperature in °C and the lower 24 bits a
// signed position. For example, 0x1A00FF10 gives 0x1A = 26 °C and 0x00FF10 = 65296, while
// 0xFF800000 gives -1 °C and a sign-extended -8388608.
TEST(StreamDecoding, TemperatureRecords)
{
    const StreamFormat format{.temperature = true, .bitWidth = 24, .resolution = 1};
    struct Case {
        uint32_t record;
        int32_t temperature;
        std::optional<int32_t> position;
    };
    const Case cases[] = {
        {0xFF800000, -1, -8388608},
        {0x1A00FF10, 26, 65296},
        {0xFF000001, -1, 1},
        {0x00FFFFFE, 0, -2},
        {0x00FFFFFF, 0, std::nullopt},  // every position bit set: no magnet, or more than one
        {0x19FFFFFF, 25, std::nullopt},
        {0x7F7FFFFF, 127, 8388607},
        {0x80000000, -128, 0},
    };
    for (const auto& c : cases) {
        const StreamSample sample = DecodeRecord(c.record, format);
        EXPECT_EQ(sample.temperatureC, c.temperature) << std::hex << c.record;
        EXPECT_EQ(sample.y, c.position) << std::hex << c.record;
    }
}

// The position is the record shifted right by 32 minus bitWidth with the sign kept. For example,
// 0x12345600 at width 24 shifts by 8 to 0x123456 = 1193046, and 0x40000000 at width 2 shifts by 30
// to 1. With width 0 the result is -1 or 0, and -1 has every bit set.
TEST(StreamDecoding, PositionInTheUpperBitsShiftedArithmetically)
{
    struct Case {
        uint32_t record;
        int32_t bitWidth;
        std::optional<int32_t> position;
    };
    const Case cases[] = {
        {0x12345600, 24, 1193046},
        {0xFFFFFE00, 24, -2},
        {0xFFFFFF00, 24, std::nullopt},  // every position bit set: no magnet, or more than one
        {0xFFFFFFFF, 32, std::nullopt},
        {0x0012AB00, 24, 4779},
        {0x80000000, 25, -16777216},
        {0x80000001, 32, INT32_MIN + 1},  // no shift from 32 on
        {0x80000001, 40, INT32_MIN + 1},
        {0x40000000, 2, 1},
        {0x80000000, 0, std::nullopt},  // a shift of 32 or more leaves only the sign
        {0x7FFFFFFF, 0, 0},
    };
    for (const auto& c : cases) {
        const StreamSample sample = DecodeRecord(c.record, {.bitWidth = c.bitWidth});
        EXPECT_EQ(sample.y, c.position) << std::hex << c.record << std::dec << " width " << c.bitWidth;
        // A format without temperature leaves temperatureC empty for every record.
        EXPECT_FALSE(sample.temperatureC);
    }
}

// The check for every bit set comes before the multiplication, and the product wraps in 32 bits.
// For example, 0x40000000 at width 32 is 2^30, and times 4 gives 2^32, which wraps to 0. Likewise
// -8388608 × 256 = -2^31 = INT32_MIN.
TEST(StreamDecoding, PositionTimesResolutionWrapsAt32Bits)
{
    EXPECT_EQ(DecodeRecord(0x0012AB00, {.bitWidth = 24, .resolution = 5}).y, 23895);
    EXPECT_EQ(DecodeRecord(0xFFFFFE00, {.bitWidth = 24, .resolution = -3}).y, 6);
    EXPECT_EQ(DecodeRecord(0xFF800000, {.temperature = true, .resolution = 256}).y, INT32_MIN);
    EXPECT_EQ(DecodeRecord(0x7FFFFFFF, {.bitWidth = 32, .resolution = INT32_MIN}).y, INT32_MIN);
    EXPECT_FALSE(DecodeRecord(0xFFFFFF00, {.bitWidth = 24, .resolution = 5}).y);  // not -5 µm
    EXPECT_EQ(DecodeRecord(0x40000000, {.bitWidth = 32, .resolution = 4}).y, 0);
}

// Whole steps print with three decimals and half-micron steps with four. For example, 500000
// half-micron steps give 250.0000 mm, and -1 gives -0.0005. INT32_MIN prints without overflow when
// its sign is taken off.
TEST(StreamDecoding, MillimetresWithTheDecimalsOfOneStepAndTheGivenSeparator)
{
    EXPECT_EQ(MillimetreText(4779, false, '.'), "4.779");
    EXPECT_EQ(MillimetreText(4779, false, ','), "4,779");
    EXPECT_EQ(MillimetreText(250000, false, '.'), "250.000");
    EXPECT_EQ(MillimetreText(-1, true, '.'), "-0.0005");
    EXPECT_EQ(MillimetreText(500000, true, '.'), "250.0000");
    EXPECT_EQ(MillimetreText(0, false, '.'), "0.000");
    EXPECT_EQ(MillimetreText(1234567891, false, '.'), "1234567.891");
    EXPECT_EQ(MillimetreText(INT32_MIN, false, ','), "-2147483,648");
    EXPECT_DOUBLE_EQ(Micrometres(-3, true), -1.5);
    EXPECT_DOUBLE_EQ(Micrometres(-3, false), -3);
}

// Records found in every chunk are appended to one vector in chunk order. The splitter keeps an
// unfinished line from one Feed call to the next.
std::vector<uint32_t> Split(StreamSplitter& splitter, const std::vector<std::string>& chunks)
{
    std::vector<uint32_t> records;
    for (const auto& chunk : chunks)
        splitter.Feed(chunk, records);
    return records;
}

// "B00" comes before the first CR and is dropped. "0012" and "AB00" join across chunks into one
// record, lowercase hexadecimal is accepted, and the final "\r" closes an empty line, which counts
// as damaged.
TEST(StreamSplitting, RecordsSplitAcrossChunks)
{
    StreamSplitter splitter;
    const auto records = Split(splitter, {"B00\r0012", "AB00", "\r1234560", "0\rffffff00\r", "\r"});
    EXPECT_EQ(records, (std::vector<uint32_t>{0x0012AB00, 0x12345600, 0xFFFFFF00}));
    EXPECT_EQ(splitter.Damaged(), 1u);  // the empty line
}

// Characters before the first CR are discarded without counting as damage. When the stream begins
// with a CR, nothing is discarded.
TEST(StreamSplitting, TheTailBeforeTheFirstCarriageReturnIsNeitherRecordNorDamage)
{
    StreamSplitter splitter;
    EXPECT_EQ(Split(splitter, {"12345600", "\r0012AB00\r"}), (std::vector<uint32_t>{0x0012AB00}));
    EXPECT_EQ(splitter.Damaged(), 0u);
    StreamSplitter beginsWithCr;
    EXPECT_EQ(Split(beginsWithCr, {"\r00000001\r"}), (std::vector<uint32_t>{1}));
}

// Each line between two CRs that is not exactly 8 hexadecimal digits counts once as damaged, even
// when it is 100000 characters long. The valid record after it still decodes.
TEST(StreamSplitting, DamagedLinesAreCountedAndYieldNothing)
{
    struct Case {
        std::string stream;
        std::vector<uint32_t> records;
        uint64_t damaged;
    };
    const Case cases[] = {
        {"\r0012X B00\r00000002\r", {2}, 1},                         // garbled
        {"\r0012AB0012345600\r00000003\r", {3}, 1},                  // a lost CR runs two records together
        {"\r0012AB0\r00000004\r", {4}, 1},                           // a character lost
        {"\r+012AB00\r 0012AB0\r-0000001\r", {}, 3},                 // signs and blanks are no digits
        {"\r0012AB00\n\r00000005\r", {5}, 1},                        // a line feed
        {"\r" + std::string(100000, '7') + "\r00000006\r", {6}, 1},  // overlong
    };
    for (const auto& c : cases) {
        StreamSplitter splitter;
        EXPECT_EQ(Split(splitter, {c.stream}), c.records) << c.stream.substr(0, 40);
        EXPECT_EQ(splitter.Damaged(), c.damaged) << c.stream.substr(0, 40);
    }
}

// The axis keeps 100 beyond every sample, and Take reports whether a limit moved. For example,
// 15900 + 100 = 16000 is not above 16000, so nothing changes. But 15950 + 100 = 16050 raises the
// maximum, and -13950 - 100 lowers the minimum to -14050. The first sample 1000 gives a range of
// ±15000 around it.
TEST(LeftAxisRule, FollowsTheSamplesInStepsOf100)
{
    LeftAxis axis;
    EXPECT_TRUE(axis.Take(1000));
    EXPECT_EQ(axis.Minimum(), -14000);
    EXPECT_EQ(axis.Maximum(), 16000);
    EXPECT_FALSE(axis.Take(15900));
    EXPECT_TRUE(axis.Take(15950));
    EXPECT_EQ(axis.Maximum(), 16050);
    EXPECT_TRUE(axis.Take(-13950));
    EXPECT_EQ(axis.Minimum(), -14050);
    EXPECT_EQ(axis.Maximum(), 16050);
}

// A first sample of -100 gives a range of -200 to 0 rather than ±15000, and later samples widen it
// by the same 100 rule.
TEST(LeftAxisRule, AFirstSampleOfMinus100OrLessNeverGetsTheFirstBlock)
{
    LeftAxis axis;
    EXPECT_TRUE(axis.Take(-100));
    EXPECT_EQ(axis.Minimum(), -200);
    EXPECT_EQ(axis.Maximum(), 0);
    EXPECT_TRUE(axis.Take(500));
    EXPECT_EQ(axis.Minimum(), -200);
    EXPECT_EQ(axis.Maximum(), 600);
}

// The limits are clamped to the int32 range instead of overflowing.
TEST(LeftAxisRule, ExtremeSamplesStayWithinInt32)
{
    LeftAxis top;
    top.Take(INT32_MAX);
    EXPECT_EQ(top.Maximum(), INT32_MAX);
    EXPECT_EQ(top.Minimum(), INT32_MAX - 15000);
    LeftAxis bottom;
    bottom.Take(INT32_MIN);
    EXPECT_EQ(bottom.Minimum(), INT32_MIN);
    EXPECT_EQ(bottom.Maximum(), 0);
}

// The window starts with one entry point at x 0, and this point is not counted as a sample. Each
// appended point gets the next x. Once the last x is 300 or more, the front point is removed on
// each append, so 301 points remain.
TEST(ChartWindowRule, KeepsTheLast300PointsOnceXHasPassed299)
{
    ChartWindow window;
    ASSERT_EQ(window.Points().size(), 1u);
    EXPECT_EQ(window.SampleCount(), 0u);
    for (int32_t y = 1; y <= 299; ++y)
        window.Append(y);
    window.Append(300);  // last X was 299: nothing removed
    EXPECT_EQ(window.Points().size(), 301u);
    EXPECT_EQ(window.Points().front().x, 0);
    EXPECT_EQ(window.SampleCount(), 300u);
    window.Append(301);  // last X 300: the entry's point goes
    EXPECT_EQ(window.Points().size(), 301u);
    EXPECT_EQ(window.Points().front().x, 1);
    EXPECT_EQ(window.Points().back().x, 301);
    EXPECT_EQ(window.Points().back().y, 301);
    EXPECT_EQ(window.SampleCount(), 301u);
}

// For the samples 10, 12, 14 and 16 the mean is 13. The squared deviations are 9, 1, 1 and 9, and
// 20 / 4 = 5, so the standard deviation divides by the sample count. Half-micron units halve every
// figure.
TEST(WindowStatisticsRule, OverTheSamplesInMicrometres)
{
    ChartWindow window;
    EXPECT_EQ(Statistics(window, false).samples, 0u);
    for (int32_t y : {10, 12, 14, 16})
        window.Append(y);
    const WindowStatistics um = Statistics(window, false);
    EXPECT_EQ(um.samples, 4u);
    EXPECT_DOUBLE_EQ(um.minimumUm, 10);  // the entry's 0 is not a sample
    EXPECT_DOUBLE_EQ(um.maximumUm, 16);
    EXPECT_DOUBLE_EQ(um.meanUm, 13);
    EXPECT_DOUBLE_EQ(um.standardDeviationUm, std::sqrt(5.0));
    const WindowStatistics half = Statistics(window, true);
    EXPECT_DOUBLE_EQ(half.meanUm, 6.5);
    EXPECT_DOUBLE_EQ(half.standardDeviationUm, std::sqrt(5.0) / 2);
}

// At 1 s the counts at 100 ms and 600 ms both lie within the last second, giving 150. At 1.2 s
// only the 50 remain. At 2 s the 600 ms count has gone, leaving 7.
TEST(RecordRateRule, CountsTheRecordsOfTheLastSecond)
{
    using namespace std::chrono_literals;
    RecordRate rate;
    const RecordRate::Clock::time_point start{};
    rate.Count(100, start + 100ms);
    rate.Count(50, start + 600ms);
    EXPECT_DOUBLE_EQ(rate.PerSecond(start + 1s), 150);
    EXPECT_DOUBLE_EQ(rate.PerSecond(start + 1200ms), 50);
    rate.Count(7, start + 2s);
    EXPECT_DOUBLE_EQ(rate.PerSecond(start + 2s), 7);
}

// A line holds the time with three decimals, the position in µm and the temperature. In
// half-micron units an odd step count prints ".5" and an even one prints no fraction. A field that
// is missing stays empty between its commas.
TEST(RecordFile, OneLinePerRecord)
{
    EXPECT_EQ(RecordFileLine(12.345, {4779, 26}, false), "12.345,4779,26\n");
    EXPECT_EQ(RecordFileLine(0, {-4779, std::nullopt}, false), "0.000,-4779,\n");
    EXPECT_EQ(RecordFileLine(1.5, {4779, -3}, true), "1.500,2389.5,-3\n");
    EXPECT_EQ(RecordFileLine(1.5, {4778, -3}, true), "1.500,2389,-3\n");
    EXPECT_EQ(RecordFileLine(1.5, {-1, std::nullopt}, true), "1.500,-0.5,\n");
    EXPECT_EQ(RecordFileLine(2, {std::nullopt, 25}, false), "2.000,,25\n");  // no magnet
    EXPECT_EQ(RecordFileHeader, "time_s,position_um,temperature_c\n");
}

// Of the firmware numbers tried, only 3960403 to 3960405 give 115200 baud. The numbers on either
// side give 38400.
TEST(TestModeRules, BaudRateAndOlderFirmware)
{
    EXPECT_EQ(StreamBaudRate(3960404), 115200u);
    EXPECT_EQ(StreamBaudRate(3960403), 115200u);
    EXPECT_EQ(StreamBaudRate(3960405), 115200u);
    EXPECT_EQ(StreamBaudRate(3960402), 38400u);
    EXPECT_EQ(StreamBaudRate(3960406), 38400u);
    EXPECT_TRUE(IsOlderTestFirmware(3960100));
    EXPECT_FALSE(IsOlderTestFirmware(3960101));
}

TEST(OriginRule, PositionOfTheRecordAndTheNewOffset)
{
    struct Case {
        uint32_t record;
        StreamFormat format;
        std::optional<int32_t> positionUm;
    };
    const Case cases[] = {
        {0x00123400, {.bitWidth = 24, .resolution = 1}, 4660},
        {0x00123400, {.bitWidth = 24, .resolution = 1, .halfMicron = true}, 2330},
        {0xFFFFFD00, {.bitWidth = 24, .resolution = 1, .halfMicron = true}, -2},  // -1.5 µm rounds down
        {0x00123400, {.bitWidth = 24, .resolution = 5}, 23300},
        // The temperature frame: the magnet at 250 mm at 5 µm, 25 °C.
        {0x1900C350, {.temperature = true, .bitWidth = 24, .resolution = 5}, 250000},
        // Every position bit set: no magnet, or more than one.
        {0xFFFFFF00, {.bitWidth = 24, .resolution = 5}, std::nullopt},
        {0x19FFFFFF, {.temperature = true, .bitWidth = 24, .resolution = 5}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OriginPosition(c.record, c.format), c.positionUm) << std::hex << c.record;
    // The offset is the entered number minus the position, so 100 - 4660 = -4560. Text that is not
    // a number counts as 0. The last case shows the difference goes beyond the int32 range without
    // wrapping.
    EXPECT_EQ(OriginOffsetText("100", 4660), "-4560");
    EXPECT_EQ(OriginOffsetText("abc", 4660), "-4660");
    EXPECT_EQ(OriginOffsetText("", -5), "5");
    EXPECT_EQ(OriginOffsetText("-2147483648", 1), "-2147483649");
}
