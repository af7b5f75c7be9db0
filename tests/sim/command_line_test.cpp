/*
 * Checks ParseCommandLine, which turns the simulator's argument list into sensor settings, fault
 * settings, a flash dump path and a help flag. Any bad list throws std::invalid_argument. The
 * first tests read each option back from the parsed result, and RefusesBadLists walks lists that
 * must throw. FaultOptions hands the parsed settings and faults to a SensorModel and compares its
 * replies to four identical commands, so each fault option is judged by what the sensor actually
 * sends.
 */
#include "command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Arguments = std::vector<std::string>;

TEST(CommandLine, TakesEveryOption)
{
    // Each option is given once with its value. --set takes a register letter, '=' and a payload,
    // and it may repeat, filling the registers map.
    sim::CommandLine parsed = sim::ParseCommandLine({"--port", "97", "--firmware", "3960610", "--model", "WB",
        "--length", "12350", "--factory-number", "AB12", "--set", "D=000519", "--set", "K=000002", "--reply-delay", "0",
        "--latency", "700", "--fault", "short", "--fault-every", "3", "--die-after", "10"});
    EXPECT_EQ(parsed.port, 97);
    EXPECT_EQ(parsed.settings.firmwareVersion, 3960610);
    EXPECT_EQ(parsed.settings.model, "WB");
    EXPECT_EQ(parsed.settings.lengthMm, 12350);
    EXPECT_EQ(parsed.settings.factoryNumber, "AB12");
    EXPECT_EQ(parsed.settings.registers, (std::map<char, std::string>{{'D', "000519"}, {'K', "000002"}}));
    // Both delays are read as milliseconds.
    EXPECT_EQ(parsed.settings.replyDelay, std::chrono::milliseconds(0));
    EXPECT_EQ(parsed.settings.latency, std::chrono::milliseconds(700));
    EXPECT_EQ(parsed.faults.damage, sim::ReplyDamage::Short);
    EXPECT_EQ(parsed.faults.hitEvery, 3);
    EXPECT_EQ(parsed.faults.commandsBeforeDeath, 10);
    EXPECT_FALSE(parsed.help);
}

TEST(CommandLine, TakesTheMagnetAndTheStreamOptions)
{
    sim::CommandLine parsed = sim::ParseCommandLine(
        {"--port", "5", "--magnet", "123.456", "--magnets", "2", "--temperature", "-40", "--fault", "stream-garbled"});
    // --magnet takes up to three decimals and is held in thousandths: 123.456 becomes 123456, 250
    // becomes 250000 and 0.5 becomes 500.
    EXPECT_EQ(parsed.settings.magnetPosition, 123456u);
    EXPECT_FALSE(parsed.settings.magnetSweep);
    EXPECT_EQ(parsed.settings.magnets, 2);
    EXPECT_EQ(parsed.settings.temperatureC, -40);
    EXPECT_TRUE(parsed.faults.garbleStream);
    EXPECT_EQ(parsed.faults.hitEvery, 50) << "now and then by default";

    parsed
        = sim::ParseCommandLine({"--magnet-sweep", "--port", "5", "--fault", "stream-garbled", "--fault-every", "7"});
    EXPECT_TRUE(parsed.settings.magnetSweep);
    EXPECT_EQ(parsed.faults.hitEvery, 7);
    EXPECT_EQ(sim::ParseCommandLine({"--port", "5", "--magnet", "250"}).settings.magnetPosition, 250000u);
    EXPECT_EQ(sim::ParseCommandLine({"--port", "5", "--magnet", "0.5"}).settings.magnetPosition, 500u);
    EXPECT_EQ(sim::ParseCommandLine({"--port", "5", "--length", "1000", "--magnet", "1000"}).settings.magnetPosition,
        1000000u);
    // With no --magnet the position is 250000, the same as an explicit 250.
    EXPECT_EQ(sim::ParseCommandLine({"--port", "5"}).settings.magnetPosition, 250000u);
}

