/*
 * Tests the parameter file format from both ends. BuildParameterFile makes an image: a
 * length-prefixed info text, a date, a record size and thirty 4-byte values, with all bits rotated
 * two places right. OpenParameterImage undoes this and returns either the contents or one
 * FileRejection. LoadStoredValues, DifferencesOf, LoadIntoSensorSet and OutOfRangeValues then use
 * those contents. The store tests use real files in temporary folders, with ReadOnlyFolder making
 * writes fail.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <filesystem>
#include <random>

#include <gtest/gtest.h>

#include "../support/qt_printers.h"
#include "../support/read_only_folder.h"
#include "ansi_text.h"
#include "parameter_file.h"
#include "parameter_file_store.h"
#include "wire_format.h"

namespace {

using Bytes = std::vector<uint8_t>;

// BuildParameterFile puts exactly these lines before every comment, with plain LF ends. "QOR
// K-Serie SSI\n" is 16 characters and "Version: " is 9, which gives the 25 used below.
const std::string kVersionLines = "QOR K-Serie SSI\nVersion: SSI-Tesmira 5.3.10\n\n";

// Each value can be traced to its index: index 11 holds 12 * 1000 + 11 = 12011 and index 16 holds
// 17016. Three elements are then overwritten so tests can check them by name.
TSSICom::ParameterStruct NumberedSet()
{
    TSSICom::ParameterStruct set;
    for (int index = 0; index < TSSICom::ParameterStruct::Count; ++index)
        set[index].Value = (index + 1) * 1000 + index;
    set.ErrorValue.Value = -2147483600;
    set.FirmwareVersion.Value = 3960607;
    set.FactoryNumber.Value = 12345678;
    return set;
}

// Little-endian, lowest byte first: 912 becomes 0x90 0x03 0x00 0x00.
void AppendU32(Bytes& bytes, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<uint8_t>(value >> shift));
}

// A plain image laid out by hand, rotated as a file stores it.
Bytes StoredImage(const std::string& text, uint32_t setSize = 912, int values = 30, uint32_t textLength = 0)
{
    // The 14 reserved bytes are the fixed fields: 4 for the length, 4 for the year, 1 for the day,
    // 1 for the month and 4 for the record size. A textLength of 0 means the real text size, so
    // only a non-zero length can disagree with the text.
    Bytes plain;
    plain.reserve(14 + text.size() + 4 * static_cast<size_t>(values));
    AppendU32(plain, textLength ? textLength : static_cast<uint32_t>(text.size()));
    plain.insert(plain.end(), text.begin(), text.end());
    AppendU32(plain, 2020);
    plain.push_back(30);
    plain.push_back(4);
    AppendU32(plain, setSize);
    for (int index = 0; index < values; ++index)
        AppendU32(plain, static_cast<uint32_t>(index));
    RotateRight2(plain);
    return plain;
}

// Rotates a copy back, so a built image can be compared with a layout made by hand.
Bytes Plain(Bytes stored)
{
    RotateLeft2(stored);
    return stored;
}

ParameterFileContents Opened(Bytes image)
{
    auto opened = OpenParameterImage(std::move(image));
    EXPECT_TRUE(std::holds_alternative<ParameterFileContents>(opened));
    return std::get<ParameterFileContents>(opened);
}

}  // namespace

// The buffer rotates as one ring of bits. The low two bits of each byte move to the top of the
// next, and those of the last byte (binary 11) wrap to the first. So 0x61 0x62 0x63 becomes 0xD8
// 0x58 0x98, and a single 0x61 wraps onto itself as 0x58.
TEST(ParameterFileRotation, MovesEveryBitTwoPlacesAndBack)
{
    Bytes abc{0x61, 0x62, 0x63};
    RotateRight2(abc);
    EXPECT_EQ(abc, (Bytes{0xD8, 0x58, 0x98}));
    RotateLeft2(abc);
    EXPECT_EQ(abc, (Bytes{0x61, 0x62, 0x63}));

    Bytes single{0x61};
    RotateRight2(single);
    EXPECT_EQ(single, Bytes{0x58});

    // The fixed seed makes every run check the same bytes for each length from 1 to 70.
    std::mt19937 random(7);
    for (size_t length = 1; length <= 70; ++length) {
        Bytes bytes(length);
        for (uint8_t& byte : bytes)
            byte = static_cast<uint8_t>(random());
        Bytes rotated = bytes;
        RotateRight2(rotated);
        RotateLeft2(rotated);
        EXPECT_EQ(rotated, bytes) << length << " bytes";
    }
}

// 134 bytes plus the text: the 14 fixed bytes and 30 values of 4 bytes each.
TEST(ParameterFileImage, IsLaidOutByteByByte)
{
    const TSSICom::ParameterStruct set = NumberedSet();
    const Bytes image = BuildParameterFile("Line 1\r\nLine 2", {2020, 4, 30}, set);
    const std::string text = kVersionLines + "Line 1\r\nLine 2";

    Bytes expected;
    AppendU32(expected, static_cast<uint32_t>(text.size()));
    expected.insert(expected.end(), text.begin(), text.end());
    AppendU32(expected, 2020);
    expected.push_back(30);  // day before month
    expected.push_back(4);
    AppendU32(expected, 912);
    for (int index = 0; index < 30; ++index)
        AppendU32(expected, static_cast<uint32_t>(set[index].Value));

    EXPECT_EQ(Plain(image), expected);
    EXPECT_EQ(image.size(), 134 + text.size());
}

// With no comment, the info text is only kVersionLines. That is 25 + 18 + 2 = 45 characters, read
// back as three lines, the last one empty.
TEST(ParameterFileImage, EmptyCommentGivesHeaderVersionAndAnEmptyLine)
{
    const Bytes image = BuildParameterFile("", {2026, 12, 1}, NumberedSet());
    const ParameterFileContents contents = Opened(image);
    EXPECT_EQ(contents.infoText.size(), 25 + std::string("SSI-Tesmira 5.3.10").size() + 2);
    EXPECT_EQ(contents.dateText, "2026-12-01");
    EXPECT_EQ(InfoTextLines(contents.infoText),
        (std::vector<std::string>{"QOR K-Serie SSI", "Version: SSI-Tesmira 5.3.10", ""}));
}

// The target is preset with a value outside the 30 and with Changed and Reply members. This shows
// that LoadStoredValues writes only the 30 stored values.
TEST(ParameterFileImage, RoundTripRestoresAllThirtyValuesAndNoMore)
{
    const TSSICom::ParameterStruct saved = NumberedSet();
    const ParameterFileContents contents = Opened(BuildParameterFile("x", {2020, 4, 30}, saved));

    TSSICom::ParameterStruct loaded;
    loaded.OperatingTime.Value = 77;
    loaded.Resolution.Changed = 1;
    loaded.FactoryNumber.Reply = "00BC614E";
    LoadStoredValues(contents, loaded);
    for (int index = 0; index < 30; ++index)
        EXPECT_EQ(loaded[index].Value, saved[index].Value) << TSSICom::ElementName(index);
    EXPECT_EQ(loaded.FirmwareVersion.Value, 3960607);
    EXPECT_EQ(loaded.FactoryNumber.Value, 12345678);
    EXPECT_EQ(loaded.OperatingTime.Value, 77);  // not stored: left as it was
    EXPECT_EQ(loaded.Resolution.Changed, 1);
    EXPECT_EQ(loaded.FactoryNumber.Reply, "00BC614E");
}

// The checks run in a fixed order. Size comes first: 65536 zero bytes are TooBig, while 65535
// bytes open and the trailing 0x55 bytes are ignored. Next come the text length, then the
// case-sensitive 15-character header, then the values.
TEST(ParameterFileOpening, RejectsInTheOrderOfTheChecks)
{
    const std::string header = kVersionLines + "comment";
    Bytes tooBig(65536, 0);
    Bytes largestRead = StoredImage(header);
    largestRead.resize(65535, 0x55);  // bytes after the values are ignored
    Bytes truncatedText = StoredImage(header);
    truncatedText.resize(20);
    Bytes truncatedValues = StoredImage(header);
    truncatedValues.pop_back();
    Bytes foreignAndShort = StoredImage("Another program");
    foreignAndShort.resize(25);
    // "Another program" ends at 4 + 15 = 19 bytes, so its text fits in 25 bytes while the values
    // do not. It still gives NotCompatible, so the header is judged first. Record size 935 opens
    // like 912, and any text after "QOR K-Serie SSI" is accepted.
    const struct {
        const char* what;
        Bytes image;
        std::optional<FileRejection> rejection;
    } cases[] = {
        {"65536 bytes", tooBig, FileRejection::TooBig},
        {"65535 bytes", largestRead, std::nullopt},
        {"empty", {}, FileRejection::ErrorInFile},
        {"three bytes", {1, 2, 3}, FileRejection::ErrorInFile},
        {"text length 65536", StoredImage(header, 912, 30, 65536), FileRejection::ErrorInFile},
        {"text length beyond the end", truncatedText, FileRejection::ErrorInFile},
        {"header in other case", StoredImage("QOR K-serie SSI\nVersion: x\n\n"), FileRejection::NotCompatible},
        {"text below 15 characters", StoredImage("QOR K-Serie"), FileRejection::NotCompatible},
        {"foreign header, layout short", foreignAndShort, FileRejection::NotCompatible},
        {"29 values", StoredImage(header, 888, 29), FileRejection::ErrorInFile},
        {"31 values", StoredImage(header, 936, 31), FileRejection::ErrorInFile},
        {"record size 0", StoredImage(header, 0, 30), FileRejection::ErrorInFile},
        {"record size 935 still gives 30", StoredImage(header, 935, 30), std::nullopt},
        {"last value cut", truncatedValues, FileRejection::ErrorInFile},
        {"version line not examined", StoredImage("QOR K-Serie SSIanything"), std::nullopt},
    };
    // ASSERT returns from the whole test, so the rows after the first wrongly opened image are not
    // checked.
    for (const auto& test : cases) {
        const auto opened = OpenParameterImage(test.image);
        if (test.rejection) {
            ASSERT_TRUE(std::holds_alternative<FileRejection>(opened)) << test.what;
            EXPECT_EQ(std::get<FileRejection>(opened), *test.rejection) << test.what;
        } else {
            EXPECT_TRUE(std::holds_alternative<ParameterFileContents>(opened)) << test.what;
        }
    }
}

// The last case shows month and day read as signed bytes: -1 is already two characters wide and
// keeps its sign.
TEST(ParameterFileOpening, DateTextHasTwoDigitMonthAndDay)
{
    EXPECT_EQ(SaveDateText(2020, 4, 30), "2020-04-30");
    EXPECT_EQ(SaveDateText(2026, 12, 1), "2026-12-01");
    EXPECT_EQ(SaveDateText(1999, 10, 10), "1999-10-10");
    EXPECT_EQ(SaveDateText(2020, -1, 0), "2020--1-00");  // signed bytes of a damaged file
}

// LF, CRLF and a lone CR each become one CRLF. UTF-8 is converted to the ANSI code page, where €
// is 0x80. A character missing from that code page, or a malformed byte, becomes one "?" each.
// InfoTextLines converts back, and a trailing CRLF adds no empty line.
TEST(ParameterFileText, CommentKeepsLineBreaksAsCrLfInTheAnsiCodePage)
{
    EXPECT_EQ(FileComment("a\nb\r\nc\rd"), "a\r\nb\r\nc\r\nd");
    EXPECT_EQ(FileComment("Länge 500 mm, 5 €"), "L\xE4nge 500 mm, 5 \x80");
    EXPECT_EQ(FileComment("µm ≤ 日"), "\xB5m ? ?");
    EXPECT_EQ(Utf8FromAnsi("\xE4\x80\x9F\xB5"), "ä€Ÿµ");
    EXPECT_EQ(AnsiFromUtf8("\xFF\xC3"), "??");  // malformed bytes
    EXPECT_EQ(InfoTextLines(kVersionLines + "Gr\xFC\xDF" + "e\r\n2. line\r\n"),
        (std::vector<std::string>{"QOR K-Serie SSI", "Version: SSI-Tesmira 5.3.10", "", "Grüße", "2. line"}));
}

// The sensor keeps its firmware, sample time and factory number; their differences are
// listed apart from the ones a load writes.
TEST(ParameterFileLoading, SensorKeepsItsOwnValuesAndSeesTheDifferencesApart)
{
    TSSICom::ParameterStruct file = NumberedSet();
    TSSICom::ParameterStruct sensor = file;
    sensor.FirmwareVersion.Value = 3960405;
    sensor.SSISampleTime.Value = 7;
    sensor.FactoryNumber.Value = 87654321;
    sensor.Length.Value = 500;
    const ParameterFileContents contents = Opened(BuildParameterFile("", {2020, 4, 30}, file));

    // Length (500 against 12011) is listed as changed because a load writes it. The three elements
    // the sensor keeps go to kept, and equal elements appear in neither list.
    const StoredDifferences differences = DifferencesOf(sensor, contents);
    ASSERT_EQ(differences.changed.size(), 1u);
    EXPECT_EQ(ChangeLine(differences.changed[0]), "Length: 500 -> 12011");
    std::vector<std::string> kept;
    for (const ValueDifference& difference : differences.kept)
        kept.push_back(KeptLine(TSSICom::ElementName(difference.index), difference, 1));
    EXPECT_EQ(kept,
        (std::vector<std::string>{"SSISampleTime: 7 (Datei: 17016)", "FirmwareVersion: 3960405 (Datei: 3960607)",
            "FactoryNumber: 87654321 (Datei: 12345678)"}));

    LoadIntoSensorSet(contents, sensor);
    EXPECT_EQ(sensor.Length.Value, 12011);
    EXPECT_EQ(sensor.FirmwareVersion.Value, 3960405);
    EXPECT_EQ(sensor.SSISampleTime.Value, 7);
    EXPECT_EQ(sensor.FactoryNumber.Value, 87654321);
}

// A value that does not fit its field would spill into its neighbours in the register:
// IndicationCounter 511 sets the direction bit, Mode -1 the filter and the stream bit.
TEST(ParameterFileLoading, ValuesThatDoNotFitTheirFieldsAreNamed)
{
    // The demo defaults name nothing, so each row changes one element and expects either no name
    // or "Element = value". Offset takes the signed 24-bit edge -0x800000 but not 0x800000. Length
    // 12345 is named while 12350 is not, so Length has a check besides its bounds.
    TSSICom link;
    link.LoadDemoDefaults();
    const ParameterFileContents fitting = Opened(BuildParameterFile("", {2020, 4, 30}, link.Parameter));
    EXPECT_TRUE(OutOfRangeValues(fitting).empty());

    struct Case {
        std::string_view element;
        int32_t value;
        bool fits;
    };
    for (const Case& c : {Case{"IndicationCounter", 511, false}, Case{"IndicationCounter", 255, true},
             Case{"Mode", -1, false}, Case{"Mode", 3, true}, Case{"Offset", 0x800000, false},
             Case{"Offset", -0x800000, true}, Case{"Length", 12345, false}, Case{"Length", 12350, true},
             Case{"Length", 65550, false}, Case{"Model", ModelValue('K', 'p'), false},
             Case{"Model", ModelValue('W', 'P'), true}, Case{"Resolution", 100000000, false},
             Case{"UltrasonicSpeed", 1000000, false}, Case{"SecErrorValue", 2, false}, Case{"ErrorValue", -1, true},
             Case{"ProcessOptions", 256, false}, Case{"FirmwareVersion", -1, true}, Case{"FactoryNumber", -1, true}}) {
        TSSICom::ParameterStruct set = link.Parameter;
        set[TSSICom::ElementIndex(c.element)].Value = c.value;
        const std::vector<std::string> named = OutOfRangeValues(Opened(BuildParameterFile("", {2020, 4, 30}, set)));
        EXPECT_EQ(named,
            c.fits ? std::vector<std::string>{}
                   : std::vector<std::string>{std::string(c.element) + " = " + std::to_string(c.value)})
            << c.element << ' ' << c.value;
    }
}

// A non-empty return is the error text. The file must still hold the first image byte for byte, so
// a failed write must not truncate the existing file.
TEST(ParameterFileStore, FailedSaveLeavesTheExistingFileAsItWas)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("Sensor.qor");
    const Bytes first = BuildParameterFile("first", {2020, 4, 30}, NumberedSet());
    ASSERT_TRUE(WriteParameterFile(path, first).isEmpty());
    {
        ReadOnlyFolder readOnly(folder.path().toStdString());
        EXPECT_FALSE(WriteParameterFile(path, BuildParameterFile("second", {2020, 4, 30}, {})).isEmpty());
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray kept = file.readAll();
    EXPECT_EQ(Bytes(kept.begin(), kept.end()), first);
}

// values[25] is FirmwareVersion. A missing file gives FileAccessError, a third alternative beside
// contents and a rejection.
TEST(ParameterFileStore, ReadsWhatItWroteAndRejectsBigFilesUnread)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("Sensor.qor");
    ASSERT_TRUE(WriteParameterFile(path, BuildParameterFile("", {2020, 4, 30}, NumberedSet())).isEmpty());
    const auto read = ReadParameterFile(path);
    ASSERT_TRUE(std::holds_alternative<ParameterFileContents>(read));
    EXPECT_EQ(std::get<ParameterFileContents>(read).values[25], 3960607);

    QFile big(folder.filePath("big.qor"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write(QByteArray(65536, 'x'));
    big.close();
    EXPECT_EQ(std::get<FileRejection>(ReadParameterFile(big.fileName())), FileRejection::TooBig);
    EXPECT_TRUE(std::holds_alternative<FileAccessError>(ReadParameterFile(folder.filePath("missing.qor"))));
}

// XDG_DATA_HOME moves the backups into a temporary folder. The "/" in "0012/AB" becomes "_". A
// second backup in the same second gets " (2)" instead of overwriting the first. The date comes
// from now, not from the clock.
TEST(ParameterFileStore, BackupsGoToTheSensorsFolderByLocalTime)
{
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    TSSICom::ParameterStruct set = NumberedSet();
    set.FactoryNumber.Reply = "0012/AB";
    const QDateTime now(QDate(2026, 12, 11), QTime(9, 5, 7));

    const Backup first = WriteBackup(set, "Backup before loading Sensor.qor", now);
    const Backup second = WriteBackup(set, "Backup before loading Sensor.qor", now);
    EXPECT_EQ(first.path, data.filePath("QOR/backups/0012_AB/2026-12-11 09-05-07.qor"));
    EXPECT_EQ(second.path, data.filePath("QOR/backups/0012_AB/2026-12-11 09-05-07 (2).qor"));
    const auto read = ReadParameterFile(first.path);
    ASSERT_TRUE(std::holds_alternative<ParameterFileContents>(read));
    EXPECT_EQ(InfoTextLines(std::get<ParameterFileContents>(read).infoText).back(), "Backup before loading Sensor.qor");
    EXPECT_EQ(std::get<ParameterFileContents>(read).dateText, "2026-12-11");

    {
        // With the backups folder read-only, the backup for "99" cannot be written. The failure
        // comes back as an empty path with an error text.
        ReadOnlyFolder readOnly(data.path().toStdString() + "/QOR/backups");
        set.FactoryNumber.Reply = "99";
        const Backup failed = WriteBackup(set, "x", now);
        EXPECT_TRUE(failed.path.isEmpty());
        EXPECT_FALSE(failed.error.isEmpty());
    }
    qunsetenv("XDG_DATA_HOME");
}
