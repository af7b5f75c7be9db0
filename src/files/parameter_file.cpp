/*
 * Writes and reads the .qor parameter image. BuildParameterFile lays out the counted information
 * text, the date, the record size and 30 values, low byte first, and then rotates the whole buffer
 * right by two bits. OpenParameterImage rotates it back and checks the size, text length, header
 * and layout, in that order, before it reads any field. The remaining functions turn an opened
 * file into what the confirmation shows and copy its values into a set, either all of them or all
 * but the three kept from the sensor.
 */
#include "parameter_file.h"

#include <optional>

#include "ansi_text.h"
#include "catalogue.h"
#include "files_texts.h"
#include "program_version.h"

namespace {

constexpr size_t TextLengthSize = 4;
constexpr size_t DateSize = 6;  // year, day, month
constexpr size_t SetSizeSize = 4;
constexpr size_t ValueSize = 4;
// A text length at or above this is rejected before any of its bytes are read.
constexpr uint32_t TextLengthLimit = 65536;
constexpr uint32_t ElementRecordSize = 24;
constexpr uint32_t UnstoredElements = 8;

// Low byte first: 912 (0x390) is written as 90 03 00 00.
void AppendU32(std::vector<uint8_t>& image, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        image.push_back(static_cast<uint8_t>(value >> shift));
}

// span's operator[] does not check bounds, so every caller first makes sure with Holds that the
// four bytes are there.
uint32_t U32At(std::span<const uint8_t> image, size_t offset)
{
    uint32_t value = 0;
    for (size_t index = 0; index < 4; ++index)
        value |= uint32_t{image[offset + index]} << (8 * index);
    return value;
}

// Where the fields after the information text begin.
struct Layout {
    size_t textLength;
    size_t dateOffset() const { return TextLengthSize + textLength; }
    size_t setSizeOffset() const { return dateOffset() + DateSize; }
    size_t valuesOffset() const { return setSizeOffset() + SetSizeSize; }
};

// With size 0, this only checks that offset does not lie past the end of the image.
bool Holds(std::span<const uint8_t> image, size_t offset, size_t size) { return image.size() >= offset + size; }

std::optional<FileRejection> LayoutFault(std::span<const uint8_t> image, const Layout& layout)
{
    // If the image reaches the values, it also holds the four bytes of record size that are read
    // next.
    if (!Holds(image, layout.valuesOffset(), 0))
        return FileRejection::ErrorInFile;
    const uint32_t setSize = U32At(image, layout.setSizeOffset());
    // Integer division, so any record size from 912 to 935 gives 38 - 8 = 30. A size under 192
    // gives a negative count, which int64_t keeps signed.
    const int64_t count = int64_t{setSize / ElementRecordSize} - UnstoredElements;
    // Only exactly 30 values with all 120 of their bytes pass; any bytes after them are ignored.
    if (count != StoredValueCount || !Holds(image, layout.valuesOffset(), StoredValueCount * ValueSize))
        return FileRejection::ErrorInFile;
    return std::nullopt;
}

}  // namespace

// Each byte takes the low two bits of the byte before it as its top two bits, and the last byte's
// low bits wrap into the first byte. {0x01, 0x00} becomes {0x00, 0x40}.
void RotateRight2(std::span<uint8_t> bytes)
{
    if (bytes.empty())
        return;
    uint8_t carry = 0;
    for (uint8_t& byte : bytes) {
        const uint8_t b = byte;
        byte = static_cast<uint8_t>((b >> 2) | carry);
        carry = static_cast<uint8_t>((b & 3) << 6);
    }
    bytes.front() |= carry;
}

// Runs from the last byte back, each byte taking the top two bits of the byte after it, and the
// first byte's top bits wrap into the last. {0x00, 0x40} goes back to {0x01, 0x00}.
void RotateLeft2(std::span<uint8_t> bytes)
{
    if (bytes.empty())
        return;
    uint8_t carry = 0;
    for (auto byte = bytes.rbegin(); byte != bytes.rend(); ++byte) {
        const uint8_t b = *byte;
        *byte = static_cast<uint8_t>((b << 2) | carry);
        carry = static_cast<uint8_t>(b >> 6);
    }
    bytes.back() |= carry;
}

