/*
 * Drives the stream path chunk by chunk and checks each stage against an independent reading. For
 * every chunk it checks the window rule on the chunk's first bytes, measures how much heap the
 * splitter keeps, and counts the batch in the rate at a made-up arrival 20 ms after the previous
 * chunk. It then decodes each record, checks the decoding and both texts, and feeds records that
 * have a position to the axis and chart window, whose statistics are checked after the batch.
 * After the last chunk, the records and damaged count gathered chunk by chunk must equal one
 * reading of the whole stream, and the window rule is tested on the first three records.
 */
#include <sanitizer/allocator_interface.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "require.h"
#include "stream_records.h"
#include "wire_format.h"

// Any bytes as a test run: a header with the record format, then the received stream in
// chunks of the sizes the input gives. The stream goes through the splitter, the decoding,
// the axis, the chart window, its statistics and the texts of the value field and the
// record file, as the window takes it; every 17 characters of a well-formed stream give a
// whole record by the window rule.
//
// Input: flags (bit 0 temperature, bit 1 half-micron), BitWidth and R as 4 bytes each
// (little-endian), the decimal separator, then chunks: a length byte and that many bytes.
namespace {

// One flags byte, two 4-byte integers and the separator byte: 1 + 4 + 4 + 1.
constexpr std::size_t HeaderSize = 10;
// A record takes 9 characters, 8 digits and a CR, and 17 is 2 × 9 − 1; e.g. a window starting at 1
// holds the CRs at 8 and 17 and the second record between them.
constexpr std::size_t WindowLength = 17;
constexpr std::size_t MaxChartPoints = 301;
// The splitter keeps at most one record's characters: within the short-string buffer.
constexpr std::size_t MaxSplitterHeapBytes = 64;

// Little-endian: the loop starts at the highest byte, so the first byte ends up lowest; e.g. 01 00
// 00 00 gives 1. Values from 0x80000000 up become negative, so BitWidth and R can be negative.
int32_t Int32At(const uint8_t* bytes)
{
    uint32_t value = 0;
    for (int index = 3; index >= 0; --index)
        value = (value << 8) | bytes[index];
    return static_cast<int32_t>(value);
}

// True for an empty text; accepts both letter cases, as from_chars in base 16 does.
bool IsHexDigits(std::string_view text)
{
    return std::all_of(text.begin(), text.end(),
        [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); });
}

// The stream read whole, line by line: what the splitter must find however it is cut.
struct Lines {
    // The values of the lines of exactly 8 hex digits, in stream order.
    std::vector<uint32_t> records;
    // Complete lines of any other content, including an empty line between two adjacent CRs.
    uint64_t damaged = 0;
};
// A line is only what lies between two CRs: bytes before the first CR and after the last are never
// counted. E.g. "x\r0000000A\r\r" gives record 10 and one damaged empty line.
Lines ReadWhole(std::string_view stream)
{
    Lines lines;
    std::size_t cr = stream.find('\r');
    while (cr != std::string_view::npos) {
        const std::size_t next = stream.find('\r', cr + 1);
        if (next == std::string_view::npos)
            break;
        const std::string_view line = stream.substr(cr + 1, next - cr - 1);
        if (line.size() == 8 && IsHexDigits(line)) {
            uint32_t value = 0;
            // Cannot fail: the line is exactly 8 hex digits, which fit in uint32_t.
            std::from_chars(line.data(), line.data() + line.size(), value, 16);
            lines.records.push_back(value);
        } else {
            ++lines.damaged;
        }
        cr = next;
    }
    return lines;
}

