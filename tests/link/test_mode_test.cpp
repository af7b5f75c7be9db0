#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <filesystem>
#include <iterator>
#include <thread>

#include "../support/without_repeats.h"
#include "sensor_fixture.h"
#include "test_mode.h"

// The test mode's steps against the simulated sensor. A reply that comes late on a busy
// machine makes the link send its command again, so the commands are compared with each
// run of repeats taken as one.
namespace {

using Commands = std::vector<std::string>;
using Waits = std::vector<uint32_t>;

constexpr uint32_t TestBit = 1u << 18;  // bit 0 of the Mode field of the D register
constexpr uint32_t SynchronousBit = 2u << 18;

// Whether the waits hold `expected` in this order, with others between them.
bool HoldsInOrder(const Waits& waits, const Waits& expected)
{
    auto next = waits.begin();
    for (const uint32_t wait : expected) {
        next = std::find(next, waits.end(), wait);
        if (next == waits.end())
            return false;
        ++next;
    }
    return true;
}

uint32_t HexValue(const std::string& text) { return static_cast<uint32_t>(std::stoul(text, nullptr, 16)); }

}  // namespace

class TestModeLink : public SensorLink {
protected:
    static constexpr uint32_t StoreWaitMs = 1500;

    // The sensor stores within the store's wait: the steps that follow (the RTS pulse that
    // reads the stored Mode) come after it.
    void SetUp() override
    {
        SensorLink::SetUp();
        PassWaitsInShortRealTime([this](uint32_t milliseconds) {
            if (milliseconds == StoreWaitMs) {
                EXPECT_TRUE(Eventually([this] {
                    const Commands sent = Sent();
                    return !sent.empty() && (sent.back() == "CN" || sent.back() == "EN");
                }));
            }
        });
    }
    template <class Condition> static bool Eventually(Condition condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    // A sensor of the given firmware with the registers read that the steps take from the
    // register set, as the window has them.
    void ConnectFirmware(int32_t firmwareVersion, uint32_t modeBits = 0, sim::SensorSettings settings = {})
    {
        link.Close();
        host->Stop();
        settings.firmwareVersion = firmwareVersion;
        Connect(settings);
        if (modeBits != 0)
            SetD(HexValue(Register('D')) | modeBits);
        ASSERT_TRUE(link.ReadMode());
        ASSERT_TRUE(link.ReadFirmwareVersion());
        ASSERT_TRUE(link.ReadResolution());
        ASSERT_TRUE(link.ReadBitWidth());
        ASSERT_TRUE(link.ReadScale());
        ASSERT_TRUE(link.ReadFrameOptions());
        host->ClearLog();
        clock.Clear();
    }
    void SetD(uint32_t value)
    {
        char text[7];
        std::snprintf(text, sizeof text, "%06X", value);
        ASSERT_TRUE(host->SetRegister('D', text, sim::Bank::Working));
        ASSERT_TRUE(host->SetRegister('D', text, sim::Bank::Eeprom));
    }
    uint32_t StoredD() const { return HexValue(host->Register('D', sim::Bank::Eeprom)); }
    Commands SentOnce() const { return WithoutRepeats(Sent()); }
    Commands WritesOfD() const
    {
        Commands writes;
        std::ranges::copy_if(
            SentOnce(), std::back_inserter(writes), [](const std::string& c) { return c.starts_with("DN"); });
        return writes;
    }
    std::string WriteOfD() const { return WritesOfD().empty() ? "" : WritesOfD().front(); }
};

TEST_F(TestModeLink, EntryStoresTheTestBitAndReopensAtTheStreamRate)
{
    struct Case {
        int32_t firmware;
        const char* store;
        uint32_t baudRate;
        speed_t speed;
    };
    const Case cases[] = {
        {3960100, "EN", 38400, B38400},
        {3960101, "CN", 38400, B38400},
        {3960402, "CN", 38400, B38400},
        {3960404, "CN", 115200, B115200},
        {3960406, "CN", 38400, B38400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firmware);
        ConnectFirmware(c.firmware);
        const int opensBefore = host->Counts().portOpens;
        const TestModeRun run = EnterTestMode(link);
        EXPECT_EQ(SentOnce(), (Commands{"DA", WriteOfD(), "DA", "VA", c.store}));
        EXPECT_NE(StoredD() & TestBit, 0u);
        EXPECT_TRUE(HoldsInOrder(clock.Waits(), {1500, 100}));  // the store, then the RTS pulse
        EXPECT_TRUE(Eventually([&] { return host->Counts().portOpens == opensBefore + 1; }));
        EXPECT_TRUE(run.portOpened);
        EXPECT_EQ(run.baudRate, c.baudRate);
        EXPECT_EQ(LineSpeed(host->DevicePath()), c.speed);
        EXPECT_EQ(link.TimeoutMs(), 1000u);
        EXPECT_EQ(run.firmwareVersion, c.firmware);
        EXPECT_EQ(run.mode, 0);
        EXPECT_TRUE(Eventually([&] { return host->Mode() == sim::SensorMode::Stream; }));
    }
}

TEST_F(TestModeLink, TheRunTakesTheFormatOfTheRegisterSet)
{
    ConnectFirmware(3960105);
    link.Parameter.FrameOptions.Value = 2;
    link.Parameter.BitWidth.Value = 25;
    link.Parameter.Resolution.Value = 5;
    link.Parameter.Scale.Value = 0x1F0001;
    const TestModeRun run = EnterTestMode(link);
    EXPECT_TRUE(run.format.temperature);
    EXPECT_EQ(run.format.bitWidth, 25);
    EXPECT_EQ(run.format.resolution, 5);
    EXPECT_EQ(run.resolution, 5);
    EXPECT_TRUE(run.format.halfMicron);
}

TEST_F(TestModeLink, OlderFirmwareRewritesModeAfterTheTest)
{
    ConnectFirmware(3960100, SynchronousBit);
    const TestModeRun run = EnterTestMode(link);
    EXPECT_EQ(run.mode, 2);
    host->ClearLog();
    clock.Clear();
    const TestModeExit exit = LeaveTestMode(link, run);
    EXPECT_EQ(SentOnce(), (Commands{"PROG", "DA", WriteOfD(), "DA", "EN"}));
    EXPECT_TRUE(HoldsInOrder(clock.Waits(), {300, 100, 500, 200, 1500}));
    EXPECT_TRUE(exit.portRestored);
    EXPECT_TRUE(exit.modeRestored);
    EXPECT_EQ(StoredD() & (TestBit | SynchronousBit), SynchronousBit);
    EXPECT_EQ(link.Parameter.Mode.Value, 2);
    EXPECT_EQ(LineSpeed(host->DevicePath()), B4800);
    EXPECT_TRUE(Eventually([&] { return host->Mode() == sim::SensorMode::Command; }));
}

// The entry committed the test bit: without a rewrite the sensor would stream again at its
// next start.
TEST_F(TestModeLink, NewerFirmwareThatKeepsTheTestBitGetsModeCommittedBack)
{
    ConnectFirmware(3960101, SynchronousBit);
    const TestModeRun run = EnterTestMode(link);
    host->ClearLog();
    const TestModeExit exit = LeaveTestMode(link, run);
    EXPECT_EQ(SentOnce(), (Commands{"DA", WriteOfD(), "DA", "CN"}));
    EXPECT_TRUE(exit.portRestored);
    EXPECT_TRUE(exit.modeRestored);
    EXPECT_EQ(StoredD() & (TestBit | SynchronousBit), SynchronousBit);
    EXPECT_EQ(link.Parameter.Mode.Value, 2);
}

TEST_F(TestModeLink, NewerFirmwareWithoutTheTestBitIsOnlyAsked)
{
    ConnectFirmware(3960101);
    const TestModeRun run = EnterTestMode(link);
    SetD(StoredD() & ~TestBit);  // a sensor that drops the test mode by itself
    host->ClearLog();
    const int commitsBefore = host->Counts().commit;
    const TestModeExit exit = LeaveTestMode(link, run);
    EXPECT_EQ(SentOnce(), Commands{"DA"});
    EXPECT_EQ(host->Counts().commit, commitsBefore);
    EXPECT_TRUE(exit.modeRestored);
    EXPECT_EQ(link.Parameter.Mode.Value, 0);
}

TEST_F(TestModeLink, APortOpenedByPathIsReopenedByPath)
{
    ConnectFirmware(3960105);
    const std::string device = host->DevicePath();
    link.Close();
    ASSERT_TRUE(link.OpenSensorDevice(device));
    const TestModeRun run = EnterTestMode(link);
    EXPECT_TRUE(run.portOpened);
    EXPECT_TRUE(link.OpenedByPath());
    EXPECT_EQ(LineSpeed(device), B38400);
    const TestModeExit exit = LeaveTestMode(link, run);
    EXPECT_TRUE(exit.portRestored);
    EXPECT_TRUE(exit.modeRestored);
    EXPECT_TRUE(link.OpenedByPath());
    EXPECT_EQ(link.DeviceName(), device);
    EXPECT_EQ(LineSpeed(device), B4800);
}

TEST_F(TestModeLink, AnUnpluggedAdapterFailsEveryBatch)
{
    ConnectFirmware(3960105);
    EnterTestMode(link);
    host->Unplug();
    int batches = 0;
    bool allFailed = true;
    ReadStream(
        link, [&batches] { return batches == 3; },
        [&](StreamBatch&& batch) {
            ++batches;
            allFailed = allFailed && batch.portFailed && batch.records.empty();
        });
    EXPECT_EQ(batches, 3);
    EXPECT_TRUE(allFailed);
    host->Replug();
}

// A program that ended while the sensor streamed leaves it streaming with the test bit
// stored: here the port's open is the RTS pulse that starts the stream.
TEST_F(TestModeLink, ASensorLeftStreamingIsBroughtBackAndItsStoredTestBitTold)
{
    struct Case {
        const char* name;
        uint32_t storedModeBits;  // after the stream began
        bool testModeStored;
    };
    const Case cases[]
        = {{"test bit stored", TestBit | SynchronousBit, true}, {"test bit gone", SynchronousBit, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConnectFirmware(3960105, TestBit | SynchronousBit);
        ASSERT_TRUE(link.ReopenForCommands());
        ASSERT_TRUE(Eventually([&] { return host->Mode() == sim::SensorMode::Stream; }));
        SetD((StoredD() & ~(TestBit | SynchronousBit)) | c.storedModeBits);
        host->ClearLog();
        const LeftStream left = BringBackFromStream(link);
        EXPECT_TRUE(left.found);
        EXPECT_TRUE(left.answering);
        EXPECT_EQ(left.testModeStored, c.testModeStored);
        EXPECT_EQ(SentOnce(), Commands{"DA"});
        EXPECT_TRUE(HoldsInOrder(clock.Waits(), {300}));
        EXPECT_EQ(host->Mode(), sim::SensorMode::Command);
        EXPECT_EQ(LineSpeed(host->DevicePath()), B4800);
        EXPECT_EQ(link.TimeoutMs(), 50u);
    }
}

// A sensor in command mode, or none at all, sends nothing unasked: nothing is sent to it,
// and the port stays as it was opened.
TEST_F(TestModeLink, ASensorInCommandModeIsLeftAlone)
{
    for (const bool dead : {false, true}) {
        SCOPED_TRACE(dead ? "no answer" : "command mode");
        ConnectFirmware(3960105, TestBit);
        host->SetFaults({.dead = dead});
        const int opensBefore = host->Counts().portOpens;
        const LeftStream left = BringBackFromStream(link);
        EXPECT_FALSE(left.found);
        EXPECT_TRUE(Sent().empty());
        EXPECT_EQ(host->Counts().portOpens, opensBefore);
        EXPECT_EQ(link.TimeoutMs(), PatientTimeoutMs);
    }
}

TEST_F(TestModeLink, NormalOutputIsStoredWithoutTheTestBitAndReadBack)
{
    struct Case {
        int32_t firmware;
        const char* store;
    };
    for (const Case& c : {Case{3960100, "EN"}, Case{3960105, "CN"}}) {
        SCOPED_TRACE(c.firmware);
        ConnectFirmware(c.firmware, TestBit | SynchronousBit);
        EXPECT_TRUE(RestoreNormalOutput(link));
        const Commands sent = SentOnce();
        ASSERT_EQ(WritesOfD().size(), 1u);
        EXPECT_EQ(sent, (Commands{"VA", "DA", WriteOfD(), "DA", c.store, "PROG", "DA"}));
        EXPECT_EQ(StoredD() & (TestBit | SynchronousBit), SynchronousBit);
        EXPECT_EQ(link.Parameter.Mode.Value, 2);
    }
}

// A write or a store the sensor does not take leaves the test bit stored, and that is no
// success; the sensor that streams again after the store is brought back.
TEST_F(TestModeLink, NormalOutputNotConfirmedIsAFailure)
{
    for (const char* unheard : {"DN", "CN"}) {
        SCOPED_TRACE(unheard);
        ConnectFirmware(3960105, TestBit);
        host->SetFaults({.unanswered = {unheard}});
        EXPECT_FALSE(RestoreNormalOutput(link));
        EXPECT_NE(StoredD() & TestBit, 0u);
        EXPECT_EQ(host->Mode(), sim::SensorMode::Command);
    }
}

TEST_F(TestModeLink, OriginRestoresModeOnEveryFirmware)
{
    struct Case {
        int32_t firmware;
        const char* store;
    };
    for (const Case& c : {Case{3960100, "EN"}, Case{3960101, "CN"}}) {
        SCOPED_TRACE(c.firmware);
        ConnectFirmware(c.firmware, SynchronousBit);
        const OriginReading reading = ReadOriginPosition(link);
        const Commands writes = WritesOfD();
        ASSERT_EQ(writes.size(), 2u);
        EXPECT_EQ(SentOnce(), (Commands{"DA", writes[0], "DA", c.store, "PROG", "DA", writes[1], "DA", c.store}));
        EXPECT_EQ(HexValue(writes[0].substr(2)) & (TestBit | SynchronousBit), TestBit);
        EXPECT_EQ(HexValue(writes[1].substr(2)) & (TestBit | SynchronousBit), SynchronousBit);
        EXPECT_TRUE(HoldsInOrder(clock.Waits(), {20, 1500, 200, 500, 10, 100, 100, 500, 100, 1500}));
        EXPECT_TRUE(reading.modeRestored);
        EXPECT_EQ(StoredD() & (TestBit | SynchronousBit), SynchronousBit);
        EXPECT_EQ(link.Parameter.Mode.Value, 2);
        EXPECT_EQ(LineSpeed(host->DevicePath()), B4800);
    }
}

// The records are read as the sensor test reads them: with the temperature byte in the upper
// 8 bits when FrameOptions says so.
TEST_F(TestModeLink, OriginReadsTheMagnetsPosition)
{
    struct Case {
        const char* scale;
        const char* resolution;
        const char* frameOptions;
        uint32_t magnetUm;
        const char* name;
    };
    const Case cases[] = {
        {"0456C7", "00000001", "000001", 4660, "micrometres"},
        {"1F0001", "00000001", "000001", 4660, "half micrometres"},
        {"0456C7", "00000005", "020001", 250000, "temperature frame"},
        {"1F0001", "00000005", "020001", 250000, "temperature frame, half micrometres"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConnectFirmware(
            3960105, 0, {.registers = {{'A', c.resolution}, {'S', c.scale}, {'K', c.frameOptions}, {'N', "000000"}}});
        host->SetMagnet(c.magnetUm);
        const OriginReading reading = ReadOriginPosition(link);
        EXPECT_TRUE(reading.recordReceived);
        EXPECT_EQ(reading.positionUm, static_cast<int32_t>(c.magnetUm));
        EXPECT_TRUE(reading.modeRestored);
    }
}

// With no magnet or two the sensor sets every position bit: the reading has a record but no
// position, and the sensor is brought back all the same.
TEST_F(TestModeLink, OriginWithoutASingleMagnetGivesNoPosition)
{
    struct Case {
        const char* frameOptions;
        int magnets;
    };
    for (const Case& c : {Case{"000001", 0}, Case{"020001", 2}}) {
        SCOPED_TRACE(std::string(c.frameOptions) + " with magnets " + std::to_string(c.magnets));
        ConnectFirmware(3960105, 0, {.registers = {{'A', "00000005"}, {'K', c.frameOptions}}, .magnets = c.magnets});
        const OriginReading reading = ReadOriginPosition(link);
        EXPECT_TRUE(reading.recordReceived);
        EXPECT_FALSE(reading.positionUm);
        EXPECT_TRUE(reading.modeRestored);
    }
}

// The sensor dies after the store: no record comes, and the origin must not pass off a
// position of 0.
TEST_F(TestModeLink, OriginWithoutARecordGivesNoPosition)
{
    ConnectFirmware(3960105);
    host->SetFaults({.commandsBeforeDeath = 4});  // DA, DN, DA, CN
    const OriginReading reading = ReadOriginPosition(link);
    EXPECT_EQ(SentOnce().front(), "DA");
    EXPECT_FALSE(reading.recordReceived);
    EXPECT_FALSE(reading.positionUm);
    EXPECT_FALSE(reading.modeRestored);
}

TEST_F(TestModeLink, TheStreamIsReadWholeAndStopsAfterTheBatchAsked)
{
    ConnectFirmware(3960404, 0, {.magnetSweep = true});
    const TestModeRun run = EnterTestMode(link);
    constexpr int Batches = 25;
    int batches = 0;
    uint64_t damaged = 0;
    bool failed = false;
    std::vector<double> positionsUm;
    ReadStream(
        link, [&batches] { return batches == Batches; },
        [&](StreamBatch&& batch) {
            ++batches;
            damaged += batch.damaged;
            failed = failed || batch.portFailed;
            for (const uint32_t record : batch.records)
                positionsUm.push_back(Micrometres(DecodeRecord(record, run.format).y.value(), run.format.halfMicron));
        });
    EXPECT_EQ(batches, Batches);
    EXPECT_EQ(damaged, 0u);
    EXPECT_FALSE(failed);
    EXPECT_EQ(host->StreamRecordsLost(), 0u);
    // 25 batches of 20 ms at 1280 records a second send 640 records.
    EXPECT_GT(positionsUm.size(), 300u);
    // The magnet sweeps 50 µm a millisecond, 39 µm a record at 115200 baud, with 3 µm of
    // noise either way and steps of R = 5 µm: a record left out would make a step of 70 µm
    // at least.
    int gaps = 0;
    for (std::size_t index = 1; index < positionsUm.size(); ++index)
        gaps += std::abs(positionsUm[index] - positionsUm[index - 1]) > 60 ? 1 : 0;
    EXPECT_EQ(gaps, 0);
}

TEST_F(TestModeLink, GarbledRecordsAreCountedAndNeverShown)
{
    ConnectFirmware(3960105, 0, {.magnetPosition = 250000});
    const TestModeRun run = EnterTestMode(link);
    host->SetFaults({.garbleStream = true, .hitEvery = 5});
    uint64_t damaged = 0;
    int batches = 0;
    std::vector<int32_t> positions;
    ReadStream(
        link, [&] { return damaged >= 4 || ++batches == 500; },
        [&](StreamBatch&& batch) {
            damaged += batch.damaged;
            for (const uint32_t record : batch.records)
                positions.push_back(DecodeRecord(record, run.format).y.value());
        });
    EXPECT_GE(damaged, 4u);
    EXPECT_FALSE(positions.empty());
    EXPECT_TRUE(std::ranges::all_of(positions, [](int32_t y) { return y == 250000; }));
}

// On a wire the bytes come one by one, so the purge before the origin's reading cuts a record
// anywhere: here a bare pseudo-terminal streams as from the middle of a record once the port
// has been purged at the stream's settings. The sensor answers no command.
TEST(OriginOnAWire, TheRecordCutByThePurgeIsSkippedAndTheNextOnesRead)
{
    int master = -1;
    int slave = -1;
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    TSSICom link;
    link.SetSleep([&link, master](uint32_t milliseconds) {
        const bool purgedForTheStream = milliseconds == 10 && link.TimeoutMs() == 2000;
        if (!purgedForTheStream)
            return;
        std::string stream = "3400\r";
        for (int record = 0; record < 6; ++record)
            stream += "00123400\r";
        ASSERT_EQ(::write(master, stream.data(), stream.size()), static_cast<ssize_t>(stream.size()));
    });
    ASSERT_TRUE(link.OpenSensorDevice(::ttyname(slave)));
    link.Parameter.FirmwareVersion.Value = 3960105;
    link.Parameter.BitWidth.Value = 24;
    link.Parameter.Resolution.Value = 1;
    const OriginReading reading = ReadOriginPosition(link);
    EXPECT_EQ(reading.positionUm, 4660);
    link.Close();
    ::close(slave);
    ::close(master);
}
