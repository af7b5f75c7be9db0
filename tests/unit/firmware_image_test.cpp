#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "firmware_image.h"
#include "firmware_texts.h"
#include "../support/hex_fixtures.h"

namespace {

using namespace hex_fixtures;
using Lines = std::vector<std::string>;

FirmwareTarget Identified(const char* letters, uint8_t deviceType = 0)
{
    FirmwareTarget target;
    target.DeviceType = deviceType;
    ApplyIdentification(target, static_cast<uint8_t>(letters[0]), static_cast<uint8_t>(letters[1]));
    return target;
}

const FirmwareTarget ATMega162 = Identified("CX");
const FirmwareTarget ATMega8515 = Identified("BZ");

// The image is large: one per test, on the heap.
struct Loaded {
    std::unique_ptr<FirmwareImage> image = std::make_unique<FirmwareImage>();
    HexLoad load;
};

Loaded Load(const std::string& text, const FirmwareTarget& target)
{
    Loaded loaded;
    loaded.load = LoadHexImage(text, target, *loaded.image);
    return loaded;
}

uint16_t PageAddress(const FirmwareImage& image, const FirmwareTarget& target, uint32_t page)
{
    const std::size_t start = page * static_cast<std::size_t>(target.RecordSize);
    return static_cast<uint16_t>(image.ImageStore[start] << 8 | image.ImageStore[start + 1]);
}

// Every page record byte by byte: its address, the data in file order, then 0xFF, and the
// sum of those bytes.
void ExpectPages(
    const FirmwareImage& image, const FirmwareTarget& target, uint16_t firstAddress, const std::vector<uint8_t>& data)
{
    const auto pageBytes = static_cast<std::size_t>(target.PageBytes);
    ASSERT_EQ(image.PageCount, (data.size() + pageBytes - 1) / pageBytes);
    for (uint32_t page = 0; page < image.PageCount; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        EXPECT_EQ(PageAddress(image, target, page), static_cast<uint16_t>(firstAddress + page * pageBytes));
        const std::size_t record = page * static_cast<std::size_t>(target.RecordSize);
        uint8_t sum = 0;
        for (std::size_t index = 0; index < pageBytes; ++index) {
            const std::size_t position = page * pageBytes + index;
            const uint8_t expected = position < data.size() ? data[position] : 0xFF;
            ASSERT_EQ(image.ImageStore[record + 2 + index], expected) << "byte " << index;
            sum = static_cast<uint8_t>(sum + expected);
        }
        EXPECT_EQ(image.ImageStore[record + 2 + pageBytes], sum);
    }
}

TEST(FirmwareIdentification, ApplicationLimitAndShownWordsOfEveryMicrocontrollerAndBootloaderSize)
{
    struct Case {
        const char* letters;
        int pageBytes;
        uint8_t pageFactor;
        uint32_t limit;
        const char* sizeLine;
        const char* applicationLine;
    };
    const Case cases[] = {
        {"CX", 128, 1, 16244, "Size Bootloader: 256 words", "Size Application: 7936 words"},
        {"CY", 128, 1, 15720, "Size Bootloader: 512 words", "Size Application: 7680 words"},
        {"CZ", 128, 1, 14672, "Size Bootloader: 1024 words", "Size Application: 7168 words"},
        {"BX", 64, 2, 8040, "Size Bootloader: 256 words", "Size Application: 3834 words"},
        {"BY", 64, 2, 7504, "Size Bootloader: 512 words", "Size Application: 3572 words"},
        {"BZ", 64, 2, 6432, "Size Bootloader: 1024 words", "Size Application: 3048 words"},
        {"AX", 64, 2, 8040, "Size Bootloader: 256 words", "Size Application: 3834 words"},
        {"AZ", 64, 2, 6432, "Size Bootloader: 1024 words", "Size Application: 3048 words"},
    };
    const std::map<char, std::string> microcontrollers = {
        {'A', "Microcontroller: ATMega8"}, {'B', "Microcontroller: ATMega8515"}, {'C', "Microcontroller: ATMega162"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.letters);
        FirmwareTarget target;
        target.DeviceType = 7;
        const Lines lines
            = ApplyIdentification(target, static_cast<uint8_t>(c.letters[0]), static_cast<uint8_t>(c.letters[1]));
        EXPECT_EQ(
            lines, (Lines{"Kommunikation ok!", microcontrollers.at(c.letters[0]), c.sizeLine, c.applicationLine}));
        EXPECT_TRUE(target.BootloaderFound);
        EXPECT_EQ(target.PageBytes, c.pageBytes);
        EXPECT_EQ(target.RecordSize, c.pageBytes + 3);
        EXPECT_EQ(target.BootloaderPageFactor, c.pageFactor);
        EXPECT_EQ(target.ApplicationLimit, c.limit);
        EXPECT_EQ(target.DeviceType, c.letters[0] == 'A' ? 7 : c.letters[0] == 'B' ? 2 : 4);
    }
}

TEST(FirmwareIdentification, UnknownBootloaderSizeKeepsTheLimitAndUnknownMicrocontrollerChangesNothing)
{
    FirmwareTarget target = Identified("CX");
    EXPECT_EQ(ApplyIdentification(target, 'B', '?'), (Lines{"Kommunikation ok!", "Microcontroller: ATMega8515"}));
    EXPECT_EQ(target.ApplicationLimit, 16244u);
    EXPECT_EQ(target.PageBytes, 64);
    EXPECT_EQ(target.RecordSize, 67);
    EXPECT_EQ(target.DeviceType, 2);

    FirmwareTarget before;
    before.DeviceType = 4;
    before.ApplicationLimit = 99;
    for (const uint8_t first : {uint8_t{'D'}, uint8_t{'c'}, uint8_t{0}, uint8_t{0xFF}}) {
        FirmwareTarget after = before;
        EXPECT_TRUE(ApplyIdentification(after, first, 'X').empty());
        EXPECT_FALSE(after.BootloaderFound);
        EXPECT_EQ(after.DeviceType, 4);
        EXPECT_EQ(after.PageBytes, 128);
        EXPECT_EQ(after.RecordSize, 131);
        EXPECT_EQ(after.BootloaderPageFactor, 1);
        EXPECT_EQ(after.ApplicationLimit, 99u);
    }
}

TEST(FirmwareImage, ThreeHundredBytesOnEachMicrocontroller)
{
    struct Case {
        const FirmwareTarget& target;
        Lines infoBox;
        std::vector<uint16_t> addresses;
        uint32_t imageLength;  // the last page's checksum is not counted
    };
    const Case cases[] = {
        {ATMega162, {"Pages: 3", "BytesTotal: 300", "Bytes to write: 384", "Words to write: 192"},
            {0x0000, 0x0080, 0x0100}, 3 * 131 - 1},
        {ATMega8515, {"Pages: 5", "BytesTotal: 300", "Bytes to write: 320", "Words to write: 160"},
            {0x0000, 0x0040, 0x0080, 0x00C0, 0x0100}, 5 * 67 - 1},
    };
    const std::vector<uint8_t> data = Pattern(300);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.PageBytes);
        const Loaded loaded = Load(HexFile(0x0000, data), c.target);
        ASSERT_EQ(loaded.load.refusal, HexRefusal::None);
        const FirmwareImage& image = *loaded.image;
        EXPECT_EQ(image.BytesTotal, 300);
        EXPECT_EQ(image.ImageLength, c.imageLength);
        EXPECT_EQ(InfoBoxLines(image, c.target), c.infoBox);
        for (uint32_t page = 0; page < c.addresses.size(); ++page)
            EXPECT_EQ(PageAddress(image, c.target, page), c.addresses[page]);
        ExpectPages(image, c.target, 0x0000, data);
        // The last page: 44 data bytes, then filler up to the page's end.
        const std::size_t last = (c.addresses.size() - 1) * static_cast<std::size_t>(c.target.RecordSize) + 2;
        EXPECT_EQ(image.ImageStore[last + 43], data[299]);
        for (std::size_t index = 44; index < static_cast<std::size_t>(c.target.PageBytes); ++index)
            EXPECT_EQ(image.ImageStore[last + index], 0xFF);
    }
}

