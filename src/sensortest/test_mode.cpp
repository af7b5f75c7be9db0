#include "test_mode.h"

#include <array>
#include <chrono>
#include <thread>

#include "editing_rules.h"
#include "wire_format.h"

namespace {

constexpr int32_t TestModeBit = 1;
constexpr int32_t SynchronousStartBit = 2;
constexpr uint32_t StreamBaud = 38400;
constexpr uint32_t FastStreamBaud = 115200;
constexpr uint32_t TestStreamTimeoutMs = 1000;
constexpr uint32_t OriginStreamTimeoutMs = 2000;
// Large enough that the fastest stream never fills it within one batch.
constexpr uint32_t StreamReadCapacity = 4096;
constexpr std::size_t OriginRecords = 5;
constexpr uint32_t RecordLength = 9;  // 8 hexadecimal digits and CR

// How long a port just opened is listened to, and how much of the stream it must bring.
constexpr uint32_t StreamListenMs = 100;
constexpr uint32_t StreamListenLength = 2 * RecordLength;

// A sensor that restarted into the stream hears nothing until it is woken up.
bool ReadModeWakingUp(TSSICom& link)
{
    if (link.ReadMode())
        return true;
    link.WakeUp();
    link.Sleep(500);
    return link.ReadMode();
}

StreamFormat FormatOfRegisters(const TSSICom::ParameterStruct& p, int32_t resolution)
{
    return {
        (p.FrameOptions.Value & TemperatureBit) != 0, p.BitWidth.Value, resolution, IsHalfMicronScale(p.Scale.Value)};
}

// Read is true only for a full buffer: a short read writes `received`, a failed one does not.
bool ReadSome(TSSICom& link, uint8_t* buffer, uint32_t capacity, uint32_t& received)
{
    received = capacity + 1;
    if (link.Read(buffer, capacity, received))
        return true;
    return received <= capacity;
}

bool ModeHoldsTestBit(const TSSICom& link) { return (link.Parameter.Mode.Value & TestModeBit) != 0; }

// The way back of the sensor test: the RTS pulse ends the stream.
bool PulseRtsAndReopen(TSSICom& link)
{
    link.PulseRts(300);
    return link.ReopenForCommands();
}

// A record's length of bytes or more, with no command sent, is the stream. Read at the
// command rate a stream at another rate arrives garbled, but it arrives all the same.
bool LineStreams(TSSICom& link)
{
    const uint32_t commandTimeoutMs = link.TimeoutMs();
    std::array<uint8_t, StreamListenLength> bytes{};
    uint32_t received = 0;
    const bool listened = link.Purge() && link.SetTimeouts(StreamListenMs)
        && ReadSome(link, bytes.data(), StreamListenLength, received);
    link.SetTimeouts(commandTimeoutMs);
    return listened && received >= RecordLength;
}

// The purge cuts into the stream anywhere in a record, so the bytes go through a splitter,
// which skips that record's tail and then finds each record whole. Each read waits for one
// record's length; one more read than records covers the cut-off tail.
std::optional<uint32_t> LastOfFirstRecords(TSSICom& link)
{
    StreamSplitter splitter;
    std::vector<uint32_t> records;
    for (std::size_t read = 0; read <= OriginRecords && records.size() < OriginRecords; ++read) {
        std::array<uint8_t, RecordLength> bytes{};
        uint32_t received = 0;
        if (!ReadSome(link, bytes.data(), RecordLength, received))
            break;
        splitter.Feed(std::string_view(reinterpret_cast<const char*>(bytes.data()), received), records);
        if (received < RecordLength)
            break;
    }
    if (records.empty())
        return std::nullopt;
    return records.back();
}

}  // namespace

bool IsOlderTestFirmware(int32_t firmwareVersion) { return firmwareVersion < FirstCommittingFirmware; }

uint32_t StreamBaudRate(int32_t firmwareVersion)
{
    return firmwareVersion >= 3960403 && firmwareVersion <= 3960405 ? FastStreamBaud : StreamBaud;
}

TestModeRun EnterTestMode(TSSICom& link)
{
    auto& p = link.Parameter;
    TestModeRun run;
    run.resolution = p.Resolution.Value;
    run.mode = p.Mode.Value;
    p.Mode.Value = run.mode | TestModeBit;
    link.WriteMode();
    link.ReadFirmwareVersion();
    run.firmwareVersion = p.FirmwareVersion.Value;
    link.CommitForFirmware();
    link.PulseRts(100);
    run.baudRate = StreamBaudRate(run.firmwareVersion);
    run.portOpened = link.ReopenAt(run.baudRate, TestStreamTimeoutMs);
    run.format = FormatOfRegisters(p, run.resolution);
    return run;
}

