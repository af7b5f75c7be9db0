/*
 * Unit tests for the command line's pieces that need no sensor. They cover argument parsing into
 * cli::Options and the language a cli::Session picks. They check and assign element input against
 * a TSSICom parameter set, and format elements, escaped text and stream records. Each test feeds
 * fixed inputs and compares the result with exact strings or values. A refusal must arrive as a
 * CliError, which carries an ExitCode and a message. The fixtures set only the parameter fields
 * their checks read; every other field keeps what a fresh TSSICom holds.
 */
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "arguments.h"
#include "cli_error.h"
#include "element_input.h"
#include "element_output.h"
#include "session.h"
#include "stream_output.h"

namespace {

using cli::CliError;
using cli::ExitCode;

// Lets each case write ParseArguments' input inline as a braced list; the views point at string
// literals, which outlive every test.
std::vector<std::string_view> Words(std::initializer_list<std::string_view> words)
{
    return std::vector<std::string_view>(words);
}

TEST(CliArguments, OptionsBeforeTheCommandAndArgumentsAfterIt)
{
    // "-5" after the command is an argument, not an option, and "--port 97" gives the number 97.
    const cli::Options options = cli::ParseArguments(Words({"--json", "--port", "97", "set", "Offset", "-5"}));
    EXPECT_TRUE(options.json);
    EXPECT_EQ(options.port, 97);
    EXPECT_EQ(options.command, "set");
    EXPECT_EQ(options.arguments, (std::vector<std::string>{"Offset", "-5"}));

    const cli::Options device = cli::ParseArguments(Words({"--device", "/dev/pts/3", "read"}));
    EXPECT_EQ(device.device, "/dev/pts/3");
    // With only --device given, the port stays unset.
    EXPECT_FALSE(device.port);
}

// The command's own words stay in order; negative numbers and the command's options such as
// --strict are its arguments, and after -- every word is.
TEST(CliArguments, OptionsStandAnywhere)
{
    const cli::Options options
        = cli::ParseArguments(Words({"set", "--raw", "Offset", "-5", "--json", "--port", "97", "--strict"}));
    EXPECT_TRUE(options.raw);
    EXPECT_TRUE(options.json);
    EXPECT_EQ(options.port, 97);
    EXPECT_EQ(options.command, "set");
    EXPECT_EQ(options.arguments, (std::vector<std::string>{"Offset", "-5", "--strict"}));

    // "--port 0" is within the accepted range, which ends at 255 (see the malformed cases).
    // --comment stays an argument because it is save's own option, and the "--json" after "--" is
    // an argument too, so json stays false.
    const cli::Options ended
        = cli::ParseArguments(Words({"--port", "0", "save", "f.qor", "--comment", "--", "--json"}));
    EXPECT_FALSE(ended.json);
    EXPECT_EQ(ended.arguments, (std::vector<std::string>{"f.qor", "--comment", "--json"}));

    // --help is still the program's option after the command and its arguments.
    EXPECT_TRUE(cli::ParseArguments(Words({"get", "Length", "--help"})).help);
    // --raw passes with set but makes read throw.
    EXPECT_THROW(cli::ParseArguments(Words({"read", "--raw"})), CliError);
}

// A rejected word is echoed, but no longer than a message line can carry.
TEST(CliArguments, RejectedWordsAreEchoedCut)
{
    // The 5000-character word stands as a set value, as an option name, as a port value and as an
    // element name.
    const std::string longWord(5000, '7');
    const std::string longOption = "--" + longWord;
    for (const auto& arguments : {Words({"set", "BitWidth", longWord}), Words({longOption, "read"}),
             Words({"--port", longWord, "read"}), Words({"get", longWord})}) {
        try {
            TSSICom link;
            const cli::Options options = cli::ParseArguments(arguments);
            // The option and port cases throw already in ParseArguments. Set's value is rejected
            // by CheckParameterRequest, and get's name by ElementIndexOf on its first argument.
            if (options.command == "set")
                cli::CheckParameterRequest(link.Parameter, options.arguments[0], options.arguments[1]);
            else
                cli::ElementIndexOf(options.arguments.empty() ? options.command : options.arguments[0]);
            ADD_FAILURE() << "accepted";
        } catch (const CliError& error) {
            // The echoed word is cut to a run of sevens, then "...'" and a parenthesised reason,
            // so the whole line stays under 160 characters.
            EXPECT_LT(error.message.size(), 160u) << error.message;
            EXPECT_NE(error.message.find("7777...' ("), std::string::npos) << error.message;
        }
    }
}

TEST(CliArguments, MalformedCommandLinesAreBadUsage)
{
    // Cases: no command, a missing option value, a port outside 0..255 or not a number, both a
    // port and a device, a repeated option, an empty device, an unknown option, an unsupported or
    // upper-case language, and a trailing --language with no value.
    const std::vector<std::vector<std::string_view>> cases = {
        {},
        {"--json"},
        {"--port"},
        {"--port", "256", "read"},
        {"--port", "-1", "read"},
        {"--port", "9x", "read"},
        {"--port", "1", "--device", "/dev/null", "read"},
        {"--port", "1", "--port", "2", "read"},
        {"--device", "", "read"},
        {"--verbose", "read"},
        {"--language", "fr", "read"},
        {"--language", "EN", "read"},
        {"--language", "en", "--language", "de", "read"},
        {"read", "--language"},
    };
    for (const auto& arguments : cases) {
        try {
            cli::ParseArguments(arguments);
            ADD_FAILURE() << "accepted: " << testing::PrintToString(arguments);
        } catch (const CliError& error) {
            EXPECT_EQ(error.code, ExitCode::BadInput);
            EXPECT_FALSE(error.message.empty());
        }
    }
}

// --language wins over the window's stored Language, which wins over English; the window
// keeps the low byte of what is stored.
TEST(CliArguments, LanguageComesFromTheOptionTheSettingsOrEnglish)
{
    // stored is what the settings lookup returns; nullopt means no Language is stored.
    struct Case {
        std::vector<std::string_view> words;
        std::optional<int> stored;
        uint8_t languageCode;
    };
    // Worked cases: stored 0x101 gives code 1, its low byte. "--language de" gives 1 with nothing
    // stored, and "--language en" after the command gives 0 over a stored 1.
    const Case cases[] = {
        {{"read"}, std::nullopt, 0},
        {{"read"}, 1, 1},
        {{"read"}, 0x101, 1},
        {{"--language", "de", "read"}, std::nullopt, 1},
        {{"read", "--language", "en"}, 1, 0},
    };
    // One pair of streams serves every case, since only the language code is checked.
    std::ostringstream out;
    std::istringstream in;
    for (const Case& c : cases) {
        const cli::Options options = cli::ParseArguments(c.words);
        const cli::Surroundings surroundings{
            .out = out, .in = in, .storedPort = {}, .storedLanguage = [&c] { return c.stored; }};
        EXPECT_EQ(cli::Session(options, surroundings).LanguageCode(), c.languageCode)
            << testing::PrintToString(c.words);
    }
}

struct InputCase {
    std::string_view name;
    std::string_view text;
    std::optional<int32_t> value;  // nullopt: refused
};

class CliElementInput : public testing::Test {
protected:
    TSSICom link_;
};

TEST_F(CliElementInput, ValuesMustFitTheElementsField)
{
    // Ranges shown: Filter 0..3, BitWidth one byte, SyncTiming two bytes, Offset signed 24-bit.
    // ErrorValue takes signed or unsigned 32-bit text, so 4294967295 becomes -1, while Blanking
    // takes only the unsigned form. Resolution has at most eight decimal digits. Model takes two
    // upper-case letters packed as first << 8 plus second. Only plain decimal text is accepted: no
    // empty text, decimal point, plus sign or hex prefix.
    const InputCase cases[] = {
        {"Filter", "3", 3},
        {"Filter", "4", std::nullopt},  // two bits
        {"Filter", "-1", std::nullopt},
        {"BitWidth", "255", 255},
        {"BitWidth", "256", std::nullopt},
        {"SyncTiming", "65535", 65535},
        {"SyncTiming", "65536", std::nullopt},
        {"Scale", "16777215", 16777215},
        {"Offset", "-8388608", -8388608},
        {"Offset", "8388607", 8388607},
        {"Offset", "8388608", std::nullopt},
        {"Offset", "-8388609", std::nullopt},
        {"LinStartValue", "-2", -2},
        {"ErrorValue", "-1", -1},
        {"ErrorValue", "4294967295", -1},
        {"ErrorValue", "-2147483648", INT32_MIN},
        {"ErrorValue", "4294967296", std::nullopt},
        {"Blanking", "4294967295", -1},
        {"Blanking", "-1", std::nullopt},
        {"Resolution", "99999999", 99999999},
        {"Resolution", "100000000", std::nullopt},
        {"UltrasonicSpeed", "999999", 999999},
        {"UltrasonicSpeed", "1000000", std::nullopt},
        {"Length", "9999", 9999},
        {"Length", "12350", 12350},
        {"Length", "12340", std::nullopt},  // above 9999 mm only steps of 50
        {"SecErrorValue", "1", 1},
        {"SecErrorValue", "2", std::nullopt},
        {"LinValue", "255", 255},
        {"Model", "KH", ('K' << 8) + 'H'},
        {"Model", "kh", std::nullopt},
        {"Model", "KHP", std::nullopt},
        {"Filter", "", std::nullopt},
        {"Filter", "1.0", std::nullopt},
        {"Filter", "+1", std::nullopt},
        {"Filter", "0x1", std::nullopt},
    };
    // An accepted case that should be refused ends the test at the ASSERT, which returns from the
    // body; a refused case must carry BadInput.
    for (const InputCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::string(c.text));
        try {
            const cli::ElementInput input = cli::CheckElementInput(link_.Parameter, c.name, c.text);
            ASSERT_TRUE(c.value) << "accepted";
            EXPECT_EQ(input.value, *c.value);
        } catch (const CliError& error) {
            EXPECT_FALSE(c.value) << "refused: " << error.message;
            EXPECT_EQ(error.code, ExitCode::BadInput);
        }
    }
}

