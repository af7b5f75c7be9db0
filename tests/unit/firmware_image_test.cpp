/*
 * Tests loading Intel HEX text into a FirmwareImage of page records for the ATMega162 and the
 * ATMega8515, together with the identification that sets a FirmwareTarget's page size and
 * application limit, and the texts shown for loads and refusals. Each test first identifies a
 * target through ApplyIdentification, then loads a fixture through LoadHexImage into a heap image
 * and reads the result back from ImageStore. In ImageStore every page is a record of a two-byte
 * big-endian address, PageBytes data bytes and a one-byte sum. A refused load is expected to leave
 * the image empty, so one test reuses an image across two loads to check that.
 */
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

// Runs the two-letter identification on a new target with DeviceType preset, because
// identification keeps or replaces the device type depending on the first letter. letters must
// hold at least two characters, and the text lines that identification returns are dropped.
FirmwareTarget Identified(const char* letters, uint8_t deviceType = 0)
{
    FirmwareTarget target;
    target.DeviceType = deviceType;
    ApplyIdentification(target, static_cast<uint8_t>(letters[0]), static_cast<uint8_t>(letters[1]));
    return target;
}

// Identified once for all tests: "CX" gives 128-byte pages with a limit of 16244, and "BZ" gives
// 64-byte pages with a limit of 6432, as the identification test below expects.
const FirmwareTarget ATMega162 = Identified("CX");
const FirmwareTarget ATMega8515 = Identified("BZ");

// The image is large: one per test, on the heap.
struct Loaded {
    // Owning the image through unique_ptr makes Loaded move-only, so Load hands it back by value
    // without copying the large store.
    std::unique_ptr<FirmwareImage> image = std::make_unique<FirmwareImage>();
    HexLoad load;
};

// Each load goes into a newly constructed image, so no earlier load can leave bytes behind, and
// LoadHexImage's result is kept beside it.
Loaded Load(const std::string& text, const FirmwareTarget& target)
{
    Loaded loaded;
    loaded.load = LoadHexImage(text, target, *loaded.image);
    return loaded;
}

// A record starts at page * RecordSize, and its first two bytes are the page address, high byte
// first. On the ATMega162, page 1 starts at 131 and holds 0x00 0x80, which gives 0x0080.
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
    // The page count is the data length rounded up to whole pages: 300 bytes on 128-byte pages
    // give (300 + 127) / 128 = 3.
    ASSERT_EQ(image.PageCount, (data.size() + pageBytes - 1) / pageBytes);
    for (uint32_t page = 0; page < image.PageCount; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        // Page addresses step by PageBytes from firstAddress, and the cast keeps the 16-bit width
        // of the stored address.
        EXPECT_EQ(PageAddress(image, target, page), static_cast<uint16_t>(firstAddress + page * pageBytes));
        const std::size_t record = page * static_cast<std::size_t>(target.RecordSize);
        uint8_t sum = 0;
        for (std::size_t index = 0; index < pageBytes; ++index) {
            const std::size_t position = page * pageBytes + index;
            // Positions past the end of data are the 0xFF filler that completes the last page.
            const uint8_t expected = position < data.size() ? data[position] : 0xFF;
            ASSERT_EQ(image.ImageStore[record + 2 + index], expected) << "byte " << index;
            // The sum wraps modulo 256, just as a byte does.
            sum = static_cast<uint8_t>(sum + expected);
        }
        // The checksum byte follows the data directly, at offset 2 + PageBytes in the record.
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
    // The second letter picks the bootloader size: X, Y or Z for 256, 512 or 1024 words. The first
    // letter picks the microcontroller: A and B share 64-byte pages and the factor 2, while C
    // takes 128-byte pages and the factor 1.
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
        // DeviceType starts at 7, so the A cases show that it is kept, while B sets 2 and C sets
        // 4.
        target.DeviceType = 7;
        const Lines lines
            = ApplyIdentification(target, static_cast<uint8_t>(c.letters[0]), static_cast<uint8_t>(c.letters[1]));
        // Every known pair is expected to yield four lines in this order, the first always
        // "Kommunikation ok!".
        EXPECT_EQ(
            lines, (Lines{"Kommunikation ok!", microcontrollers.at(c.letters[0]), c.sizeLine, c.applicationLine}));
        EXPECT_TRUE(target.BootloaderFound);
        EXPECT_EQ(target.PageBytes, c.pageBytes);
        // A record holds two address bytes, the page data and one checksum byte, so its size is
        // PageBytes + 3.
        EXPECT_EQ(target.RecordSize, c.pageBytes + 3);
        EXPECT_EQ(target.BootloaderPageFactor, c.pageFactor);
        EXPECT_EQ(target.ApplicationLimit, c.limit);
        EXPECT_EQ(target.DeviceType, c.letters[0] == 'A' ? 7 : c.letters[0] == 'B' ? 2 : 4);
    }
}