void ReadStream(TSSICom& link, const std::function<bool()>& stopped, const std::function<void(StreamBatch&&)>& deliver,
    uint32_t batchMs)
{
    link.Purge();
    link.SetTimeouts(batchMs);
    StreamSplitter splitter;
    std::vector<uint8_t> buffer(StreamReadCapacity);
    do {
        StreamBatch batch;
        uint32_t received = 0;
        batch.portFailed = !ReadSome(link, buffer.data(), StreamReadCapacity, received);
        if (batch.portFailed) {
            std::this_thread::sleep_for(std::chrono::milliseconds(batchMs));
        } else {
            const uint64_t damagedBefore = splitter.Damaged();
            splitter.Feed(std::string_view(reinterpret_cast<const char*>(buffer.data()), received), batch.records);
            batch.damaged = splitter.Damaged() - damagedBefore;
        }
        deliver(std::move(batch));
    } while (!stopped());
}

TestModeExit LeaveTestMode(TSSICom& link, const TestModeRun& run)
{
    TestModeExit exit;
    exit.portRestored = PulseRtsAndReopen(link);
    const int32_t restoredMode = run.mode & SynchronousStartBit;
    auto& mode = link.Parameter.Mode;
    if (IsOlderTestFirmware(run.firmwareVersion)) {
        mode.Value = restoredMode;
        link.WakeUp();
        link.Sleep(500);
        const bool written = link.WriteMode();
        link.Sleep(200);
        exit.modeRestored = link.StoreEeprom() && written;
        return exit;
    }
    // The entry committed the test bit into the EEPROM; a sensor that still holds it would
    // stream again at its next start.
    const bool read = ReadModeWakingUp(link);
    if (read && !ModeHoldsTestBit(link)) {
        mode.Value = restoredMode;
        exit.modeRestored = true;
        return exit;
    }
    mode.Value = restoredMode;
    exit.modeRestored = read && link.WriteMode() && link.CommitEeprom();
    return exit;
}

LeftStream BringBackFromStream(TSSICom& link)
{
    LeftStream left;
    if (link.IsDemo() || !LineStreams(link))
        return left;
    left.found = true;
    PulseRtsAndReopen(link);
    left.answering = ReadModeWakingUp(link);
    left.testModeStored = left.answering && ModeHoldsTestBit(link);
    return left;
}

bool RestoreNormalOutput(TSSICom& link)
{
    auto& mode = link.Parameter.Mode;
    if (!link.ReadFirmwareVersion() || !link.ReadMode())
        return false;
    mode.Value &= ~TestModeBit;
    if (!link.WriteMode() || !link.CommitForFirmware())
        return false;
    link.ResumeAfterStore();
    // As at the test's entry, the sensor takes its Mode from the EEPROM at the RTS pulse: with
    // the test bit still stored there, it streams again.
    PulseRtsAndReopen(link);
    return !BringBackFromStream(link).found && ReadModeWakingUp(link) && !ModeHoldsTestBit(link);
}

std::optional<int32_t> OriginPosition(uint32_t record, const StreamFormat& format)
{
    const std::optional<int32_t> position = DecodeRecord(record, format).y;
    if (position && format.halfMicron)
        return *position >> 1;
    return position;
}

OriginReading ReadOriginPosition(TSSICom& link)
{
    auto& p = link.Parameter;
    const int32_t resolution = p.Resolution.Value;
    const int32_t originalMode = p.Mode.Value;
    p.Mode.Value = TestModeBit;
    link.WriteMode();
    link.Sleep(20);
    link.CommitForFirmware();
    link.PulseRts(200);
    link.ReopenAt(StreamBaud, OriginStreamTimeoutMs);
    link.Sleep(500);
    link.Purge();
    const auto record = LastOfFirstRecords(link);
    link.PulseRts(100);
    link.ReopenForCommands();
    link.WakeUp();
    link.Sleep(500);

    OriginReading reading;
    reading.recordReceived = record.has_value();
    if (record)
        reading.positionUm = OriginPosition(*record, FormatOfRegisters(p, resolution));
    p.Mode.Value = originalMode;
    const bool written = link.WriteMode();
    link.Sleep(100);
    reading.modeRestored = link.CommitForFirmware() && written;
    return reading;
}

std::string OriginOffsetText(std::string_view offsetText, int32_t positionUm)
{
    int32_t offset = 0;
    if (!ParseDecimal(offsetText, offset))
        offset = 0;
    return std::to_string(int64_t{offset} - positionUm);
}
