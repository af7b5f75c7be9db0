/*
 * Runs the hexinfo command in process through cli::RunCommandLine, with string streams for its
 * output and input, and checks both the text it prints and the CliError it throws. Each test
 * writes hex files built with hex_fixtures into a temporary folder of its own. It covers images
 * that fit (exact output), images past the application area (lines printed, then an error) and
 * refused options or files (an error with no output).
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "../support/qt_printers.h"
#include "../support/hex_fixtures.h"
#include "cli_error.h"
#include "commands.h"
#include "firmware_texts.h"

// hexinfo needs no sensor: the command line runs in process.
namespace {

using cli::CliError;
using cli::ExitCode;
using namespace hex_fixtures;

// One in-process run: what was written to the output stream, and the CliError thrown, if any.
struct CliRun {
    std::string out;
    std::optional<CliError> error;
};

class CliHexInfo : public testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& text) const
    {
        const std::string path = folder_.filePath(QString::fromStdString(name)).toStdString();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    static CliRun Cli(const std::vector<std::string>& words)
    {
        std::ostringstream out;
        std::istringstream in;
        // The views point into the caller's strings, which outlive the call.
        const std::vector<std::string_view> arguments(words.begin(), words.end());
        CliRun run;
        try {
            // Only CliError is caught; any other exception escapes and fails the test.
            cli::RunCommandLine(arguments, {.out = out, .in = in, .storedPort = {}});
        } catch (const CliError& error) {
            run.error = error;
        }
        // Read after the catch, so lines printed before a throw are kept; the too-big image test
        // relies on that.
        run.out = out.str();
        return run;
    }

    // Each test gets its own fixture, so each gets a fresh folder.
    QTemporaryDir folder_;
};

TEST_F(CliHexInfo, PrintsTheImageForTheMicrocontrollerAndBootloaderNamed)
{
    const std::string file = Write("300.hex", HexFile(0x0000, Pattern(300)));
    const CliRun standard = Cli({"hexinfo", file});
    ASSERT_FALSE(standard.error) << standard.error->message;
    // Worked numbers: 300 bytes fill 3 pages, padded to whole 128-byte pages that is 384 bytes, or
    // 192 two-byte words.
    EXPECT_EQ(standard.out,
        "Pages: 3\nBytesTotal: 300\nBytes to write: 384\nWords to write: 192\nFirst page address: 0x0000\n"
        "Application limit: 16244 bytes, image 393 bytes: fits\n");

    // Options may follow the file name; here 52 bytes make one page, written as 64 bytes or 32
    // words, from 0x1000.
    const CliRun small = Cli({"hexinfo", "--bootloader", "1024", Write("1000.hex", SoundFile("first-record-0x1000")),
        "--mcu", "atmega8515"});
    ASSERT_FALSE(small.error) << small.error->message;
    EXPECT_EQ(small.out,
        "Pages: 1\nBytesTotal: 52\nBytes to write: 64\nWords to write: 32\nFirst page address: 0x1000\n"
        "Application limit: 6432 bytes, image 67 bytes: fits\n");

    // --json goes before the command name and prints the same values as an object, with the
    // address as a string and the verdict as a boolean.
    const CliRun json = Cli({"--json", "hexinfo", file});
    ASSERT_FALSE(json.error) << json.error->message;
    EXPECT_EQ(json.out,
        "{\n  \"pages\": 3,\n  \"bytesTotal\": 300,\n  \"bytesToWrite\": 384,\n  \"wordsToWrite\": 192,\n"
        "  \"firstPageAddress\": \"0x0000\",\n  \"applicationLimit\": 16244,\n  \"imageBytes\": 393,\n"
        "  \"fits\": true\n}\n");
}

// The lines are printed, then the command fails: such an image is never downloaded.
TEST_F(CliHexInfo, ImageBeyondTheApplicationAreaIsBadInput)
{
    // 125 pages of 128 bytes are 16000 bytes, one page more than the 124 that end at 0x3E00.
    const std::string big = Write("big.hex", HexFile(0x0000, Pattern(125 * 128)));
    const CliRun tooBig = Cli({"hexinfo", big});
    ASSERT_TRUE(tooBig.error);
    EXPECT_EQ(tooBig.error->code, ExitCode::BadInput);
    EXPECT_EQ(tooBig.error->message, big + ": File too big!");
    EXPECT_NE(tooBig.out.find("Pages: 125\n"), std::string::npos) << tooBig.out;
    EXPECT_NE(tooBig.out.find("Application limit: 16244 bytes, image 16375 bytes: too big\n"), std::string::npos)
        << tooBig.out;

    // A first record off its page starts the image at that page.
    const std::string high = Write("high.hex", HexFile(0x3DF0, Pattern(32)));
    // Traced: 0x3DF0 lies in the page from 0x3D80; its 32 bytes run to 0x3E10, so a second page
    // from 0x3E00 is needed and the pages end at 0x3E80.
    const CliRun reaches = Cli({"hexinfo", high});
    ASSERT_TRUE(reaches.error);
    EXPECT_EQ(reaches.error->code, ExitCode::BadInput);
    EXPECT_EQ(reaches.error->message,
        high
            + ": File reaches into the bootloader section! The application area ends at 0x3E00, the file's pages "
              "end at 0x3E80.");
    EXPECT_NE(reaches.out.find("BytesTotal: 32\n"), std::string::npos) << reaches.out;
    EXPECT_NE(reaches.out.find("First page address: 0x3D80\n"), std::string::npos) << reaches.out;
    EXPECT_NE(reaches.out.find("image 262 bytes: reaches into the bootloader section\n"), std::string::npos)
        << reaches.out;
}

TEST_F(CliHexInfo, DamagedUnsupportedOrUnreadableFilesAreRefusedWithTheReason)
{
    const std::string sound = Write("sound.hex", HexFile(0x0000, Pattern(40)));
    // atmega8 passes the option check and is refused for the file, so its message carries the
    // path; atmega16 fails the option check itself.
    std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"hexinfo", sound, "--mcu", "atmega8"}, sound + ": This type is not supported yet!"},
        {{"hexinfo", sound, "--mcu", "atmega16"}, "--mcu needs atmega8|atmega8515|atmega162, not 'atmega16'"},
        {{"hexinfo", sound, "--bootloader", "2048"}, "--bootloader needs 256|512|1024, not '2048'"},
        {{"hexinfo", sound, "--bootloader"}, "--bootloader needs a value"},
        {{"hexinfo", sound, "other.hex"}, "hexinfo: unexpected argument 'other.hex'"},
        {{"hexinfo", "/dev/zero"}, "/dev/zero: is a device, not a regular file"},
        {{"hexinfo", folder_.path().toStdString()}, folder_.path().toStdString() + ": is a folder, not a regular file"},
        {{"hexinfo", Write("long.hex", std::string(MaxHexFileBytes + 1, '\n'))},
            folder_.filePath("long.hex").toStdString() + ": longer than 1048576 bytes, no firmware file"},
    };
    for (const RefusedFile& file : RefusedFiles()) {
        const std::string path = Write(std::string(file.name) + ".hex", file.text);
        std::string reason = path + ": " + HexRefusalText(file.refusal).english;
        if (file.line > 0)
            reason += " (line " + std::to_string(file.line);
        if (file.badChecksumRecords > 1)
            reason += ", " + std::to_string(file.badChecksumRecords) + " records with a wrong checksum";
        cases.push_back({{"hexinfo", path}, file.line > 0 ? reason + ")" : reason});
    }
    for (const auto& [words, message] : cases) {
        SCOPED_TRACE(testing::PrintToString(words));
        const CliRun run = Cli(words);
        ASSERT_TRUE(run.error);
        EXPECT_EQ(run.error->code, ExitCode::BadInput);
        EXPECT_EQ(run.error->message, message);
        // Unlike an image past the application area, these print nothing before failing.
        EXPECT_EQ(run.out, "");
    }
}

}  // namespace
