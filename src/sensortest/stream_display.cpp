#include "stream_display.h"

namespace {

constexpr double BitsPerRecord = 9 * 10;  // 8 digits and CR, each with start and stop bit

}  // namespace

StreamDisplay::StreamDisplay(const StreamFormat& format, uint32_t baudRate) :
    format_(format), secondsPerRecord_(BitsPerRecord / (baudRate == 0 ? 1 : baudRate))
{
}

bool StreamDisplay::Stale(Clock::time_point now) const { return latestArrival_ && now - *latestArrival_ > StaleAfter; }

// A record without a position is shown as such but kept out of the chart and its statistics.
// A damaged line took its place in the stream too.
void StreamDisplay::Take(const StreamBatch& batch, Clock::time_point arrival, std::vector<TimedSample>& taken)
{
    for (const uint32_t record : batch.records) {
        const StreamSample sample = DecodeRecord(record, format_);
        if (sample.y) {
            axis_.Take(*sample.y);
            window_.Append(*sample.y);
        }
        taken.push_back({static_cast<double>(decoded_ + damaged_) * secondsPerRecord_, sample});
        latest_ = sample;
        ++decoded_;
    }
    damaged_ += batch.damaged;
    if (!batch.records.empty()) {
        rate_.Count(batch.records.size(), arrival);
        latestArrival_ = arrival;
    }
}