TEST(CommandLine, TakesTheBootloaderOptions)
{
    sim::CommandLine parsed = sim::ParseCommandLine({"--port", "5", "--bootloader", "BZ", "--flashed-firmware",
        "3960601", "--boot-answers", "c,-*", "--boot-page", "2", "--boot-end", "-", "--flash-dump", "/tmp/f.bin"});
    EXPECT_EQ(parsed.settings.bootloaderId, "BZ");
    EXPECT_EQ(parsed.settings.flashedFirmware, 3960601);
    ASSERT_EQ(parsed.faults.boot.answers.size(), 2u);
    EXPECT_EQ(parsed.faults.boot.answers[0].answer, 'c');
    EXPECT_EQ(parsed.faults.boot.answers[1].times, sim::kForEver);
    EXPECT_EQ(parsed.faults.boot.page, 2);
    EXPECT_EQ(parsed.faults.boot.endAnswer, std::nullopt);
    EXPECT_EQ(parsed.flashDump, "/tmp/f.bin");

    parsed = sim::ParseCommandLine({"--port", "5", "--boot-end", "x"});
    EXPECT_EQ(parsed.faults.boot.endAnswer, 'x');
    // Without --bootloader the identification is CX, and without --boot-end the marker is answered
    // '@'.
    EXPECT_EQ(parsed.settings.bootloaderId, "CX");
    EXPECT_EQ(sim::ParseCommandLine({"--port", "5"}).faults.boot.endAnswer, '@');
    // The parser lets the identification DX through; constructing the SensorModel is what refuses
    // it.
    EXPECT_THROW(
        sim::SensorModel{sim::ParseCommandLine({"--port", "5", "--bootloader", "DX"}).settings}, std::invalid_argument);
}

// --help alone parses without the otherwise required --port.
TEST(CommandLine, HelpNeedsNoPort) { EXPECT_TRUE(sim::ParseCommandLine({"--help"}).help); }

TEST(CommandLine, RefusesBadLists)
{
    // Refused here: a missing, valueless, repeated or non-numeric --port, or one outside 1 to 255.
    // Also refused are --set without '=', a negative --reply-delay, a --latency of 10001, and
    // unknown options or fault names. A second --fault is refused, as is --fault-every that is
    // zero, non-numeric or given without --fault. So are a negative or oversized --die-after, and
    // malformed or too large magnet values. Further refusals are --magnet with --magnet-sweep, a
    // doubled sweep, --magnets of -1 or 10, temperatures 128 and -129, and a bad boot script. The
    // last few are a lone --boot-page, a two-character --boot-end, and a --flashed-firmware of
    // 16777216 (2^24).
    for (const Arguments& arguments :
        {Arguments{}, Arguments{"--model", "KH"}, Arguments{"--port"}, Arguments{"--port", "0"},
            Arguments{"--port", "256"}, Arguments{"--port", "9x"}, Arguments{"--port", "5", "--set", "D000519"},
            Arguments{"--port", "5", "--reply-delay", "-1"}, Arguments{"--port", "5", "--latency", "10001"},
            Arguments{"--port", "5", "--colour", "red"}, Arguments{"--port", "5", "--port", "6"},
            Arguments{"--port", "5", "--fault", "slow"},
            Arguments{"--port", "5", "--fault", "short", "--fault", "garbled"},
            Arguments{"--port", "5", "--fault", "short", "--fault-every", "0"},
            Arguments{"--port", "5", "--fault", "short", "--fault-every", "2x"},
            Arguments{"--port", "5", "--fault-every", "2"}, Arguments{"--port", "5", "--die-after", "-1"},
            Arguments{"--port", "5", "--die-after", "3000000000"}, Arguments{"--port", "5", "--magnet", "-1"},
            Arguments{"--port", "5", "--magnet", "1.2345"}, Arguments{"--port", "5", "--magnet", "12."},
            Arguments{"--port", "5", "--magnet", ".5"}, Arguments{"--port", "5", "--magnet", "1,5"},
            Arguments{"--port", "5", "--magnet", "500.001"}, Arguments{"--port", "5", "--magnet", "1.-5"},
            Arguments{"--port", "5", "--magnet", "100", "--magnet-sweep"},
            Arguments{"--port", "5", "--magnet-sweep", "--magnet-sweep"}, Arguments{"--port", "5", "--magnets", "-1"},
            Arguments{"--port", "5", "--magnets", "10"}, Arguments{"--port", "5", "--temperature", "128"},
            Arguments{"--port", "5", "--temperature", "-129"}, Arguments{"--port", "5", "--fault", "stream"},
            Arguments{"--port", "5", "--boot-answers", "b*0"}, Arguments{"--port", "5", "--boot-page", "1"},
            Arguments{"--port", "5", "--boot-end", "@@"}, Arguments{"--port", "5", "--flashed-firmware", "16777216"}}) {
        EXPECT_THROW(sim::ParseCommandLine(arguments), std::invalid_argument) << testing::PrintToString(arguments);
    }
}

