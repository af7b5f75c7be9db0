/*
 * Tests for sim::SensorModel, a simulated sensor that answers text command lines with
 * CR-terminated hex replies, or with nothing. Parameterized suites feed query, write,
 * stream-record and reply-damage cases to a fresh sensor built from SensorSettings. The plain
 * tests follow state across calls: range points taught at the magnet, working registers against
 * the EEPROM and factory banks, and the modes switched by BN, PROG and PortOpened. Other tests
 * cover the injected faults set through SetFaults or CurrentFaults, and the event counters read
 * through Counts. StreamingSensor first stores the stream bit and opens the port, because records
 * come only in stream mode.
 */
#include "sensor_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>

namespace {

using sim::SensorModel;
using sim::SensorSettings;

// Builds default settings except for the firmware version, which decides the width of some replies
// and whether some commands are answered at all.
SensorSettings WithFirmware(int32_t version)
{
    SensorSettings settings;
    settings.firmwareVersion = version;
    return settings;
}

// One query and its expected reply, including the final CR; std::nullopt means the sensor must
// stay silent.
struct QueryCase {
    int32_t firmware;
    const char* command;
    std::optional<std::string> reply;
};

// Lets gtest name a failing case by firmware and command instead of dumping the struct's bytes.
void PrintTo(const QueryCase& query, std::ostream* out) { *out << query.firmware << ' ' << query.command; }

class Query : public testing::TestWithParam<QueryCase> { };

TEST_P(Query, AnswersWithTheRegistersLengthAndFormat)
{
    // Each case builds its own sensor, so no register change carries over from one case to the
    // next.
    SensorModel sensor(WithFirmware(GetParam().firmware));
    EXPECT_EQ(sensor.HandleLine(GetParam().command), GetParam().reply);
}

// Y and X queries take an address argument. YA00000000 and YA80000000 read the start and end range
// points, and YA30000000 reads a two-digit on/off flag.
INSTANTIATE_TEST_SUITE_P(DefaultSensor, Query,
    testing::Values(QueryCase{3960105, "AA", "00000005\r"}, QueryCase{3960105, "DA", "020119\r"},
        QueryCase{3960105, "KA", "000001\r"}, QueryCase{3960105, "LA", "KH0500\r"},
        QueryCase{3960105, "MA", "03BC32\r"}, QueryCase{3960105, "ZA", "068332\r"},
        QueryCase{3960105, "SA", "0456C7\r"}, QueryCase{3960105, "PA", "00000000\r"},
        QueryCase{3960105, "UA", "277695\r"}, QueryCase{3960105, "VA", "3C6D29\r"},
        QueryCase{3960105, "FA", "12345678\r"}, QueryCase{3960105, "TA", "00002A30\r"},
        QueryCase{3960105, "YA00000000", "00000000\r"}, QueryCase{3960105, "YA80000000", "01FFFFFF\r"},
        QueryCase{3960105, "YA30000000", "00\r"}, QueryCase{3960105, "XA00C800", "00C800\r"},
        QueryCase{3960105, "XA01F600", "000000\r"}));

// R grows from six to eight digits between firmware 3960105 and 3960601. W and i are answered from
// 3960610 on, but not yet at 3960609.
INSTANTIATE_TEST_SUITE_P(FirmwareRules, Query,
    testing::Values(QueryCase{3960105, "RA", "000001\r"}, QueryCase{3960601, "RA", "00000001\r"},
        QueryCase{3960105, "WA", std::nullopt}, QueryCase{3960609, "WA", std::nullopt},
        QueryCase{3960609, "iA", std::nullopt}, QueryCase{3960610, "WA", "00000000\r"},
        QueryCase{3960610, "iA", "00000000\r"}, QueryCase{3960105, "WN00000005", std::nullopt}));

// The sensor stays silent on an empty line and on PROG in command mode. It also stays silent on a
// lone letter, a query with a trailing character, an unknown letter or operation, an unknown Y
// address, and an X address of only four digits.
INSTANTIATE_TEST_SUITE_P(NotAnswered, Query,
    testing::Values(QueryCase{3960105, "", std::nullopt}, QueryCase{3960105, "PROG", std::nullopt},
        QueryCase{3960105, "D", std::nullopt}, QueryCase{3960105, "DA1", std::nullopt},
        QueryCase{3960105, "GA", std::nullopt}, QueryCase{3960105, "DX", std::nullopt},
        QueryCase{3960105, "YA12345678", std::nullopt}, QueryCase{3960105, "XA00C8", std::nullopt}));

// The reply is given without its CR, and the test appends it.
struct WriteCase {
    const char* write;
    const char* query;
    const char* reply;
};

void PrintTo(const WriteCase& write, std::ostream* out) { *out << write.write; }

class Write : public testing::TestWithParam<WriteCase> { };

TEST_P(Write, IsSilentAndChangesWhatTheQueryAnswers)
{
    SensorModel sensor(SensorSettings{});
    // Every accepted write is silent, so only the following query shows whether it took effect.
    EXPECT_EQ(sensor.HandleLine(GetParam().write), std::nullopt);
    EXPECT_EQ(sensor.HandleLine(GetParam().query), std::string(GetParam().reply) + '\r');
}

// A lowercase letter is not a write, so DA keeps the default 020119. An X write gives a four-digit
// address and a byte: XN00C8002A stores 2A, read back through XA00C800 as 00C82A.
INSTANTIATE_TEST_SUITE_P(Registers, Write,
    testing::Values(WriteCase{"DN800519", "DA", "800519"}, WriteCase{"dN800519", "DA", "020119"},
        WriteCase{"NNFFFFFB", "NA", "FFFFFB"}, WriteCase{"PN8000000A", "PA", "8000000A"},
        WriteCase{"AN00000123", "AA", "00000123"}, WriteCase{"UN277700", "UA", "277700"},
        WriteCase{"LNKH123C", "LA", "KH123C"}, WriteCase{"LNWB0250", "LA", "WB0250"},
        WriteCase{"FN0000AB12", "FA", "0000AB12"}, WriteCase{"RN000A01", "RA", "000A01"},
        WriteCase{"XN00C8002A", "XA00C800", "00C82A"}, WriteCase{"XN01F50007", "XA01F500", "01F507"},
        WriteCase{"XN33FFFFFE", "XA01F600", "FFFFFE"}));

// These writes are dropped and the query still gives the default. V and T cannot be written, and G
// is not a hex digit. DN has no value, LN and AN are too short, and the X address 0200 is not
// taken.
INSTANTIATE_TEST_SUITE_P(Ignored, Write,
    testing::Values(WriteCase{"VN123456", "VA", "3C6D29"}, WriteCase{"TN00000001", "TA", "00002A30"},
        WriteCase{"DN12G456", "DA", "020119"}, WriteCase{"DN", "DA", "020119"}, WriteCase{"LNKH05", "LA", "KH0500"},
        WriteCase{"AN12AB", "AA", "00000005"}, WriteCase{"XN0200002A", "XA00C800", "00C800"}));

// At the resolution of 5 µm a point reads a fifth of the magnet's position in µm.
TEST(RangePoints, AreTaughtAtTheMagnetAndDeleted)
{
    SensorModel sensor(SensorSettings{});
    // 5 * 0x1234 µm at 5 µm per count teaches 0x1234.
    sensor.SetMagnet(5 * 0x1234);
    EXPECT_EQ(sensor.HandleLine("YN00000000"), "06\r");
    EXPECT_EQ(sensor.HandleLine("YA00000000"), "00001234\r");
    // The extra 4 µm is less than one count, so the point still reads 0x5678: the division rounds
    // down.
    sensor.SetMagnet(5 * 0x5678 + 4);
    EXPECT_EQ(sensor.HandleLine("YN80000000"), "06\r");
    EXPECT_EQ(sensor.HandleLine("YA80000000"), "00005678\r");

    // YN40000000 and YNC0000000 delete the start and end points, which then read as the defaults
    // 00000000 and 01FFFFFF.
    EXPECT_EQ(sensor.HandleLine("YN40000000"), "06\r");
    EXPECT_EQ(sensor.HandleLine("YNC0000000"), "06\r");
    EXPECT_EQ(sensor.HandleLine("YA00000000"), "00000000\r");
    EXPECT_EQ(sensor.HandleLine("YA80000000"), "01FFFFFF\r");
}

TEST(RangePoints, WithoutMagnetASetFailsButADeleteSucceeds)
{
    SensorSettings settings;
    settings.startPoint = 0x100;
    // With no magnet present, teaching is refused with 15 and the old start point 0x100 stays.
    // Deleting still succeeds with 06.
    settings.magnetPosition = std::nullopt;
    SensorModel sensor(settings);
    EXPECT_EQ(sensor.HandleLine("YN00000000"), "15\r");
    EXPECT_EQ(sensor.HandleLine("YN80000000"), "15\r");
    EXPECT_EQ(sensor.HandleLine("YA00000000"), "00000100\r");
    EXPECT_EQ(sensor.HandleLine("YN40000000"), "06\r");
}

TEST(RangePoints, SecondErrorValueSwitchesOnAndOff)
{
    SensorModel sensor(SensorSettings{});
    // YN30000000 switches the flag on and YN20000000 switches it off.
    EXPECT_EQ(sensor.HandleLine("YN30000000"), "06\r");
    EXPECT_EQ(sensor.HandleLine("YA30000000"), "01\r");
    EXPECT_EQ(sensor.HandleLine("YN20000000"), "06\r");
    EXPECT_EQ(sensor.HandleLine("YA30000000"), "00\r");
}

TEST(Eeprom, StoreCopiesWorkingRegistersAndFactoryRestoresAll)
{
    SensorModel sensor(SensorSettings{});
    // DN changes only the working register, so the EEPROM bank keeps 020119 until CN copies it.
    sensor.HandleLine("DN800519");
    EXPECT_EQ(sensor.Register('D', sim::Bank::Eeprom), "020119");
    sensor.HandleLine("CN");
    EXPECT_EQ(sensor.Register('D', sim::Bank::Eeprom), "800519");
    sensor.HandleLine("KN000002");
    sensor.HandleLine("EN");
    EXPECT_EQ(sensor.Register('K', sim::Bank::Eeprom), "000002");

    // QN resets the working and EEPROM banks to the factory values. Each of CN, EN and QN was sent
    // once, which is what the three counters show.
    sensor.HandleLine("QN");
    EXPECT_EQ(sensor.Register('D'), "020119");
    EXPECT_EQ(sensor.Register('K', sim::Bank::Eeprom), "000001");
    EXPECT_EQ(sensor.Counts().commit, 1);
    EXPECT_EQ(sensor.Counts().store, 1);
    EXPECT_EQ(sensor.Counts().factoryRestore, 1);
}

TEST(Eeprom, PowerUpLosesWhatWasNotStored)
{
    SensorModel sensor(SensorSettings{});
    sensor.HandleLine("DN000519");
    sensor.HandleLine("CN");
    sensor.HandleLine("DN800519");
    // PowerUp reloads the working registers from the EEPROM, so only the value stored by CN
    // survives.
    sensor.PowerUp();
    EXPECT_EQ(sensor.HandleLine("DA"), "000519\r");
}

TEST(Modes, BnIgnoresCommandsUntilWakeUpOrThePortOpenThatStartsTheBootloader)
{
    SensorModel sensor(SensorSettings{});
    // BN is silent and the empty line does not undo it. The sensor then ignores DA until PROG
    // brings it back to command mode, and that PROG is counted as a wake-up.
    EXPECT_EQ(sensor.HandleLine("BN"), std::nullopt);
    EXPECT_EQ(sensor.HandleLine(""), std::nullopt);
    EXPECT_EQ(sensor.Mode(), sim::SensorMode::BootloaderRequested);
    EXPECT_EQ(sensor.HandleLine("DA"), std::nullopt);
    sensor.HandleLine("PROG");
    EXPECT_EQ(sensor.HandleLine("DA"), "020119\r");

    sensor.HandleLine("BN");
    // Opening the port after BN enters the bootloader, and PROG no longer leaves it. Two BN
    // commands give a bootloader count of 2.
    sensor.PortOpened();
    EXPECT_EQ(sensor.Mode(), sim::SensorMode::Bootloader);
    EXPECT_EQ(sensor.HandleLine("PROG"), std::nullopt) << "the bootloader hears bytes, not lines";
    EXPECT_EQ(sensor.Mode(), sim::SensorMode::Bootloader);
    EXPECT_EQ(sensor.Counts().bootloader, 2);
    EXPECT_EQ(sensor.Counts().wakeUp, 1);
}

TEST(Modes, StoredStreamBitSwitchesToTheStreamAtThePortOpen)
{
    SensorModel sensor(SensorSettings{});
    sensor.HandleLine("DN060119");  // Mode bit 0
    // PortOpened reads the mode bit from the EEPROM bank, so a bit set only in the working
    // register has no effect.
    sensor.PortOpened();
    EXPECT_EQ(sensor.Mode(), sim::SensorMode::Command) << "not stored yet";

    sensor.HandleLine("CN");
    sensor.PortOpened();
    EXPECT_EQ(sensor.Mode(), sim::SensorMode::Stream);
    EXPECT_EQ(sensor.HandleLine("DA"), std::nullopt);
    // The next port open leaves the stream and returns to command mode.
    sensor.PortOpened();
    EXPECT_EQ(sensor.Mode(), sim::SensorMode::Command);

    // After this fourth open the sensor streams again, and PROG is what returns it to command
    // mode.
    sensor.PortOpened();
    sensor.HandleLine("PROG");
    EXPECT_EQ(sensor.Mode(), sim::SensorMode::Command);
    EXPECT_EQ(sensor.Counts().portOpens, 4);
}

// A sensor in the stream: the stream bit stored, then the port opened.
SensorModel StreamingSensor(SensorSettings settings)
{
    SensorModel sensor(settings);
    // Reads the working D register as hex and sets bit 0x040000, so the default 020119 becomes
    // 060119.
    const auto d = static_cast<uint32_t>(std::stoul(sensor.Register('D'), nullptr, 16) | 0x040000);
    char stored[16];
    std::snprintf(stored, sizeof stored, "%06X", d);
    // The value is written only to the EEPROM bank, which is what PortOpened checks before it
    // enters the stream.
    sensor.SetRegister('D', stored, sim::Bank::Eeprom);
    sensor.PortOpened();
    return sensor;
}

// A record case: a label, register overrides, the magnet position in µm (or none), the number of
// magnets, the temperature, and the record without its CR.
struct RecordCase {
    const char* what;
    std::map<char, std::string> registers;
    std::optional<uint32_t> magnetUm;
    int magnets;
    int temperatureC;
    std::string record;
};

void PrintTo(const RecordCase& record, std::ostream* out) { *out << record.what; }

class StreamRecord : public testing::TestWithParam<RecordCase> { };

TEST_P(StreamRecord, CarriesThePositionTheSensorMeasures)
{
    SensorSettings settings;
    settings.registers = GetParam().registers;
    settings.magnetPosition = GetParam().magnetUm;
    settings.magnets = GetParam().magnets;
    settings.temperatureC = GetParam().temperatureC;
    SensorModel sensor = StreamingSensor(settings);
    // ASSERT stops the case here, because a sensor outside the stream would give no record to
    // compare.
    ASSERT_EQ(sensor.Mode(), sim::SensorMode::Stream);
    EXPECT_EQ(sensor.NextStreamRecord(sim::Clock::now()), GetParam().record + '\r');
}

// R = 1 unless a case says otherwise; 123456 um = 0x1E240.
const std::map<char, std::string> kWidth24{{'A', "1"}, {'D', "000018"}};
// The low byte of D sets the record width: 0x18 gives 24 bits, left-aligned in 32, and 0x20 gives
// 32. K 020001 puts the temperature in the top byte.
const std::map<char, std::string> kWidth32{{'A', "1"}, {'D', "000020"}};
const std::map<char, std::string> kTemperature{{'A', "1"}, {'K', "020001"}};

// Default sensor: 250000 / 5 = 50000 = 0xC350, and shifted left 7 to fill 25 of 32 bits gives
// 0x61A800. Half-micron scale: 1000 µm gives 2000 = 0x7D0, shifted 8 bits gives 0x7D000. Offset
// case: 250000 / 5 - 5 = 49995 = 0xC34B, shifted 8 bits gives C34B00. Temperature 25 is 0x19 and
// -5 is 0xFB.
INSTANTIATE_TEST_SUITE_P(FixedMagnet, StreamRecord,
    testing::Values(RecordCase{"width 24", kWidth24, 123456, 1, 25, "01E24000"},
        RecordCase{"width 32", kWidth32, 123456, 1, 25, "0001E240"},
        RecordCase{"default sensor: R 5, width 25", {}, 250000, 1, 25, "0061A800"},
        RecordCase{"width below 8 counts as 8", {{'A', "1"}, {'D', "000000"}}, 0x12, 1, 25, "12000000"},
        RecordCase{"width above 32 counts as 32", {{'A', "1"}, {'D', "000030"}}, 0x12, 1, 25, "00000012"},
        RecordCase{"resolution 0 counts as 1", {{'A', "0"}, {'D', "000020"}}, 0x12, 1, 25, "00000012"},
        RecordCase{"temperature", kTemperature, 123456, 1, 25, "1901E240"},
        RecordCase{"temperature below zero", kTemperature, 123456, 1, -5, "FB01E240"},
        RecordCase{"half-micron scale", {{'A', "1"}, {'D', "000018"}, {'S', "1F0001"}}, 1000, 1, 25, "0007D000"},
        RecordCase{"offset -10 with filter grade 2 adds -5", {{'A', "5"}, {'D', "400018"}, {'N', "FFFFF6"}}, 250000, 1,
            25, "00C34B00"},
        RecordCase{"a position below zero", {{'A', "1"}, {'D', "000018"}, {'N', "FFFFF0"}}, 0, 1, 25, "FFFFF000"},
        RecordCase{"a position below zero with temperature", {{'A', "1"}, {'K', "020001"}, {'N', "FFFFF0"}}, 0, 1, 25,
            "19FFFFF0"}));

// Without exactly one magnet the position bits are all ones, while a temperature byte is still
// sent.
INSTANTIATE_TEST_SUITE_P(NoSingleMagnet, StreamRecord,
    testing::Values(RecordCase{"no magnet", kWidth24, 123456, 0, 25, "FFFFFF00"},
        RecordCase{"two magnets", kWidth24, 123456, 2, 25, "FFFFFF00"},
        RecordCase{"two magnets with temperature", kTemperature, 123456, 2, 25, "19FFFFFF"},
        RecordCase{"magnet taken away", kWidth32, std::nullopt, 1, 25, "FFFFFFFF"}));

TEST(Stream, SendsNothingOutsideTheStream)
{
    SensorModel sensor(SensorSettings{});
    // A sensor in command mode gives no records, and neither does a streaming one after PROG.
    EXPECT_EQ(sensor.NextStreamRecord(sim::Clock::now()), std::nullopt);
    SensorModel streaming = StreamingSensor(SensorSettings{});
    streaming.HandleLine("PROG");
    EXPECT_EQ(streaming.NextStreamRecord(sim::Clock::now()), std::nullopt);
}

TEST(Stream, RecordsCountTowardsTheDeathWithTheCommands)
{
    SensorModel sensor = StreamingSensor({.registers = kWidth32});
    // Stream records and heard commands share one budget. With three, the answered DA and two
    // records use it up, and after that no record comes.
    sensor.SetFaults({.commandsBeforeDeath = 3});
    sensor.HandleLine("DA");  // not heard in the stream, not counted
    sensor.HandleLine("PROG");
    EXPECT_EQ(sensor.HandleLine("DA"), "000020\r");
    sensor.PortOpened();
    ASSERT_EQ(sensor.Mode(), sim::SensorMode::Stream);
    EXPECT_NE(sensor.NextStreamRecord(sim::Clock::now()), std::nullopt);
    EXPECT_NE(sensor.NextStreamRecord(sim::Clock::now()), std::nullopt);
    EXPECT_EQ(sensor.NextStreamRecord(sim::Clock::now()), std::nullopt);
    EXPECT_EQ(sensor.NextStreamRecord(sim::Clock::now()), std::nullopt);
}

TEST(Stream, GarblingDamagesEveryKthRecordInTurnWithALetterAndALostCr)
{
    SensorModel sensor = StreamingSensor({.registers = kWidth32, .magnetPosition = 0x12});
    // With hitEvery 3, the third record gets a G in place of a digit and the sixth loses its CR,
    // so the damages take turns.
    sensor.SetFaults({.garbleStream = true, .hitEvery = 3});
    std::vector<std::string> records;
    for (int i = 0; i < 6; ++i)
        records.push_back(sensor.NextStreamRecord(sim::Clock::now()).value_or("none"));
    EXPECT_EQ(records,
        (std::vector<std::string>{"00000012\r", "00000012\r", "000G0012\r", "00000012\r", "00000012\r", "00000012"}));
    EXPECT_EQ(sensor.HandleLine("PROG"), std::nullopt);
    EXPECT_EQ(sensor.HandleLine("DA"), "000020\r") << "the commands are not damaged";
}

TEST(Stream, TheSweepingMagnetStaysOnTheSensorAndCoversItWithALittleNoise)
{
    const auto start = sim::Clock::now();
    // A 500 mm sensor is swept over 0 to 500000 µm.
    SensorModel sensor({.lengthMm = 500, .magnetSweep = true});
    uint32_t lowest = UINT32_MAX;
    uint32_t highest = 0;
    int changes = 0;
    std::optional<uint32_t> previous;
    // Steps of 1 ms over 40 s give 39999 comparisons, and more than 39000 must show a change.
    for (auto at = start; at < start + std::chrono::seconds(40); at += std::chrono::milliseconds(1)) {
        const std::optional<uint32_t> magnet = sensor.MagnetAt(at);
        ASSERT_TRUE(magnet.has_value());
        lowest = std::min(lowest, *magnet);
        highest = std::max(highest, *magnet);
        changes += previous && *previous != *magnet ? 1 : 0;
        previous = magnet;
    }
    EXPECT_LE(lowest, 100u);
    EXPECT_GE(highest, 499900u);
    EXPECT_LE(highest, 500000u);
    EXPECT_GT(changes, 39000) << "the magnet moves, also at the ends of the stroke";
    // The expected positions put the magnet mid-stroke at 5 s and 15 s and at the far end at 10 s.
    EXPECT_NEAR(double(sensor.MagnetAt(start + std::chrono::seconds(5)).value()), 250000.0, 100.0);
    EXPECT_NEAR(double(sensor.MagnetAt(start + std::chrono::seconds(15)).value()), 250000.0, 100.0);
    EXPECT_NEAR(double(sensor.MagnetAt(start + std::chrono::seconds(10)).value()), 500000.0, 100.0);

    // Compares positions 0 to 99 ns after one instant with the position at that instant. Noise
    // must make at least one differ even though the magnet has hardly moved.
    auto stillAt = [&](auto at) {
        int differ = 0;
        for (int i = 0; i < 100; ++i)
            differ += sensor.MagnetAt(at + std::chrono::nanoseconds(i)) != sensor.MagnetAt(at) ? 1 : 0;
        return differ;
    };
    EXPECT_GT(stillAt(start + std::chrono::seconds(3)), 0) << "noise on a magnet that has hardly moved";
}

TEST(Stream, RangePointsAreTaughtWhereTheSweepingMagnetStands)
{
    SensorModel sensor({.magnetSweep = true});
    for (int second : {2, 7, 13}) {
        const auto at = sim::Clock::now() + std::chrono::seconds(second);
        // HandleLine with a time teaches the point where the swept magnet stands at that instant.
        // The point reads back as that position divided by the default resolution of 5.
        EXPECT_EQ(sensor.HandleLine("YN00000000", at), "06\r");
        char expected[16];
        std::snprintf(expected, sizeof expected, "%08X\r", sensor.MagnetAt(at).value() / 5);
        EXPECT_EQ(sensor.HandleLine("YA00000000"), expected) << second << " s";
    }
}

TEST(RangePoints, NoneOrTwoMagnetsRefuseTheTeachButNotTheDelete)
{
    for (int magnets : {0, 2}) {
        // With zero or two magnets, teaching is refused with 15 and the start point stays 0x100.
        // Deleting the end point still works and brings back the default 01FFFFFF.
        SensorModel sensor({.startPoint = 0x100, .endPoint = 0x200, .magnets = magnets});
        EXPECT_EQ(sensor.HandleLine("YN00000000"), "15\r") << magnets;
        EXPECT_EQ(sensor.HandleLine("YN80000000"), "15\r") << magnets;
        EXPECT_EQ(sensor.HandleLine("YA00000000"), "00000100\r") << magnets;
        EXPECT_EQ(sensor.HandleLine("YNC0000000"), "06\r") << magnets;
        EXPECT_EQ(sensor.HandleLine("YA80000000"), "01FFFFFF\r") << magnets;
    }
}

struct DamageCase {
    sim::ReplyDamage damage;
    std::string reply;
};

void PrintTo(const DamageCase& damage, std::ostream* out) { *out << "damage " << static_cast<int>(damage.damage); }

class Damage : public testing::TestWithParam<DamageCase> { };

TEST_P(Damage, SpoilsEveryReply)
{
    SensorModel sensor(SensorSettings{});
    // CurrentFaults returns the faults by reference, so this changes the sensor's faults in place.
    sensor.CurrentFaults().damage = GetParam().damage;
    EXPECT_EQ(sensor.HandleLine("DA"), GetParam().reply);
}

// NoFinalCr replaces the CR with a 0, NulInside turns the first character into a NUL, and Short
// drops the CR. The length 7 keeps the NUL inside the std::string.
INSTANTIATE_TEST_SUITE_P(Faults, Damage,
    testing::Values(DamageCase{sim::ReplyDamage::NoFinalCr, "0201190"},
        DamageCase{sim::ReplyDamage::NulInside,
            std::string("\0"
                        "20119\r",
                7)},
        DamageCase{sim::ReplyDamage::Short, "020119"}));

TEST(Faults, UnansweredCommandsAreNeitherAnsweredNorCarriedOut)
{
    SensorModel sensor(SensorSettings{});
    // A command matching an entry is neither answered nor carried out, so the flag still reads 00
    // afterwards.
    sensor.CurrentFaults().unanswered = {"LA", "YN"};
    EXPECT_EQ(sensor.HandleLine("LA"), std::nullopt);
    EXPECT_EQ(sensor.HandleLine("YN30000000"), std::nullopt);
    EXPECT_EQ(sensor.HandleLine("YA30000000"), "00\r");
}

TEST(Faults, WrongLinearizationEchoAnswersTheNextAddress)
{
    SensorModel sensor(SensorSettings{});
    sensor.CurrentFaults().wrongLinAddressEcho = true;
    // The reply echoes the address 0x100 above the one asked for.
    EXPECT_EQ(sensor.HandleLine("XA00C800"), "00C900\r");
}

TEST(Faults, OneInEveryKCountsOnlyCommandsHeardInCommandModeSinceTheFaultsWereSet)
{
    SensorModel sensor(SensorSettings{});
    sensor.HandleLine("DA");
    // The empty entry matches every command, and with hitEvery 2 every second heard command is
    // hit. The DA before SetFaults, both PROGs and the DA heard by the bootloader are not counted,
    // so the hits fall on DN800519 and the first later DA.
    sensor.SetFaults({.unanswered = {""}, .hitEvery = 2});
    EXPECT_EQ(sensor.HandleLine("DN000519"), std::nullopt);
    sensor.HandleLine("PROG");
    sensor.HandleLine("DN800519");  // second: not heard, so not carried out
    sensor.HandleLine("BN");
    sensor.HandleLine("DA");  // the bootloader hears no command
    sensor.HandleLine("PROG");
    EXPECT_EQ(sensor.HandleLine("DA"), std::nullopt);
    EXPECT_EQ(sensor.HandleLine("DA"), "000519\r");
    EXPECT_EQ(sensor.Counts().bootloader, 1);
}

TEST(Faults, SensorDiesAfterTheGivenCommandsButStillCountsWakeUps)
{
    SensorModel sensor(SensorSettings{});
    // With a budget of two, DA and DN000519 still work. Later commands are neither answered nor
    // carried out, so D stays 000519, but PROG is still counted as a wake-up.
    sensor.CurrentFaults().commandsBeforeDeath = 2;
    EXPECT_EQ(sensor.HandleLine("DA"), "020119\r");
    sensor.HandleLine("DN000519");
    EXPECT_EQ(sensor.HandleLine("DA"), std::nullopt);
    sensor.HandleLine("DN800519");
    sensor.HandleLine("PROG");
    EXPECT_EQ(sensor.Register('D'), "000519");
    EXPECT_EQ(sensor.Counts().wakeUp, 1);

    // Clearing the faults brings the sensor back with its registers unchanged.
    sensor.CurrentFaults() = {};
    EXPECT_EQ(sensor.HandleLine("DA"), "000519\r");
}

TEST(Settings, ShapeTheSensor)
{
    SensorSettings settings;
    settings.firmwareVersion = 3960610;
    settings.model = "WB";
    settings.lengthMm = 12350;
    settings.factoryNumber = "42";
    settings.registers = {{'D', "000519"}, {'W', "00000010"}};
    // linBytes places byte 0x2A at index 200 = 0xC8, which XA00C800 reads as 00C82A. linStartValue
    // -2 reads at XA01F600 as FFFFFE, the 24-bit two's complement.
    settings.linBytes = {{200, 0x2A}};
    settings.linStartValue = -2;
    SensorModel sensor(settings);
    EXPECT_EQ(sensor.HandleLine("VA"), "3C6F22\r");
    EXPECT_EQ(sensor.HandleLine("LA"), "WB123C\r");
    EXPECT_EQ(sensor.HandleLine("FA"), "00000042\r");
    EXPECT_EQ(sensor.HandleLine("DA"), "000519\r");
    EXPECT_EQ(sensor.HandleLine("WA"), "00000010\r");
    EXPECT_EQ(sensor.HandleLine("XA00C800"), "00C82A\r");
    EXPECT_EQ(sensor.HandleLine("XA01F600"), "FFFFFE\r");
    // Register settings also become the factory bank, so QN restores them.
    EXPECT_EQ(sensor.Register('D', sim::Bank::Factory), "000519");
}

TEST(Settings, ThatNoSensorCouldHaveAreRefused)
{
    // Captureless lambdas convert to the function pointer. Each lambda changes one field of
    // default settings, and the constructor must throw std::invalid_argument for it.
    auto refused = [](void (*change)(SensorSettings&)) {
        SensorSettings settings;
        change(settings);
        EXPECT_THROW(SensorModel{settings}, std::invalid_argument);
    };
    refused([](SensorSettings& s) { s.firmwareVersion = -1; });
    refused([](SensorSettings& s) { s.model = std::string("K"); });
    refused([](SensorSettings& s) { s.lengthMm = 12345; });
    refused([](SensorSettings& s) { s.factoryNumber = "123456789"; });
    refused([](SensorSettings& s) { s.registers = {{'X', "000000"}}; });
    refused([](SensorSettings& s) { s.registers = {{'D', "GG"}}; });
    // Index 512 is refused, while index 200 above was accepted.
    refused([](SensorSettings& s) { s.linBytes = {{512, 1}}; });
    refused([](SensorSettings& s) { s.linStartValue = 0x800000; });
    refused([](SensorSettings& s) { s.magnets = -1; });
    // 128 is outside the signed byte range, while -5 was sent above as FB.
    refused([](SensorSettings& s) { s.temperatureC = 128; });
}

}  // namespace
