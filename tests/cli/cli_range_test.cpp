/*
 * Tests the command line's teach and clear of the measurement range's start and end points, and
 * its origin argument, against the simulated sensor. The fixture sets the resolution and offset
 * registers and clears the log. SetRangePoints then puts known points straight into the model's
 * working bank. Each test runs the command line as a subprocess and checks its printed points, its
 * exit code, the write commands the sensor heard and, through CommandsFrom, the order of what
 * followed the first range write.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cli_sensor_fixture.h"

namespace {

// The range points and the origin on the wire, at 1 µm and offset 0 unless a test says otherwise.
class CliRange : public CliAgainstSensor {
protected:
    // Resolution 1 and offset 0 make a point's raw value read directly as µm. For example, 4660
    // prints as 4.660 mm. The log is cleared last, so later checks see only what the command line
    // sends.
    CliRange()
    {
        sensor_.SetRegister('A', "00000001");
        sensor_.SetRegister('N', "000000");
        sensor_.ClearLog();
    }

    // Writes into the model itself rather than over the wire, so setting up the points adds
    // nothing to the sensor's command log.
    void SetRangePoints(uint32_t start, uint32_t end)
    {
        sensor_.WithModel([&](sim::SensorModel& model) {
            model.Registers(sim::Bank::Working).startPoint = start;
            model.Registers(sim::Bank::Working).endPoint = end;
        });
    }

    // The commands heard from the first that begins with prefix on.
    std::vector<std::string> CommandsFrom(const std::string& prefix) const
    {
        const std::vector<std::string> commands = sensor_.ReceivedCommands();
        // If no command starts with prefix, first is the end iterator and the result is empty,
        // which the W-series test relies on.
        const auto first = std::ranges::find_if(commands, [&](const std::string& c) { return c.starts_with(prefix); });
        return {first, commands.end()};
    }
};

TEST_F(CliRange, TeachTakesTheMagnetsPositionAndPrintsBothPoints)
{
    struct Case {
        const char* end;
        const char* action;
        const char* out;
        const char* json;
    };
    const Case cases[] = {
        {"start", "YN00000000", "StartPoint = 4660 (4.660 mm)\nEndPoint = 33554431 (not defined)\n",
            "\"StartPoint\": {\"value\": 4660, \"valid\": true, \"text\": \"4.660 mm\"}"},
        {"end", "YN80000000", "StartPoint = 0 (not defined)\nEndPoint = 4660 (4.660 mm)\n",
            "\"EndPoint\": {\"value\": 4660, \"valid\": true, \"text\": \"4.660 mm\"}"},
    };
    sensor_.SetMagnet(4660);
    // The points are reset before each run so the teach always starts from 0 and 0x1FFFFFF, which
    // both print as "not defined", whatever the previous case taught.
    for (const Case& c : cases) {
        SetRangePoints(0, 0x1FFFFFF);
        sensor_.ClearLog();
        const CliRun run = CliOnPort({"teach", c.end});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, c.out);
        // The teach must be the only write heard: a single YN command for the chosen point.
        EXPECT_EQ(WritesHeard(), std::vector<std::string>{c.action});
        const std::vector<std::string> after = CommandsFrom("YN");
        ASSERT_GE(after.size(), 3u);
        // After the teach, the command line reads back both points, start first and then end, and
        // the outputs above come from that read-back.
        EXPECT_EQ(after[1], "YA00000000");
        EXPECT_EQ(after[2], "YA80000000");

        SetRangePoints(0, 0x1FFFFFF);
        // The log is not cleared here; only the JSON output is checked for the taught point's
        // member.
        const CliRun json = CliOnPort({"--json", "teach", c.end});
        ASSERT_EQ(json.exitCode, 0) << json.err;
        EXPECT_NE(json.out.find(c.json), std::string::npos) << json.out;
    }
}

// The millimetres follow the offset and the resolution, as the range's edits show them.
TEST_F(CliRange, PointsAreShownWithTheOffsetAndResolution)
{
    sensor_.SetRegister('A', "00000005");
    // Traced: StartPoint 1000 at 5 µm is 5000 µm, and the offset of 500 µm makes 5500 µm, printed
    // as 5.500 mm.
    sensor_.SetRegister('N', "000064");  // 100 at 5 µm: 500 µm
    SetRangePoints(1000, 0x1FFFFFF);
    const CliRun run = CliOnPort({"clear", "end"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "StartPoint = 1000 (5.500 mm)\nEndPoint = 33554431 (not defined)\n");
}

// The points are taught all the same; the sensor would not measure with them.
TEST_F(CliRange, AnEndNotAboveTheStartIsARangeError)
{
    SetRangePoints(5000, 0x1FFFFFF);
    sensor_.SetMagnet(4660);
    const CliRun run = CliOnPort({"teach", "end"});
    // The magnet at 4660 is below the start at 5000, so the end is taught but the range check
    // fails with exit code 1 while both points are still printed.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "StartPoint = 5000 (5.000 mm)\nEndPoint = 4660 (4.660 mm)\n");
    ExpectOneErrorLine(run, "Measurement range error: Endpoint is smaller/equal than startpoint");
}

TEST_F(CliRange, TeachOnTheWSeriesIsRefusedWithNothingSent)
{
    sensor_.SetRegister('L', "WH0500");
    sensor_.ClearLog();
    const CliRun run = CliOnPort({"teach", "start"});
    EXPECT_EQ(run.exitCode, 1);
    ExpectOneErrorLine(run, "At W Series not available!");
    EXPECT_TRUE(run.out.empty());
    EXPECT_TRUE(WritesHeard().empty());
    // Neither a write nor any command beginning with Y may reach the sensor once the model reads
    // as the W series.
    EXPECT_TRUE(CommandsFrom("Y").empty());
}

// With no magnet or two the sensor refuses the teach; its attempts are all that is sent.
TEST_F(CliRange, TeachWithoutASingleMagnetFailsWithTheMagnetMessage)
{
    for (const int magnets : {0, 2}) {
        sensor_.WithModel([&](sim::SensorModel& model) { model.SetMagnetCount(magnets); });
        sensor_.ClearLog();
        const CliRun run = CliOnPort({"teach", "end"});
        EXPECT_EQ(run.exitCode, 1);
        ExpectOneErrorLine(run, "None or too many magnets found!");
        EXPECT_TRUE(run.out.empty());
        const std::vector<std::string> after = CommandsFrom("YN");
        ASSERT_FALSE(after.empty());
        // Every YN command after the first is the same teach-end write, so the command line may
        // retry it but sends nothing else of that kind.
        EXPECT_TRUE(std::ranges::all_of(after, [](const std::string& c) { return c == "YN80000000"; }));
        // The end point keeps its undefined value 0x1FFFFFF because the model refused every
        // attempt.
        EXPECT_EQ(sensor_.WithModel([](sim::SensorModel& m) { return m.Registers(sim::Bank::Working).endPoint; }),
            0x1FFFFFFu);
    }
}

TEST_F(CliRange, ClearRemovesThePointAndPrintsBoth)
{
    SetRangePoints(1000, 4660);
    const CliRun start = CliOnPort({"clear", "start"});
    ASSERT_EQ(start.exitCode, 0) << start.err;
    EXPECT_EQ(start.out, "StartPoint = 0 (not defined)\nEndPoint = 4660 (4.660 mm)\n");
    EXPECT_EQ(WritesHeard(), std::vector<std::string>{"YN40000000"});

    // Cleared so the second clear's single write is checked on its own.
    sensor_.ClearLog();
    const CliRun end = CliOnPort({"clear", "end"});
    ASSERT_EQ(end.exitCode, 0) << end.err;
    EXPECT_EQ(end.out, "StartPoint = 0 (not defined)\nEndPoint = 33554431 (not defined)\n");
    EXPECT_EQ(WritesHeard(), std::vector<std::string>{"YNC0000000"});
}

TEST_F(CliRange, ClearThatTheSensorDoesNotConfirmFails)
{
    // The sensor leaves YN commands unanswered, so the clear is unconfirmed and nothing is
    // printed.
    sensor_.SetFaults({.unanswered = {"YN"}});
    const CliRun run = CliOnPort({"clear", "start"});
    EXPECT_EQ(run.exitCode, 1);
    ExpectOneErrorLine(run, "Operation failed!");
    EXPECT_TRUE(run.out.empty());
}

TEST_F(CliRange, RangeCommandsNeedStartOrEnd)
{
    for (const char* command : {"teach", "clear"}) {
        EXPECT_EQ(CliOnPort({command, "middle"}).exitCode, 2);
        EXPECT_EQ(CliOnPort({command}).exitCode, 2);
    }
    EXPECT_EQ(CliOnPort({"origin", "now"}).exitCode, 2);
    // CommandCount also clears the log; a count of 0 shows that no usage error reached the sensor.
    EXPECT_EQ(CommandCount(), 0);
}

}  // namespace