// Every CR, LF or CR LF becomes one CR LF before the conversion: "a\nb" becomes "a\r\nb", which
// counts 4 towards the limit.
std::string FileComment(std::string_view utf8)
{
    std::string withBreaks;
    for (size_t index = 0; index < utf8.size(); ++index) {
        const char character = utf8[index];
        if (character == '\r' || character == '\n') {
            withBreaks += "\r\n";
            // A CR directly followed by an LF is a single break, so the LF is skipped rather than
            // adding a second CR LF.
            if (character == '\r' && index + 1 < utf8.size() && utf8[index + 1] == '\n')
                ++index;
        } else {
            withBreaks += character;
        }
    }
    return AnsiFromUtf8(withBreaks);
}

bool CommentFits(std::string_view utf8) { return FileComment(utf8).size() <= MaxCommentLength; }

std::vector<uint8_t> BuildParameterFile(
    std::string_view fileComment, SaveDate date, const TSSICom::ParameterStruct& set)
{
    // The header comes first because OpenParameterImage rejects, as not compatible, any text that
    // does not start with it.
    const std::string infoText
        = std::string(FileHeaderText) + "\nVersion: " + ProgramVersionText + "\n\n" + std::string(fileComment);
    std::vector<uint8_t> image;
    image.reserve(TextLengthSize + infoText.size() + DateSize + SetSizeSize + StoredValueCount * ValueSize);
    AppendU32(image, static_cast<uint32_t>(infoText.size()));
    image.insert(image.end(), infoText.begin(), infoText.end());
    // The day goes before the month; OpenParameterImage reads the day at date + 4 and the month at
    // date + 5.
    AppendU32(image, date.year);
    image.push_back(date.day);
    image.push_back(date.month);
    // The record size is always 912, whatever the set holds, and exactly 30 values follow it.
    AppendU32(image, WrittenSetSize);
    for (int index = 0; index < StoredValueCount; ++index)
        AppendU32(image, static_cast<uint32_t>(set[index].Value));
    // The rotation also covers the length field, so no field can be read until the whole image has
    // been rotated back.
    RotateRight2(image);
    return image;
}

std::variant<ParameterFileContents, FileRejection> OpenParameterImage(std::vector<uint8_t> image)
{
    // This check comes before the rotation and before every other check: 65535 bytes pass, 65536
    // are too big.
    if (image.size() > MaxParameterFileSize)
        return FileRejection::TooBig;
    RotateLeft2(image);
    if (!Holds(image, 0, TextLengthSize))
        return FileRejection::ErrorInFile;
    const uint32_t textLength = U32At(image, 0);
    const Layout layout{textLength};
    // The limit is tested first, so Holds is only ever given a length below 65536.
    if (textLength >= TextLengthLimit || !Holds(image, TextLengthSize, textLength))
        return FileRejection::ErrorInFile;
    ParameterFileContents contents;
    contents.infoText.assign(
        image.begin() + TextLengthSize, image.begin() + static_cast<ptrdiff_t>(layout.dateOffset()));
    // Because this check precedes the layout check, a foreign file that holds a readable text is
    // reported as not compatible rather than as an error in the file.
    if (!contents.infoText.starts_with(FileHeaderText))
        return FileRejection::NotCompatible;
    if (const std::optional<FileRejection> fault = LayoutFault(image, layout))
        return *fault;
    const size_t date = layout.dateOffset();
    contents.dateText
        = SaveDateText(U32At(image, date), static_cast<int8_t>(image[date + 5]), static_cast<int8_t>(image[date + 4]));
    for (size_t index = 0; index < contents.values.size(); ++index)
        contents.values[index] = static_cast<int32_t>(U32At(image, layout.valuesOffset() + index * ValueSize));
    return contents;
}

