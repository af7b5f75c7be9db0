#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli_sensor_fixture.h"

namespace {

using namespace std::chrono_literals;

constexpr uint32_t kTestModeBit = 1u << 18;  // Mode bit 0 in register D

// The simulated magnet at 4779 µm, measured at 1 µm with offset 0 and 24 bits: every record
// reads 0012AB00.
class CliStream : public CliAgainstSensor {
protected:
    CliStream()
    {
        sensor_.SetRegister('A', "00000001");
        sensor_.SetRegister('N', "000000");
        sensor_.SetRegister('D', "020118");
        sensor_.SetMagnet(4779);
        sensor_.ClearLog();
    }

    std::vector<std::string> Lines(const std::string& text) const
    {
        std::vector<std::string> lines;
        std::istringstream stream(text);
        for (std::string line; std::getline(stream, line);)
            lines.push_back(line);
        return lines;
    }

    // The sensor answers commands and keeps no test bit in its EEPROM.
    void ExpectSensorBackInCommandMode()
    {
        EXPECT_EQ(sensor_.Mode(), sim::SensorMode::Command);
        EXPECT_EQ(HexToInt(sensor_.Register('D', sim::Bank::Eeprom)) & kTestModeBit, 0u);
        const CliRun model = CliOnPort({"get", "Model"});
        EXPECT_EQ(model.exitCode, 0) << model.err;
        EXPECT_EQ(model.out, "Model = " + settings_.model + "\n");
    }
};

TEST_F(CliStream, CountPrintsThatManyPositionsAndLeavesTheSensorAnswering)
{
    const CliRun run = CliOnPort({"stream", "--count", "5"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "4779\n4779\n4779\n4779\n4779\n");
    EXPECT_TRUE(run.err.empty()) << run.err;
    ExpectSensorBackInCommandMode();
}

TEST_F(CliStream, TemperatureFollowsThePositionInEveryForm)
{
    sensor_.SetRegister('K', "020001");  // the temperature bit of FrameOptions
    const CliRun plain = CliOnPort({"stream", "--count", "2"});
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_EQ(plain.out, "4779 25\n4779 25\n");
    const CliRun json = CliOnPort({"--json", "stream", "--count", "1"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    EXPECT_EQ(json.out, "{\"position_um\": 4779, \"temperature_c\": 25}\n");
    ExpectSensorBackInCommandMode();
}

TEST_F(CliStream, CsvHasTheHeaderAndTheTimeSinceTheFirstRecord)
{
    const CliRun run = CliOnPort({"stream", "--count", "40", "--csv"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 41u);
    EXPECT_EQ(lines[0], "time_s,position_um,temperature_c");
    EXPECT_EQ(lines[1], "0.000,4779,");
    double previous = 0;
    for (size_t i = 1; i < lines.size(); ++i) {
        const size_t comma = lines[i].find(',');
        ASSERT_NE(comma, std::string::npos) << lines[i];
        EXPECT_EQ(lines[i].substr(comma), ",4779,");
        const double seconds = std::stod(lines[i].substr(0, comma));
        EXPECT_GE(seconds, previous) << lines[i];
        previous = seconds;
    }
}

// A stop signal in the middle of the stream ends it at once, and the test mode is left.
TEST_F(CliStream, StopSignalsEndTheStreamCleanly)
{
    for (const int signal : {SIGINT, SIGTERM}) {
        CliInBackground stream({"--port", kPortArgument, "stream"}, ConfigHome());
        ASSERT_TRUE(stream.WaitForLines(20, 10s)) << stream.Err();
        stream.Signal(signal);
        const std::optional<int> exitCode = stream.WaitForExit(5s);
        ASSERT_TRUE(exitCode) << "still streaming after the signal " << signal;
        EXPECT_EQ(*exitCode, 0) << stream.Err();
        EXPECT_TRUE(stream.Err().empty()) << stream.Err();
        const std::vector<std::string> lines = Lines(stream.Out());
        EXPECT_TRUE(std::ranges::all_of(lines, [](const std::string& line) { return line == "4779"; }));
        ExpectSensorBackInCommandMode();
    }
}

// Damaged records are left out and counted; the count of the good ones is still met.
TEST_F(CliStream, DamagedRecordsAreCountedOnStandardError)
{
    sensor_.SetFaults({.garbleStream = true, .hitEvery = 3});
    const CliRun run = CliOnPort({"stream", "--count", "30"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Lines(run.out), std::vector<std::string>(30, "4779"));
    EXPECT_NE(run.err.find("damaged record(s) left out"), std::string::npos) << run.err;
}

// The sensor gone in the middle of the stream ends it with exit 1 and one line.
TEST_F(CliStream, AnUnpluggedSensorEndsTheStream)
{
    CliInBackground stream({"--port", kPortArgument, "stream"}, ConfigHome());
    ASSERT_TRUE(stream.WaitForLines(5, 10s)) << stream.Err();
    sensor_.Unplug();
    const std::optional<int> exitCode = stream.WaitForExit(15s);
    ASSERT_TRUE(exitCode);
    EXPECT_EQ(*exitCode, 1);
    EXPECT_EQ(LineCount(stream.Err()), 1u) << stream.Err();
    EXPECT_NE(stream.Err().find("stream: the port could not be read"), std::string::npos) << stream.Err();
}

// The position read from the stream contains the offset shown, so the offset minus the
// position makes the output read zero: at 1 µm the magnet at 4560 µm with offset 100 µm
// sends 00123400, 4660 µm, and the new offset is -4560 µm; in half-micron mode the register
// counts 0.5 µm. The sensor's synchronous start survives the origin.
TEST_F(CliStream, OriginMakesTheMagnetsPositionTheNewZero)
{
    struct Case {
        const char* scale;
        const char* offsetRegister;
        uint32_t magnet;
        const char* out;
        const char* newOffsetRegister;
    };
    const Case cases[] = {
        {"0456C7", "000064", 4560, "Offset = -4560\n", "FFEE30"},
        {"200000", "0000C8", 2280, "Offset = -4560\n", "FFEE30"},  // half-micron mode: 100 µm, then -2280 µm
    };
    for (const Case& c : cases) {
        sensor_.SetRegister('S', c.scale);
        sensor_.SetRegister('N', c.offsetRegister);
        sensor_.SetRegister('D', "0A0118");  // Mode 2: synchronous start
        sensor_.SetMagnet(c.magnet);
        const CliRun run = CliOnPort({"origin"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(sensor_.Register('N'), c.newOffsetRegister);
        EXPECT_EQ((HexToInt(sensor_.Register('D', sim::Bank::Eeprom)) >> 18) & 3u, 2u);
        ExpectSensorBackInCommandMode();
        const CliRun zero = CliOnPort({"stream", "--count", "1"});
        EXPECT_EQ(zero.out, "0\n") << zero.err;
    }
}

// With the temperature byte in each record the position is the lower 24 bits: the magnet at
// 250 mm at 5 µm becomes the new zero, and the stream reads 0 µm at 25 °C afterwards.
TEST_F(CliStream, OriginReadsTheTemperatureFrame)
{
    sensor_.SetRegister('A', "00000005");
    sensor_.SetRegister('K', "020001");  // the temperature bit of FrameOptions
    sensor_.SetMagnet(250000);
    const CliRun run = CliOnPort({"origin"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ExpectSensorBackInCommandMode();
    const CliRun zero = CliOnPort({"stream", "--count", "1"});
    EXPECT_EQ(zero.out, "0 25\n") << zero.err;
}

// With no magnet or two every position bit is set: the origin is refused as the teach is,
// and no offset is written.
TEST_F(CliStream, OriginWithoutASingleMagnetWritesNoOffset)
{
    sensor_.SetRegister('N', "000064");
    struct Case {
        const char* frameOptions;
        int magnets;
    };
    for (const Case& c : {Case{"000001", 0}, Case{"020001", 2}}) {
        SCOPED_TRACE(std::string(c.frameOptions) + " with magnets " + std::to_string(c.magnets));
        sensor_.SetRegister('K', c.frameOptions);
        sensor_.WithModel([&](sim::SensorModel& model) { model.SetMagnetCount(c.magnets); });
        sensor_.ClearLog();
        const CliRun run = CliOnPort({"origin"});
        EXPECT_EQ(run.exitCode, 1);
        ExpectOneErrorLine(run, "None or too many magnets found!");
        EXPECT_TRUE(run.out.empty());
        EXPECT_EQ(sensor_.Register('N'), "000064");
        EXPECT_TRUE(
            std::ranges::none_of(WritesHeard(), [](const std::string& command) { return command.starts_with("NN"); }));
        ExpectSensorBackInCommandMode();
    }
}

TEST_F(CliStream, OriginWithoutARecordWritesNoOffset)
{
    sensor_.SetRegister('N', "000064");
    sensor_.SetFaults({.garbleStream = true});
    const CliRun run = CliOnPort({"origin"});
    EXPECT_EQ(run.exitCode, 1);
    ExpectOneErrorLine(run, "No measured value received from the sensor: the origin was not set.");
    EXPECT_TRUE(run.out.empty());
    EXPECT_EQ(sensor_.Register('N'), "000064");
    EXPECT_TRUE(std::ranges::none_of(WritesHeard(), [](const std::string& c) { return c.starts_with("NN"); }));
    sensor_.SetFaults({});
    ExpectSensorBackInCommandMode();
}

// A Ctrl-C while the sensor streams for the origin waits until it is brought back.
TEST_F(CliStream, OriginStoppedBySignalBringsTheSensorBackAndWritesNoOffset)
{
    sensor_.SetRegister('N', "000064");
    CliInBackground origin({"--port", kPortArgument, "origin"}, ConfigHome());
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (sensor_.Mode() != sim::SensorMode::Stream && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    ASSERT_EQ(sensor_.Mode(), sim::SensorMode::Stream);
    origin.Signal(SIGINT);
    const std::optional<int> exitCode = origin.WaitForExit(15s);
    ASSERT_TRUE(exitCode);
    EXPECT_EQ(*exitCode, 1);
    EXPECT_NE(origin.Err().find("origin: stopped by a signal"), std::string::npos) << origin.Err();
    EXPECT_EQ(sensor_.Register('N'), "000064");
    ExpectSensorBackInCommandMode();
}

// A program that ended during the test left the test bit stored: the sensor streams as soon
// as the port opens. Each command brings it back and goes on, and says that normal-output
// ends it for good.
TEST_F(CliStream, ASensorLeftStreamingIsBroughtBackAndNormalOutputRestoresIt)
{
    for (const sim::Bank bank : {sim::Bank::Working, sim::Bank::Eeprom})
        ASSERT_TRUE(sensor_.SetRegister('D', "060118", bank));
    const CliRun model = CliOnPort({"get", "Model"});
    ASSERT_EQ(model.exitCode, 0) << model.err;
    EXPECT_EQ(model.out, "Model = " + settings_.model + "\n");
    ExpectOneErrorLine(model, "streams again when switched on: 'ssi-tesmira-cli normal-output' restores");
    EXPECT_EQ(sensor_.Mode(), sim::SensorMode::Command);

    const CliRun restore = CliOnPort({"normal-output"});
    ASSERT_EQ(restore.exitCode, 0) << restore.err;
    EXPECT_EQ(restore.out, "Mode = 0\n");
    ExpectSensorBackInCommandMode();
    EXPECT_TRUE(CliOnPort({"get", "Model"}).err.empty());
}

// A sensor that still holds the test bit after the store is no success.
TEST_F(CliStream, NormalOutputTheSensorDoesNotTakeFails)
{
    for (const sim::Bank bank : {sim::Bank::Working, sim::Bank::Eeprom})
        ASSERT_TRUE(sensor_.SetRegister('D', "060118", bank));
    sensor_.SetFaults({.unanswered = {"CN"}});
    const CliRun run = CliOnPort({"normal-output"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.empty());
    EXPECT_NE(run.err.find("normal-output failed: the sensor did not confirm its Mode without the test bit"),
        std::string::npos)
        << run.err;
    EXPECT_EQ(sensor_.Mode(), sim::SensorMode::Command);
}

// Bad arguments and demo mode, which has no measurement, are bad usage; nothing is sent.
TEST_F(CliStream, StreamArgumentsAreCheckedFirst)
{
    for (const auto& arguments : std::vector<std::vector<std::string>>{{"stream", "--count", "0"},
             {"stream", "--count", "abc"}, {"stream", "--count", "-3"}, {"stream", "--count"},
             {"stream", "--count", "2", "--count", "3"}, {"stream", "--lines"}, {"--json", "stream", "--csv"}}) {
        const CliRun run = CliOnPort(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments.back();
        EXPECT_EQ(LineCount(run.err), 1u) << run.err;
    }
    for (const char* command : {"stream", "origin"})
        EXPECT_EQ(Cli({"--port", "0", command}).exitCode, 2) << command;
    EXPECT_EQ(CommandCount(), 0);
}

}  // namespace