// Decodes the record again with R = 1, so the scaled position can be compared with the plain one
// and the bit range of the plain one checked.
void CheckDecoding(uint32_t record, const StreamFormat& format, const StreamSample& sample)
{
    StreamFormat unscaled = format;
    unscaled.resolution = 1;
    const std::optional<int32_t> unscaledPosition = DecodeRecord(record, unscaled).y;
    Require(unscaledPosition.has_value() == sample.y.has_value(), "R does not decide whether a record has a position");
    if (!sample.y) {
        // The bits that are not position bits, set so that the test reduces to all position bits
        // being 1. That is the top 8 bits with a temperature, none at width 32 or more, and the
        // low 32 − width bits otherwise; e.g. width 24 gives 0xFF. A width of 0 or below leaves
        // only the top bit to test.
        const uint32_t otherBits = format.temperature ? 0xFF000000
            : format.bitWidth >= 32                   ? 0
            : format.bitWidth <= 0                    ? 0x7FFFFFFF
                                                      : (1u << (32 - format.bitWidth)) - 1;
        Require((record | otherBits) == 0xFFFFFFFF, "only a record with every position bit set has no position");
        return;
    }
    const int32_t position = *unscaledPosition;
    // Multiplying as uint32_t makes the wrap defined where int32_t overflow is not; e.g. position
    // 0x40000000 with R = 4 gives 0.
    Require(
        *sample.y == static_cast<int32_t>(static_cast<uint32_t>(position) * static_cast<uint32_t>(format.resolution)),
        "the plotted value is the position times R, wrapping at 32 bits");
    Require(sample.temperatureC.has_value() == format.temperature, "a temperature exactly with the temperature bit");
    if (format.temperature) {
        Require(*sample.temperatureC >= -128 && *sample.temperatureC <= 127, "the temperature is 8 bits");
        Require(position >= -0x800000 && position < 0x800000, "the position beside a temperature is 24 bits");
        // With the range above, the low 24 bits fix the position; e.g. record 0x12FFFFFF must give
        // −1.
        Require((static_cast<uint32_t>(position) & 0xFFFFFF) == (record & 0xFFFFFF), "the position is the low 24 bits");
    } else if (format.bitWidth >= 1 && format.bitWidth < 32) {
        const int64_t half = int64_t{1} << (format.bitWidth - 1);
        Require(position >= -half && position < half, "the position fits in BitWidth bits");
    }
}

// The record line must hold three comma-separated fields, the second in µm and the third the
// temperature, with a field left empty when its part is missing. The value field must read back as
// µm / 1000 and carry one decimal per step.
void CheckTexts(double seconds, const StreamSample& sample, bool halfMicron, char separator)
{
    const std::string line = RecordFileLine(seconds, sample, halfMicron);
    Require(line.back() == '\n' && std::count(line.begin(), line.end(), ',') == 2, "a record line has three fields");
    const std::size_t first = line.find(',');
    const std::size_t second = line.find(',', first + 1);
    // second + 2 == size means only the newline follows the last comma.
    Require((second + 2 == line.size()) == !sample.temperatureC, "the temperature field is empty without one");
    Require((second == first + 1) == !sample.y, "the position field is empty without a position");
    if (!sample.y)
        return;
    const int32_t y = *sample.y;
    std::string text = MillimetreText(y, halfMicron, separator);
    // A '.' that is not the separator would survive the swap below and be read as the decimal
    // point.
    if (separator != '.')
        Require(text.find('.') == std::string::npos, "the value field has no other decimal point");
    // from_chars reads only '.', so the separator is swapped for it. The separator is never
    // alphanumeric, '+' or '-', so the swap cannot touch a digit or the sign.
    std::replace(text.begin(), text.end(), separator, '.');
    double millimetres = 0;
    const auto read = std::from_chars(text.data(), text.data() + text.size(), millimetres);
    Require(read.ec == std::errc{} && read.ptr == text.data() + text.size(), "the value field is a number");
    const double exact = Micrometres(y, halfMicron) * 0.001;
    // The absolute 1e-12 covers y = 0, where the relative bound is 0.
    Require(std::fabs(millimetres - exact) <= 1e-9 * std::fabs(exact) + 1e-12, "the value field shows y in mm");
    // E.g. 0.0005 mm steps need 4 decimals and 0.001 mm steps need 3.
    const std::size_t decimals = text.size() - text.find('.') - 1;
    Require(decimals == (halfMicron ? 4u : 3u), "the value field has the decimals of one step");

    double micrometres = 0;
    // Read straight from the line between the two commas, and compared exactly with no rounding
    // allowed.
    std::from_chars(line.data() + first + 1, line.data() + second, micrometres);
    Require(micrometres == Micrometres(y, halfMicron), "the record line holds the position in µm");
}

