/*
 * Decodes the sensor's test-mode stream. StreamSplitter cuts received bytes into 32-bit record
 * values, and DecodeRecord turns each value into a position times R plus an optional temperature.
 * LeftAxis, ChartWindow, Statistics and RecordRate then derive the chart's range, its visible
 * points, their spread and the record rate from those results. The text helpers format positions
 * for the value field and the record file. StreamSplitter, LeftAxis, ChartWindow and RecordRate
 * keep state between calls, so one run's bytes or samples go to the same instance in order.
 */
#include "stream_records.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "wire_format.h"

namespace {

constexpr std::size_t RecordDigits = 8;
constexpr char CarriageReturn = '\r';
constexpr int64_t AxisStep = 100;
constexpr int64_t FirstAxisHalfRange = 15000;
// Every position bit set, read as a signed number.
constexpr int32_t NoPosition = -1;

// Keeps an axis bound from wrapping when a sample lies within 100 (or 15000) of the int32 limits.
int32_t ClampedToInt32(int64_t value)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// 32-bit multiplication that wraps as the sensor's arithmetic does.
int32_t WrappingProduct(int32_t a, int32_t b)
{
    // Multiplying as unsigned makes the overflow defined; for example 0x40000000 × 4 wraps to 0.
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

std::string FixedText(double value, int decimals)
{
    // A double in fixed notation needs at most about 309 integer digits, so 400 leaves room for
    // the sign and the few decimals asked for here.
    char text[400];
    const auto result = std::to_chars(std::begin(text), std::end(text), value, std::chars_format::fixed, decimals);
    return std::string(text, result.ptr);
}

std::optional<uint32_t> RecordValue(std::string_view line)
{
    if (line.size() != RecordDigits)
        return std::nullopt;
    uint32_t value = 0;
    // Eight hex digits always fit 32 bits, so this fails only on a non-digit; the end check
    // rejects lines whose digits stop early, such as "0x123456".
    const auto result = std::from_chars(line.data(), line.data() + line.size(), value, 16);
    if (result.ec != std::errc{} || result.ptr != line.data() + line.size())
        return std::nullopt;
    return value;
}

// The upper bitWidth bits, shifted down arithmetically. Shifts by 32 or more (a width of 0
// or less) are taken as the arithmetic shift they continue: only the sign is left.
int32_t UpperBits(uint32_t record, int32_t bitWidth)
{
    const auto value = static_cast<int32_t>(record);
    if (bitWidth >= 32)
        return value;
    // For a width of 24 the shift is 8, so a record of 0xFFFFFF00 becomes -1, the no-position
    // value.
    const int64_t shift = int64_t{32} - bitWidth;
    return shift >= 32 ? value >> 31 : value >> shift;
}

}  // namespace

std::string_view RecordFieldOfWindow(std::string_view window)
{
    const std::size_t crIndex = window.find(CarriageReturn);
    if (crIndex == std::string_view::npos)
        return window;
    // With "34567890\r1234567" the CR is at 8 and the field is the first 8 characters; with
    // "0\r12345678…" it is the 8 after the CR.
    if (crIndex >= RecordDigits)
        return window.substr(crIndex - RecordDigits, RecordDigits);
    return window.substr(crIndex + 1, RecordDigits);
}

StreamSample DecodeRecord(uint32_t record, const StreamFormat& format)
{
    StreamSample sample;
    int32_t position = 0;
    if (format.temperature) {
        // The top byte is read as signed, so 0xE7 gives -25 °C.
        sample.temperatureC = static_cast<int8_t>(record >> 24);
        position = SignExtend24(record & 0xFFFFFF);
    } else {
        position = UpperBits(record, format.bitWidth);
    }
    // The no-position check runs on the unscaled position, before multiplying by R.
    if (position != NoPosition)
        sample.y = WrappingProduct(position, format.resolution);
    return sample;
}

double Micrometres(int32_t y, bool halfMicron) { return halfMicron ? y / 2.0 : y; }

std::string MillimetreText(int32_t y, bool halfMicron, char decimalSeparator)
{
    // y = 4779 gives "4.779"; in half-micron mode y = -1000 gives "-0.5000".
    std::string text = halfMicron ? FixedText(y * 0.0005, 4) : FixedText(y * 0.001, 3);
    std::replace(text.begin(), text.end(), '.', decimalSeparator);
    return text;
}

void StreamSplitter::Feed(std::string_view bytes, std::vector<uint32_t>& records)
{
    for (const char byte : bytes) {
        if (byte != CarriageReturn) {
            // Until the first CR, bytes are dropped uncounted; an overlong line keeps dropping
            // bytes until its CR.
            if (!synchronised_ || overlong_)
                continue;
            line_.push_back(byte);
            if (line_.size() > RecordDigits) {
                overlong_ = true;
                line_.clear();
            }
            continue;
        }
        // The first CR only synchronises; each later CR ends one line, which yields a record or
        // one damaged count.
        if (synchronised_) {
            const auto value = overlong_ ? std::nullopt : RecordValue(line_);
            if (value)
                records.push_back(*value);
            else
                ++damaged_;
        }
        synchronised_ = true;
        overlong_ = false;
        line_.clear();
    }
}

bool LeftAxis::Take(int32_t y)
{
    bool rangeSet = false;
    // The first sample above -100 sets a ±15000 range, since maximum_ starts at 0 and minimum_ at
    // NoSample; y = 5000 gives -10000 to 20000.
    if (y > int64_t{maximum_} - AxisStep) {
        maximum_ = ClampedToInt32(int64_t{y} + AxisStep);
        if (minimum_ == NoSample) {
            minimum_ = ClampedToInt32(int64_t{y} - FirstAxisHalfRange);
            maximum_ = ClampedToInt32(int64_t{y} + FirstAxisHalfRange);
        }
        rangeSet = true;
    }
    if (y < int64_t{minimum_} + AxisStep) {
        minimum_ = ClampedToInt32(int64_t{y} - AxisStep);
        rangeSet = true;
    }
    return rangeSet;
}

ChartWindow::ChartWindow() { points_.push_back({0, 0}); }

void ChartWindow::Append(int32_t y)
{
    const int64_t lastX = points_.back().x;
    // After 300 appends the points reach x = 300; from then on each append drops the oldest point,
    // so the window stays at 301 points.
    if (lastX > LastXBeforeScrolling)
        points_.pop_front();
    points_.push_back({lastX + 1, y});
}

// Once scrolling has dropped (0, 0), every point is a sample.
std::size_t ChartWindow::SampleCount() const { return points_.size() - (points_.front().x == 0 ? 1 : 0); }

WindowStatistics Statistics(const ChartWindow& window, bool halfMicron)
{
    WindowStatistics statistics;
    const auto& points = window.Points();
    const auto firstSample = points.begin() + static_cast<std::ptrdiff_t>(points.size() - window.SampleCount());
    statistics.samples = window.SampleCount();
    if (statistics.samples == 0)
        return statistics;
    // The extremes start at opposite ends so that the first sample sets both.
    statistics.minimumUm = std::numeric_limits<double>::max();
    statistics.maximumUm = std::numeric_limits<double>::lowest();
    double sum = 0;
    for (auto point = firstSample; point != points.end(); ++point) {
        const double um = Micrometres(point->y, halfMicron);
        statistics.minimumUm = std::min(statistics.minimumUm, um);
        statistics.maximumUm = std::max(statistics.maximumUm, um);
        sum += um;
    }
    statistics.meanUm = sum / static_cast<double>(statistics.samples);
    // The deviations are summed in a second pass, around the mean found in the first.
    double squares = 0;
    for (auto point = firstSample; point != points.end(); ++point) {
        const double deviation = Micrometres(point->y, halfMicron) - statistics.meanUm;
        squares += deviation * deviation;
    }
    statistics.standardDeviationUm = std::sqrt(squares / static_cast<double>(statistics.samples));
    return statistics;
}

void RecordRate::Count(std::size_t records, Clock::time_point arrival)
{
    counts_.emplace_back(arrival, records);
    // The entry just added is never old enough to go, so the deque is not empty here.
    while (counts_.front().first <= arrival - std::chrono::seconds(1))
        counts_.pop_front();
}

double RecordRate::PerSecond(Clock::time_point now) const
{
    std::size_t records = 0;
    for (const auto& [arrival, count] : counts_)
        if (arrival > now - std::chrono::seconds(1) && arrival <= now)
            records += count;
    return static_cast<double>(records);
}

std::string RecordFileLine(double seconds, const StreamSample& sample, bool halfMicron)
{
    std::string line = FixedText(seconds, 3);
    line += ',';
    if (sample.y) {
        const int32_t y = *sample.y;
        // In half-micron mode y = 9557 writes "4778.5" and y = 9558 writes "4779".
        line += halfMicron && y % 2 != 0 ? FixedText(Micrometres(y, true), 1) : std::to_string(halfMicron ? y / 2 : y);
    }
    line += ',';
    if (sample.temperatureC)
        line += std::to_string(*sample.temperatureC);
    line += '\n';
    return line;
}
