/*
 * Fills the simulated sensor's working linearization memory with known entries and checks what
 * lin-export writes: the header in the stored language plus one line per address from 200 to 500.
 * It also checks that an existing file is kept when the read fails, and that refused targets send
 * no command to the sensor.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "cli_sensor_fixture.h"

namespace {

// Address times 5 cut to a byte, except 0xF6 at 200; printed signed, 200 gives -10 and 201 gives
// 1005 mod 256 = 237, that is -19.
uint8_t SensorEntry(int address) { return address == 200 ? 0xF6 : static_cast<uint8_t>(address * 5); }

// Header, then 301 lines "address;signed value;", matching "entry 301 of 301".
std::string ExpectedFile(const std::string& header)
{
    std::string text = header;
    for (int address = 200; address <= 500; ++address)
        text += std::to_string(address) + ";" + std::to_string(static_cast<int8_t>(SensorEntry(address))) + ";\n";
    return text;
}

// A file that cannot be opened yields "(none)", so a missing file reads differently from an empty
// one.
std::string Content(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return file ? text.str() : std::string("(none)");
}

class CliLinExport : public CliAgainstSensor {
protected:
    void SetUp() override
    {
        sensor_.WithModel([](sim::SensorModel& sensor) {
            auto& memory = sensor.Registers(sim::Bank::Working).linMemory;
            for (int address = 200; address <= 500; ++address)
                memory[static_cast<size_t>(address)] = SensorEntry(address);
            // Address 501 holds the factor the header shows, "Linearisierungsfaktor = 3".
            memory[501] = 3;
        });
    }
    std::string PathOf(const std::string& name) const { return ConfigHome() + "/" + name; }
};

// The header lines in the window's stored language when --language is not given (a whole
// table takes some 15 s at the protocol's pace, so one export stands for both languages).
TEST_F(CliLinExport, WritesTheTableWithTheHeaderOfTheStoredLanguage)
{
    // Stored language 1 gives the German header.
    StoreComPortSetting("Language=1");
    const std::string path = PathOf("de.txt");
    const CliRun run = CliOnPort({"lin-export", path});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, path + "\n");
    EXPECT_NE(run.err.find("entry 1 of 301"), std::string::npos);
    EXPECT_NE(run.err.find("entry 301 of 301"), std::string::npos);
    EXPECT_EQ(Content(path), ExpectedFile("Linearisierungsfaktor = 3\nStartwert = 0\nEEPROM-Adr.; LinWert;\n"));
}

// A table that cannot be read whole writes nothing: an existing file stays as it was.
TEST_F(CliLinExport, FailingSensorLeavesTheFileAsItWas)
{
    const std::string path = PathOf("table.txt");
    std::ofstream(path) << "before";
    sensor_.SetFaults({.wrongLinAddressEcho = true, .hitEvery = 1});
    const CliRun run = CliOnPort({"lin-export", path});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("lin-export failed"), std::string::npos) << run.err;
    EXPECT_EQ(Content(path), "before");
}

TEST_F(CliLinExport, RefusedTargetIsBadInputBeforeTheSensorIsAsked)
{
    for (const std::string& target : {std::string("/dev/null"), PathOf("missing/table.txt"), ConfigHome()}) {
        const CliRun run = CliOnPort({"lin-export", target});
        EXPECT_EQ(run.exitCode, 2) << target;
        ExpectOneErrorLine(run, target);
    }
    // Checked once after all three targets: none of the refusals sent a command.
    EXPECT_EQ(CommandCount(), 0);
}

}  // namespace