// Without filler the image ends with the address of a page that received no data.
TEST(FirmwareImage, WholePagesGetNoFiller)
{
    const std::vector<uint8_t> data = Pattern(256);
    const Loaded loaded = Load(HexFile(0x0000, data), ATMega162);
    ASSERT_EQ(loaded.load.refusal, HexRefusal::None);
    const FirmwareImage& image = *loaded.image;
    EXPECT_EQ(image.PageCount, 2u);
    EXPECT_EQ(image.BytesTotal, 256);
    EXPECT_EQ(image.ImageLength, 2u * 131 + 2);
    ExpectPages(image, ATMega162, 0x0000, data);
    EXPECT_EQ(image.ImageStore[262], 0x01);
    EXPECT_EQ(image.ImageStore[263], 0x00);
}

TEST(FirmwareImage, FirstDataRecordGivesTheFirstPageAddressAndItsChecksumStaysOut)
{
    const Loaded loaded = Load(SoundFile("first-record-0x1000"), ATMega162);
    ASSERT_EQ(loaded.load.refusal, HexRefusal::None);
    const FirmwareImage& image = *loaded.image;
    EXPECT_EQ(FirstPageAddress(image), 0x1000);
    std::vector<uint8_t> data{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const std::vector<uint8_t> rest = Pattern(40);
    data.insert(data.end(), rest.begin(), rest.end());
    ExpectPages(image, ATMega162, 0x1000, data);
    EXPECT_EQ(image.ImageStore[2 + 12], rest[0]);
    EXPECT_EQ(image.BytesTotal, 52);
}

// The count byte is read whole, so records of 32 bytes carry as much as two of 16; a gap
// between records is erased flash; address records of 0, CR LF, LF, blank lines, lower
// case and whatever follows the end record change nothing.
TEST(FirmwareImage, SoundFilesOfEveryForm)
{
    const std::vector<uint8_t> sixteen = Pattern(16);
    std::vector<uint8_t> gap = sixteen;
    gap.resize(64, 0xFF);
    const std::vector<uint8_t> second = Pattern(16, 1);
    gap.insert(gap.end(), second.begin(), second.end());
    const std::map<std::string, std::vector<uint8_t>> expected = {{"32-byte-records", Pattern(300)}, {"gap", gap},
        {"zero-extended-addresses", Pattern(40)}, {"lf-blank-lines-and-trailer", sixteen}, {"lower-case", Pattern(20)}};
    for (const NamedFile& file : SoundFiles()) {
        SCOPED_TRACE(file.name);
        for (const FirmwareTarget& target : {ATMega162, ATMega8515}) {
            const Loaded loaded = Load(file.text, target);
            EXPECT_EQ(loaded.load.refusal, HexRefusal::None);
            EXPECT_EQ(loaded.load.line, 0);
            if (expected.contains(file.name)) {
                EXPECT_EQ(loaded.image->BytesTotal, static_cast<int32_t>(expected.at(file.name).size()));
                ExpectPages(*loaded.image, target, 0x0000, expected.at(file.name));
            }
        }
    }
}

// A damaged file is refused whole and drops the image loaded before it.
TEST(FirmwareImage, DamagedFilesAreRefusedWithTheLineOfTheFirstFault)
{
    for (const RefusedFile& file : RefusedFiles()) {
        SCOPED_TRACE(file.name);
        Loaded loaded = Load(HexFile(0x0000, Pattern(300)), ATMega162);
        ASSERT_EQ(loaded.image->PageCount, 3u);
        const HexLoad load = LoadHexImage(file.text, ATMega162, *loaded.image);
        EXPECT_EQ(load.refusal, file.refusal);
        EXPECT_EQ(load.line, file.line);
        EXPECT_EQ(load.badChecksumRecords, file.badChecksumRecords);
        EXPECT_EQ(loaded.image->PageCount, 0u);
        EXPECT_EQ(loaded.image->ImageLength, 0u);
        EXPECT_EQ(loaded.image->BytesTotal, 0);
    }
}

// The page records fill the store at most; one data byte more is refused at its record.
TEST(FirmwareImage, StoreHoldsAsManyPagesAsFitAndNoByteMore)
{
    struct Case {
        const FirmwareTarget& target;
        uint32_t pages;
    };
    for (const Case& c : {Case{ATMega162, 193}, Case{ATMega8515, 378}}) {
        SCOPED_TRACE(c.target.PageBytes);
        const std::size_t fullBytes = c.pages * static_cast<std::size_t>(c.target.PageBytes);
        const Loaded full = Load(HexFile(0x0000, Pattern(fullBytes)), c.target);
        ASSERT_EQ(full.load.refusal, HexRefusal::None);
        EXPECT_EQ(full.image->PageCount, c.pages);
        EXPECT_EQ(full.image->ImageLength, c.pages * static_cast<uint32_t>(c.target.RecordSize) + 2);
        EXPECT_LE(full.image->ImageLength, ImageStoreBytes);

        const Loaded over = Load(HexFile(0x0000, Pattern(fullBytes + 1)), c.target);
        EXPECT_EQ(over.load.refusal, HexRefusal::TooLargeForStore);
        EXPECT_EQ(over.load.line, static_cast<int>(fullBytes / 16 + 1));
        EXPECT_EQ(over.image->PageCount, 0u);
    }
}

TEST(FirmwareImage, OnlyATMega8515AndATMega162AreLoaded)
{
    const std::string file = HexFile(0x0000, Pattern(300));
    for (const FirmwareTarget& target : {FirmwareTarget{}, Identified("AX"), Identified("AX", 3)}) {
        const Loaded loaded = Load(file, target);
        EXPECT_EQ(loaded.load.refusal, HexRefusal::UnsupportedDevice);
        EXPECT_EQ(loaded.image->PageCount, 0u);
    }
    // An ATMega8 detected after an ATMega162 keeps its device type and gets 64-byte pages.
    const FirmwareTarget after162 = Identified("AX", 4);
    EXPECT_EQ(Load(file, after162).image->PageCount, 5u);
}

// The check counts the page records without the last checksum or the next page's address.
TEST(FirmwareImage, ApplicationLimitAdmitsExactlyTheApplicationPages)
{
    struct Case {
        const FirmwareTarget& target;
        std::size_t applicationPages;
    };
    for (const Case& c : {Case{ATMega162, 124}, Case{ATMega8515, 96}}) {
        const std::size_t bytes = c.applicationPages * static_cast<std::size_t>(c.target.PageBytes);
        for (const auto& [size, exceeds] : {std::pair{bytes, false}, {bytes - 1, false}, {bytes + 1, true}}) {
            SCOPED_TRACE(size);
            const Loaded loaded = Load(HexFile(0x0000, Pattern(size)), c.target);
            ASSERT_EQ(loaded.load.refusal, HexRefusal::None);
            EXPECT_EQ(ExceedsApplicationLimit(*loaded.image, c.target), exceeds);
        }
    }
}

TEST(FirmwareTexts, EveryRefusalSaysWhyInBothLanguages)
{
    const BilingualText checksum = HexRefusalText(HexRefusal::BadChecksum);
    EXPECT_STREQ(checksum.english, "CheckSum -> File invalid!");
    EXPECT_STREQ(checksum.german, "CheckSum -> File invalid!");
    EXPECT_STREQ(HexRefusalText(HexRefusal::UnsupportedDevice).english, "This type is not supported yet!");
    std::set<std::string> english;
    std::set<std::string> german;
    for (const RefusedFile& file : RefusedFiles()) {
        const BilingualText text = HexRefusalText(file.refusal);
        english.insert(text.english);
        german.insert(text.german);
    }
    EXPECT_EQ(english.size(), 8u);
    EXPECT_EQ(german.size(), 8u);
    EXPECT_EQ(english.count(""), 0u);
    EXPECT_EQ(german.count(""), 0u);
}

}  // namespace
