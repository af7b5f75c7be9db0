/*
 * Turns the program's arguments into a CommandLine that holds the port, the sensor settings, the
 * faults and the flash dump path. ParseCommandLine walks the list. It handles the options that
 * take no value itself and passes each other option, with the argument after it, to ApplyOption.
 * ApplyOption picks a parser by the option's exact name and stores the result. Every parser throws
 * std::invalid_argument with a one-line message that names the option and the rejected text. Rules
 * between options are checked only after the whole list is read, against the set of options seen,
 * so the order of options never matters to them.
 */
#include "command_line.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <set>
#include <stdexcept>

namespace sim {

const std::string_view kUsage
    = "usage: ssi-sensor-sim --port N [options]\n"
      "Serves a simulated sensor on a pseudo-terminal linked as COM<N> in the port folder,\n"
      "until interrupted.\n"
      "  --port N                 port number 1..255\n"
      "  --firmware V             firmware version, default 3960105\n"
      "  --model KH               two model letters, default KH\n"
      "  --length MM              sensor length in mm, default 500\n"
      "  --factory-number TEXT    up to 8 characters, default 12345678\n"
      "  --set R=PAYLOAD          a register's payload as the sensor sends it, e.g. D=000519;\n"
      "                           may be given for several registers\n"
      "  --reply-delay MS         wait between a command's CR and its reply, default 5\n"
      "  --latency MS             an adapter that passes every reply on MS later, in order,\n"
      "                           while the sensor goes on hearing every command; default 0\n"
      "  --magnet MM              where the magnet stands, in mm (decimals allowed), default 250\n"
      "  --magnet-sweep           the magnet moves back and forth over the length instead,\n"
      "                           a stroke in 10 s, with a noise of a few um\n"
      "  --magnets N              magnets on the sensor, default 1; with any other number the\n"
      "                           range teach is refused and the stream sends -1 as position\n"
      "  --temperature C          the temperature the stream reports, -128..127, default 25\n"
      "  --fault KIND             a fault that hits every command:\n"
      "                             no-answer      the command is neither carried out nor answered\n"
      "                             garbled        the reply's final CR is replaced by '0'\n"
      "                             short          the reply's final CR is missing\n"
      "                             wrong-echo     linearization reads echo the address plus one\n"
      "                             stream-garbled every 50th stream record has a G in place of\n"
      "                                            a digit or, in turn, loses its CR\n"
      "  --fault-every K          with --fault: the fault hits only the K-th, 2K-th, ... command\n"
      "                           (stream record), PROG wake-ups not counted\n"
      "  --die-after N            hears N commands or sends N stream records in all, then\n"
      "                           nothing but PROG is heard and the stream stops\n"
      "  --bootloader ID          the bootloader's two identification letters, default CX:\n"
      "                           A ATMega8, B ATMega8515 (64-byte pages), C ATMega162\n"
      "                           (128-byte pages); X, Y, Z a bootloader of 256, 512, 1024 words\n"
      "  --flashed-firmware V     the firmware version after a completed download; default:\n"
      "                           the version stays\n"
      "  --boot-answers LIST      the bootloader's answers to the attempts of one page, then its\n"
      "                           own: comma-separated r, b, f, c, - (silence) or any other\n"
      "                           character, each optionally *N (N times) or * (for ever);\n"
      "                           e.g. b*2 or c,-*\n"
      "  --boot-page K            with --boot-answers: the page they hit, counted from 0 in\n"
      "                           order of arrival (repeats of a page are its attempts); default 0\n"
      "  --boot-end X             the answer to the download's end marker, default @; - is silence\n"
      "  --flash-dump FILE        on exit, the bootloader's flash (128 pages) written to FILE\n"
      "  --help                   this text\n";

namespace {

// Upper bound for --fault-every, --die-after and --boot-page; as the largest int, it accepts any
// value from_chars can produce.
constexpr int kMostCommands = std::numeric_limits<int>::max();
// Used for stream-garbled when --fault-every is absent, so that by default every 50th stream
// record is damaged.
constexpr int kDefaultStreamFaultEvery = 50;
// --magnets accepts 0 to this value.
constexpr int kMostMagnets = 9;

// Pairs a --fault name with the function that sets its field in Faults; --fault may appear only
// once, so exactly one of these runs.
struct FaultKind {
    std::string_view name;
    void (*apply)(Faults& faults);
};

constexpr FaultKind kFaultKinds[] = {
    {"no-answer", [](Faults& faults) { faults.unanswered = {""}; }},
    {"garbled", [](Faults& faults) { faults.damage = ReplyDamage::NoFinalCr; }},
    {"short", [](Faults& faults) { faults.damage = ReplyDamage::Short; }},
    {"wrong-echo", [](Faults& faults) { faults.wrongLinAddressEcho = true; }},
    {"stream-garbled", [](Faults& faults) { faults.garbleStream = true; }},
};

// Searches kFaultKinds in order; a name not in the table throws with the list of accepted names.
void ApplyFaultKind(Faults& faults, const std::string& name)
{
    for (const FaultKind& kind : kFaultKinds) {
        if (kind.name == name) {
            kind.apply(faults);
            return;
        }
    }
    throw std::invalid_argument(
        "--fault takes no-answer, garbled, short, wrong-echo or stream-garbled, not \"" + name + "\"");
}

// The whole text must be a decimal int in [low, high]. from_chars accepts a leading '-' but
// neither '+' nor spaces, so "+5" and " 5" fail. "5x" fails because end stops short of the text's
// end. A value too large for int fails through result_out_of_range. For example, ("--port", "256",
// 1, 255) throws "--port takes a number from 1 to 255, not "256"".
int ParseNumber(const std::string& option, const std::string& text, int low, int high)
{
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) {
        throw std::invalid_argument(option + " takes a number from " + std::to_string(low) + " to "
            + std::to_string(high) + ", not \"" + text + "\"");
    }
    return value;
}

// True for a text of 1 to 5 decimal digits, with its value.
bool ParseDigits(const std::string& text, int& value)
{
    // The front() check needs to exclude '-' because from_chars would accept it. Five digits keep
    // the value below 100000. Empty text is rejected before front() is reached.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && text.size() <= 5 && text.front() != '-' && error == std::errc()
        && end == text.data() + text.size();
}

// Millimetres with up to three decimals, as whole micrometres.
uint32_t ParseMillimetres(const std::string& option, const std::string& text, int highMm)
{
    // Without a point, point is npos, so substr(0, point) is the whole text and the fraction
    // defaults to "000".
    const std::size_t point = text.find('.');
    const bool hasPoint = point != std::string::npos;
    std::string fraction = hasPoint ? text.substr(point + 1) : "000";
    int mm = 0;
    int um = 0;
    // Pads the fraction on the right to micrometres: "12.5" gives mm 12 and fraction "500", so
    // 12500 µm. The padding runs only after the size check, so 3 - size cannot wrap. "12." fails
    // the point check, ".5" has no millimetre digits, and "1.2345" has too many decimals. highMm
    // is allowed only with a zero fraction, so 99950.001 fails.
    const bool valid = fraction.size() <= 3 && ParseDigits(text.substr(0, point), mm)
        && ParseDigits(fraction.append(3 - std::min<std::size_t>(fraction.size(), 3), '0'), um)
        && (!hasPoint || point + 1 < text.size()) && (mm < highMm || (mm == highMm && um == 0));
    if (!valid) {
        throw std::invalid_argument(option + " takes millimetres from 0 to " + std::to_string(highMm)
            + " with up to three decimals, not \"" + text + "\"");
    }
    // At most 99950 * 1000 + 999 µm, well within uint32_t.
    return static_cast<uint32_t>(mm) * 1000 + static_cast<uint32_t>(um);
}

// Exactly one character: "-" means silence (nullopt), any other character is the answer. Empty or
// longer text throws.
std::optional<char> ParseBootEnd(const std::string& text)
{
    if (text.size() != 1)
        throw std::invalid_argument("--boot-end takes one character or -, not \"" + text + "\"");
    return text == "-" ? std::nullopt : std::optional(text.front());
}

// Only options that take a value arrive here; --help and --magnet-sweep are handled by the caller.
// Model, factory number and bootloader text are stored exactly as given.
void ApplyOption(CommandLine& result, const std::string& option, const std::string& value)
{
    SensorSettings& settings = result.settings;
    if (option == "--port") {
        result.port = ParseNumber(option, value, 1, 255);
    } else if (option == "--firmware") {
        settings.firmwareVersion = ParseNumber(option, value, 0, 0xFFFFFF);
    } else if (option == "--model") {
        settings.model = value;
    } else if (option == "--length") {
        // Same millimetre ceiling as --magnet.
        settings.lengthMm = ParseNumber(option, value, 0, 99950);
    } else if (option == "--factory-number") {
        settings.factoryNumber = value;
    } else if (option == "--set") {
        // "D=" is too short, so a payload has at least one character. The register is the first
        // character. A later --set for the same letter replaces the earlier payload, e.g.
        // "D=000519" stores "000519" under 'D'.
        if (value.size() < 3 || value[1] != '=')
            throw std::invalid_argument("--set takes R=PAYLOAD, not \"" + value + "\"");
        settings.registers[value[0]] = value.substr(2);
    } else if (option == "--reply-delay") {
        settings.replyDelay = std::chrono::milliseconds(ParseNumber(option, value, 0, 10000));
    } else if (option == "--latency") {
        settings.latency = std::chrono::milliseconds(ParseNumber(option, value, 0, 10000));
    } else if (option == "--magnet") {
        settings.magnetPosition = ParseMillimetres(option, value, 99950);
    } else if (option == "--magnets") {
        settings.magnets = ParseNumber(option, value, 0, kMostMagnets);
    } else if (option == "--temperature") {
        settings.temperatureC = ParseNumber(option, value, -128, 127);
    } else if (option == "--fault") {
        ApplyFaultKind(result.faults, value);
    } else if (option == "--fault-every") {
        // Zero is excluded, so every K-th count has a positive step.
        result.faults.hitEvery = ParseNumber(option, value, 1, kMostCommands);
    } else if (option == "--die-after") {
        // Zero is allowed.
        result.faults.commandsBeforeDeath = ParseNumber(option, value, 0, kMostCommands);
    } else if (option == "--bootloader") {
        settings.bootloaderId = value;
    } else if (option == "--flashed-firmware") {
        settings.flashedFirmware = ParseNumber(option, value, 0, 0xFFFFFF);
    } else if (option == "--boot-answers") {
        result.faults.boot.answers = ParseBootAnswers(value);
    } else if (option == "--boot-page") {
        result.faults.boot.page = ParseNumber(option, value, 0, kMostCommands);
    } else if (option == "--boot-end") {
        result.faults.boot.endAnswer = ParseBootEnd(value);
    } else if (option == "--flash-dump") {
        result.flashDump = value;
    } else {
        throw std::invalid_argument("unknown option \"" + option + "\"");
    }
}

}  // namespace