// Every 17 characters of a stream of well-formed records hold one whole record.
void CheckWindows(const std::vector<uint32_t>& records)
{
    // The windows tried below reach character 24, so they need all 27 characters of three records.
    if (records.size() < 3)
        return;
    std::string stream;
    for (std::size_t index = 0; index < 3; ++index)
        stream += HexText(records[index], 8) + '\r';
    // Starts 0 to 8 cover every offset within one record. Only start 0 sees the first record
    // whole; every later start has the second record between CRs.
    for (std::size_t start = 0; start < 9; ++start) {
        const std::string_view field = RecordFieldOfWindow(std::string_view(stream).substr(start, WindowLength));
        Require(field.size() == 8, "a window's field is 8 characters");
        Require(static_cast<uint32_t>(HexToInt(field)) == records[start == 0 ? 0 : 1], "a window holds a whole record");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size < HeaderSize)
        return 0;
    const StreamFormat format{
        .temperature = (data[0] & 1) != 0,
        .bitWidth = Int32At(data + 1),
        .resolution = Int32At(data + 5),
        .halfMicron = (data[0] & 2) != 0,
    };
    const char separator = static_cast<char>(data[9]);
    if (std::isalnum(static_cast<unsigned char>(separator)) || separator == '+' || separator == '-')
        return 0;  // no decimal separator, and the number could not be read back

    StreamSplitter splitter;
    LeftAxis axis;
    ChartWindow window;
    RecordRate rate;
    // A zero time point with made-up arrivals, so the rate never depends on the real clock.
    const RecordRate::Clock::time_point start{};
    std::string stream;
    std::vector<uint32_t> allRecords;
    std::size_t offset = HeaderSize;
    for (int chunkIndex = 0; offset < size; ++chunkIndex) {
        // A length byte larger than what remains is cut to the rest of the input, and a final lone
        // length byte gives an empty chunk.
        const std::size_t length = std::min<std::size_t>(data[offset], size - offset - 1);
        const std::string_view chunk(reinterpret_cast<const char*>(data + offset + 1), length);
        offset += 1 + length;
        stream += chunk;
        // The first bytes of an arbitrary chunk serve as a window, shorter than 17 when the chunk
        // is.
        const std::string_view window17 = chunk.substr(0, WindowLength);
        const std::string_view field = RecordFieldOfWindow(window17);
        Require(field.size() <= window17.size() && (field.size() <= 8 || field == window17),
            "a window's field is 8 characters of it, or the window without a CR");

        // A fresh vector per chunk, so its capacity is exactly the heap this Feed added for
        // records and can be allowed for.
        std::vector<uint32_t> records;
        // Total live heap, so anything the splitter allocates and keeps past Feed shows up as
        // growth.
        const std::size_t heapBefore = __sanitizer_get_current_allocated_bytes();
        splitter.Feed(chunk, records);
        const std::size_t heldByRecords = records.capacity() * sizeof(uint32_t);
        Require(__sanitizer_get_current_allocated_bytes() <= heapBefore + heldByRecords + MaxSplitterHeapBytes,
            "the splitter holds at most one record's characters");
        const auto arrival = start + std::chrono::milliseconds(20 * chunkIndex);
        rate.Count(records.size(), arrival);
        Require(rate.PerSecond(arrival) >= static_cast<double>(records.size()), "the rate counts the last batch");

        for (const uint32_t record : records) {
            allRecords.push_back(record);
            const StreamSample sample = DecodeRecord(record, format);
            CheckDecoding(record, format, sample);
            // One millisecond per record, so the time field grows by 0.001 s each time.
            CheckTexts(0.001 * static_cast<double>(allRecords.size()), sample, format.halfMicron, separator);
            // Records without a position still have their texts checked, but never reach the axis
            // or chart.
            if (!sample.y)
                continue;
            axis.Take(*sample.y);
            Require(axis.Minimum() <= axis.Maximum(), "the axis minimum is not above its maximum");
            Require(axis.Minimum() <= *sample.y && *sample.y <= axis.Maximum(), "the axis shows the sample");
            window.Append(*sample.y);
            Require(window.Points().size() <= MaxChartPoints, "the chart window keeps at most 301 points");
        }
        // Runs once per chunk, even for a chunk that added no sample. The 1e-6 slack absorbs
        // floating-point rounding of the mean and deviation.
        const WindowStatistics statistics = Statistics(window, format.halfMicron);
        Require(statistics.samples == window.SampleCount(), "the statistics take every sample of the window");
        Require(!std::isnan(statistics.meanUm) && !std::isnan(statistics.standardDeviationUm),
            "the statistics are numbers");
        // With no samples, the order of minimum, mean and maximum is not checked.
        if (statistics.samples > 0)
            Require(statistics.minimumUm <= statistics.meanUm + 1e-6 && statistics.meanUm <= statistics.maximumUm + 1e-6
                    && statistics.standardDeviationUm <= statistics.maximumUm - statistics.minimumUm + 1e-6,
                "the mean and deviation lie within the window's range");
    }
    // Any way of cutting the same bytes into chunks must give the records and damaged count of
    // this single reading.
    const Lines whole = ReadWhole(stream);
    Require(allRecords == whole.records, "every record is what its 8 digits say, however the stream is cut");
    Require(splitter.Damaged() == whole.damaged, "every other complete line is counted damaged");
    // Uses the records actually found, which are well-formed whatever damage the input holds.
    CheckWindows(allRecords);
    return 0;
}
