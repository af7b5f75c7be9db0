/*
 * Implements the commands that work with parameter files, save, show, diff and load, together with
 * the argument parsing, yes/no question and backup helpers that other commands share. Files are
 * read through ReadParameterFile, and every failure to read or accept one becomes bad input; the
 * sensor's set comes from ReadCompleteSet. Plain output is built line by line, JSON output from
 * member strings joined by JsonObject. load runs the longest sequence: parse, open and range-check
 * the file, read the sensor, ask unless --yes, write a backup, write the whole set, then recompute
 * and write the registers that follow from the ultrasonic speed.
 */
#include "file_commands.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <array>
#include <cctype>
#include <optional>
#include <vector>

#include "ansi_text.h"
#include "cli_error.h"
#include "element_output.h"
#include "file_access.h"
#include "files_texts.h"
#include "parameter_change.h"
#include "parameter_file_store.h"

namespace cli {

namespace {

// decodeName turns the local 8-bit path bytes into a QString and PathText turns them back through
// encodeName, so a path from the command line comes out as given.
QFileInfo FileInfoOf(const std::string& file) { return QFileInfo(QFile::decodeName(file.c_str())); }

std::string PathText(const QString& path) { return QFile::encodeName(path).toStdString(); }

// The file's contents; a file that cannot be read or that the checks reject is bad input.
ParameterFileContents OpenFile(const std::string& file)
{
    // ReadParameterFile yields the contents, a FileRejection from the checks or a FileAccessError;
    // both failures end as bad input naming the file, rejections with their English text.
    auto read = ReadParameterFile(FileInfoOf(file).filePath());
    if (auto* contents = std::get_if<ParameterFileContents>(&read))
        return std::move(*contents);
    if (const auto* rejection = std::get_if<FileRejection>(&read))
        FailBadInput(file + ": " + RejectionMessage(*rejection).text.english);
    FailBadInput(file + ": " + std::get<FileAccessError>(read).reason.toStdString());
}

// The one line of a command that wrote a file: its path, or the JSON object that names it.
void PrintPath(Session& session, std::string_view name, const std::string& path)
{
    // In JSON the path becomes one object member, e.g. {"file": "..."}; otherwise the path alone
    // is printed in printable UTF-8.
    if (session.Json())
        session.Out() << JsonObject(std::array{PathMember(name, path)}) << '\n';
    else
        session.Out() << PrintableText(path, Encoding::Utf8) << '\n';
}

// The information text's lines and the date, as the window's confirmation shows them.
std::string InformationText(const ParameterFileContents& file)
{
    // Each stored info line is made printable on its own line, followed by the English date label
    // and the file's date text.
    std::string text;
    for (const std::string& line : InfoTextLines(file.infoText))
        text += PrintableText(line, Encoding::Utf8) + '\n';
    return text + texts::SaveDateLabel.english + file.dateText + '\n';
}

// Example: element name Offset with 12 gives "Offset": 12.
std::string ValueMember(int index, int32_t value)
{
    return JsonString(TSSICom::ElementName(index)) + ": " + std::to_string(value);
}

// The section of the values that loading leaves as the sensor holds them; empty when the
// file holds the sensor's.
std::string KeptText(const std::vector<ValueDifference>& kept)
{
    if (kept.empty())
        return {};
    std::string text = std::string(texts::KeptLabel.english) + '\n';
    for (const ValueDifference& difference : kept)
        text += KeptLine(TSSICom::ElementName(difference.index), difference, 0) + '\n';
    return text;
}

// The values the file holds but the sensor cannot take; empty when there are none.
std::string OutOfRangeText(const ParameterFileContents& file)
{
    // Empty string when every value fits, so plain output simply has no section.
    const std::vector<std::string> values = OutOfRangeValues(file);
    if (values.empty())
        return {};
    std::string text = std::string(texts::OutOfRangeLabel.english) + '\n';
    for (const std::string& value : values)
        text += value + '\n';
    return text;
}

// Unlike OutOfRangeText, the member is always present, as an empty object when every stored value
// fits; each value is tested with WholeSetWriteTakes.
std::string OutOfRangeMember(const ParameterFileContents& file)
{
    std::vector<std::string> members;
    for (int index = 0; index < StoredValueCount; ++index) {
        const int32_t value = file.values[static_cast<size_t>(index)];
        if (!TSSICom::WholeSetWriteTakes(index, value))
            members.push_back(ValueMember(index, value));
    }
    return "\"outOfRange\": " + JsonObject(members);
}

// Example: Offset read as 5 and stored as 7 gives "Offset": {"sensor": 5, "file": 7} inside the
// named object.
std::string DifferencesMember(std::string_view name, const std::vector<ValueDifference>& differences)
{
    std::vector<std::string> members;
    for (const ValueDifference& difference : differences)
        members.push_back(JsonString(TSSICom::ElementName(difference.index)) + ": {\"sensor\": "
            + std::to_string(difference.sensor) + ", \"file\": " + std::to_string(difference.file) + "}");
    return JsonString(name) + ": " + JsonObject(members);
}

// Shows the file and what loading it changes, and asks.
bool LoadConfirmed(Session& session, const ParameterFileContents& file, const TSSICom::ParameterStruct& sensor)
{
    const StoredDifferences differences = DifferencesOf(sensor, file);
    std::string text = InformationText(file) + texts::DifferencesLabel.english + '\n';
    for (const ValueDifference& difference : differences.changed)
        text += ChangeLine(difference) + '\n';
    // An explicit line states that nothing differs, so an empty list is not mistaken for missing
    // output.
    if (differences.changed.empty())
        text += std::string(texts::NoDifferences.english) + '\n';
    session.Out() << text << KeptText(differences.kept) << texts::ReallyLoad.english << " [y/N] " << std::flush;
    return AnswerIsYes(session.In(), "load");
}

// A file with values that do not fit the sensor is never loaded: sent, they would change
// neighbouring fields.
void RefuseValuesOutOfRange(const std::string& path, const ParameterFileContents& file)
{
    const std::vector<std::string> values = OutOfRangeValues(file);
    if (values.empty())
        return;
    std::string list;
    for (const std::string& value : values)
        list += (list.empty() ? "" : ", ") + value;
    FailBadInput(path + ": values that do not fit the sensor, nothing was sent to the sensor: " + list);
}

}  // namespace

// The file is the first word that is neither empty nor starting with "--"; an option this command
// does not accept, a second file word or an empty word fails. A repeated --comment keeps the last
// text.
FileArguments ParseFileArguments(std::string_view command, Arguments arguments, FileOption option)
{
    FileArguments parsed;
    bool fileGiven = false;
    for (size_t position = 0; position < arguments.size(); ++position) {
        const std::string& argument = arguments[position];
        if (option == FileOption::Comment && argument == "--comment") {
            if (++position == arguments.size())
                FailBadInput("--comment needs a text");
            parsed.comment = arguments[position];
        } else if (option == FileOption::Yes && argument == "--yes") {
            parsed.yes = true;
        } else if (!fileGiven && !argument.empty() && !argument.starts_with("--")) {
            parsed.file = argument;
            fileGiven = true;
        } else {
            FailBadInput(std::string(command) + ": unexpected argument '" + argument + "'");
        }
    }
    // Options alone, such as "load --yes", still need a file.
    if (!fileGiven)
        FailBadInput(std::string(command) + ": no FILE given");
    return parsed;
}

// Whitespace is removed and the rest lower-cased, so " Y e s " counts as yes and anything else as
// no; end of input fails rather than meaning no.
bool AnswerIsYes(std::istream& in, std::string_view verb)
{
    std::string answer;
    if (!std::getline(in, answer))
        FailBadInput("no answer: use --yes to " + std::string(verb) + " without asking");
    std::string word;
    for (const char character : answer)
        if (!std::isspace(static_cast<unsigned char>(character)))
            word += static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
    return word == "y" || word == "yes";
}

// A failed backup is a link failure (exit 1), not bad input; on success the backup's absolute path
// is returned for printing.
std::string BackUp(const TSSICom::ParameterStruct& set, std::string_view comment)
{
    const Backup backup = WriteBackup(set, comment, QDateTime::currentDateTime());
    if (backup.path.isEmpty())
        FailLink("backup failed, nothing was sent to the sensor: " + backup.error.toStdString());
    return PathText(QFileInfo(backup.path).absoluteFilePath());
}

std::string PathMember(std::string_view name, const std::string& path)
{
    return JsonString(name) + ": " + JsonString(path, Encoding::Utf8);
}

// The comment, the folder and the target are all checked before the sensor is read, so a bad
// command line causes no sensor traffic.
void RunSave(Session& session, Arguments arguments)
{
    const FileArguments parsed = ParseFileArguments("save", arguments, FileOption::Comment);
    const std::string comment = FileComment(parsed.comment);
    // The length is taken after FileComment has converted the text, which is why a line break
    // counts two in the message.
    if (comment.size() > MaxCommentLength)
        FailBadInput("the comment has " + std::to_string(comment.size()) + " characters, at most "
            + std::to_string(MaxCommentLength) + " are stored (a line break counts two)");
    const QFileInfo target = FileInfoOf(parsed.file);
    if (!target.absoluteDir().exists())
        FailBadInput(parsed.file + ": no such folder");
    if (const QString refusal = RefusedTarget(target.absoluteFilePath()); !refusal.isEmpty())
        FailBadInput(parsed.file + ": " + refusal.toStdString());
    const TSSICom& link = ReadCompleteSet(session);
    const std::vector<uint8_t> image
        = BuildParameterFile(comment, SaveDateOf(QDateTime::currentDateTime()), link.Parameter);
    if (const QString error = WriteParameterFile(target.absoluteFilePath(), image); !error.isEmpty())
        FailBadInput(parsed.file + ": " + error.toStdString());
    PrintPath(session, "file", PathText(target.absoluteFilePath()));
}

void RunShow(Session& session, Arguments arguments)
{
    // Needs no sensor: only the file is read and printed, in file order of its StoredValueCount
    // values.
    const ParameterFileContents file = OpenFile(ParseFileArguments("show", arguments, FileOption::None).file);
    if (!session.Json()) {
        session.Out() << InformationText(file);
        for (int index = 0; index < StoredValueCount; ++index)
            session.Out() << TSSICom::ElementName(index) << " = " << file.values[static_cast<size_t>(index)] << '\n';
        session.Out() << OutOfRangeText(file);
        return;
    }
    std::vector<std::string> values;
    for (int index = 0; index < StoredValueCount; ++index)
        values.push_back(ValueMember(index, file.values[static_cast<size_t>(index)]));
    const std::array members = {"\"info\": " + JsonString(Utf8FromAnsi(file.infoText), Encoding::Utf8),
        "\"date\": " + JsonString(file.dateText), "\"values\": " + JsonObject(values), OutOfRangeMember(file)};
    session.Out() << JsonObject(members) << '\n';
}

void RunDiff(Session& session, Arguments arguments)
{
    const ParameterFileContents file = OpenFile(ParseFileArguments("diff", arguments, FileOption::None).file);
    // The file is opened before the sensor is read, so a bad file fails without sensor traffic.
    const StoredDifferences differences = DifferencesOf(ReadCompleteSet(session).Parameter, file);
    if (!session.Json()) {
        for (const ValueDifference& difference : differences.changed)
            session.Out() << ChangeLine(difference) << '\n';
        session.Out() << KeptText(differences.kept) << OutOfRangeText(file);
        return;
    }
    const std::array members = {DifferencesMember("differences", differences.changed),
        DifferencesMember("kept", differences.kept), OutOfRangeMember(file)};
    session.Out() << JsonObject(members) << '\n';
}

void RunLoad(Session& session, Arguments arguments)
{
    const FileArguments parsed = ParseFileArguments("load", arguments, FileOption::Yes);
    // The question would go to the same output as the JSON, so --json without --yes is refused up
    // front.
    if (session.Json() && !parsed.yes)
        FailBadInput("load: --json needs --yes, a question would break the output");
    const ParameterFileContents file = OpenFile(parsed.file);
    // Checked before the sensor is read, so an unloadable file never reaches the link.
    RefuseValuesOutOfRange(parsed.file, file);
    TSSICom& link = ReadCompleteSet(session);
    if (!parsed.yes && !LoadConfirmed(session, file, link.Parameter)) {
        session.Out() << "Nothing loaded.\n";
        return;
    }
    // The backup is written after the confirmation and before any write; if it fails, BackUp
    // throws and the sensor keeps its set.
    const std::string backup
        = BackUp(link.Parameter, texts::BackupBeforeLoading + PathText(FileInfoOf(parsed.file).fileName()));
    LoadIntoSensorSet(file, link.Parameter);
    // WriteAll sends the whole set that LoadIntoSensorSet has just filled from the file.
    Require(link.WriteAll(), "WriteAll", "not every write was confirmed by the sensor");
    // As after the window's open: the speed, as if just typed, recomputes scale and offset.
    const ParameterRequest speed{
        .index = TSSICom::ElementIndex("UltrasonicSpeed"), .value = link.Parameter.UltrasonicSpeed.Value};
    // A refusal here comes after the file's values are already in the sensor, so it is reported as
    // a link failure with the backup's path for restoring.
    const ParameterChange recomputed = ApplyParameterRequest(link.Parameter, speed);
    if (!recomputed.refusal.empty())
        FailLink("load: the file's values are in the sensor, but scale and offset were not recomputed from its "
                 "ultrasonic speed: "
            + recomputed.refusal + "; backup: " + backup);
    WriteVerified(link, recomputed.writes);
    // The command's one line of output is the backup's path.
    PrintPath(session, "backup", backup);
}

}  // namespace cli
