/*
 * Tests the command line's read, get, set, store and restore-factory commands against the
 * simulated sensor on COM 97, as well as demo mode, port selection and device opening. Faults
 * injected into the simulator (silence, unanswered commands, death after a count of commands, late
 * replies) check how failures are reported. Across the tests, exit code 0 means success, 1 means
 * the sensor or port failed, and 2 means bad usage or input that is refused before anything is
 * sent. Several tests take a snapshot of all registers with SensorRegisters before a refused set
 * and compare it afterwards, which shows that nothing was written.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "../support/qt_printers.h"
#include "cli_sensor_fixture.h"
#include "parameter_file_store.h"
#include "serial_port.h"

namespace {

TEST_F(CliAgainstSensor, ReadPrintsTheSensorsWholeSet)
{
    const CliRun run = CliOnPort({"read"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // A plain read prints one "Name = value" line for each of the 38 elements and writes nothing
    // to stderr.
    EXPECT_EQ(LineCount(run.out), 38u);
    EXPECT_NE(run.out.find("Resolution = "), std::string::npos);
    EXPECT_NE(run.out.find("FirmwareVersion = " + std::to_string(settings_.firmwareVersion) + "\n"), std::string::npos);
    EXPECT_NE(run.out.find("Model = " + settings_.model + "\n"), std::string::npos);
    EXPECT_NE(run.out.find("FactoryNumber = " + settings_.factoryNumber + "\n"), std::string::npos);
    EXPECT_TRUE(run.err.empty());
}

TEST_F(CliAgainstSensor, StrictReadAsJsonIsOneObjectOfAllElements)
{
    const CliRun run = CliOnPort({"read", "--strict"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The strict read is run twice, once plain to show it succeeds and once as JSON: 40 lines,
    // which are the opening and closing braces around one line per element.
    const CliRun json = Cli({"--port", kPortArgument, "--json", "read", "--strict"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    EXPECT_EQ(json.out.front(), '{');
    EXPECT_EQ(LineCount(json.out), 40u);
    EXPECT_NE(
        json.out.find("\"Model\": {\"value\": " + std::to_string(ModelValue(settings_.model[0], settings_.model[1]))
            + ", \"valid\": true, \"text\": \"" + settings_.model + "\"}"),
        std::string::npos)
        << json.out;
    EXPECT_NE(json.out.find("\"FactoryNumber\": {"), std::string::npos);
}

TEST_F(CliAgainstSensor, SetWritesTheSensorsRegisterAndGetReadsItBack)
{
    // Filter lives in two bits of the D register, starting at bit 22, and get reads the same value
    // back.
    ASSERT_EQ(CliOnPort({"set", "Filter", "2"}).exitCode, 0);
    EXPECT_EQ((SensorRegister('D') >> 22) & 3u, 2u);
    const CliRun filter = CliOnPort({"get", "Filter"});
    EXPECT_EQ(filter.out, "Filter = 2\n");

    ASSERT_EQ(CliOnPort({"set", "Offset", "-5"}).exitCode, 0);
    // -5 is stored as its 24-bit two's complement, 0xFFFFFB, and the JSON get shows it signed
    // again.
    EXPECT_EQ(SensorRegister('N'), 0xFFFFFBu);
    const CliRun offset = Cli({"--port", kPortArgument, "--json", "get", "Offset"});
    EXPECT_EQ(offset.out, "{\n  \"Offset\": {\"value\": -5, \"valid\": true}\n}\n");
}

TEST_F(CliAgainstSensor, SetLengthWritesTheChargepumpWhenItChangesAndTheCycleTimes)
{
    const CliRun same = CliOnPort({"set", "Length", "500"});
    ASSERT_EQ(same.exitCode, 0) << same.err;
    // A length of 500 leaves the charge pump as it was, so only the length and the two cycle times
    // are printed. CycleTime 1617 also sits in the Z register above its low 8 bits.
    EXPECT_EQ(same.out, "Length = 500\nCycleTime = 1617\nSyncTiming = 956\n");
    EXPECT_EQ(SensorRegister('Z') >> 8, 1617u);

    const CliRun rounded = CliOnPort({"set", "Length", "10025"});
    ASSERT_EQ(rounded.exitCode, 0) << rounded.err;
    // 10025 is rounded to 10000. The charge pump changes to 2, so it is written and printed first,
    // and the model register's suffix, the J register and the M register follow.
    EXPECT_EQ(rounded.out, "Chargepump = 2\nLength = 10000\nCycleTime = 15215\nSyncTiming = 15215\n");
    EXPECT_EQ(sensor_.Register('L').substr(2), "100F");
    EXPECT_EQ(SensorRegister('J'), 2u);
    EXPECT_EQ(SensorRegister('M') >> 8, 15215u);
}

// The offset register follows resolution and filter, so that the offset in µm stays.
TEST_F(CliAgainstSensor, SetResolutionWritesScaleAndOffset)
{
    sensor_.SetRegister('A', "00000001");
    sensor_.SetRegister('N', "0003E8");  // 1000 µm
    const CliRun run = CliOnPort({"set", "Resolution", "5"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Traced: 1000 µm at resolution 1 is 1000 units, and at resolution 5 it becomes 1000 / 5 = 200
    // units, so the offset in µm is unchanged.
    EXPECT_EQ(run.out, "Resolution = 5\nScale = 284359\nOffset = 200\n");
    EXPECT_EQ(SensorRegister('S'), 284359u);
    EXPECT_EQ(SensorRegister('N'), 200u);
}

TEST_F(CliAgainstSensor, SetFilterRescalesTheOffsetAndRawWritesTheFilterAlone)
{
    sensor_.SetRegister('N', "0003E8");
    const CliRun run = Cli({"--port", kPortArgument, "--json", "set", "Filter", "2"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // With filter 2 the offset register goes from 1000 to 4000. The JSON object lists the filter
    // first and then the rescaled offset.
    EXPECT_EQ(run.out,
        "{\n  \"Filter\": {\"value\": 2, \"valid\": true},\n  \"Offset\": {\"value\": 4000, \"valid\": true}\n}\n");
    EXPECT_EQ(SensorRegister('N'), 4000u);

    sensor_.ClearLog();
    // With --raw, only the filter is written: the offset stays at 4000 and exactly one write is
    // heard.
    const CliRun raw = CliOnPort({"--raw", "set", "Filter", "0"});
    ASSERT_EQ(raw.exitCode, 0) << raw.err;
    EXPECT_EQ(raw.out, "Filter = 0\n");
    EXPECT_EQ(SensorRegister('N'), 4000u);
    EXPECT_EQ(WritesHeard().size(), 1u);
}

TEST_F(CliAgainstSensor, SetDifferentialMeasuringZeroesTheOffsetFirst)
{
    sensor_.SetRegister('N', "0000C8");  // 1000 µm at 5 µm
    const CliRun run = CliOnPort({"set", "PosDifVel", "1"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The offset is zeroed before the mode change and printed first, and the magnet count that
    // follows from the mode is printed last.
    EXPECT_EQ(run.out, "Offset = 0\nPosDifVel = 1\nMagnetCount = 2\n");
    EXPECT_EQ(SensorRegister('K'), 0x000102u);
    EXPECT_EQ(SensorRegister('N'), 0u);
}

// An offset beyond the register's 24 bits is refused before anything is written: the
// 9999 mm KH sensor's mirror at 1 µm, a stronger filter, a finer resolution.
TEST_F(CliAgainstSensor, SetThatTakesTheOffsetBeyondItsRegisterWritesNothing)
{
    struct Case {
        const char* element;
        const char* value;
        const char* resolution;
        const char* offset;
    };
    // At 1 µm the 9999 mm model's mirror needs 9,999,000 units, beyond 8388607. Going from
    // resolution 5 to 1 multiplies 0x200000 = 2097152 by five, which also overflows.
    sensor_.SetRegister('L', "KH9999");
    for (const Case& c : {Case{"Direction", "1", "00000001", "000000"}, Case{"Filter", "3", "00000001", "100000"},
             Case{"Resolution", "1", "00000005", "200000"}}) {
        SCOPED_TRACE(c.element);
        sensor_.SetRegister('A', c.resolution);
        sensor_.SetRegister('N', c.offset);
        sensor_.ClearLog();
        const std::string registers = SensorRegisters();
        const CliRun run = CliOnPort({"set", c.element, c.value});
        EXPECT_EQ(run.exitCode, 2);
        ExpectOneErrorLine(run,
            std::string("invalid value '") + c.value + "' for " + c.element
                + ": the offset register (-8388608 to 8388607) cannot hold the offset with it");
        // Neither a write may be heard nor any register change, so the refusal happens before the
        // first write.
        EXPECT_TRUE(WritesHeard().empty()) << testing::PrintToString(WritesHeard());
        EXPECT_EQ(SensorRegisters(), registers);
    }
}

// The late firmware zeroes the filter in velocity mode; the offset keeps its 500 µm.
TEST_F(CliAgainstSensor, SetVelocityRescalesTheOffsetFromTheOldGrade)
{
    SetSensorFirmware(3960607);
    sensor_.SetRegister('D', "C20119");  // grade 8
    sensor_.SetRegister('A', "00000001");
    sensor_.SetRegister('N', "000FA0");  // 500 µm in grade-8 units
    const CliRun run = CliOnPort({"set", "PosDifVel", "2"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Traced: 4000 units at grade 8 is 500 µm. With the filter zeroed, the offset is written as
    // 500, which is 0x1F4.
    EXPECT_EQ(run.out, "PosDifVel = 2\nMagnetCount = 1\nFilter = 0\nOffset = 500\n");
    EXPECT_EQ(sensor_.Register('N'), "0001F4");
}

// The window's extrapolation check box: the synchronous start first, real extrapolation only
// with extrapolation, and the start kept synchronous while it is on.
TEST_F(CliAgainstSensor, SetProcessOptionsRunsTheWindowsExtrapolationRule)
{
    SetSensorFirmware(3960607);
    const CliRun on = CliOnPort({"set", "ProcessOptions", "2"});
    ASSERT_EQ(on.exitCode, 0) << on.err;
    EXPECT_EQ(on.out, "Mode = 2\nProcessOptions = 2\n");
    // The mode write goes first, then the process options, in that order on the wire.
    EXPECT_EQ(WritesHeard(), (std::vector<std::string>{"DN0A0119", "RN00000201"}));

    const CliRun asynchronous = CliOnPort({"set", "Mode", "0"});
    EXPECT_EQ(asynchronous.exitCode, 2);
    ExpectOneErrorLine(asynchronous, "the start stays synchronous (2) while extrapolation is on");
    // Extrapolation is turned off between the two refusals, so the second refusal is about real
    // extrapolation alone.
    ASSERT_EQ(CliOnPort({"set", "ProcessOptions", "0"}).exitCode, 0);
    const CliRun realAlone = CliOnPort({"set", "ProcessOptions", "8"});
    EXPECT_EQ(realAlone.exitCode, 2);
    ExpectOneErrorLine(realAlone, "real extrapolation (8) is only available with extrapolation (2)");
    // After the refusals, R holds what the last accepted set left and D still holds the
    // synchronous mode from the first set.
    EXPECT_EQ(sensor_.Register('R'), "00000001");
    EXPECT_EQ(sensor_.Register('D'), "0A0119");
}

// What the window's exit check reports is refused too, before the sensor hears anything.
TEST_F(CliAgainstSensor, SetRefusesWhatTheWindowsExitCheckRefuses)
{
    for (const char* element : {"Length", "UltrasonicSpeed"}) {
        sensor_.ClearLog();
        const CliRun run = CliOnPort({"set", element, "0"});
        EXPECT_EQ(run.exitCode, 2) << element;
        ExpectOneErrorLine(
            run, std::string("invalid value '0' for ") + element + ": expected a decimal integer from 1 to 2147483646");
        EXPECT_TRUE(run.out.empty());
        // No bytes at all are received, not even reads, so the check runs before the port is used.
        EXPECT_TRUE(sensor_.ReceivedBytes().empty());
    }
}

// The short-length firmware takes the length alone, as the window writes it.
TEST_F(CliAgainstSensor, SetLengthOnShortLengthFirmwareWritesTheLengthAlone)
{
    SetSensorFirmware(6250001);
    const CliRun run = CliOnPort({"set", "Length", "800"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "Length = 800\n");
    EXPECT_EQ(WritesHeard(), (std::vector<std::string>{"LNKH0800"}));
    // 1200 is refused with exit code 2 and the model register keeps the 800 that was written
    // before.
    EXPECT_EQ(CliOnPort({"set", "Length", "1200"}).exitCode, 2);
    EXPECT_EQ(sensor_.Register('L'), "KH0800");
}

// Options stand anywhere, as with other command-line tools.
TEST_F(CliAgainstSensor, OptionsAfterTheCommandWorkAsBeforeIt)
{
    sensor_.SetRegister('N', "0003E8");
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"set", "--raw", "Filter", "2"},
             std::vector<std::string>{"set", "Filter", "2", "--raw", "--port", kPortArgument}}) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        sensor_.SetRegister('D', "020119");
        sensor_.ClearLog();
        // When the arguments already end with the port, they are passed as given; otherwise
        // CliOnPort puts the port in front.
        const CliRun run = arguments.back() == kPortArgument ? Cli(arguments) : CliOnPort(arguments);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, "Filter = 2\n");
        EXPECT_EQ(WritesHeard().size(), 1u);
        // --raw writes the filter alone, so the offset keeps 0x3E8 in both argument orders.
        EXPECT_EQ(SensorRegister('N'), 0x3E8u);
    }
    const CliRun json = CliOnPort({"get", "Filter", "--json"});
    EXPECT_EQ(json.out, "{\n  \"Filter\": {\"value\": 2, \"valid\": true}\n}\n");
}

TEST_F(CliAgainstSensor, SetThatTheWSeriesRefusesWritesNothing)
{
    sensor_.SetRegister('L', "WH0500");
    const std::string registers = SensorRegisters();
    const CliRun run = CliOnPort({"set", "Mode", "2"});
    EXPECT_EQ(run.exitCode, 2);
    ExpectOneErrorLine(run, "invalid value '2' for Mode: not available on the W series");
    EXPECT_TRUE(run.out.empty());
    EXPECT_TRUE(WritesHeard().empty()) << testing::PrintToString(WritesHeard());
    EXPECT_EQ(SensorRegisters(), registers);
}

TEST_F(CliAgainstSensor, SetOutsideTheFieldsRangeNamesTheRange)
{
    const CliRun run = CliOnPort({"set", "BitWidth", "40"});
    EXPECT_EQ(run.exitCode, 2);
    ExpectOneErrorLine(run, "invalid value '40' for BitWidth: expected a decimal integer from 1 to 32");
    EXPECT_TRUE(sensor_.ReceivedBytes().empty());
}

TEST_F(CliAgainstSensor, SetOfTheTextElements)
{
    ASSERT_EQ(CliOnPort({"set", "FactoryNumber", "ab12"}).exitCode, 0);
    // Hexadecimal letters are stored in upper case and padded with zeros to eight characters.
    EXPECT_EQ(sensor_.Register('F'), "0000AB12");
    EXPECT_EQ(CliOnPort({"get", "FactoryNumber"}).out, "FactoryNumber = 0000AB12\n");
    // The same rule as the window's: letters beyond F are the sensor's to take.
    ASSERT_EQ(CliOnPort({"set", "FactoryNumber", "g1"}).exitCode, 0);
    EXPECT_EQ(sensor_.Register('F'), "000000G1");
    const CliRun tooLong = CliOnPort({"set", "FactoryNumber", "123456789"});
    // Nine characters are more than the register's eight, so the value is refused and the register
    // keeps its value.
    EXPECT_EQ(tooLong.exitCode, 2);
    EXPECT_EQ(sensor_.Register('F'), "000000G1");

    ASSERT_EQ(CliOnPort({"set", "Model", "WB"}).exitCode, 0);
    EXPECT_EQ(SensorModelLetters(), "WB");
}

TEST_F(CliAgainstSensor, StoreCommitsOnNewFirmwareAndStoresOnOld)
{
    struct Case {
        int32_t firmware;
        std::string command;
    };
    for (const Case& c : {Case{3960101, "CN\r"}, Case{3960100, "EN\r"}}) {
        SCOPED_TRACE(c.firmware);
        // SetSensorFirmware clears the log, so each case sees only its own store, and the other
        // store command must be absent.
        SetSensorFirmware(c.firmware);
        ASSERT_EQ(CliOnPort({"store"}).exitCode, 0);
        const std::string received = sensor_.ReceivedBytes();
        EXPECT_NE(received.find(c.command), std::string::npos) << received;
        EXPECT_EQ(received.find(c.command == "CN\r" ? "EN\r" : "CN\r"), std::string::npos) << received;
    }
}

// The set is backed up first: a line before the factory set, a member of the JSON object.
TEST_F(CliAgainstSensor, RestoreFactorySendsQnAndPrintsTheFactorySet)
{
    ASSERT_EQ(CliOnPort({"set", "BitWidth", "13"}).exitCode, 0);
    const CliRun run = CliOnPort({"restore-factory"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(sensor_.ReceivedBytes().find("QN\r"), std::string::npos);
    // One backup line comes before the 38 lines of the factory set, and BitWidth 13 is gone from
    // that set.
    EXPECT_EQ(LineCount(run.out), 1u + 38u);
    EXPECT_EQ(run.out.find("BitWidth = 13\n"), std::string::npos) << run.out;

    const std::string backupFolder = DataHome() + "/QOR/backups/" + settings_.factoryNumber + "/";
    ASSERT_EQ(run.out.rfind("Backup: " + backupFolder, 0), 0u) << run.out;
    // The path starts after the eight characters of "Backup: " and runs to the end of the first
    // line.
    const std::string backup = run.out.substr(8, run.out.find('\n') - 8);
    const auto saved = ReadParameterFile(QString::fromStdString(backup));
    ASSERT_TRUE(std::holds_alternative<ParameterFileContents>(saved)) << backup;
    // The backup file keeps BitWidth 13, which the sensor held before the factory restore.
    EXPECT_EQ(
        std::get<ParameterFileContents>(saved).values[static_cast<size_t>(TSSICom::ElementIndex("BitWidth"))], 13);

    const CliRun json = Cli({"--port", kPortArgument, "--json", "restore-factory"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    EXPECT_EQ(json.out.rfind("{\n  \"backup\": \"" + backupFolder, 0), 0u) << json.out;
    // In JSON, the backup path is the first member, followed directly by the elements.
    EXPECT_NE(json.out.find("\",\n  \"Resolution\": {"), std::string::npos) << json.out;
}

TEST_F(CliAgainstSensor, SilentSensorFailsWithExitCodeOne)
{
    sim::Faults dead;
    dead.dead = true;
    // A dead sensor answers nothing, so both a single get and a full read fail with exit code 1
    // and one error line.
    sensor_.SetFaults(dead);
    const CliRun get = CliOnPort({"get", "Filter"});
    EXPECT_EQ(get.exitCode, 1);
    ExpectOneErrorLine(get, "failed: no answer from the sensor");
    EXPECT_TRUE(get.out.empty());

    const CliRun read = CliOnPort({"read"});
    EXPECT_EQ(read.exitCode, 1);
    ExpectOneErrorLine(read, "ReadAll failed");
}

TEST_F(CliAgainstSensor, UnconfirmedWriteFailsWithExitCodeOne)
{
    ASSERT_EQ(CliOnPort({"read"}).exitCode, 0);
    sim::Faults dying;
    // The sensor answers as many commands as the full read took and then falls silent, so the
    // write that follows is left unconfirmed.
    dying.commandsBeforeDeath = CommandCount();  // the set as read only
    sensor_.SetFaults(dying);
    const CliRun run = CliOnPort({"set", "Filter", "1"});
    EXPECT_EQ(run.exitCode, 1);
    ExpectOneErrorLine(run, "WriteFilter failed: no confirmation from the sensor");
}

// The sensor does not hear the write; the command line reads the element back.
TEST_F(CliAgainstSensor, WriteTheSensorIgnoredFailsAfterTheReadBack)
{
    struct Case {
        std::string element;
        std::string value;
        std::string ignored;
    };
    for (const Case& c : {Case{"Model", "KP", "LN"}, Case{"SecErrorValue", "1", "YN"}, Case{"Filter", "2", "DN"},
             Case{"FactoryNumber", "77", "FN"}}) {
        // Each case ignores only its own write command, so the command line's read-back finds the
        // old value and reports that element's write as failed.
        sensor_.SetFaults({.unanswered = {c.ignored}});
        const CliRun run = CliOnPort({"set", c.element, c.value});
        EXPECT_EQ(run.exitCode, 1) << c.element;
        ExpectOneErrorLine(run, "Write" + c.element + " failed");
    }
    sensor_.SetFaults({});
    // With the faults removed, the model letters are still KH: the ignored model write changed
    // nothing.
    EXPECT_EQ(SensorModelLetters(), "KH");
}

TEST_F(CliAgainstSensor, StoreFailsWhenTheSensorDiesAfterTheFirmwareQuery)
{
    // Only the first command, the firmware query, is answered, so the sensor never counts a
    // commit.
    sensor_.SetFaults({.commandsBeforeDeath = 1});
    const CliRun run = CliOnPort({"store"});
    EXPECT_EQ(run.exitCode, 1);
    ExpectOneErrorLine(run, "store failed: no answer from the sensor after the store");
    EXPECT_EQ(sensor_.Counts().commit, 0);
}

// The firmware version, the resolution and the first group answer; then the sensor is gone.
TEST_F(CliAgainstSensor, ReadOfASensorThatVanishesPrintsTheSetAndNamesTheGaps)
{
    // After 18 answered commands the read still prints all 38 lines, showing unanswered elements
    // as invalid and listing them on one error line.
    sensor_.SetFaults({.commandsBeforeDeath = 18});
    const CliRun run = CliOnPort({"read"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(LineCount(run.out), 38u);
    EXPECT_NE(run.out.find("Length = 0 (invalid)\n"), std::string::npos) << run.out;
    ExpectOneErrorLine(run, "ReadAll incomplete: no valid answer for PowerfailTime, MonoflopTime");
    // Elements that the sensor's firmware does not have must not be reported as gaps.
    EXPECT_EQ(run.err.find("ProcessOptions"), std::string::npos) << "firmware 3960105 has no process options";
    EXPECT_EQ(run.err.find("Blanking"), std::string::npos) << run.err;
}

TEST_F(CliAgainstSensor, OutputThatCannotBeWrittenIsAFailure)
{
    // Port 0 is demo mode, so no sensor is involved. /dev/full makes every write to stdout fail
    // with ENOSPC.
    const CliRun run = RunCli({"--port", "0", "read"}, ConfigHome(), {.stdoutPath = "/dev/full"});
    EXPECT_EQ(run.exitCode, 1);
    ExpectOneErrorLine(run, "cannot write the output: No space left on device");
}

TEST_F(CliAgainstSensor, TextFromTheSensorAndTheArgumentsCannotSteerTheTerminal)
{
    sensor_.SetRegister('F', "\x1b[2J1234");
    const CliRun get = CliOnPort({"get", "FactoryNumber"});
    EXPECT_EQ(get.out, "FactoryNumber = \\x1b[2J1234\n");
    const CliRun json = Cli({"--port", kPortArgument, "--json", "get", "FactoryNumber"});
    EXPECT_NE(json.out.find("\"text\": \"\\u001b[2J1234\""), std::string::npos) << json.out;

    const CliRun bad = CliOnPort({"get", "Fil\x1b]0;x\x07ter"});
    EXPECT_EQ(bad.exitCode, 2);
    // The unknown element name is echoed with its control characters escaped the same way.
    ExpectOneErrorLine(bad, "unknown element 'Fil\\x1b]0;x\\x07ter'");
}

// A reply that arrives after its attempt has timed out must never be taken for the answer
// to a later command, whatever the sensor's delay: the values are the true ones, or the
// command fails.
class CliAgainstLateSensor : public CliAgainstSensor, public testing::WithParamInterface<int> { };

TEST_P(CliAgainstLateSensor, GivesTheTrueValuesOrAFailure)
{
    const CliRun truth = CliOnPort({"read", "--strict"});
    ASSERT_EQ(truth.exitCode, 0) << truth.err;
    const std::string registers = SensorRegisters();
    sensor_.SetReplyDelay(std::chrono::milliseconds(GetParam()));
    const CliRun read = CliOnPort({"read", "--strict"});
    // Each run either fails with exit code 1 or prints exactly the strict read taken before the
    // delay was set.
    EXPECT_TRUE(read.exitCode == 1 || (read.exitCode == 0 && read.out == truth.out)) << read.out << read.err;
    const CliRun model = CliOnPort({"get", "Model"});
    EXPECT_TRUE(model.exitCode == 1 || (model.exitCode == 0 && model.out == "Model = KH\n")) << model.out;
    // Only reads are sent, so the register snapshot must match the one taken before.
    EXPECT_EQ(SensorRegisters(), registers) << "nothing was written into the sensor";
}

// testing::Range(0, 401, 50) gives nine delays, 0 to 400 ms in steps of 50, each named like
// "150ms".
INSTANTIATE_TEST_SUITE_P(ReplyDelays, CliAgainstLateSensor, testing::Range(0, 401, 50),
    [](const testing::TestParamInfo<int>& delay) { return std::to_string(delay.param) + "ms"; });

TEST_F(CliAgainstSensor, BadUsageAndBadInputSendNothing)
{
    // Missing or unknown commands, out-of-range or read-only values, options that do not fit the
    // command, an out-of-range port, and both --port and --device together.
    const std::vector<std::vector<std::string>> cases = {
        {"--port", kPortArgument},
        {"--port", kPortArgument, "frobnicate"},
        {"--port", kPortArgument, "get"},
        {"--port", kPortArgument, "get", "Filtre"},
        {"--port", kPortArgument, "set", "Filter", "4"},
        {"--port", kPortArgument, "set", "Offset", "-8388609"},
        {"--port", kPortArgument, "set", "FirmwareVersion", "3960105"},
        {"--port", kPortArgument, "set", "StartPoint", "0"},
        {"--port", kPortArgument, "set", "Model", "K"},
        {"--port", kPortArgument, "set", "BitWidth", "40"},
        {"--port", kPortArgument, "set", "Resolution", "0"},
        {"--port", kPortArgument, "set", "Mode", "1"},
        {"--port", kPortArgument, "--raw", "set", "Length", "10025"},
        {"--port", kPortArgument, "--raw", "read"},
        {"--port", kPortArgument, "read", "--lenient"},
        {"--port", "300", "read"},
        {"--json", "--port", kPortArgument, "--device", "/dev/null", "read"},
    };
    for (const auto& arguments : cases) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        const CliRun run = Cli(arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(LineCount(run.err), 1u) << run.err;
        EXPECT_TRUE(run.out.empty());
    }
    // Checked once after all the cases: none of them sent a single byte.
    EXPECT_TRUE(sensor_.ReceivedBytes().empty());
}

TEST_F(CliAgainstSensor, PortThatCannotBeOpenedFailsWithExitCodeOne)
{
    const CliRun run = Cli({"--port", "98", "read"});
    EXPECT_EQ(run.exitCode, 1);
    // COM 98 has no entry in the port folder, which is an opening failure with exit code 1 and not
    // a usage error.
    ExpectOneErrorLine(run, "could not open port COM 98");
}

TEST_F(CliAgainstSensor, DemoModeReadsTheDemonstrationValues)
{
    const CliRun run = Cli({"--port", "0", "read"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("FirmwareVersion = 3960105\n"), std::string::npos);
    EXPECT_NE(run.out.find("FactoryNumber = 12345678\n"), std::string::npos);
    EXPECT_NE(run.out.find("Model = KH\n"), std::string::npos);
    EXPECT_EQ(Cli({"--port", "0", "set", "Filter", "3"}).exitCode, 0);
    // A set in demo mode succeeds, but no bytes reach the simulated sensor.
    EXPECT_TRUE(sensor_.ReceivedBytes().empty());
}

TEST_F(CliAgainstSensor, WithoutAPortTheWindowsSettingDecides)
{
    const CliRun missing = Cli({"get", "Filter"});
    EXPECT_EQ(missing.exitCode, 2);
    // With no --port and no stored setting, the command line exits 2 and names the COM-Port
    // setting.
    ExpectOneErrorLine(missing, "COM-Port");

    StoreComPortSetting("COM-Port=" + kPortArgument);
    const CliRun stored = Cli({"get", "Filter"});
    EXPECT_EQ(stored.exitCode, 0) << stored.err;
    // With the stored setting, the get reaches the sensor on COM 97 through its D register query.
    EXPECT_NE(sensor_.ReceivedBytes().find("DA\r"), std::string::npos);
}

TEST_F(CliAgainstSensor, DeviceByPathIsOpenedWithoutAPortEntry)
{
    const CliRun run = Cli({"--device", sensor_.DevicePath(), "get", "BitWidth"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out.rfind("BitWidth = ", 0), 0u) << run.out;
    // Opening by path adds nothing to the port folder, so only the sensor's own entry remains.
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(PortFolder()), std::filesystem::directory_iterator()), 1)
        << "only the sensor's own COM97 stays";
}

TEST_F(CliAgainstSensor, DeviceThatIsNoSerialPortIsBadInputWithTheReason)
{
    const std::string scratch = ConfigHome();
    std::ofstream(scratch + "/plain-file") << "x";
    ASSERT_EQ(mkfifo((scratch + "/fifo").c_str(), 0600), 0);
    struct Case {
        std::string path;
        std::string reason;
    };
    // A plain file, a directory, /dev/null and a FIFO each give the same reason, and a path that
    // does not exist gives its own reason.
    for (const Case& c : {Case{scratch + "/plain-file", "not a serial device"}, Case{scratch, "not a serial device"},
             Case{"/dev/null", "not a serial device"}, Case{scratch + "/fifo", "not a serial device"},
             Case{scratch + "/missing", "no such file"}}) {
        const CliRun run = Cli({"--device", c.path, "read"});
        EXPECT_EQ(run.exitCode, 2) << c.path;
        ExpectOneErrorLine(run, "could not open " + c.path + ": " + c.reason);
    }
}

TEST_F(CliAgainstSensor, BusyPortNamesTheOtherProgram)
{
    TSerialCom holder;
    // The holder keeps the sensor's device open for the rest of the test.
    ASSERT_TRUE(holder.OpenDevice(sensor_.DevicePath(), 4800, 50));
    for (const std::string& where : {std::string("--port"), std::string("--device")}) {
        // The port is tried both by number and by path, and both report the other program with
        // exit code 1.
        const CliRun run = Cli({where, where == "--port" ? kPortArgument : sensor_.DevicePath(), "read"});
        EXPECT_EQ(run.exitCode, 1) << where;
        ExpectOneErrorLine(run, "in use by another program");
    }
}

// Root may open a port that is held exclusively, so the reopen is tried as another user.
TEST_F(CliAgainstSensor, OrdinaryUserOpensThePortAgainAndAgain)
{
    CliLaunch launch;
    if (geteuid() == 0) {
        if (!std::filesystem::exists("/usr/bin/setpriv"))
            GTEST_SKIP() << "no setpriv to run the command line as an ordinary user";
        launch.wrapper = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
        // Opening the device's permissions lets the unprivileged user open it at all.
        std::filesystem::permissions(sensor_.DevicePath(), std::filesystem::perms::all);
    }
    // Three runs show that each run releases the port so the next one can open it again.
    for (int run = 0; run < 3; ++run) {
        const CliRun get = RunCli({"--device", sensor_.DevicePath(), "get", "Filter"}, ConfigHome(), launch);
        EXPECT_EQ(get.exitCode, 0) << "run " << run << ": " << get.err;
    }
}

TEST_F(CliAgainstSensor, PortsListsTheSensorsPort)
{
    const CliRun run = Cli({"ports"});
    EXPECT_EQ(run.exitCode, 0);
    // The entry shows the port's name, a tab and the path in the port folder.
    EXPECT_NE(run.out.find("COM 97\t" + PortFolder() + "/COM97\n"), std::string::npos) << run.out;
}

}  // namespace