TEST(FirmwareIdentification, UnknownBootloaderSizeKeepsTheLimitAndUnknownMicrocontrollerChangesNothing)
{
    // Starting from an identified ATMega162 shows which values a partial identification
    // overwrites.
    FirmwareTarget target = Identified("CX");
    // An unknown size letter still switches the microcontroller, so page size, record size and
    // device type follow B. The size lines are left out, however, and ApplicationLimit keeps the
    // 16244 from CX.
    EXPECT_EQ(ApplyIdentification(target, 'B', '?'), (Lines{"Kommunikation ok!", "Microcontroller: ATMega8515"}));
    EXPECT_EQ(target.ApplicationLimit, 16244u);
    EXPECT_EQ(target.PageBytes, 64);
    EXPECT_EQ(target.RecordSize, 67);
    EXPECT_EQ(target.DeviceType, 2);

    // A target that is never identified keeps its default values, which the checks below read:
    // 128-byte pages, 131-byte records, the factor 1 and no bootloader found.
    FirmwareTarget before;
    before.DeviceType = 4;
    before.ApplicationLimit = 99;
    // The letters tried include a lower-case c, zero and 0xFF. Each must yield no lines and leave
    // every field as it was.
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
    // Bytes to write is the page count times PageBytes, and Words to write is half of that. 300
    // bytes need 3 pages of 128 or 5 of 64, and ImageLength stops one byte short of the last
    // record's end: 3 * 131 - 1 = 392.
    const Case cases[] = {
        {ATMega162,
            {"Pages: 3", "BytesTotal: 300", "Bytes to write: 384", "Words to write: 192", "First page address: 0x0000"},
            {0x0000, 0x0080, 0x0100}, 3 * 131 - 1},
        {ATMega8515,
            {"Pages: 5", "BytesTotal: 300", "Bytes to write: 320", "Words to write: 160", "First page address: 0x0000"},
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
        EXPECT_EQ(InfoBoxLines(image, c.target, 0), c.infoBox);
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
    // 256 bytes fill exactly two 128-byte pages, so no page needs filler.
    const std::vector<uint8_t> data = Pattern(256);
    const Loaded loaded = Load(HexFile(0x0000, data), ATMega162);
    ASSERT_EQ(loaded.load.refusal, HexRefusal::None);
    const FirmwareImage& image = *loaded.image;
    EXPECT_EQ(image.PageCount, 2u);
    EXPECT_EQ(image.BytesTotal, 256);
    // 2 * 131 + 2 = 264: two full records with their checksums, plus the two address bytes of the
    // next page.
    EXPECT_EQ(image.ImageLength, 2u * 131 + 2);
    ExpectPages(image, ATMega162, 0x0000, data);
    // Offset 262 = 2 * 131 is where a third record would begin. It holds 0x0100, the address after
    // the data, high byte first.
    EXPECT_EQ(image.ImageStore[262], 0x01);
    EXPECT_EQ(image.ImageStore[263], 0x00);
}

TEST(FirmwareImage, FirstDataRecordGivesTheFirstPageAddressAndItsChecksumStaysOut)
{
    // The fixture's first data record lies at 0x1000, so the first page address comes from that
    // record and not from zero.
    const Loaded loaded = Load(SoundFile("first-record-0x1000"), ATMega162);
    ASSERT_EQ(loaded.load.refusal, HexRefusal::None);
    const FirmwareImage& image = *loaded.image;
    EXPECT_EQ(FirstPageAddress(image), 0x1000);
    // The expected data is the fixture's bytes 1 to 12 followed by 40 pattern bytes, 52 in all,
    // which fits in one 128-byte page.
    std::vector<uint8_t> data{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const std::vector<uint8_t> rest = Pattern(40);
    data.insert(data.end(), rest.begin(), rest.end());
    ExpectPages(image, ATMega162, 0x1000, data);
    // Offset 14 is the thirteenth data byte of page 0. A stored checksum of the first record would
    // push rest[0] off this offset.
    EXPECT_EQ(image.ImageStore[2 + 12], rest[0]);
    EXPECT_EQ(image.BytesTotal, 52);
}

// The count byte is read whole, so records of 32 bytes carry as much as two of 16; a gap
// between records is erased flash, which BytesTotal does not count; address and start
// address records, CR LF, LF, blank lines, lower case and whatever follows the end record
// change nothing.
TEST(FirmwareImage, SoundFilesOfEveryForm)
{
    struct Expected {
        std::vector<uint8_t> pageData;  // from address 0 on
        int32_t bytesTotal;
    };
    const std::vector<uint8_t> sixteen = Pattern(16);
    // The gap case has 16 pattern bytes at address 0, erased 0xFF up to 64, then Pattern(16, 1)
    // from 0x40. These 80 bytes span one page on the ATMega162 and two on the ATMega8515, yet only
    // the 32 file bytes count.
    std::vector<uint8_t> gap = sixteen;
    gap.resize(64, 0xFF);
    const std::vector<uint8_t> second = Pattern(16, 1);
    gap.insert(gap.end(), second.begin(), second.end());
    const std::map<std::string, Expected> expected = {{"32-byte-records", {Pattern(300), 300}}, {"gap", {gap, 32}},
        {"zero-extended-addresses", {Pattern(40), 40}}, {"start-address-records", {Pattern(40), 40}},
        {"lf-blank-lines-and-trailer", {sixteen, 16}}, {"lower-case", {Pattern(20), 20}}};
    for (const NamedFile& file : SoundFiles()) {
        SCOPED_TRACE(file.name);
        // Each file goes to both targets, because the page size changes how the same data splits
        // into records.
        for (const FirmwareTarget& target : {ATMega162, ATMega8515}) {
            const Loaded loaded = Load(file.text, target);
            EXPECT_EQ(loaded.load.refusal, HexRefusal::None);
            EXPECT_EQ(loaded.load.line, 0);
            if (expected.contains(file.name)) {
                EXPECT_EQ(loaded.image->BytesTotal, expected.at(file.name).bytesTotal);
                ExpectPages(*loaded.image, target, 0x0000, expected.at(file.name).pageData);
            }
        }
    }
    // Another gap fixture, loaded on 64-byte pages, is expected to count only its 32 file bytes as
    // well.
    EXPECT_EQ(Load(SoundFile("store-filled-through-gap"), ATMega8515).image->BytesTotal, 32);
}

// The bootloader takes whole pages only: a first record inside a page starts the image at
// that page, erased flash before the record's data.
TEST(FirmwareImage, FirstRecordOffPageIsAlignedDownToItsPage)
{
    struct Case {
        const FirmwareTarget& target;
        uint16_t pageAddress;
        std::string addressLine;
    };
    for (const Case& c : {Case{ATMega162, 0x0F80, "First page address: 0x0F80"},
             Case{ATMega8515, 0x0FC0, "First page address: 0x0FC0"}}) {
        SCOPED_TRACE(c.addressLine);
        const Loaded loaded = Load(SoundFile("first-record-off-page"), c.target);
        ASSERT_EQ(loaded.load.refusal, HexRefusal::None);
        // The record lies at 0x0FF0. Rounding down to 128 gives 0x0F80 with 112 filler bytes ahead
        // of the data, and rounding down to 64 gives 0x0FC0 with 48. Together with the 40 data
        // bytes, both make two pages.
        std::vector<uint8_t> data(0x0FF0 - c.pageAddress, 0xFF);
        const std::vector<uint8_t> file = Pattern(40);
        data.insert(data.end(), file.begin(), file.end());
        ExpectPages(*loaded.image, c.target, c.pageAddress, data);
        // The leading filler is not file data, so BytesTotal stays at 40.
        EXPECT_EQ(loaded.image->BytesTotal, 40);
        EXPECT_EQ(InfoBoxLines(*loaded.image, c.target, 0).back(), c.addressLine);
    }
    const Loaded german = Load(SoundFile("first-record-off-page"), ATMega162);
    // Language 1 gives the German label for the same aligned address.
    EXPECT_EQ(InfoBoxLines(*german.image, ATMega162, 1).back(), "Adresse der ersten Seite: 0x0F80");
}

// A damaged file is refused whole and drops the image loaded before it.
TEST(FirmwareImage, DamagedFilesAreRefusedWithTheLineOfTheFirstFault)
{
    for (const RefusedFile& file : RefusedFiles()) {
        SCOPED_TRACE(file.name);
        // A sound 300-byte image of three 128-byte pages is loaded first, so the test can see the
        // refused load clear it.
        Loaded loaded = Load(HexFile(0x0000, Pattern(300)), ATMega162);
        ASSERT_EQ(loaded.image->PageCount, 3u);
        // The refused file goes into that same image, not into a new one.
        const HexLoad load = LoadHexImage(file.text, ATMega162, *loaded.image);
        // The refusal, the line and the count of bad-checksum records are all expected as the
        // fixture lists them.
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
    // 193 pages of 128 bytes give 193 * 131 + 2 = 25285 bytes of records, and 378 pages of 64 give
    // 378 * 67 + 2 = 25328. The test expects both to fit the store.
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
        // The refusal leaves no pages behind, as with any other refused file.
        EXPECT_EQ(over.image->PageCount, 0u);
    }
}

TEST(FirmwareImage, OnlyATMega8515AndATMega162AreLoaded)
{
    const std::string file = HexFile(0x0000, Pattern(300));
    // A default target and an ATMega8 identified with DeviceType 0 or 3 keep those device types,
    // because identifying A does not change them. All three are refused.
    for (const FirmwareTarget& target : {FirmwareTarget{}, Identified("AX"), Identified("AX", 3)}) {
        const Loaded loaded = Load(file, target);
        EXPECT_EQ(loaded.load.refusal, HexRefusal::UnsupportedDevice);
        EXPECT_EQ(loaded.image->PageCount, 0u);
    }
    // An ATMega8 detected after an ATMega162 keeps its device type and gets 64-byte pages.
    const FirmwareTarget after162 = Identified("AX", 4);
    // Loading is decided by DeviceType, not by the letters: type 4 with 64-byte pages splits 300
    // bytes into five pages.
    EXPECT_EQ(Load(file, after162).image->PageCount, 5u);
}

// The application area ends at 0x3E00 on the ATMega162 ("CX": 124 pages of 128 bytes) and
// at 0x1800 on the ATMega8515 ("BZ": 96 pages of 64 bytes). The size check counts the page
// records without the last checksum or the next page's address; the address check takes
// every page, wherever the file starts.
TEST(FirmwareImage, ImageMustLieBelowTheBootloaderWhateverItsSize)
{
    struct Case {
        const FirmwareTarget& target;
        uint16_t address;
        std::size_t bytes;
        ApplicationFit fit;
    };
    // From address 0, 124 pages are judged by 124 * 131 - 1 = 16243 bytes, which is below the
    // limit of 16244, while 125 pages give 16374 and are too big. The same holds for 96 * 67 - 1 =
    // 6431 against 6432. Starting at 0x0080, 124 pages pass the size check, but the last page ends
    // at 0x3E80.
    const Case cases[] = {
        {ATMega162, 0x0000, 124 * 128, ApplicationFit::Fits},
        {ATMega162, 0x0000, 124 * 128 - 1, ApplicationFit::Fits},
        {ATMega162, 0x0000, 124 * 128 + 1, ApplicationFit::TooBig},
        {ATMega162, 0x3D80, 128, ApplicationFit::Fits},
        {ATMega162, 0x3D80, 129, ApplicationFit::ReachesBootloader},
        {ATMega162, 0x3DF0, 17, ApplicationFit::ReachesBootloader},  // aligned down to 0x3D80
        {ATMega162, 0x3E00, 1, ApplicationFit::ReachesBootloader},
        {ATMega162, 0x0080, 124 * 128, ApplicationFit::ReachesBootloader},
        {ATMega8515, 0x0000, 96 * 64, ApplicationFit::Fits},
        {ATMega8515, 0x0000, 96 * 64 + 1, ApplicationFit::TooBig},
        {ATMega8515, 0x17C0, 64, ApplicationFit::Fits},
        {ATMega8515, 0x17C0, 65, ApplicationFit::ReachesBootloader},
    };
    // Every image in the table loads without refusal, so only FitApplicationArea tells the cases
    // apart.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.target.PageBytes << " " << c.address << " " << c.bytes);
        const Loaded loaded = Load(HexFile(c.address, Pattern(c.bytes)), c.target);
        ASSERT_EQ(loaded.load.refusal, HexRefusal::None);
        EXPECT_EQ(FitApplicationArea(*loaded.image, c.target), c.fit);
    }
    // 200 bytes from 0x3D80 take the pages 0x3D80 and 0x3E00, so the pages end at 0x3E80, one page
    // past the end of the area.
    const Loaded high = Load(HexFile(0x3D80, Pattern(200)), ATMega162);
    EXPECT_EQ(ApplicationAreaText(*high.image, ATMega162, 0),
        "The application area ends at 0x3E00, the file's pages end at 0x3E80.");
    EXPECT_EQ(ApplicationAreaText(*high.image, ATMega162, 1),
        "Der Anwendungsbereich endet bei 0x3E00, die Seiten der Datei enden bei 0x3E80.");
}

TEST(FirmwareTexts, EveryRefusalSaysWhyInBothLanguages)
{
    // The checksum refusal keeps the same English words in its German text.
    const BilingualText checksum = HexRefusalText(HexRefusal::BadChecksum);
    EXPECT_STREQ(checksum.english, "CheckSum -> File invalid!");
    EXPECT_STREQ(checksum.german, "CheckSum -> File invalid!");
    EXPECT_STREQ(HexRefusalText(HexRefusal::UnsupportedDevice).english, "This type is not supported yet!");
    // The sets keep only distinct texts. Eight in each language means the refused fixtures reach
    // eight refusals with different texts, none of them empty.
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

// The window and hexinfo report a damaged file alike: its name, the reason, the line.
TEST(FirmwareTexts, RefusalReportNamesFileReasonAndLine)
{
    struct Case {
        HexLoad load;
        uint8_t language;
        const char* report;
    };
    // A HexLoad here lists the refusal, the count of bad-checksum records, then the line. The
    // count appears only when it is above one, the line part is dropped when the line is 0, and
    // language 2 yields English.
    const Case cases[] = {
        {{HexRefusal::BadChecksum, 2, 2}, 0,
            "a.hex: CheckSum -> File invalid! (line 2, 2 records with a wrong checksum)"},
        {{HexRefusal::BadChecksum, 1, 7}, 0, "a.hex: CheckSum -> File invalid! (line 7)"},
        {{HexRefusal::BadLine, 0, 3}, 1, "a.hex: Datei ungültig: eine Zeile ist kein HEX-Datensatz (Zeile 3)"},
        {{HexRefusal::BadChecksum, 3, 1}, 1,
            "a.hex: CheckSum -> File invalid! (Zeile 1, 3 Datensätze mit falscher Prüfsumme)"},
        {{HexRefusal::NoEndRecord, 0, 0}, 0, "a.hex: File invalid: no end-of-file record (file truncated)"},
        {{HexRefusal::UnknownRecordType, 0, 4}, 2,
            "a.hex: File invalid: record type not supported (only 00 to 05) (line 4)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HexRefusalReport("a.hex", c.load, c.language), c.report);
}

TEST(FirmwareTexts, DownloadProgressAndRefusedPageInBothLanguages)
{
    // The page number, total and attempt are shown as given, and the attempt limit of 11 is part
    // of each text.
    EXPECT_EQ(PageAttemptText(5, 63, 3, 0), "page 5 of 63, attempt 3 of 11");
    EXPECT_EQ(PageAttemptText(5, 63, 3, 1), "Seite 5 von 63, Versuch 3 von 11");
    EXPECT_EQ(RefusedPageText(2, 3, 0), "Page 2 of 3 was not accepted after 11 attempts.");
    EXPECT_EQ(RefusedPageText(2, 3, 1), "Seite 2 von 3 wurde nach 11 Versuchen nicht angenommen.");
}

}  // namespace
