/*
 * Tests how the command line reads the window's settings store when no port is given, and how the
 * stored language picks the language of the PDF report. Each test gets its own config folder from
 * the fixture, writes the store there (or puts a FIFO in its place) and then runs the command line
 * with that folder as its config home. The checks compare the exit code and the exact lines on
 * standard error, or text taken from the PDF.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../support/port_folder.h"
#include "../support/watched_fifo.h"
#include "cli_process.h"

namespace {

// The command line without a port takes the one of the window's settings, which live
// here in a private config folder.
class CliSettings : public testing::Test {
protected:
    // Two levels above the private port folder; the command line is run with this as its config
    // home, so it finds the store below it.
    static std::string ConfigHome() { return std::filesystem::path(PortFolder()).parent_path().parent_path().string(); }
    static std::string StoreFile() { return ConfigHome() + "/QOR/SSI Tesmira.conf"; }
    static CliRun Cli(const std::vector<std::string>& arguments) { return RunCli(arguments, ConfigHome()); }

    // As a fixture member it is built before each test body and destroyed after it, so each test
    // gets its own folder.
    PrivatePortFolder ports_;
};

// std::getline drops the last newline, so text ending in "\n" gives no empty last line.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

TEST_F(CliSettings, StoreThatIsAFifoIsIgnoredWithOneWarning)
{
    // A FIFO in place of the store would block any reader that opens it; the checks show it was
    // never opened and was left as a FIFO.
    const WatchedFifo fifo(StoreFile());
    const CliRun run = Cli({"get", "Filter"});
    EXPECT_FALSE(fifo.WasOpened());
    EXPECT_TRUE(fifo.StillAFifo());
    EXPECT_EQ(run.exitCode, 2);
    // Exactly two lines: the warning comes once, and then the missing-port error ends the run with
    // exit code 2.
    EXPECT_EQ(Lines(run.err),
        (std::vector<std::string>{
            "ssi-tesmira-cli: warning: the settings store \"" + StoreFile() + "\" is no regular file and is ignored",
            "ssi-tesmira-cli: no port given and no COM-Port in the settings: use --port N or --device PATH"}));
}

TEST_F(CliSettings, ComPortThatIsNoNumberCountsAsNone)
{
    // A COM-Port that is no number ends like a missing one, with the same single error line and no
    // warning.
    std::ofstream(StoreFile()) << "[General]\nCOM-Port=xyz\n";
    const CliRun run = Cli({"get", "Filter"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(Lines(run.err),
        (std::vector<std::string>{
            "ssi-tesmira-cli: no port given and no COM-Port in the settings: use --port N or --device PATH"}));
}

}  // namespace

namespace {

// Runs pdftotext on the file and collects its standard output; if popen fails, the result is an
// empty string and the text checks fail.
std::string PdfText(const std::string& path)
{
    const std::string command = "pdftotext -layout '" + path + "' -";
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        // Reads in blocks until fread returns 0 at end of output.
        for (size_t read; (read = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            text.append(buffer, read);
        pclose(pipe);
    }
    return text;
}

// The report of the demonstration values in the stored language unless --language says
// otherwise; a target that is no regular file is refused.
TEST_F(CliSettings, ReportFollowsTheLanguageOfTheSettingsOrTheOption)
{
    std::ofstream(StoreFile()) << "[General]\nLanguage=1\n";
    const std::string german = ConfigHome() + "/de.pdf";
    const std::string english = ConfigHome() + "/en.pdf";
    // Both runs use port 0 and write the demonstration values; the first takes the stored
    // Language=1, and the second overrides it with --language en.
    ASSERT_EQ(Cli({"--port", "0", "report", "--pdf", german}).exitCode, 0);
    ASSERT_EQ(Cli({"--port", "0", "--language", "en", "report", "--pdf", english}).exitCode, 0);
    const std::string germanText = PdfText(german);
    for (const char* text : {"SSI Einstellungen", "drei Stufen", "nicht de", "12345678", "396-01-04", "416 µs"})
        EXPECT_NE(germanText.find(text), std::string::npos) << text << "\n" << germanText;
    const std::string englishText = PdfText(english);
    for (const char* text : {"SSI Settings", "three stages", "not de", "12345678", "Program version: .3.10"})
        EXPECT_NE(englishText.find(text), std::string::npos) << text << "\n" << englishText;

    // /dev/null is no regular file and --pdf without a path is bad usage, so both end with exit
    // code 2.
    EXPECT_EQ(Cli({"--port", "0", "report", "--pdf", "/dev/null"}).exitCode, 2);
    EXPECT_EQ(Cli({"--port", "0", "report", "--pdf"}).exitCode, 2);
}

}  // namespace
