#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The sensor's measurement stream in test mode: records of 8 hexadecimal digits and CR.
// Everything here is plain arithmetic on what the stream carries; the window and the
// command line only move its results.

// How the records of one test run are read: fixed at the start of the run.
struct StreamFormat {
    bool temperature = false;  // bit 1 of FrameOptions: temperature in bits 31..24
    int32_t bitWidth = 24;     // otherwise the position is in the upper BitWidth bits
    int32_t resolution = 1;    // R: the position read is multiplied by it
    bool halfMicron = false;   // the plotted value counts 0.5 µm
};

// One record as the chart and the value field take it.
struct StreamSample {
    // position × R (32-bit, wrapping as the sensor's arithmetic does): µm or 0.5 µm; none when
    // the record carries no position
    std::optional<int32_t> y;
    std::optional<int32_t> temperatureC;
};

// The 8 characters of the record in a window of 17 received characters, found by the
// first CR: after position 8 the 8 characters before it, at positions 1 to 8 the 8 after
// it, and with no CR the whole window.
std::string_view RecordFieldOfWindow(std::string_view window);

// Position (times R) and temperature of a record's 32-bit value. A record whose position
// bits are all set carries no position: the sensor found no magnet or more than one.
StreamSample DecodeRecord(uint32_t record, const StreamFormat& format);

// The plotted value in µm: y, or y / 2 in half-micron mode.
double Micrometres(int32_t y, bool halfMicron);

// The value field's text: y × 0.001 (y × 0.0005 in half-micron mode) millimetres with the
// decimals of one step, 3 (4 in half-micron mode), so that the text keeps its width as the
// value moves ("4.779", "-0.5000"), with the given decimal separator.
std::string MillimetreText(int32_t y, bool halfMicron, char decimalSeparator);

// Cuts the received bytes into records. A record is a line of exactly 8 hexadecimal
// digits ended by CR; any other line (a garbled record, two records run together by a
// lost CR) is counted as damaged and yields nothing. The characters before the first CR
// of the stream are the tail of a record cut off by the purge: they are neither a record
// nor counted. A line that grows beyond any record's length is dropped as it grows, so
// the memory held stays small whatever arrives.
class StreamSplitter {
public:
    // Appends the value of every record that the bytes complete.
    void Feed(std::string_view bytes, std::vector<uint32_t>& records);
    uint64_t Damaged() const { return damaged_; }

private:
    std::string line_;
    bool overlong_ = false;
    bool synchronised_ = false;
    uint64_t damaged_ = 0;
};

// The left axis of the chart: the range follows the samples in steps of 100, starting
// with ±15000 around the first sample above -100.
class LeftAxis {
public:
    static constexpr int32_t NoSample = 33333333;

    // Applies the rule for one sample; true when the axis range was set.
    bool Take(int32_t y);
    int32_t Minimum() const { return minimum_; }
    int32_t Maximum() const { return maximum_; }

private:
    int32_t minimum_ = NoSample;
    int32_t maximum_ = 0;
};

// The points of the chart's series: the entry's point (0, 0), then one point per sample
// at the next X; once the last X is above 299, each new point removes the oldest.
class ChartWindow {
public:
    struct Point {
        int64_t x;
        int32_t y;
    };
    static constexpr int64_t LastXBeforeScrolling = 299;

    ChartWindow();
    void Append(int32_t y);
    const std::deque<Point>& Points() const { return points_; }
    // The samples among the points: every point but the entry's (0, 0).
    std::size_t SampleCount() const;

private:
    std::deque<Point> points_;
};

// The statistics line under the chart: the position in µm over the samples of the
// visible window, and the records per second.
struct WindowStatistics {
    std::size_t samples = 0;
    double minimumUm = 0;
    double maximumUm = 0;
    double meanUm = 0;
    double standardDeviationUm = 0;  // of the population: the sensor's noise
};
WindowStatistics Statistics(const ChartWindow& window, bool halfMicron);

// Records per second over the last second, from the counts handed in as they arrive.
class RecordRate {
public:
    using Clock = std::chrono::steady_clock;
    void Count(std::size_t records, Clock::time_point arrival);
    double PerSecond(Clock::time_point now) const;

private:
    std::deque<std::pair<Clock::time_point, std::size_t>> counts_;
};

// The record file of a test run: a header line, then one line per record, LF endings.
inline constexpr std::string_view RecordFileHeader = "time_s,position_um,temperature_c\n";
// "12.345,4779,26\n": seconds since the first record with 3 decimals, the position in µm
// (one decimal in half-micron mode only when it is a half) or nothing when the record
// carries none, the temperature in °C or nothing when the sensor does not send it.
std::string RecordFileLine(double seconds, const StreamSample& sample, bool halfMicron);
