/*
 * Builds Intel HEX text for tests. RecordLine encodes one record with its checksum, and Pattern
 * supplies data that avoids the 0xFF filler. DataRecords and HexFile split data into records, and
 * HexFile adds the end record. Two tables give named sound files and named damaged files, each
 * damaged file with the refusal and line it should produce. SoundFile picks one sound file by
 * name. Each table call builds fresh strings, so callers may move or change what they get.
 */
#pragma once

// Small HEX files, sound and damaged, for the tests of the firmware image and the seeds of
// its fuzz target.

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "firmware_image.h"

namespace hex_fixtures {

// One record line, its checksum computed, ending in CR LF.
inline std::string RecordLine(uint8_t type, uint16_t address, const std::vector<uint8_t>& data)
{
    // The bytes the checksum covers: count, address high, address low and type, in that order,
    // followed by the data.
    std::vector<uint8_t> bytes{
        static_cast<uint8_t>(data.size()), static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(address), type};
    bytes.insert(bytes.end(), data.begin(), data.end());
    uint8_t sum = 0;
    for (const uint8_t byte : bytes)
        sum = static_cast<uint8_t>(sum + byte);
    // The checksum makes all bytes sum to zero modulo 256. For the end record, count 0, address 0
    // and type 1 sum to 1, so the checksum is 0xFF, which gives EndRecord's :00000001FF. A sum of
    // 0 gives 0x100, which the cast turns into 0.
    bytes.push_back(static_cast<uint8_t>(0x100 - sum));
    constexpr char Digits[] = "0123456789ABCDEF";
    std::string line = ":";
    // Each byte becomes two upper-case hex digits, high nibble first.
    for (const uint8_t byte : bytes) {
        line += Digits[byte >> 4];
        line += Digits[byte & 0xF];
    }
    return line + "\r\n";
}

inline const std::string EndRecord = ":00000001FF\r\n";

// count bytes that differ from their neighbours and from the 0xFF filler.
inline std::vector<uint8_t> Pattern(std::size_t count, uint8_t seed = 0)
{
    std::vector<uint8_t> bytes(count);
    for (std::size_t index = 0; index < count; ++index)
        bytes[index] = static_cast<uint8_t>((index * 37 + seed) % 251);
    return bytes;
}

// The data in records of recordBytes each, from address on.
inline std::string DataRecords(uint16_t address, const std::vector<uint8_t>& data, std::size_t recordBytes = 16)
{
    std::string text;
    // Each record takes recordBytes, and the last may be shorter: 300 bytes at 16 give 18 full
    // records and one of 12. Empty data gives no records. recordBytes must not be 0.
    for (std::size_t offset = 0; offset < data.size(); offset += recordBytes) {
        const std::size_t end = std::min(offset + recordBytes, data.size());
        // The address wraps at 16 bits through the cast.
        text += RecordLine(0, static_cast<uint16_t>(address + offset),
            std::vector<uint8_t>(
                data.begin() + static_cast<std::ptrdiff_t>(offset), data.begin() + static_cast<std::ptrdiff_t>(end)));
    }
    return text;
}

inline std::string HexFile(uint16_t address, const std::vector<uint8_t>& data, std::size_t recordBytes = 16)
{
    return DataRecords(address, data, recordBytes) + EndRecord;
}

// The line with its last checksum digit changed.
inline std::string WithBadChecksum(std::string line)
{
    // The line must end in CR LF, so the third character from the end is the checksum's low digit.
    // A '0' becomes '1' and anything else becomes '0', so the digit always changes.
    char& digit = line[line.size() - 3];
    digit = digit == '0' ? '1' : '0';
    return line;
}

inline std::string LowerCase(std::string text)
{
    for (char& character : text)
        character = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
    return text;
}

struct NamedFile {
    const char* name;
    std::string text;
};

// Files an ATMega162 or ATMega8515 loads.
inline std::vector<NamedFile> SoundFiles()
{
    // SoundFile takes the first entry whose name matches, so names must stay unique.
    return {
        {"300-bytes", HexFile(0x0000, Pattern(300))},
        {"256-bytes", HexFile(0x0000, Pattern(256))},
        {"first-record-0x1000",
            std::string(":0C1000000102030405060708090A0B0C96\r\n").append(HexFile(0x100C, Pattern(40)))},
        {"32-byte-records", HexFile(0x0000, Pattern(300), 32)},
        {"gap", RecordLine(0, 0x0000, Pattern(16)) + RecordLine(0, 0x0040, Pattern(16, 1)) + EndRecord},
        {"zero-extended-addresses",
            RecordLine(4, 0, {0, 0}) + RecordLine(2, 0, {0, 0}) + DataRecords(0x0000, Pattern(40)) + EndRecord},
        {"start-address-records",
            RecordLine(3, 0, {0, 0, 0, 0}) + DataRecords(0x0000, Pattern(40)) + RecordLine(5, 0, {0, 0, 0x12, 0x34})
                + EndRecord},
        // Aligned down to 0x0F80 (128-byte pages) or 0x0FC0 (64-byte pages).
        {"first-record-off-page", HexFile(0x0FF0, Pattern(40))},
        {"lf-blank-lines-and-trailer",
            std::string("\n")
                .append(RecordLine(0, 0x0000, Pattern(16)))
                .append("\n  \r\n:00000001FF  \nnot read\n:garbage")},
        {"lower-case", LowerCase(HexFile(0x0000, Pattern(20)))},
        // The ATMega8515's store filled to its last page by a gap.
        {"store-filled-through-gap",
            RecordLine(0, 0x0000, Pattern(16)) + RecordLine(0, 24192 - 16, Pattern(16)) + EndRecord},
    };
}

inline std::string SoundFile(std::string_view name)
{
    // The table is a fresh temporary, so moving the text out of it touches nothing shared. An
    // unknown name throws std::invalid_argument.
    for (NamedFile& file : SoundFiles())
        if (file.name == name)
            return std::move(file.text);
    throw std::invalid_argument("no sound HEX file " + std::string(name));
}

// A damaged file, how it is refused and the line that says so.
struct RefusedFile {
    const char* name;
    std::string text;
    HexRefusal refusal;
    // The line the refusal names, counted from 1. It is 0 where the refusal concerns the whole
    // file, such as a missing end record or no data.
    int line;
    int badChecksumRecords = 0;
};

inline std::vector<RefusedFile> RefusedFiles()
{
    // Three consecutive 16-byte records at 0x0000, 0x0010 and 0x0020, with different seeds so
    // their data differ.
    const std::string first = RecordLine(0, 0x0000, Pattern(16));
    const std::string second = RecordLine(0, 0x0010, Pattern(16, 3));
    const std::string third = RecordLine(0, 0x0020, Pattern(16, 5));
    // Each case changes one thing in otherwise sound text. count-20-with-16-bytes replaces
    // second's count digits with 20, and odd-digits drops second's last checksum digit. beyond-64k
    // puts 16 bytes at 0xFFF8, so they run past 0xFFFF. gap-one-byte-beyond-store's 16 bytes span
    // 24689 to 24704.
    return {
        {"bad-checksums",
            first + WithBadChecksum(second) + third + WithBadChecksum(RecordLine(0, 0x0030, {1})) + EndRecord,
            HexRefusal::BadChecksum, 2, 2},
        {"bad-checksum-end-record", first + ":00000001FE\r\n", HexRefusal::BadChecksum, 2, 1},
        {"count-beyond-line", first + ":10001000" + std::string(30, '0') + "F0\r\n" + EndRecord, HexRefusal::BadLine,
            2},
        {"count-20-with-16-bytes", first + ":20" + second.substr(3) + EndRecord, HexRefusal::BadLine, 2},
        {"count-short-of-line", ":01000000" + std::string(32, '0') + "FF\r\n" + EndRecord, HexRefusal::BadLine, 1},
        {"no-colon", first + "10001000" + second.substr(9) + EndRecord, HexRefusal::BadLine, 2},
        {"odd-digits", first + second.substr(0, second.size() - 3) + "\r\n" + EndRecord, HexRefusal::BadLine, 2},
        {"not-hex", first + ":0100000G00FF\r\n" + EndRecord, HexRefusal::BadLine, 2},
        {"space-inside", ":02000000 0102FB\r\n" + EndRecord, HexRefusal::BadLine, 1},
        {"record-type-06", first + RecordLine(6, 0, {0, 0, 0, 0}) + EndRecord, HexRefusal::UnknownRecordType, 2},
        {"extended-linear-1", first + RecordLine(4, 0, {0, 1}) + second + EndRecord, HexRefusal::ExtendedAddress, 2},
        {"extended-segment-0x1000", RecordLine(2, 0, {0x10, 0}) + first + EndRecord, HexRefusal::ExtendedAddress, 1},
        {"beyond-64k", RecordLine(0, 0xFFF8, Pattern(16)) + EndRecord, HexRefusal::ExtendedAddress, 1},
        {"address-below", second + first + EndRecord, HexRefusal::AddressBelowData, 2},
        {"overlap", first + RecordLine(0, 0x0008, Pattern(16)) + EndRecord, HexRefusal::AddressBelowData, 2},
        {"gap-beyond-store", first + RecordLine(0, 0xF000, Pattern(16)) + EndRecord, HexRefusal::TooLargeForStore, 2},
        {"gap-one-byte-beyond-store", first + RecordLine(0, 24704 - 15, Pattern(16)) + EndRecord,
            HexRefusal::TooLargeForStore, 2},
        {"last-line-data", first + second, HexRefusal::NoEndRecord, 0},
        {"truncated-record", first + second.substr(0, 20), HexRefusal::BadLine, 2},
        {"empty", "", HexRefusal::NoEndRecord, 0},
        {"only-end-record", EndRecord, HexRefusal::NoData, 0},
        {"extended-address-only", RecordLine(4, 0, {0, 0}) + EndRecord, HexRefusal::NoData, 0},
    };
}

}  // namespace hex_fixtures