// The fault options as the sensor shows them: its replies to the same command, sent four times.
struct FaultCase {
    Arguments options;
    std::string command;
    // These are the replies to the four sends, nullopt where the sensor stays silent.
    std::vector<std::optional<std::string>> replies;
};

void PrintTo(const FaultCase& fault, std::ostream* out) { *out << testing::PrintToString(fault.options); }

class FaultOptions : public testing::TestWithParam<FaultCase> { };

TEST_P(FaultOptions, ShapeWhatTheSensorAnswers)
{
    Arguments arguments{"--port", "5"};
    // The options under test follow the required port.
    arguments.insert(arguments.end(), GetParam().options.begin(), GetParam().options.end());
    sim::CommandLine parsed = sim::ParseCommandLine(arguments);
    sim::SensorModel sensor(parsed.settings);
    // The parsed faults reach the sensor only through SetFaults.
    sensor.SetFaults(parsed.faults);
    std::vector<std::optional<std::string>> replies;
    for (int i = 0; i < 4; ++i)
        replies.push_back(sensor.HandleLine(GetParam().command));
    EXPECT_EQ(replies, GetParam().replies);
}

const std::optional<std::string> kNone;
// kReply is DA's answer with the default D payload. kGarbled replaces its CR with '0' and kShort
// drops the CR. kWrongEcho carries a different payload from kLinReply, the correct echo of
// XA00C800.
const std::optional<std::string> kReply = "020119\r";
const std::optional<std::string> kGarbled = "0201190";
const std::optional<std::string> kShort = "020119";
const std::optional<std::string> kLinReply = "00C800\r";
const std::optional<std::string> kWrongEcho = "00C900\r";

// Without --fault-every the fault hits every command. wrong-echo changes only replies that echo a
// payload, so DA is answered normally.
INSTANTIATE_TEST_SUITE_P(EveryCommand, FaultOptions,
    testing::Values(FaultCase{{"--fault", "no-answer"}, "DA", {kNone, kNone, kNone, kNone}},
        FaultCase{{"--fault", "garbled"}, "DA", {kGarbled, kGarbled, kGarbled, kGarbled}},
        FaultCase{{"--fault", "short"}, "DA", {kShort, kShort, kShort, kShort}},
        FaultCase{{"--fault", "wrong-echo"}, "XA00C800", {kWrongEcho, kWrongEcho, kWrongEcho, kWrongEcho}},
        FaultCase{{"--fault", "wrong-echo"}, "DA", {kReply, kReply, kReply, kReply}},
        FaultCase{{"--fault", "short", "--fault-every", "1"}, "DA", {kShort, kShort, kShort, kShort}}));

// With --fault-every K, the K-th, 2K-th, and so on are hit. With 2 that is the second and fourth
// command, with 3 the third, and with 5 none of the four.
INSTANTIATE_TEST_SUITE_P(OneCommandInEveryK, FaultOptions,
    testing::Values(FaultCase{{"--fault", "no-answer", "--fault-every", "2"}, "DA", {kReply, kNone, kReply, kNone}},
        FaultCase{{"--fault", "garbled", "--fault-every", "3"}, "DA", {kReply, kReply, kGarbled, kReply}},
        FaultCase{{"--fault", "short", "--fault-every", "2"}, "DA", {kReply, kShort, kReply, kShort}},
        FaultCase{{"--fault-every", "2", "--fault", "wrong-echo"}, "XA00C800",
            {kLinReply, kWrongEcho, kLinReply, kWrongEcho}},
        FaultCase{{"--fault", "short", "--fault-every", "5"}, "DA", {kReply, kReply, kReply, kReply}}));

// --die-after N answers N commands and then nothing. The short reply still counts as one of the
// three answered.
INSTANTIATE_TEST_SUITE_P(DieAfter, FaultOptions,
    testing::Values(FaultCase{{"--die-after", "0"}, "DA", {kNone, kNone, kNone, kNone}},
        FaultCase{{"--die-after", "2"}, "DA", {kReply, kReply, kNone, kNone}},
        FaultCase{
            {"--die-after", "3", "--fault", "short", "--fault-every", "2"}, "DA", {kReply, kShort, kReply, kNone}}));

}  // namespace
