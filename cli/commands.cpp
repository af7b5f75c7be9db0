/*
 * Dispatches a parsed command line to one command's function and holds the commands that read and
 * write single elements or the whole set. RunCommandLine parses, prints the usage for --help,
 * looks the command up in kCommands, which also checks its argument count, and only then builds
 * the Session and runs the command, so an unknown command or a wrong count fails before any
 * Session exists. The command functions work through the Session's link; a failed operation ends
 * the command through Require or a CliError thrown by a helper.
 */
#include "commands.h"

#include <array>
#include <string>

#include "arguments.h"
#include "cli_error.h"
#include "element_input.h"
#include "element_operations.h"
#include "element_output.h"
#include "file_commands.h"
#include "firmware_commands.h"
#include "lin_chart_command.h"
#include "report_command.h"
#include "files_texts.h"
#include "flash_command.h"
#include "lin_export_command.h"
#include "port_names.h"
#include "sensor_test_commands.h"
#include "sensor_link.h"
#include "session.h"

namespace cli {

namespace {

// One line per openable port: "COM", the number, a tab and the device name made printable.
void RunPorts(Session& session, Arguments)
{
    for (const uint8_t port : OpenablePorts())
        session.Out() << "COM " << int{port} << '\t' << PrintableText(PortDeviceName(port)) << '\n';
}

// Prints the set as read, also when some elements stayed unanswered.
void ReadAndPrintSet(Session& session, bool strict, const std::string& backup = {})
{
    TSSICom& link = session.Link();
    const std::string_view operation = strict ? "ReadAllStrict" : "ReadAll";
    // The operation name names the call that was made, ReadAllStrict or ReadAll, matching the
    // strict flag.
    Require(strict ? link.ReadAllStrict() : link.ReadAll(), operation, kIncompleteSet);
    session.Print(AllElementIndices(), backup);
    RequireWholeSet(link, strict, operation);
}

void RunRead(Session& session, Arguments arguments)
{
    // FindCommand allows at most one argument, so strict is true exactly when a word was given,
    // and that word must be --strict; "read -s" fails.
    const bool strict = !arguments.empty();
    if (strict && arguments[0] != "--strict")
        FailBadInput("read: unknown argument " + arguments[0]);
    ReadAndPrintSet(session, strict);
}

void RunGet(Session& session, Arguments arguments)
{
    // The name is resolved before the link is taken, so an unknown element fails without
    // contacting the sensor.
    const int index = ElementIndexOf(arguments[0]);
    TSSICom& link = LinkWithFirmwareVersion(session);
    Require(ReadElementOf(link, index), "Read" + arguments[0], kNoAnswer);
    session.Print(std::array{index});
}

void WriteAlone(Session& session, std::string_view name, std::string_view text)
{
    // The input is checked against the session's elements before the link is taken; only the one
    // element is written and printed.
    const ElementInput input = CheckElementInput(session.Elements(), name, text);
    WriteInput(LinkWithFirmwareVersion(session), input, text);
    session.Print(std::array{input.index});
}

// The element and the registers the window writes with it, computed from the set as read.
void WriteWithDependents(Session& session, std::string_view name, std::string_view text)
{
    // The request is checked first; the whole set is then read so that ApplyParameterRequest
    // computes the dependent registers from the sensor's current values, and a refusal stops
    // before anything is written.
    const ParameterRequest request = CheckParameterRequest(session.Elements(), name, text);
    TSSICom& link = session.Link();
    Require(link.ReadAll(), "ReadAll", kIncompleteSet);
    const ParameterChange change = ApplyParameterRequest(link.Parameter, request);
    if (!change.refusal.empty())
        RefuseValue(name, text, change.refusal);
    WriteVerified(link, change.writes);
    session.Print(change.writes);
}

void RunSet(Session& session, Arguments arguments)
{
    // Text elements (factory number, model) are always written alone; numeric elements go through
    // their dependents unless --raw is given.
    if (session.Raw() || IsTextElement(ElementIndexOf(arguments[0])))
        WriteAlone(session, arguments[0], arguments[1]);
    else
        WriteWithDependents(session, arguments[0], arguments[1]);
}

// As the window's EEPROM update: "CN" commits on newer firmware, older firmware knows only
// "EN"; the wake-up burst afterwards brings the sensor back into command mode, and it must
// answer again.
void RunStore(Session& session, Arguments)
{
    // The link is taken with its firmware version read, which CommitForFirmware needs to choose
    // between the two commit commands.
    TSSICom& link = LinkWithFirmwareVersion(session);
    Require(link.CommitForFirmware(), "store", "the command could not be sent");
    link.ResumeAfterStore();
    Require(link.ReadFirmwareVersion(), "store", "no answer from the sensor after the store");
}

void RunRestoreFactory(Session& session, Arguments)
{
    // The complete set is read and backed up before the restore command; BackUp throws when the
    // backup cannot be written, so the sensor is then left untouched.
    TSSICom& link = ReadCompleteSet(session);
    const std::string backup = BackUp(link.Parameter, texts::BackupBeforeFactorySettings);
    Require(link.RestoreFactory(), "RestoreFactory", "the command could not be sent");
    // In demo mode defaults are loaded, so the strict read afterwards shows factory values there
    // as well.
    if (link.IsDemo())
        link.LoadDemoDefaults();
    ReadAndPrintSet(session, true, backup);
}

// An entry of the dispatch table: FindCommand compares name, refuses argument counts outside
// minArguments to maxArguments with the synopsis, and RunCommandLine calls run.
struct Command {
    std::string_view name;
    std::string_view synopsis;
    size_t minArguments;
    size_t maxArguments;
    void (*run)(Session& session, Arguments arguments);
};

// Searched linearly by name, so the first entry with a given name wins; names must stay unique.
constexpr Command kCommands[] = {
    {"ports", "ports", 0, 0, RunPorts},
    {"read", "read [--strict]", 0, 1, RunRead},
    {"get", "get NAME", 1, 1, RunGet},
    {"set", "set NAME VALUE", 2, 2, RunSet},
    {"store", "store", 0, 0, RunStore},
    {"restore-factory", "restore-factory", 0, 0, RunRestoreFactory},
    {"save", "save FILE [--comment TEXT]", 1, 3, RunSave},
    {"show", "show FILE", 1, 1, RunShow},
    {"diff", "diff FILE", 1, 1, RunDiff},
    {"load", "load FILE [--yes]", 1, 2, RunLoad},
    {"stream", "stream [--count N] [--csv]", 0, 3, RunStream},
    {"teach", "teach start|end", 1, 1, RunTeach},
    {"clear", "clear start|end", 1, 1, RunClear},
    {"origin", "origin", 0, 0, RunOrigin},
    {"normal-output", "normal-output", 0, 0, RunNormalOutput},
    {"hexinfo", "hexinfo FILE [--mcu atmega8|atmega8515|atmega162] [--bootloader 256|512|1024]", 1, 5, RunHexInfo},
    {"flash", "flash FILE [--yes]", 1, 2, RunFlash},
    {"report", "report --pdf FILE", 2, 2, RunReport},
    {"lin-export", "lin-export FILE", 1, 1, RunLinExport},
    {"lin-chart", "lin-chart --pdf FILE", 2, 2, RunLinChart},
};

// Example: "set Offset" has one argument, below set's minimum of 2, and fails with "wrong
// arguments, expected: set NAME VALUE".
const Command& FindCommand(const Options& options)
{
    for (const Command& command : kCommands) {
        if (command.name != options.command)
            continue;
        const size_t count = options.arguments.size();
        if (count < command.minArguments || count > command.maxArguments)
            FailBadInput("wrong arguments, expected: " + std::string(command.synopsis));
        return command;
    }
    FailBadInput("unknown command " + Quoted(options.command) + " (try --help)");
}

}  // namespace

void RunCommandLine(std::span<const std::string_view> arguments, const Surroundings& surroundings)
{
    const Options options = ParseArguments(arguments);
    if (options.help) {
        surroundings.out << kUsage;
        return;
    }
    const Command& command = FindCommand(options);
    // The Session is built only after parsing and the command's checks have passed.
    Session session(options, surroundings);
    command.run(session, options.arguments);
}

}  // namespace cli
