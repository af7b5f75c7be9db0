/*
 * These tests run the command line as a separate process against a simulated sensor and check the
 * save, show, diff, load and restore-factory commands on parameter files. They compare exact
 * standard output, a single error line and the exit code, expecting 0 on success, 1 where sensor
 * writes or backups fail and 2 for rejected input. They also check the backups under DataHome and
 * whether the sensor heard any write. The helpers save through the command line, read files back
 * with ReadParameterFile and build altered files with BuildParameterFile. Two launch wrappers run
 * the program with a zero file-size limit or under a time limit.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "../support/qt_printers.h"
#include "ansi_text.h"
#include "../support/watched_fifo.h"
#include "cli_sensor_fixture.h"
#include "parameter_file_store.h"
#include "program_version.h"
#include "wire_format.h"

namespace {

namespace fs = std::filesystem;

class CliFiles : public CliAgainstSensor {
protected:
    // Test files live under ConfigHome; backups are looked for under DataHome.
    std::string PathOf(const std::string& name) const { return ConfigHome() + "/" + name; }

    // The sensor's set saved by the command line.
    std::string Save(const std::string& name, const std::string& comment = "")
    {
        const std::string path = PathOf(name);
        // --comment is always passed, so the default saves an empty comment.
        const CliRun run = CliOnPort({"save", path, "--comment", comment});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        // A successful save prints only the path and a newline.
        EXPECT_EQ(run.out, path + "\n");
        // Clearing the log leaves later checks of received bytes and writes seeing only the test's
        // own commands.
        sensor_.ClearLog();
        return path;
    }

    // Every regular file at any depth under DataHome, or none when the folder is not there yet;
    // callers use front() only after asserting exactly one file.
    static std::vector<fs::path> Backups()
    {
        std::vector<fs::path> files;
        if (fs::exists(DataHome()))
            for (const fs::directory_entry& entry : fs::recursive_directory_iterator(DataHome()))
                if (entry.is_regular_file())
                    files.push_back(entry.path());
        return files;
    }

    // A file that cannot be read records a failure and yields empty contents, so the caller goes
    // on without crashing.
    static ParameterFileContents Opened(const std::string& path)
    {
        auto read = ReadParameterFile(QString::fromStdString(path));
        EXPECT_TRUE(std::holds_alternative<ParameterFileContents>(read)) << path;
        return std::holds_alternative<ParameterFileContents>(read) ? std::get<ParameterFileContents>(read)
                                                                   : ParameterFileContents{};
    }

    static std::string Today()
    {
        // Gives the local date as YYYY-MM-DD: ten characters plus the terminating NUL fill the
        // 11-byte buffer.
        const std::time_t now = std::time(nullptr);
        char text[11];
        std::strftime(text, sizeof text, "%Y-%m-%d", std::localtime(&now));
        return text;
    }

    static int32_t StoredValue(const ParameterFileContents& file, std::string_view name)
    {
        return file.values[static_cast<size_t>(TSSICom::ElementIndex(name))];
    }

    // The file at path with some of its values replaced, written as name.
    std::string Altered(const std::string& path, const std::string& name,
        const std::vector<std::pair<std::string_view, int32_t>>& values) const
    {
        // The file's StoredValueCount values are copied into a fresh set and the named ones
        // replaced. The set is then written with an empty info text and a fixed date; an empty
        // result from WriteParameterFile means the write succeeded.
        const ParameterFileContents file = Opened(path);
        TSSICom::ParameterStruct set;
        for (int index = 0; index < StoredValueCount; ++index)
            set[index].Value = file.values[static_cast<size_t>(index)];
        for (const auto& [element, value] : values)
            set[TSSICom::ElementIndex(element)].Value = value;
        const std::string altered = PathOf(name);
        EXPECT_TRUE(
            WriteParameterFile(QString::fromStdString(altered), BuildParameterFile("", {2024, 5, 1}, set)).isEmpty());
        return altered;
    }

    static std::string FileBytes(const std::string& path)
    {
        // Reads the whole file as raw bytes so a full-disk save can be checked to leave it byte
        // for byte.
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
};

// The command line with no file growing at all, as on a full disk: a write fails instead
// of ending the process. What it prints goes through a pipe into the error output, so
// that the limit cannot cut it.
const CliLaunch kFullDisk{
    .wrapper = {"/bin/bash", "-c", "set -o pipefail; (trap '' XFSZ; ulimit -f 0; exec \"$0\" \"$@\") 2>&1 | cat >&2"}};
// A reader that waits for ever fails the test instead of hanging it.
const CliLaunch kTimeLimit{.wrapper = {"timeout", "30"}};

// The text ends in '\n', so the search starts before that final one. For "a\nb\n", rfind from 2
// finds 1 and the result is substr(2, 1), "b". For "a\n" the search finds npos, and the unsigned
// length 2 - npos - 2 wraps to 1, giving "a".
std::string LastLine(const std::string& text)
{
    const size_t start = text.rfind('\n', text.size() - 2);
    return text.substr(start == std::string::npos ? 0 : start + 1, text.size() - start - 2);
}

// Every register that the whole-set write writes on this firmware.
constexpr std::string_view kWrittenRegisters = "ADKMZJOSNPRUL";

TEST_F(CliFiles, SetSavedFromOneSensorLoadsIntoAnotherThatKeepsItsFactoryNumberAndFirmware)
{
    const std::pair<char, std::string> firstSensor[] = {{'D', "82010D"}, {'K', "000002"}, {'M', "03E828"},
        {'Z', "06A440"}, {'J', "000002"}, {'O', "000030"}, {'N', "0000C8"}, {'P', "00000007"}, {'L', "KP1000"}};
    // SetRegister reports whether the simulated sensor accepted the payload.
    for (const auto& [letter, payload] : firstSensor)
        ASSERT_TRUE(sensor_.SetRegister(letter, payload)) << letter;
    const std::string file = Save("first.qor");

    sim::SensorSettings secondSettings;
    secondSettings.factoryNumber = "87654321";
    secondSettings.firmwareVersion = 3960106;
    // A second simulated sensor with its own factory number and firmware, reached on the next
    // port.
    sim::PtyHost second{secondSettings};
    second.Start();
    second.LinkAsPort(kPort + 1);
    // The port is given explicitly, so this load goes to the second sensor.
    const CliRun load = Cli({"--port", std::to_string(kPort + 1), "load", file, "--yes"});
    ASSERT_EQ(load.exitCode, 0) << load.err;

    // Every register of the whole-set write now matches the first sensor, while F and V keep the
    // second sensor's factory number and firmware.
    for (const char letter : kWrittenRegisters)
        EXPECT_EQ(second.Register(letter), sensor_.Register(letter)) << letter;
    EXPECT_EQ(second.Register('F'), "87654321");
    EXPECT_EQ(HexToInt(second.Register('V')), 3960106);

    // A load prints only the backup's path; the next check confirms that out is that path plus one
    // newline.
    const std::string backup = load.out.substr(0, load.out.size() - 1);
    EXPECT_EQ(load.out, backup + "\n");
    // The backup folder is named after the factory number of the sensor being loaded into.
    EXPECT_EQ(fs::path(backup).parent_path(), fs::path(DataHome()) / "QOR/backups/87654321");
    const ParameterFileContents previous = Opened(backup);
    // The backup holds the second sensor's values from before the load.
    EXPECT_EQ(StoredValue(previous, "BitWidth"), 25);
    EXPECT_EQ(StoredValue(previous, "Length"), 500);
    EXPECT_EQ(StoredValue(previous, "FirmwareVersion"), 3960106);
    // The info text is stored in the ANSI encoding and is converted to UTF-8 before searching for
    // the backup note.
    EXPECT_NE(Utf8FromAnsi(previous.infoText).find("Backup before loading first.qor"), std::string::npos);
}

TEST_F(CliFiles, ShowPrintsTheInformationTheDateAndTheStoredValuesWithoutASensor)
{
    const std::string path = PathOf("comment.qor");
    // The comment holds a line break and non-ASCII letters.
    const CliRun save = CliOnPort({"--json", "save", path, "--comment", "Zeile 1\nGrüße"});
    ASSERT_EQ(save.exitCode, 0) << save.err;
    EXPECT_EQ(save.out, "{\n  \"file\": \"" + path + "\"\n}\n");
    sensor_.ClearLog();

    const CliRun text = Cli({"show", path});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    // rfind(..., 0) == 0 checks that the output starts with the header, then the comment, the
    // saving date and the first values.
    EXPECT_EQ(text.out.rfind("QOR K-Serie SSI\nVersion: " + std::string(ProgramVersionText)
                      + "\n\nZeile 1\nGrüße\n"
                        "Date of saving: "
                      + Today() + "\nResolution = 5\nFilter = 0\n",
                  0),
        0u)
        << text.out;
    // Six lines of header, comment and date, then 30 stored values.
    EXPECT_EQ(LineCount(text.out), 6u + 30u);
    EXPECT_NE(text.out.find("\nModel = 19272\n"), std::string::npos);
    EXPECT_EQ(LastLine(text.out), "UltrasonicSpeed = 277695");

    const CliRun json = Cli({"--json", "show", path});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    EXPECT_EQ(json.out.rfind("{\n  \"info\": \"QOR K-Serie SSI\\u000aVersion: " + std::string(ProgramVersionText)
                      + "\\u000a\\u000aZeile 1\\u000d\\u000aGrüße\",\n  \"date\": \"" + Today()
                      + "\",\n  \"values\": {\n    \"Resolution\": 5,\n    \"Filter\": 0,\n",
                  0),
        0u)
        << json.out;
    EXPECT_NE(json.out.find("    \"UltrasonicSpeed\": 277695\n  },\n  \"outOfRange\": {}\n}\n"), std::string::npos)
        << json.out;
    // show reads only the file; the sensor receives not a single byte.
    EXPECT_TRUE(sensor_.ReceivedBytes().empty());
}

TEST_F(CliFiles, DiffNamesEveryStoredValueInWhichSensorAndFileDiffer)
{
    const std::string file = Save("set.qor");
    // When sensor and file agree, diff prints nothing and still succeeds.
    const CliRun same = CliOnPort({"diff", file});
    EXPECT_EQ(same.exitCode, 0) << same.err;
    EXPECT_EQ(same.out, "");

    sensor_.SetRegister('D', "820119");
    sensor_.SetRegister('L', "KH1000");
    const CliRun text = CliOnPort({"diff", file});
    EXPECT_EQ(text.exitCode, 0) << text.err;
    // Each line reads "name: sensor -> file".
    EXPECT_EQ(text.out, "Filter: 2 -> 0\nLength: 1000 -> 500\n");
    const CliRun json = Cli({"--port", kPortArgument, "--json", "diff", file});
    EXPECT_EQ(json.out,
        "{\n  \"differences\": {\n    \"Filter\": {\"sensor\": 2, \"file\": 0},\n"
        "    \"Length\": {\"sensor\": 1000, \"file\": 500}\n  },\n  \"kept\": {},\n  \"outOfRange\": {}\n}\n");
    // diff only reads from the sensor.
    EXPECT_TRUE(WritesHeard().empty());
}

TEST_F(CliFiles, RejectedFilesAndLongCommentsAreBadInputAndSendNothing)
{
    TSSICom link;
    std::vector<uint8_t> image = BuildParameterFile("", {2024, 5, 1}, link.Parameter);
    // Byte 4 is changed between the two rotations, giving the header the comment shows.
    RotateLeft2(image);
    image[4] = 'q';  // "qOR K-Serie SSI"
    RotateRight2(image);
    std::ofstream(PathOf("foreign.qor"), std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    std::ofstream(PathOf("short.qor"), std::ios::binary) << "abc";
    // One byte over MaxParameterFileSize.
    std::ofstream(PathOf("big.qor"), std::ios::binary) << std::string(MaxParameterFileSize + 1, '\0');
    struct Case {
        std::string file;
        std::string reason;
    };
    // Each bad file is tried with every reading command, and each must exit 2 with a single
    // "ssi-tesmira-cli: path: reason" line and empty standard output.
    for (const Case& c : {Case{"foreign.qor", "File is not compatible"}, Case{"short.qor", "Error in File"},
             Case{"big.qor", "File is too big"}, Case{"missing.qor", "No such file or directory"}}) {
        const std::string path = PathOf(c.file);
        for (const std::vector<std::string>& command : std::vector<std::vector<std::string>>{
                 {"show", path}, {"diff", path}, {"load", path, "--yes"}, {"load", path}}) {
            SCOPED_TRACE(testing::PrintToString(command));
            const CliRun run = CliOnPort(command);
            EXPECT_EQ(run.exitCode, 2);
            ExpectOneErrorLine(run, "ssi-tesmira-cli: " + path + ": " + c.reason + "\n");
            EXPECT_TRUE(run.out.empty());
        }
    }
    // 513 'x's, and 511 'x's plus a newline, are both reported as 513 characters: the newline
    // counts as two.
    for (const std::string& comment : {std::string(513, 'x'), std::string(511, 'x') + "\n"}) {
        const CliRun run = CliOnPort({"save", PathOf("long.qor"), "--comment", comment});
        EXPECT_EQ(run.exitCode, 2);
        ExpectOneErrorLine(run, "the comment has 513 characters, at most 512");
    }
    // A refused save leaves no file behind.
    EXPECT_FALSE(fs::exists(PathOf("long.qor")));
    EXPECT_TRUE(sensor_.ReceivedBytes().empty());
}

TEST_F(CliFiles, LoadAsksAndSendsNothingUnlessTheAnswerIsYes)
{
    const std::string file = Save("set.qor", "for the line");
    sensor_.SetRegister('D', "820119");
    sensor_.ClearLog();
    struct Case {
        std::string answer;
        int exitCode;
        std::string ending;
    };
    // "n" declines with exit 0, and so does "maybe", since only a yes loads. Empty input, with no
    // answer at all, exits 2 and points to --yes.
    for (const Case& c : {Case{"n\n", 0, "Really load this file? [y/N] Nothing loaded.\n"},
             Case{"", 2, "Really load this file? [y/N] "}, Case{"maybe\n", 0, "Nothing loaded.\n"}}) {
        SCOPED_TRACE(c.answer);
        const CliRun run = CliOnPort({"load", file}, {.stdinText = c.answer});
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        // Before asking, load shows the comment, the saving date and each value that would change.
        EXPECT_NE(run.out.find("for the line\nDate of saving: " + Today()
                      + "\nValues that loading changes (sensor -> file):\nFilter: 2 -> 0\n"),
            std::string::npos)
            << run.out;
        EXPECT_TRUE(run.out.ends_with(c.ending)) << run.out;
        if (c.exitCode == 2)
            ExpectOneErrorLine(run, "no answer: use --yes to load without asking");
        EXPECT_TRUE(WritesHeard().empty()) << testing::PrintToString(WritesHeard());
    }
    // A declined load writes no backup either.
    EXPECT_TRUE(Backups().empty());

    // A leading space and capitals still count as yes.
    const CliRun yes = CliOnPort({"load", file}, {.stdinText = " YES\n"});
    EXPECT_EQ(yes.exitCode, 0) << yes.err;
    // The two bits from bit 22 of register D are back at 0, the file's value.
    EXPECT_EQ((HexToInt(sensor_.Register('D')) >> 22) & 3, 0);
    ASSERT_EQ(Backups().size(), 1u);
    // After a yes, the backup path follows the prompt on the same line.
    EXPECT_TRUE(yes.out.ends_with("[y/N] " + Backups().front().string() + "\n")) << yes.out;
}

// Root writes into any folder, so the command line runs without that capability.
TEST_F(CliFiles, BackupThatCannotBeWrittenStopsTheCommandBeforeAnyWrite)
{
    const std::string file = Save("set.qor");
    CliLaunch launch;
    // With CAP_DAC_OVERRIDE, root could write into the read-only folder anyway; setpriv drops it
    // from the inheritable and bounding sets.
    if (geteuid() == 0) {
        if (!fs::exists("/usr/bin/setpriv"))
            GTEST_SKIP() << "no setpriv to run the command line without CAP_DAC_OVERRIDE";
        launch.wrapper = {"/usr/bin/setpriv", "--inh-caps=-dac_override", "--bounding-set=-dac_override", "--"};
    }
    const fs::path folder = fs::path(DataHome()) / "QOR/backups" / settings_.factoryNumber;
    fs::create_directories(folder);
    // Read and search only, so no backup file can be created in the folder.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    for (const std::vector<std::string>& command :
        std::vector<std::vector<std::string>>{{"load", file, "--yes"}, {"restore-factory"}}) {
        SCOPED_TRACE(command.front());
        const CliRun run = CliOnPort(command, launch);
        EXPECT_EQ(run.exitCode, 1);
        ExpectOneErrorLine(run, "backup failed, nothing was sent to the sensor: " + folder.string());
        EXPECT_TRUE(run.out.empty());
        EXPECT_TRUE(WritesHeard().empty()) << testing::PrintToString(WritesHeard());
        EXPECT_EQ(sensor_.Counts().factoryRestore, 0);
    }
    // Write permission is given back so the folder can be removed afterwards.
    fs::permissions(folder, fs::perms::owner_all);
}

TEST_F(CliFiles, SensorThatStopsAnsweringDuringTheWholeSetWriteFails)
{
    const std::string file = Save("set.qor");
    // A first load succeeds, which leaves one backup behind.
    ASSERT_EQ(CliOnPort({"load", file, "--yes"}).exitCode, 0);
    // The set as read and the whole-set write but for its last two elements; the writes of
    // speed, scale and offset that follow it take nine commands.
    sensor_.SetFaults({.commandsBeforeDeath = CommandCount() - 9 - 6});
    const CliRun run = CliOnPort({"load", file, "--yes"});
    // Exit 1 with the WriteAll message, and nothing printed on standard output.
    EXPECT_EQ(run.exitCode, 1);
    ExpectOneErrorLine(run, "WriteAll failed: not every write was confirmed by the sensor");
    EXPECT_TRUE(run.out.empty());
    // One backup from the first load and one from this load, written before its first write.
    EXPECT_EQ(Backups().size(), 2u);
}

// Replacing a device, a FIFO or a folder would take it away from everyone else: save
// refuses them before it asks the sensor. A link to a regular file is written through.
TEST_F(CliFiles, SaveWritesOnlyRegularFiles)
{
    // A FIFO and a folder bearing a file name, each of which save must refuse.
    ASSERT_EQ(mkfifo(PathOf("fifo.qor").c_str(), 0600), 0);
    fs::create_directory(PathOf("folder.qor"));
    struct Case {
        std::string path;
        std::string reason;
    };
    for (const Case& c : {Case{PathOf("fifo.qor"), "is a FIFO, not a regular file"},
             Case{PathOf("folder.qor"), "is a folder, not a regular file"},
             Case{"/dev/full", "is a device, not a regular file"}}) {
        // The time limit ends a save that would block on the FIFO instead of hanging the test.
        const CliRun run = CliOnPort({"save", c.path}, kTimeLimit);
        EXPECT_EQ(run.exitCode, 2);
        ExpectOneErrorLine(run, c.path + ": " + c.reason);
    }
    // The refusal left the FIFO and the device as they were.
    EXPECT_TRUE(fs::is_fifo(PathOf("fifo.qor")));
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
    EXPECT_TRUE(sensor_.ReceivedBytes().empty());

    const std::string target = Save("target.qor", "first");
    // A link to the target saved with the comment "first".
    fs::create_symlink(target, PathOf("link.qor"));
    const CliRun run = CliOnPort({"save", PathOf("link.qor"), "--comment", "second"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(fs::is_symlink(PathOf("link.qor")));
    // The link is still a link, and its target now holds the comment "second".
    EXPECT_EQ(InfoTextLines(Opened(target).infoText).back(), "second");
}

// On a full disk the file that was there stays whole, and a load whose backup cannot be
// written completely sends nothing.
TEST_F(CliFiles, FullDiskLosesNoFileAndSendsNothing)
{
    const std::string file = Save("set.qor", "keep me");
    const std::string saved = FileBytes(file);
    // The saved file's bytes before the full-disk save, for the comparison afterwards.
    const CliRun save = CliOnPort({"save", file, "--comment", "new"}, kFullDisk);
    EXPECT_EQ(save.exitCode, 2);
    // The save fails with "File too large", exit 2, and the earlier file keeps every byte.
    ExpectOneErrorLine(save, file + ": File too large");
    EXPECT_EQ(FileBytes(file), saved);

    sensor_.ClearLog();
    // With the backup unwritable, load stops with exit 1, sends no write and leaves no partial
    // backup.
    const CliRun load = CliOnPort({"load", file, "--yes"}, kFullDisk);
    EXPECT_EQ(load.exitCode, 1);
    ExpectOneErrorLine(load, "backup failed, nothing was sent to the sensor");
    EXPECT_TRUE(WritesHeard().empty()) << testing::PrintToString(WritesHeard());
    EXPECT_TRUE(Backups().empty());
}

// A FIFO, /dev/zero or /dev/urandom is never read: the readers would wait or read for ever.
TEST_F(CliFiles, ReadersOpenOnlyRegularFiles)
{
    // WatchedFifo records whether anything opened the FIFO.
    const WatchedFifo fifo(PathOf("fifo.qor"));
    for (const std::string& path : {PathOf("fifo.qor"), std::string("/dev/zero"), std::string("/dev/urandom")}) {
        for (const std::vector<std::string>& command :
            std::vector<std::vector<std::string>>{{"show", path}, {"diff", path}, {"load", path, "--yes"}}) {
            SCOPED_TRACE(testing::PrintToString(command));
            const CliRun run = CliOnPort(command, kTimeLimit);
            EXPECT_EQ(run.exitCode, 2);
            // Only the prefix up to "is a " is fixed; the rest names the kind of file.
            ExpectOneErrorLine(run, path + ": is a ");
        }
    }
    // The readers refuse the FIFO without opening it.
    EXPECT_FALSE(fifo.WasOpened());
    EXPECT_TRUE(sensor_.ReceivedBytes().empty());
}

// Sent, IndicationCounter 511 would flip the direction and Mode -1 set the filter and the
// stream bit: show and diff name such values, and load refuses the file before it asks
// the sensor anything.
TEST_F(CliFiles, ValuesOutOfRangeAreNamedAndNeverSent)
{
    // The saved set with two values outside the sensor's ranges.
    const std::string file = Altered(Save("set.qor"), "bad.qor", {{"IndicationCounter", 511}, {"Mode", -1}});
    const std::string named
        = "Values that do not fit the sensor, so the file cannot be loaded:\nMode = -1\nIndicationCounter = 511\n";
    const CliRun show = Cli({"show", file});
    EXPECT_EQ(show.exitCode, 0) << show.err;
    EXPECT_TRUE(show.out.ends_with("UltrasonicSpeed = 277695\n" + named)) << show.out;
    const CliRun json = Cli({"--json", "show", file});
    EXPECT_NE(
        json.out.find("\"outOfRange\": {\n    \"Mode\": -1,\n    \"IndicationCounter\": 511\n  }"), std::string::npos)
        << json.out;
    const CliRun diff = CliOnPort({"diff", file});
    EXPECT_EQ(diff.exitCode, 0) << diff.err;
    // diff lists both values as differences and then names them as out of range.
    EXPECT_EQ(diff.out, "Mode: 0 -> -1\nIndicationCounter: 1 -> 511\n" + named);
    EXPECT_TRUE(WritesHeard().empty());

    sensor_.ClearLog();
    // A snapshot of every register, to show the refused load changed none of them.
    const std::string registers = SensorRegisters();
    const CliRun load = CliOnPort({"load", file, "--yes"});
    // The file is refused as bad input with exit 2 before a single byte is sent.
    EXPECT_EQ(load.exitCode, 2);
    ExpectOneErrorLine(load,
        file
            + ": values that do not fit the sensor, nothing was sent to the sensor: Mode = -1, "
              "IndicationCounter = 511");
    EXPECT_TRUE(sensor_.ReceivedBytes().empty());
    EXPECT_EQ(SensorRegisters(), registers);
}

// The model's write is not read back by itself; the load asks for it at its end.
TEST_F(CliFiles, LoadFailsWhenTheModelWriteWasLost)
{
    // The file is saved with model KP, then the sensor is switched to KH.
    ASSERT_TRUE(sensor_.SetRegister('L', "KP0500"));
    const std::string file = Save("profile.qor");
    ASSERT_TRUE(sensor_.SetRegister('L', "KH0500"));
    // The sensor leaves the "LNKP" command unanswered.
    sensor_.SetFaults({.unanswered = {"LNKP"}});
    const CliRun run = CliOnPort({"load", file, "--yes"});
    EXPECT_EQ(run.exitCode, 1);
    // The lost write is caught when the load reads the model back at its end, and the sensor keeps
    // KH.
    ExpectOneErrorLine(run, "WriteAll failed");
    EXPECT_EQ(SensorModelLetters(), "KH");
}

// A sensor with the resolution 0: commands that only read write nothing, and a load backs
// up the 0 before its first write, so that "nothing was sent" stays true.
TEST_F(CliFiles, ZeroResolutionIsLeftToTheUser)
{
    const std::string file = Save("set.qor");
    // The resolution register is set to zero after the file was saved.
    ASSERT_TRUE(sensor_.SetRegister('A', "00000000"));
    sensor_.ClearLog();
    const CliRun diff = CliOnPort({"diff", file});
    // diff reports the zero against the file's 5.
    EXPECT_EQ(diff.out, "Resolution: 0 -> 5\n");
    const CliRun save = CliOnPort({"save", PathOf("zero.qor")});
    EXPECT_EQ(save.exitCode, 0) << save.err;
    // save stores the zero as it is and writes nothing to the sensor.
    EXPECT_EQ(StoredValue(Opened(PathOf("zero.qor")), "Resolution"), 0);
    EXPECT_TRUE(WritesHeard().empty()) << testing::PrintToString(WritesHeard());

    const CliRun load = CliOnPort({"load", file, "--yes"});
    ASSERT_EQ(load.exitCode, 0) << load.err;
    ASSERT_EQ(Backups().size(), 1u);
    // The backup taken before the load's first write holds the zero, and after the load the
    // register has the file's 5.
    EXPECT_EQ(StoredValue(Opened(Backups().front().string()), "Resolution"), 0);
    EXPECT_EQ(sensor_.Register('A'), "00000005");
}

// Firmware, sample time and factory number stay the sensor's: diff and the question list
// them apart from what loading changes.
TEST_F(CliFiles, ValuesKeptFromTheSensorAreListedApart)
{
    const std::string file = Save("set.qor");
    // Only the factory number differs from the file.
    ASSERT_TRUE(sensor_.SetRegister('F', "87654321"));
    sensor_.ClearLog();
    const std::string kept = "Kept from the sensor, not loaded:\nFactoryNumber: 87654321 (file: 12345678)\n";
    const CliRun diff = CliOnPort({"diff", file});
    // diff shows no changes, only the kept section with the file's number in brackets.
    EXPECT_EQ(diff.out, kept);
    const CliRun json = CliOnPort({"--json", "diff", file});
    EXPECT_NE(json.out.find("\"kept\": {\n    \"FactoryNumber\": {\"sensor\": 87654321, \"file\": 12345678}\n  }"),
        std::string::npos)
        << json.out;
    // "n" declines; the question still lists the kept values after "none".
    const CliRun question = CliOnPort({"load", file}, {.stdinText = "n\n"});
    EXPECT_NE(question.out.find(
                  "(sensor -> file):\nnone: the file holds the sensor's values\n" + kept + "Really load this file?"),
        std::string::npos)
        << question.out;
}

// A file whose ultrasonic speed takes the recomputed offset beyond its register: the load
// writes the file's set, says that scale and offset were left as the file has them, and
// does not count as done.
TEST_F(CliFiles, LoadSaysWhenTheSpeedCannotRecomputeTheOffset)
{
    // Resolution 1, offset 4194304 and speed 400000 are put into a copy of the saved set.
    const std::string file
        = Altered(Save("set.qor"), "far.qor", {{"Resolution", 1}, {"Offset", 4194304}, {"UltrasonicSpeed", 400000}});
    const CliRun run = CliOnPort({"load", file, "--yes"});
    // Exit 1, with a message that the file's values were written but scale and offset were not
    // recomputed.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("the file's values are in the sensor, but scale and offset were not recomputed"),
        std::string::npos)
        << run.err;
    // One backup, taken before the writes.
    EXPECT_EQ(Backups().size(), 1u);
}

}  // namespace
