/*
 * Turns the command line's words into an Options record and holds the usage text that --help
 * prints. ParseArguments walks the words once: before the command, every word that starts with "-"
 * is taken by TakeOption as a global option; after the command, only the seven global option words
 * are, so a command's own options and negative numbers pass through as its arguments. A first "--"
 * stops option recognition for every later word. Each malformed word ends the parsing through
 * FailBadInput, which throws CliError with the bad-input exit code, so a caller sees either a
 * complete Options or an exception.
 */
#include "arguments.h"

#include <algorithm>
#include <charconv>
#include <iterator>

#include "cli_error.h"

namespace cli {

// The text RunCommandLine prints for --help. Nothing in the code ties it to kCommands or to each
// command's own argument parsing, so a new or changed command needs its line here as well.
const char* const kUsage
    = "usage: ssi-tesmira-cli [--port N | --device PATH] [--language en|de] [--json] [--raw] COMMAND [ARG...]\n"
      "  ports                  the ports 1 to 100 that can be opened\n"
      "  read [--strict]        read the whole parameter set and print it\n"
      "  get NAME               read one element and print it\n"
      "  set NAME VALUE         write one element and the registers the window writes with it,\n"
      "                         each verified by reading it back; print every element written\n"
      "  store                  store the working registers in the sensor's EEPROM\n"
      "  restore-factory        back up the set, bring back the factory settings and print them\n"
      "  save FILE [--comment TEXT]\n"
      "                         read the whole set and write it into the parameter file\n"
      "  show FILE              print the file's information, date and stored values (no sensor)\n"
      "  diff FILE              print \"Name: sensor -> file\" for every stored value that differs\n"
      "  load FILE [--yes]      back up the sensor's set, then write the file's set into it;\n"
      "                         without --yes show the file and ask first\n"
      "  stream [--count N] [--csv]\n"
      "                         switch the sensor into its test mode and print its measurement,\n"
      "                         one record a line: the position in micrometres (one decimal for\n"
      "                         a half micrometre) and, with the temperature bit of FrameOptions,\n"
      "                         the temperature in degrees Celsius after a space; --csv prints\n"
      "                         \"time_s,position_um,temperature_c\" lines after that header,\n"
      "                         --json objects {\"position_um\": P, \"temperature_c\": T}. It stops\n"
      "                         after N records, on Ctrl-C or SIGTERM (exit 0), or when the port\n"
      "                         fails or no record comes for 3 s (exit 1), and always leaves the\n"
      "                         test mode so that the sensor answers commands again\n"
      "  teach start|end        take the magnet's position as the measuring range's start or end\n"
      "                         point (not on the W series); print both points\n"
      "  clear start|end        remove the start or end point; print both points\n"
      "  origin                 make the magnet's position the new zero: write the offset minus\n"
      "                         the position read from the stream, and print Offset\n"
      "  normal-output          clear the test bit of the sensor's Mode and store it, so that the\n"
      "                         sensor no longer starts streaming when switched on; print Mode\n"
      "  hexinfo FILE [--mcu atmega8|atmega8515|atmega162] [--bootloader 256|512|1024]\n"
      "                         print the download image of a firmware file (Intel HEX) for the\n"
      "                         microcontroller and bootloader size (default atmega162, 256 words):\n"
      "                         pages, bytes, first page address and whether it fits the\n"
      "                         application area (no sensor)\n"
      "  flash FILE [--yes]     load the Intel HEX firmware file and download it through the\n"
      "                         sensor's bootloader, a page at a time, with the progress on\n"
      "                         stderr; without --yes show what is flashed and ask first (a\n"
      "                         sensor whose firmware version cannot be read is flashed only\n"
      "                         when asked once more, or with --yes). Ctrl-C stops the download\n"
      "                         at once, also while a page awaits its answer; the sensor then\n"
      "                         stays in its bootloader until a download completes. Exit 0\n"
      "                         only when the bootloader confirms the new firmware and the\n"
      "                         sensor answers with its version, 1 on any download failure, 2\n"
      "                         for a damaged file or one beyond the application area, before\n"
      "                         any page is sent\n"
      "  report --pdf FILE      read the whole set and write the window's parameter report as a\n"
      "                         PDF file, in the language of --language\n"
      "  lin-export FILE        read the sensor's linearization table (addresses 200 to 500) and\n"
      "                         write it as a text file: the header lines in the language of\n"
      "                         --language, then \"address;entry;\" per line, with the progress\n"
      "                         on stderr. The file is written only once the whole table is read\n"
      "                         (exit 1 when the sensor fails, 2 for a target that is refused)\n"
      "  lin-chart --pdf FILE   read the linearization table and write the window's linearity\n"
      "                         report (chart and sensor data) as a PDF file\n"
      "--raw makes set write the one element alone.\n"
      "Options may stand anywhere; after -- every word is an argument of the command.\n"
      "--language chooses the language of the texts a command forms (report, lin-export);\n"
      "without it the language of the window's settings is used, English when there is none.\n"
      "--port 0 is demo mode; without --port or --device the port of the window's settings is used.\n"
      "Backups go to $XDG_DATA_HOME/QOR/backups/<factory number>/.\n"
      "Exit codes: 0 success, 1 the sensor failed, a backup could not be written or the measuring\n"
      "range's end is not above its start, 2 bad usage or input.\n";

namespace {

// std::from_chars must consume the whole text: "12x" stops early and is refused, as are "" (no
// digits), "+5" (from_chars takes no plus sign), "-1" and "300" (outside 0 to 255) and a number
// too large for int (result_out_of_range).
int ParsePortNumber(std::string_view text)
{
    int port = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (error != std::errc{} || end != text.data() + text.size() || port < 0 || port > 255)
        FailBadInput("--port needs a number from 0 to 255, not " + Quoted(text));
    return port;
}

// Matching is exact and case-sensitive, so "EN" or "english" is refused; the results are the
// LanguageCode values that Options::language documents.
uint8_t ParseLanguage(std::string_view text)
{
    if (text == "en")
        return 0;
    if (text == "de")
        return 1;
    FailBadInput("--language needs en or de, not " + Quoted(text));
}

// Anything else after the command, a negative number or an option of the command
// itself such as --strict, is left to the command.
bool IsGlobalOption(std::string_view argument)
{
    // The list holds --help and -h as well, so "get --help" prints the usage instead of handing
    // --help to get as its element name.
    constexpr std::string_view kGlobal[] = {"--json", "--raw", "--help", "-h", "--port", "--device", "--language"};
    return std::ranges::find(kGlobal, argument) != std::end(kGlobal);
}

// Advances position onto the value so that the caller's loop steps past it. The value is taken as
// it stands even when it starts with "-", so "--device -x" uses "-x" as the path; only a missing
// last word fails.
std::string_view OptionValue(std::span<const std::string_view> arguments, size_t& position)
{
    const std::string_view option = arguments[position];
    if (++position == arguments.size())
        FailBadInput(std::string(option) + " needs a value");
    return arguments[position];
}

// Takes the option at position (and its value); false for --help, which ends the parsing.
bool TakeOption(Options& options, std::span<const std::string_view> arguments, size_t& position)
{
    // --json and --raw may repeat harmlessly; --language, --port and --device may each be given
    // only once, and --port and --device exclude each other.
    const std::string_view option = arguments[position];
    if (option == "--json") {
        options.json = true;
    } else if (option == "--raw") {
        options.raw = true;
    } else if (option == "--help" || option == "-h") {
        options.help = true;
        return false;
    } else if (option == "--language") {
        if (options.language)
            FailBadInput("give --language only once");
        options.language = ParseLanguage(OptionValue(arguments, position));
    } else if (option == "--port" || option == "--device") {
        // options.port tests has_value, so a first "--port 0" (demo mode) still blocks a later
        // --port or --device.
        if (options.port || !options.device.empty())
            FailBadInput("give only one of --port and --device");
        const std::string_view value = OptionValue(arguments, position);
        // An empty --port value is refused by ParsePortNumber; an empty --device value needs its
        // own check here.
        if (option == "--port")
            options.port = ParsePortNumber(value);
        else if (value.empty())
            FailBadInput("--device needs a path");
        else
            options.device = value;
    } else {
        // Reached for any dash word before the command, e.g. "-5 get X", and never for one after
        // it, since only global options get here then.
        FailBadInput("unknown option " + Quoted(option));
    }
    return true;
}

}  // namespace

// Each word is exactly one of "--", an option, the command or an argument, decided in that order;
// words after the command keep their relative order in Options::arguments.
Options ParseArguments(std::span<const std::string_view> arguments)
{
    Options options;
    bool command = false;
    bool optionsEnded = false;
    for (size_t position = 0; position < arguments.size(); ++position) {
        const std::string_view argument = arguments[position];
        // Example: in "get Offset -5 --json", "-5" is not a global option and becomes an argument,
        // while "--json" sets json; before the command every dash word counts as an option.
        const bool option = !optionsEnded && argument.starts_with("-") && (!command || IsGlobalOption(argument));
        // Only the first "--" is dropped; a later "--" is an ordinary word and becomes the command
        // or an argument.
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (option) {
            // --help returns at once, so the words after it are not checked and no command is
            // required.
            if (!TakeOption(options, arguments, position))
                return options;
        } else if (!command) {
            // The command name is not checked here; FindCommand does that together with the
            // argument count.
            options.command = argument;
            command = true;
        } else {
            options.arguments.emplace_back(argument);
        }
    }
    if (!command)
        FailBadInput("no command given (try --help)");
    // Checked after the loop, so --raw may stand before or after the command.
    if (options.raw && options.command != "set")
        FailBadInput("--raw applies only to set");
    return options;
}

}  // namespace cli
