#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "stream_records.h"
#include "test_mode.h"

// A record of the stream with its time: seconds since the first record.
struct TimedSample {
    double seconds = 0;
    StreamSample sample;
};

// What the sensor test window shows of its stream, kept up to date record by record: the
// chart's window and left axis, the latest value, the counts and the rate. Taking a record
// is cheap, so every record is taken as it comes; the window draws the result at its own
// pace.
class StreamDisplay {
public:
    using Clock = RecordRate::Clock;
    // A reading that has not been renewed for this long no longer shows where the magnet is.
    static constexpr auto StaleAfter = std::chrono::seconds(1);

    // The stream runs on at its baud rate, so a record's time is its place in the stream.
    StreamDisplay(const StreamFormat& format, uint32_t baudRate);

    // Decodes every record of the batch in order and appends it with its time to `taken`.
    void Take(const StreamBatch& batch, Clock::time_point arrival, std::vector<TimedSample>& taken);

    const StreamFormat& Format() const { return format_; }
    const ChartWindow& Window() const { return window_; }
    const LeftAxis& Axis() const { return axis_; }
    // The last record's sample; none before the first record.
    const std::optional<StreamSample>& Latest() const { return latest_; }
    // The last record came more than StaleAfter before now.
    bool Stale(Clock::time_point now) const;
    uint64_t RecordsDecoded() const { return decoded_; }
    uint64_t Damaged() const { return damaged_; }
    double RecordsPerSecond(Clock::time_point now) const { return rate_.PerSecond(now); }

private:
    StreamFormat format_;
    double secondsPerRecord_;
    ChartWindow window_;
    LeftAxis axis_;
    RecordRate rate_;
    std::optional<StreamSample> latest_;
    std::optional<Clock::time_point> latestArrival_;
    uint64_t decoded_ = 0;
    uint64_t damaged_ = 0;
};