TEST_F(CliElementInput, ElementsWithoutAValueWriteAreRefused)
{
    // Read-only elements and an unknown name are all refused, and the message has to name the
    // element.
    for (const std::string_view name : {"FirmwareVersion", "SSISampleTime", "OperatingTime", "LinAddress", "StartPoint",
             "EndPoint", "NoSuchElement"}) {
        SCOPED_TRACE(name);
        try {
            cli::CheckElementInput(link_.Parameter, name, "1");
            ADD_FAILURE() << "accepted";
        } catch (const CliError& error) {
            EXPECT_EQ(error.code, ExitCode::BadInput);
            EXPECT_NE(error.message.find(name), std::string::npos) << error.message;
        }
    }
}

TEST_F(CliElementInput, FactoryNumberIsAssignedAsText)
{
    // FactoryNumber is checked as text: the assignment writes Reply and leaves the numeric Value,
    // set to 7 here, untouched.
    const cli::ElementInput input = cli::CheckElementInput(link_.Parameter, "FactoryNumber", "ab12");
    link_.Parameter.FactoryNumber.Value = 7;
    cli::AssignElementInput(link_.Parameter, input);
    EXPECT_EQ(link_.Parameter.FactoryNumber.Reply, "ab12");
    EXPECT_EQ(link_.Parameter.FactoryNumber.Value, 7);

    EXPECT_EQ(cli::CheckElementInput(link_.Parameter, "FactoryNumber", "12-G4").text, "12-G4");
    // Nine characters, or a carriage return among the characters, are refused, while "12-G4"
    // passes.
    for (const std::string_view text : {"123456789", "12\r4"})
        EXPECT_THROW(cli::CheckElementInput(link_.Parameter, "FactoryNumber", text), CliError) << text;
}

