#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "../support/hex_fixtures.h"
#include "cli_sensor_fixture.h"

// flash against the simulated sensor's bootloader ("CX": 128-byte pages).
namespace {

using namespace hex_fixtures;

// A firmware of the family that takes firmware files.
constexpr int32_t kFlashableFirmware = 3960610;

class CliFlash : public CliAgainstSensor {
protected:
    CliFlash() { SetSensorFirmware(kFlashableFirmware); }

    std::string WriteHexFile(const std::string& text) const
    {
        const std::string path = ConfigHome() + "/firmware.hex";
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // The flash with the data from address 0 on, 0xFF elsewhere.
    std::vector<uint8_t> FlashHolding(const std::vector<uint8_t>& data)
    {
        std::vector<uint8_t> flash(sensor_.Flash().size(), 0xFF);
        std::ranges::copy(data, flash.begin());
        return flash;
    }
};

TEST_F(CliFlash, FlashesTheFileIntoTheSensor)
{
    const std::vector<uint8_t> data = Pattern(300);
    const std::string file = WriteHexFile(HexFile(0x0000, data));

    const CliRun run = CliOnPort({"flash", file, "--yes"});

    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(sensor_.Flash(), FlashHolding(data));
    for (const char* line : {"Microcontroller: ATMega162\n", "Pages: 3\n", "Firmware (alt): 396-06-10\n",
             "Bytes total: 300 Bytes\n", "Download succesfull!\n"})
        EXPECT_NE(run.out.find(line), std::string::npos) << line << " in\n" << run.out;
    EXPECT_NE(run.err.find("\rPage 3 of 3\n"), std::string::npos) << run.err;
    EXPECT_EQ(sensor_.Counts().endMarkers, 1);
}

TEST_F(CliFlash, FileRefusedBeforeAnythingIsSent)
{
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> options;
        const char* message;
    };
    const std::string damaged
        = RecordLine(0, 0x0000, Pattern(16)) + WithBadChecksum(RecordLine(0, 0x0010, Pattern(16))) + EndRecord;
    const Case cases[] = {
        {"bad checksum", damaged, {"--yes"}, "firmware.hex: CheckSum -> File invalid! (line 2)"},
        {"no end record", DataRecords(0x0000, Pattern(40)), {"--yes"},
            "firmware.hex: File invalid: no end-of-file record"},
        {"no terminal to ask on", HexFile(0x0000, Pattern(40)), {}, "use --yes to flash without asking"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> arguments{"flash", WriteHexFile(c.text)};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());

        const CliRun run = CliOnPort(arguments);

        EXPECT_EQ(run.exitCode, 2);
        ExpectOneErrorLine(run, c.message);
        EXPECT_TRUE(sensor_.ReceivedBytes().empty());
        EXPECT_EQ(sensor_.Counts().bootloader, 0);
    }
}

TEST_F(CliFlash, FileTooBigForTheApplicationAreaSendsNoPage)
{
    // 125 pages: one more than fit below a bootloader of 256 words.
    const CliRun run = CliOnPort({"flash", WriteHexFile(HexFile(0x0000, Pattern(125 * 128))), "--yes"});

    EXPECT_EQ(run.exitCode, 2);
    ExpectOneErrorLine(run, "File too big!");
    EXPECT_EQ(sensor_.Counts().bootRecords, 0);
}

TEST_F(CliFlash, RefusedPageFailsWithItsMessage)
{
    sim::Faults faults;
    faults.boot.answers = sim::ParseBootAnswers("f*");
    faults.boot.page = 1;
    sensor_.SetFaults(faults);

    const CliRun run = CliOnPort({"flash", WriteHexFile(HexFile(0x0000, Pattern(300))), "--yes"});

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("Error while Download! (page 2 of 3)"), std::string::npos) << run.err;
    EXPECT_EQ(run.out.find("Download succesfull!"), std::string::npos);
    EXPECT_EQ(sensor_.Counts().bootRecords, 1 + 11);
    EXPECT_EQ(sensor_.Counts().endMarkers, 0);
}

}  // namespace
