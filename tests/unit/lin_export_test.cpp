/*
 * Tests the text export of the linearization table and its file names, the checks on typed table
 * addresses and values, and the export progress text. The fixture fills each table entry with its
 * own address cut to a byte, so every exported line can be predicted: address 201 holds 0xC9,
 * which is exported as the signed value -55. Entry 0 and the factor entry are then overwritten to
 * cover a negative entry and a negative factor.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "lin_export.h"
#include "linearization_rules.h"
#include "linearization_texts.h"

namespace {

// Splits on line feeds and returns the lines without them. Text after the last line feed is not
// returned and fails the check below, so each export line must end with a line feed.
std::vector<std::string> LinesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    EXPECT_EQ(start, text.size()) << "the last line ends with a line feed";
    return lines;
}

class LinExportFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The entry index is the address minus LinTableFirstEntry, and the cast keeps the low byte
        // of the address.
        for (int address = LinTableFirstEntry; address <= LinTableLastEntry; ++address)
            link.LinTable[static_cast<std::size_t>(address - LinTableFirstEntry)] = static_cast<uint8_t>(address);
        // 0xF6 read as a signed byte is -10.
        link.LinTable[0] = 0xF6;
        link.LinTable[301] = 0x80;  // the factor
        link.Parameter.LinStartValue.Value = -2;
    }
    TSSICom link;
};

TEST_F(LinExportFile, HeaderLinesByLanguageThenEverySignedEntry)
{
    const std::string english = LinExportText(link, 0);
    EXPECT_EQ(english.find('\r'), std::string::npos);
    const std::vector<std::string> lines = LinesOf(english);
    // Three header lines are followed by 301 entries for addresses 200 to 500. The factor at index
    // 301 appears only in the header.
    ASSERT_EQ(lines.size(), 304u);
    EXPECT_EQ(lines[0], "Linearization factor = -128");
    EXPECT_EQ(lines[1], "Start value = -2");
    EXPECT_EQ(lines[2], "EEPROM-Adr.; LinValue;");
    EXPECT_EQ(lines[3], "200;-10;");
    EXPECT_EQ(lines[4], "201;-55;");    // 201 = 0xC9
    EXPECT_EQ(lines[303], "500;-12;");  // 500 & 0xFF = 0xF4

    const std::vector<std::string> german = LinesOf(LinExportText(link, 1));
    ASSERT_EQ(german.size(), 304u);
    EXPECT_EQ(german[0], "Linearisierungsfaktor = -128");
    EXPECT_EQ(german[1], "Startwert = -2");
    EXPECT_EQ(german[2], "EEPROM-Adr.; LinWert;");
    // The entry lines do not depend on the language.
    EXPECT_TRUE(std::equal(german.begin() + 3, german.end(), lines.begin() + 3));

    // Language 2 has no header at all, only the entries.
    const std::vector<std::string> other = LinesOf(LinExportText(link, 2));
    ASSERT_EQ(other.size(), 301u);
    EXPECT_EQ(other.front(), "200;-10;");
    EXPECT_EQ(other.back(), "500;-12;");
}

TEST(LinExportNames, FactoryNumberStaysInTheChosenFolder)
{
    // Path separators, drive colons, wildcards, quotes, tabs and DEL all become '_', so "../x/y"
    // cannot leave the folder. Dots are kept, and an empty number still gives a name.
    EXPECT_EQ(LinExportFileName("12345678"), "12345678 (QOR-SSI).txt");
    EXPECT_EQ(LinExportFileName("../x/y"), ".._x_y (QOR-SSI).txt");
    EXPECT_EQ(LinExportFileName("a\\b:c*?\"<>|\t\x7F"), "a_b_c________ (QOR-SSI).txt");
    EXPECT_EQ(LinExportFileName(""), " (QOR-SSI).txt");
}

TEST(LinExportNames, KeptFileGivesTheFirstFreeNumberedName)
{
    // The lambda answers from the set, so the test needs no real files. Both the chosen name and
    // its 0 variant are taken.
    const std::set<std::string> files{"/d/1234 (QOR-SSI).txt", "/d/1234 (QOR-SSI)0.txt"};
    const auto exists = [&files](const std::string& name) { return files.count(name) > 0; };
    // A suffix is cut only when its dot lies in the file name and it spans at most ten characters
    // including the dot. The first free number, starting at 0, then goes before ".txt".
    const std::pair<const char*, const char*> cases[] = {
        {"/d/1234 (QOR-SSI).txt", "/d/1234 (QOR-SSI)1.txt"},
        {"/d/table", "/d/table0.txt"},
        {"/d/table.123456789", "/d/table0.txt"},              // ten characters from the dot
        {"/d/table.1234567890", "/d/table.12345678900.txt"},  // eleven: not cut
        {"/d.old/table", "/d.old/table0.txt"},                // a dot of the folder is not cut
        {"C:\\d.old\\table", "C:\\d.old\\table0.txt"},
    };
    for (const auto& [chosen, taken] : cases)
        EXPECT_EQ(NextFreeLinExportName(chosen, exists), taken) << chosen;
}

TEST(LinInput, ReadTakes200To500AndWriteTheFactorAsWell)
{
    struct Case {
        const char* text;
        const BilingualMessage* read;
        const BilingualMessage* write;
    };
    // Reading accepts addresses 200 to 500, and writing also accepts 501. Empty text, stray
    // letters and a number too large to parse are refused as not an integer, while -300 is refused
    // by range.
    const Case cases[] = {
        {"200", nullptr, nullptr},
        {"500", nullptr, nullptr},
        {"501", &texts::LinAddressOutOfRange, nullptr},
        {"502", &texts::LinAddressOutOfRange, &texts::LinAddressOutOfRange},
        {"199", &texts::LinAddressOutOfRange, &texts::LinAddressOutOfRange},
        {"-300", &texts::LinAddressOutOfRange, &texts::LinAddressOutOfRange},
        {"", &texts::LinInputNotInteger, &texts::LinInputNotInteger},
        {"2a0", &texts::LinInputNotInteger, &texts::LinInputNotInteger},
        {"99999999999", &texts::LinInputNotInteger, &texts::LinInputNotInteger},
    };
    for (const Case& c : cases) {
        // Refusals are compared as pointers to the shared message objects, so each case names the
        // exact message.
        EXPECT_EQ(LinAddressToRead(c.text).refusal, c.read) << c.text;
        EXPECT_EQ(LinAddressToWrite(c.text).refusal, c.write) << c.text;
    }
    EXPECT_EQ(LinAddressToWrite("501").value, 501);
}

TEST(LinInput, ValueToWriteIsOneByte)
{
    // Only 0 to 255 fit a table byte. -1 parses and is refused by range, while "12x" is not a
    // number at all.
    const std::pair<const char*, const BilingualMessage*> cases[] = {
        {"0", nullptr},
        {"255", nullptr},
        {"256", &texts::LinValueOutOfRange},
        {"300", &texts::LinValueOutOfRange},
        {"-1", &texts::LinValueOutOfRange},
        {"", &texts::LinInputNotInteger},
        {"12x", &texts::LinInputNotInteger},
    };
    for (const auto& [text, refusal] : cases)
        EXPECT_EQ(LinValueToWrite(text).refusal, refusal) << text;
    EXPECT_EQ(LinValueToWrite("246").value, 246);
}

TEST(LinExportProgress, EntryOfTotalInTheTwoLanguages)
{
    EXPECT_EQ(LinExportProgressText(7, 301, 0), "Reading the linearization table: entry 7 of 301");
    EXPECT_EQ(LinExportProgressText(7, 301, 1), "Linearisierungstabelle wird gelesen: Eintrag 7 von 301");
    // Language 2 gets no progress text.
    EXPECT_EQ(LinExportProgressText(7, 301, 2), "");
}

}  // namespace
