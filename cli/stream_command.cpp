#include <array>
#include <charconv>
#include <chrono>
#include <limits>
#include <optional>
#include <string>

#include "cli_error.h"
#include "sensor_test_commands.h"
#include "stop_signals.h"
#include "stream_output.h"
#include "test_mode.h"

namespace cli {

namespace {

using Clock = std::chrono::steady_clock;

// A stream that brings no record for this long has ended: the sensor is no longer streaming.
constexpr auto kSilenceLimit = std::chrono::seconds(3);

struct StreamRequest {
    uint64_t count = std::numeric_limits<uint64_t>::max();
    StreamForm form = StreamForm::Plain;
};

uint64_t PositiveCount(std::string_view text)
{
    uint64_t count = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    if (error != std::errc{} || end != text.data() + text.size() || count == 0)
        FailBadInput("--count needs a positive whole number, not " + Quoted(text));
    return count;
}

StreamRequest ParseStreamArguments(Arguments arguments, bool json)
{
    StreamRequest request;
    request.form = json ? StreamForm::Json : StreamForm::Plain;
    bool counted = false;
    bool csv = false;
    for (size_t position = 0; position < arguments.size(); ++position) {
        const std::string& argument = arguments[position];
        if (argument == "--csv" && !csv) {
            csv = true;
        } else if (argument == "--count" && !counted) {
            if (++position == arguments.size())
                FailBadInput("--count needs a value");
            request.count = PositiveCount(arguments[position]);
            counted = true;
        } else {
            FailBadInput("stream: unknown or repeated argument " + Quoted(argument));
        }
    }
    if (csv && json)
        FailBadInput("stream: give only one of --csv and --json");
    if (csv)
        request.form = StreamForm::Csv;
    return request;
}

struct StreamEnd {
    std::string failure;  // why the stream ended before it was asked to; empty otherwise
    uint64_t damaged = 0;
};

// Prints the records batch by batch, each batch flushed, until the count is reached, a stop
// signal comes, the output fails, or the stream ends: a failed read or a long silence.
class StreamPrinter {
public:
    StreamPrinter(std::ostream& out, const TestModeRun& run, const StreamRequest& request) :
        out_(out), format_(run.format), request_(request)
    {
    }

    StreamEnd Run(TSSICom& link)
    {
        if (request_.form == StreamForm::Csv)
            out_ << RecordFileHeader << std::flush;
        lastRecord_ = Clock::now();
        ReadStream(
            link, [this] { return done_; }, [this](StreamBatch&& batch) { Take(batch); });
        return end_;
    }

private:
    void Take(const StreamBatch& batch)
    {
        const Clock::time_point arrival = Clock::now();
        end_.damaged += batch.damaged;
        for (const uint32_t record : batch.records) {
            if (printed_ == request_.count)
                break;
            if (!first_)
                first_ = arrival;
            const std::chrono::duration<double> since = arrival - *first_;
            out_ << StreamRecordLine(DecodeRecord(record, format_), format_.halfMicron, request_.form, since.count());
            ++printed_;
        }
        out_.flush();
        if (!batch.records.empty())
            lastRecord_ = arrival;
        done_ = StopSignals::Requested() || printed_ == request_.count || !out_;
        if (done_)
            return;
        if (batch.portFailed)
            Fail("the port could not be read: the adapter may have been unplugged");
        else if (arrival - lastRecord_ >= kSilenceLimit)
            Fail("no record from the sensor for " + std::to_string(kSilenceLimit.count()) + " s");
    }

    void Fail(std::string failure)
    {
        end_.failure = std::move(failure);
        done_ = true;
    }

    std::ostream& out_;
    const StreamFormat format_;
    const StreamRequest request_;
    StreamEnd end_;
    uint64_t printed_ = 0;
    bool done_ = false;
    std::optional<Clock::time_point> first_;
    Clock::time_point lastRecord_;
};

// What the leaving left undone, as the end of a message; empty when the sensor is back.
std::string LeaveProblem(const TestModeExit& exit)
{
    if (!exit.portRestored)
        return "the port could not be reopened for commands, so the sensor may still be streaming";
    if (!exit.modeRestored)
        return "the sensor's Mode could not be restored, so it may start streaming again when switched on";
    return {};
}

void ReportStreamEnd(const StreamEnd& end, const TestModeExit& exit)
{
    if (end.damaged != 0)
        Warn(std::to_string(end.damaged) + " damaged record(s) left out");
    const std::string leaveProblem = LeaveProblem(exit);
    if (!end.failure.empty())
        FailLink("stream: " + end.failure + (leaveProblem.empty() ? "" : "; " + leaveProblem));
    if (!leaveProblem.empty())
        FailLink("stream: " + leaveProblem);
}

}  // namespace

void RunStream(Session& session, Arguments arguments)
{
    const StreamRequest request = ParseStreamArguments(arguments, session.Json());
    TSSICom& link = MeasuringLink(session, "stream");
    ReadElements(link, {"Resolution", "Mode", "FrameOptions", "BitWidth", "Scale"});
    // From here on every way out leaves the test mode first.
    const StopSignals signals;
    const TestModeRun run = EnterTestMode(link);
    StreamEnd end;
    if (run.portOpened)
        end = StreamPrinter(session.Out(), run, request).Run(link);
    else
        end.failure = "the port could not be opened at " + std::to_string(run.baudRate) + " baud for the stream";
    ReportStreamEnd(end, LeaveTestMode(link, run));
}

// A sensor that streams again whenever it is switched on gets its normal output back; the
// Mode printed is the one read back.
void RunNormalOutput(Session& session, Arguments)
{
    TSSICom& link = session.Link();
    Require(RestoreNormalOutput(link), "normal-output", "the sensor did not confirm its Mode without the test bit");
    session.Print(std::array{TSSICom::ElementIndex("Mode")});
}

}  // namespace cli
