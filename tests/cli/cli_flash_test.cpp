#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "../support/hex_fixtures.h"
#include "cli_sensor_fixture.h"

// flash against the simulated sensor's bootloader ("CX": 128-byte pages).
namespace {

using namespace hex_fixtures;
using namespace std::chrono_literals;

// A firmware of the family that takes firmware files.
constexpr int32_t kFlashableFirmware = 3960610;

class CliFlash : public CliAgainstSensor {
protected:
    // In the EEPROM as well: a download restarts the sensor, which reloads its registers.
    CliFlash()
    {
        SetSensorFirmware(kFlashableFirmware);
        sensor_.SetRegister('V', HexText(kFlashableFirmware, 6), sim::Bank::Eeprom);
    }

    // Whether the command's standard error shows the text within the time.
    static bool ErrShows(const CliInBackground& command, const std::string& text, std::chrono::milliseconds timeout)
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (command.Err().find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(10ms);
        }
        return true;
    }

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
             "Bytes total: 300 Bytes\n", "Download succesfull!\nFirmware (neu): 396-06-10\n"})
        EXPECT_NE(run.out.find(line), std::string::npos) << line << " in\n" << run.out;
    EXPECT_NE(run.err.find("\rpage 3 of 3, attempt 1 of 11\n"), std::string::npos) << run.err;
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

// Below a bootloader of 256 words the application area ends at 0x3E00: 125 pages are one
// too many, and two pages from 0x3D80 on would reach into the bootloader section, whose
// first page the bootloader would refuse after the first was written.
TEST_F(CliFlash, FileBeyondTheApplicationAreaSendsNoPage)
{
    struct Case {
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {HexFile(0x0000, Pattern(125 * 128)), "firmware.hex: File too big!"},
        {HexFile(0x3D80, Pattern(200)),
            "firmware.hex: File reaches into the bootloader section! The application area ends at 0x3E00, the "
            "file's pages end at 0x3E80."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const CliRun run = CliOnPort({"flash", WriteHexFile(c.text), "--yes"});

        EXPECT_EQ(run.exitCode, 2);
        ExpectOneErrorLine(run, c.message);
        EXPECT_EQ(sensor_.Counts().bootRecords, 0);
        EXPECT_EQ(sensor_.Mode(), sim::SensorMode::Command);
    }
}

TEST_F(CliFlash, RefusedPageFailsWithItsMessage)
{
    sim::Faults faults;
    faults.boot.answers = sim::ParseBootAnswers("f*");
    faults.boot.page = 1;
    sensor_.SetFaults(faults);

    const CliRun run = CliOnPort({"flash", WriteHexFile(HexFile(0x0000, Pattern(300))), "--yes"});

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("\rpage 2 of 3, attempt 11 of 11\n"), std::string::npos) << run.err;
    EXPECT_NE(
        run.err.find("Error while Download! Page 2 of 3 was not accepted after 11 attempts.\n"), std::string::npos)
        << run.err;
    EXPECT_EQ(run.out.find("Download succesfull!"), std::string::npos);
    EXPECT_EQ(sensor_.Counts().bootRecords, 1 + 11);
    EXPECT_EQ(sensor_.Counts().endMarkers, 0);
}

// Ctrl-C stops the download and leaves the sensor in its bootloader; its firmware no
// longer answers, and a second flash, told to go on without the old version, completes it.
TEST_F(CliFlash, InterruptedDownloadIsCompletedByTheNextFlash)
{
    const std::vector<uint8_t> data = Pattern(124 * 128);
    const std::string file = WriteHexFile(HexFile(0x0000, data));
    {
        CliInBackground flash({"--port", kPortArgument, "flash", file, "--yes"}, ConfigHome());
        ASSERT_TRUE(ErrShows(flash, "page 2 of 124, attempt 1 of 11", 20s)) << flash.Err();
        flash.Signal(SIGINT);
        const std::optional<int> exitCode = flash.WaitForExit(30s);
        ASSERT_TRUE(exitCode);
        EXPECT_EQ(*exitCode, 1);
        EXPECT_NE(flash.Err().find("the sensor stays in its bootloader until a download completes"), std::string::npos)
            << flash.Err();
    }
    EXPECT_EQ(sensor_.Mode(), sim::SensorMode::Bootloader);
    EXPECT_EQ(sensor_.Counts().endMarkers, 0);

    const CliRun run = CliOnPort({"flash", file, "--yes"});

    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("Can't read the Firmmware Version!"), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("Download succesfull!\n"), std::string::npos) << run.out;
    EXPECT_EQ(sensor_.Flash(), FlashHolding(data));
    EXPECT_EQ(sensor_.Mode(), sim::SensorMode::Command);
}

}  // namespace