class CliOutput : public testing::Test {
protected:
    // Offset gets a value but no Valid flag, so both formats mark it invalid. The FactoryNumber
    // reply holds a quote, a backslash and byte 0x01 so that each escape rule is exercised.
    void SetUp() override
    {
        link_.Parameter.Filter.Value = 2;
        link_.Parameter.Filter.Valid = 1;
        link_.Parameter.Offset.Value = -5;
        // 'W' << 8 plus 'B' is 87 * 256 + 66 = 22338, the number the JSON form shows beside the
        // text "WB".
        link_.Parameter.Model.Value = ('W' << 8) + 'B';
        link_.Parameter.Model.Valid = 1;
        link_.Parameter.FactoryNumber.Value = -1;
        link_.Parameter.FactoryNumber.Reply = "A\"1\\\x01";
        link_.Parameter.FactoryNumber.Valid = 1;
    }

    // The output lists elements in this order, not in the set's own order.
    std::vector<int> Indices() const
    {
        return {TSSICom::ElementIndex("Filter"), TSSICom::ElementIndex("Offset"), TSSICom::ElementIndex("Model"),
            TSSICom::ElementIndex("FactoryNumber")};
    }

    TSSICom link_;
};

TEST_F(CliOutput, TextShowsValuesTextsAndInvalidElements)
{
    // Each line is "name = value", with " (invalid)" added where the flag is unset; Model and
    // FactoryNumber appear as text, not numbers.
    EXPECT_EQ(cli::FormatElementsText(link_.Parameter, Indices()),
        "Filter = 2\n"
        "Offset = -5 (invalid)\n"
        "Model = WB\n"
        "FactoryNumber = A\"1\\\\\\x01\n");  // the control character and the backslash escaped
}