std::string SaveDateText(uint32_t year, int8_t month, int8_t day)
{
    // Only a single character is padded: 7 gives "07", while 12 and -3 stay as they are.
    const auto twoDigits = [](int8_t number) {
        const std::string digits = std::to_string(number);
        return digits.size() == 1 ? "0" + digits : digits;
    };
    return std::to_string(year) + "-" + twoDigits(month) + "-" + twoDigits(day);
}

std::vector<std::string> InfoTextLines(std::string_view infoText)
{
    // Starting from one empty line means an empty text gives one empty line, not an empty list.
    std::vector<std::string> lines(1);
    for (size_t index = 0; index < infoText.size(); ++index) {
        const char character = infoText[index];
        if (character != '\r' && character != '\n') {
            lines.back() += character;
            continue;
        }
        if (character == '\r' && index + 1 < infoText.size() && infoText[index + 1] == '\n')
            ++index;
        // Each break opens a new line, with CR LF counted once: "a\r\nb\r\n" gives "a" and "b".
        lines.emplace_back();
    }
    // As a text's lines: a break at the very end closes the last line and opens none.
    if (lines.size() > 1 && lines.back().empty())
        lines.pop_back();
    // Converted after splitting, so the breaks are found in the stored ANSI bytes.
    for (std::string& line : lines)
        line = Utf8FromAnsi(line);
    return lines;
}

// Only Value is set; each element's other fields, such as Changed, stay as they were.
void LoadStoredValues(const ParameterFileContents& file, TSSICom::ParameterStruct& set)
{
    for (int index = 0; index < StoredValueCount; ++index)
        set[index].Value = file.values[static_cast<size_t>(index)];
}

// Compares ElementName(index) with the three names; any index whose name is none of them is
// loaded.
bool KeptFromSensor(int index)
{
    const std::string_view name = TSSICom::ElementName(index);
    return name == "FirmwareVersion" || name == "SSISampleTime" || name == "FactoryNumber";
}

void LoadIntoSensorSet(const ParameterFileContents& file, TSSICom::ParameterStruct& set)
{
    for (int index = 0; index < StoredValueCount; ++index)
        if (!KeptFromSensor(index))
            set[index].Value = file.values[static_cast<size_t>(index)];
}

// Values that are equal appear in neither list, and each list keeps the order of the indices.
StoredDifferences DifferencesOf(const TSSICom::ParameterStruct& sensor, const ParameterFileContents& file)
{
    StoredDifferences differences;
    for (int index = 0; index < StoredValueCount; ++index) {
        const int32_t stored = file.values[static_cast<size_t>(index)];
        if (sensor[index].Value != stored)
            (KeptFromSensor(index) ? differences.kept : differences.changed)
                .push_back({index, sensor[index].Value, stored});
    }
    return differences;
}

std::string ChangeLine(const ValueDifference& difference)
{
    return std::string(TSSICom::ElementName(difference.index)) + ": " + std::to_string(difference.sensor) + " -> "
        + std::to_string(difference.file);
}

// For a sensor value of 5 and a file value of 7, the line reads "Name: 5 (file: 7)".
std::string KeptLine(std::string_view name, const ValueDifference& difference, uint8_t languageCode)
{
    return std::string(name) + ": " + std::to_string(difference.sensor) + " ("
        + Pick(texts::KeptFileValue, languageCode).value_or(texts::KeptFileValue.english)
        + std::to_string(difference.file) + ")";
}

// All 30 values are checked, the kept ones included, and every failing value is listed, not only
// the first.
std::vector<std::string> OutOfRangeValues(const ParameterFileContents& file)
{
    std::vector<std::string> values;
    for (int index = 0; index < StoredValueCount; ++index) {
        const int32_t stored = file.values[static_cast<size_t>(index)];
        if (!TSSICom::WholeSetWriteTakes(index, stored))
            values.push_back(std::string(TSSICom::ElementName(index)) + " = " + std::to_string(stored));
    }
    return values;
}