// Arguments are taken as option/value pairs. A value is never checked for a leading "--", so
// "--port --model" tries to read "--model" as the port number and throws.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments)
{
    CommandLine result;
    // Options seen so far; later checks for duplicates and for options that need other options use
    // this set.
    std::set<std::string> given;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        if (option == "--help") {
            // Returns at once without the required-port check. Arguments after --help are ignored,
            // but a bad option before it has already thrown.
            result.help = true;
            return result;
        }
        if (option == "--magnet-sweep") {
            if (!given.insert(option).second)
                throw std::invalid_argument("\"" + option + "\" is given twice");
            result.settings.magnetSweep = true;
            continue;
        }
        // An option in last place has no value.
        if (i + 1 == arguments.size())
            throw std::invalid_argument("\"" + option + "\" needs a value");
        // The value is parsed before the duplicate check, so a repeated option with a bad value
        // reports the bad value.
        ApplyOption(result, option, arguments[i + 1]);
        // --set is the only option allowed more than once.
        if (option != "--set" && !given.insert(option).second)
            throw std::invalid_argument("\"" + option + "\" is given twice");
        // Skips the value just consumed.
        ++i;
    }
    // Port 0 can only be the default, because --port accepts only 1 to 255.
    if (result.port == 0)
        throw std::invalid_argument("--port N is required");
    if (given.contains("--fault-every") && !given.contains("--fault"))
        throw std::invalid_argument("--fault-every needs --fault");
    // An explicit --fault-every still wins for stream-garbled.
    if (result.faults.garbleStream && !given.contains("--fault-every"))
        result.faults.hitEvery = kDefaultStreamFaultEvery;
    if (given.contains("--boot-page") && !given.contains("--boot-answers"))
        throw std::invalid_argument("--boot-page needs --boot-answers");
    if (given.contains("--magnet") && given.contains("--magnet-sweep"))
        throw std::invalid_argument("--magnet and --magnet-sweep exclude each other");
    // magnetPosition is dereferenced only when --magnet was given, because only then has
    // ParseMillimetres set it.
    const auto magnet = result.settings.magnetPosition;
    // Compares micrometres: with --length 500, a magnet at 500 passes and one at 500.001 (500001 >
    // 500000) throws.
    if (given.contains("--magnet") && *magnet > static_cast<uint32_t>(result.settings.lengthMm) * 1000)
        throw std::invalid_argument("--magnet must stand within the sensor's length");
    return result;
}

}  // namespace sim