TEST(PrintableText, EscapesWhatCouldSteerATerminal)
{
    // Without an encoding, every control byte, DEL and byte above 0x7f becomes a lower-case \xNN.
    // The backslash is doubled so that a literal "\x1b" stays distinct from an escaped byte. The
    // length-2 view keeps the embedded NUL.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"12345678", "12345678"},
        {"\x1b[2J\x1b[H", "\\x1b[2J\\x1b[H"},
        {"a\rb\nc\x7f", "a\\x0db\\x0ac\\x7f"},
        {"F\xc3\xaflter", "F\\xc3\\xaflter"},
        {"C:\\x1b", "C:\\\\x1b"},
        {std::string_view("\0A", 2), "\\x00A"},
    };
    for (const auto& [raw, shown] : cases)
        EXPECT_EQ(cli::PrintableText(raw), shown) << shown;
}

// File names and the texts of parameter files keep their characters; what could steer a
// terminal, break a JSON string or is no UTF-8 is escaped all the same.
TEST(PrintableText, Utf8TextKeepsItsCharacters)
{
    struct Case {
        std::string_view raw;
        std::string_view printable;
        std::string_view json;
    };
    const Case cases[] = {
        {"Grüße €", "Grüße €", "\"Grüße €\""},
        {"a\r\nb\x1b", "a\\x0d\\x0ab\\x1b", "\"a\\u000d\\u000ab\\u001b\""},
        {"\xc2\x9b", "\\xc2\\x9b", "\"\\u00c2\\u009b\""},  // U+009B, a control character
        {"\xff\xc3", "\\xff\\xc3", "\"\\u00ff\\u00c3\""},  // no UTF-8
        {"C:\\\"x\"", "C:\\\\\"x\"", "\"C:\\\\\\\"x\\\"\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cli::PrintableText(c.raw, cli::Encoding::Utf8), c.printable) << c.printable;
        EXPECT_EQ(cli::JsonString(c.raw, cli::Encoding::Utf8), c.json) << c.json;
    }
}

TEST_F(CliOutput, JsonAddsTextAndEscapesIt)
{
    EXPECT_EQ(cli::FormatElementsJson(link_.Parameter, Indices()),
        "{\n"
        "  \"Filter\": {\"value\": 2, \"valid\": true},\n"
        "  \"Offset\": {\"value\": -5, \"valid\": false},\n"
        "  \"Model\": {\"value\": 22338, \"valid\": true, \"text\": \"WB\"},\n"
        "  \"FactoryNumber\": {\"value\": -1, \"valid\": true, \"text\": \"A\\\"1\\\\\\u0001\"}\n"
        "}\n");
}

// Each form writes the position as the record file does: whole µm, a half with one decimal.
TEST(StreamOutput, EveryFormWritesTheRecordFilesColumns)
{
    using cli::StreamForm;
    struct Case {
        StreamSample sample;
        bool halfMicron;
        StreamForm form;
        std::string_view line;
    };
    // With halfMicron, 4779 gives 2389.5 but 4778 gives 2389, with no ".0". CSV leaves a column
    // empty where a value is missing, and the other forms drop a missing temperature. A missing
    // position reads "no valid magnet" in plain text and null in JSON.
    const Case cases[] = {
        {{4779, std::nullopt}, false, StreamForm::Plain, "4779\n"},
        {{65296, 26}, false, StreamForm::Plain, "65296 26\n"},
        {{-1, -1}, false, StreamForm::Plain, "-1 -1\n"},
        {{4779, std::nullopt}, true, StreamForm::Plain, "2389.5\n"},
        {{4778, std::nullopt}, true, StreamForm::Plain, "2389\n"},
        {{4779, std::nullopt}, false, StreamForm::Json, "{\"position_um\": 4779}\n"},
        {{4779, 26}, true, StreamForm::Json, "{\"position_um\": 2389.5, \"temperature_c\": 26}\n"},
        {{4779, std::nullopt}, false, StreamForm::Csv, "1.250,4779,\n"},
        {{4779, 26}, false, StreamForm::Csv, "1.250,4779,26\n"},
        {{std::nullopt, 25}, false, StreamForm::Plain, "no valid magnet 25\n"},
        {{std::nullopt, std::nullopt}, true, StreamForm::Plain, "no valid magnet\n"},
        {{std::nullopt, 25}, false, StreamForm::Json, "{\"position_um\": null, \"temperature_c\": 25}\n"},
        {{std::nullopt, 25}, false, StreamForm::Csv, "1.250,,25\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cli::StreamRecordLine(c.sample, c.halfMicron, c.form, 1.25), c.line) << c.line;
}

}  // namespace
