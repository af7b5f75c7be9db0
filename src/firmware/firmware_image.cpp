#include "firmware_image.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>

namespace {

constexpr uint32_t FlashPages = 128;  // of every supported microcontroller
constexpr int RecordOverhead = 3;     // two address bytes and the checksum of a page record
constexpr uint8_t ErasedFlash = 0xFF;
constexpr std::size_t AddressSpace = 0x10000;  // of a record's 16-bit address

struct Microcontroller {
    char letter;
    const char* line;
    int pageBytes;
    uint8_t bootloaderPageFactor;
    uint8_t deviceType;  // 0: the ATMega8 leaves the device type of an earlier detection
};

constexpr Microcontroller Microcontrollers[] = {
    {'A', "Microcontroller: ATMega8", 64, 2, 0},
    {'B', "Microcontroller: ATMega8515", 64, 2, 2},
    {'C', "Microcontroller: ATMega162", 128, 1, 4},
};

struct BootloaderSize {
    char letter;
    const char* line;
    uint32_t pages;  // times the page factor
    uint32_t k;      // the part of the limit that the shown application size leaves out
};

constexpr BootloaderSize BootloaderSizes[] = {
    {'X', "Size Bootloader: 256 words", 4, 372},
    {'Y', "Size Bootloader: 512 words", 8, 360},
    {'Z', "Size Bootloader: 1024 words", 16, 336},
};

template <typename Row, std::size_t Size> const Row* FindLetter(const Row (&table)[Size], uint8_t letter)
{
    const auto found = std::ranges::find(table, static_cast<char>(letter), &Row::letter);
    return found == std::end(table) ? nullptr : found;
}

// The record types of the HEX format that a 16-bit image can hold. A start address
// means nothing to the bootloader, which starts the application at 0.
enum RecordType : uint8_t {
    DataRecord = 0,
    EndOfFileRecord = 1,
    ExtendedSegmentAddressRecord = 2,
    StartSegmentAddressRecord = 3,
    ExtendedLinearAddressRecord = 4,
    StartLinearAddressRecord = 5
};

struct Record {
    uint8_t type = 0;
    uint16_t address = 0;
    std::vector<uint8_t> data;
    bool checksumValid = false;
};

bool IsWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string_view Trimmed(std::string_view line)
{
    while (!line.empty() && IsWhiteSpace(line.front()))
        line.remove_prefix(1);
    while (!line.empty() && IsWhiteSpace(line.back()))
        line.remove_suffix(1);
    return line;
}

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// ':' and pairs of hex digits: count, address high and low, type, count data bytes, checksum.
std::optional<Record> ParseRecord(std::string_view line)
{
    constexpr std::size_t FrameBytes = 5;
    if (line.empty() || line.front() != ':' || line.size() % 2 == 0 || line.size() < 1 + 2 * FrameBytes)
        return std::nullopt;
    std::vector<uint8_t> bytes;
    for (std::size_t index = 1; index < line.size(); index += 2) {
        const int high = HexDigitValue(line[index]);
        const int low = HexDigitValue(line[index + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes.push_back(static_cast<uint8_t>(high << 4 | low));
    }
    if (bytes.size() != bytes[0] + FrameBytes)
        return std::nullopt;
    uint8_t sum = 0;
    for (const uint8_t byte : bytes)
        sum = static_cast<uint8_t>(sum + byte);
    return Record{.type = bytes[3],
        .address = static_cast<uint16_t>(bytes[1] << 8 | bytes[2]),
        .data = std::vector<uint8_t>(bytes.begin() + 4, bytes.end() - 1),
        .checksumValid = sum == 0};
}

// The most data bytes whose page records fit the store: a last page without filler is
// followed by the two address bytes of the next one.
std::size_t MaxDataBytes(int pageBytes)
{
    const auto recordSize = static_cast<std::size_t>(pageBytes + RecordOverhead);
    const std::size_t pages = ImageStoreBytes / recordSize;
    const std::size_t bytes = pages * static_cast<std::size_t>(pageBytes);
    return pages * recordSize + 2 <= ImageStoreBytes ? bytes : bytes - 1;
}

// The file's data as one block from the start of the first data record's page on, the
// bytes before that record and the gaps between records filled with erased flash: the
// bootloader writes whole pages only.
class HexReader {
public:
    HexReader(int pageBytes, std::size_t maxDataBytes) : pageBytes_(pageBytes), maxDataBytes_(maxDataBytes) { }

    // False once the end record has been read or the file is refused for good.
    bool TakeLine(std::string_view line, int number)
    {
        line = Trimmed(line);
        if (line.empty())
            return true;
        const std::optional<Record> record = ParseRecord(line);
        if (!record)
            return Refuse(HexRefusal::BadLine, number);
        if (!record->checksumValid) {
            ++result_.badChecksumRecords;
            Refuse(HexRefusal::BadChecksum, number);
            return true;  // every bad record is reported
        }
        return TakeRecord(*record, number);
    }

    HexLoad Finish()
    {
        if (!ended_)
            Refuse(HexRefusal::NoEndRecord, 0);
        else if (data_.empty())
            Refuse(HexRefusal::NoData, 0);
        return result_;
    }

    uint16_t FirstAddress() const { return firstAddress_; }
    const std::vector<uint8_t>& Data() const { return data_; }
    // The data bytes of the records, without the filler.
    std::size_t FileBytes() const { return fileBytes_; }

private:
    // Keeps the first fault; false for a fault that ends the reading.
    bool Refuse(HexRefusal refusal, int number)
    {
        if (result_.refusal == HexRefusal::None) {
            result_.refusal = refusal;
            result_.line = number;
        }
        return false;
    }

    bool TakeRecord(const Record& record, int number)
    {
        switch (record.type) {
        case DataRecord:
            return TakeData(record, number);
        case EndOfFileRecord:
            ended_ = true;
            return false;
        case ExtendedSegmentAddressRecord:
        case ExtendedLinearAddressRecord:
            if (std::ranges::any_of(record.data, [](uint8_t byte) { return byte != 0; }))
                return Refuse(HexRefusal::ExtendedAddress, number);
            return true;
        case StartSegmentAddressRecord:
        case StartLinearAddressRecord:
            return true;
        default:
            return Refuse(HexRefusal::UnknownRecordType, number);
        }
    }

    bool TakeData(const Record& record, int number)
    {
        if (!dataSeen_) {
            firstAddress_ = static_cast<uint16_t>(record.address - record.address % pageBytes_);
            dataSeen_ = true;
        }
        if (record.address < firstAddress_ + data_.size())
            return Refuse(HexRefusal::AddressBelowData, number);
        if (record.address + record.data.size() > AddressSpace)
            return Refuse(HexRefusal::ExtendedAddress, number);
        const std::size_t offset = record.address - firstAddress_;
        if (offset + record.data.size() > maxDataBytes_)
            return Refuse(HexRefusal::TooLargeForStore, number);
        data_.resize(offset, ErasedFlash);
        data_.insert(data_.end(), record.data.begin(), record.data.end());
        fileBytes_ += record.data.size();
        return true;
    }

    int pageBytes_;
    std::size_t maxDataBytes_;
    std::size_t fileBytes_ = 0;
    HexLoad result_;
    bool ended_ = false;
    bool dataSeen_ = false;
    uint16_t firstAddress_ = 0;
    std::vector<uint8_t> data_;
};

// Page records of PageBytes data each, the last one filled with 0xFF. Its checksum is
// stored but ImageLength does not count it; when no filler is needed the image ends with
// the address of the next page instead, which PageCount does not count.
void BuildPages(const HexReader& reader, int pageBytes, FirmwareImage& image)
{
    const std::vector<uint8_t>& data = reader.Data();
    const auto bytesPerPage = static_cast<std::size_t>(pageBytes);
    const std::size_t pages = (data.size() + bytesPerPage - 1) / bytesPerPage;
    std::size_t offset = 0;
    uint16_t address = reader.FirstAddress();
    auto appendAddress = [&image, &offset, &address, pageBytes] {
        image.ImageStore[offset++] = static_cast<uint8_t>(address >> 8);
        image.ImageStore[offset++] = static_cast<uint8_t>(address);
        address = static_cast<uint16_t>(address + pageBytes);
    };
    for (std::size_t page = 0; page < pages; ++page) {
        appendAddress();
        uint8_t checksum = 0;
        for (std::size_t index = page * bytesPerPage; index < (page + 1) * bytesPerPage; ++index) {
            const uint8_t byte = index < data.size() ? data[index] : ErasedFlash;
            image.ImageStore[offset++] = byte;
            checksum = static_cast<uint8_t>(checksum + byte);
        }
        image.ImageStore[offset++] = checksum;
    }
    const bool filled = data.size() % bytesPerPage != 0;
    if (filled)
        --offset;
    else
        appendAddress();
    image.ImageLength = static_cast<uint32_t>(offset);
    image.PageCount = static_cast<uint32_t>(pages);
    image.BytesTotal = static_cast<int32_t>(reader.FileBytes());
}

bool Supported(const FirmwareTarget& target)
{
    return (target.DeviceType == 2 || target.DeviceType == 4) && (target.PageBytes == 64 || target.PageBytes == 128);
}

}  // namespace

std::vector<std::string> ApplyIdentification(FirmwareTarget& target, uint8_t first, uint8_t second)
{
    const Microcontroller* microcontroller = FindLetter(Microcontrollers, first);
    if (!microcontroller)
        return {};
    std::vector<std::string> lines{"Kommunikation ok!", microcontroller->line};
    target.BootloaderFound = true;
    target.PageBytes = microcontroller->pageBytes;
    target.BootloaderPageFactor = microcontroller->bootloaderPageFactor;
    if (microcontroller->deviceType != 0)
        target.DeviceType = microcontroller->deviceType;
    if (const BootloaderSize* size = FindLetter(BootloaderSizes, second)) {
        const uint32_t bootloaderPages = size->pages * target.BootloaderPageFactor;
        target.ApplicationLimit
            = static_cast<uint32_t>(target.PageBytes + RecordOverhead) * (FlashPages - bootloaderPages);
        lines.emplace_back(size->line);
        lines.push_back("Size Application: " + std::to_string((target.ApplicationLimit - size->k) / 2) + " words");
    }
    target.RecordSize = target.PageBytes + RecordOverhead;
    return lines;
}

HexLoad LoadHexImage(std::string_view text, const FirmwareTarget& target, FirmwareImage& image)
{
    image = FirmwareImage{};
    if (!Supported(target))
        return {.refusal = HexRefusal::UnsupportedDevice};
    HexReader reader(target.PageBytes, MaxDataBytes(target.PageBytes));
    int number = 0;
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        if (!reader.TakeLine(text.substr(start, end - start), ++number))
            break;
        start = end + 1;
    }
    const HexLoad load = reader.Finish();
    if (load.refusal == HexRefusal::None)
        BuildPages(reader, target.PageBytes, image);
    return load;
}

uint16_t FirstPageAddress(const FirmwareImage& image)
{
    return static_cast<uint16_t>(image.ImageStore[0] << 8 | image.ImageStore[1]);
}

std::string HexAddressText(uint32_t address)
{
    std::array<char, 12> text{};
    std::snprintf(text.data(), text.size(), "0x%04X", static_cast<unsigned>(address));
    return text.data();
}

uint32_t ApplicationEnd(const FirmwareTarget& target)
{
    return target.ApplicationLimit / static_cast<uint32_t>(target.RecordSize) * static_cast<uint32_t>(target.PageBytes);
}

uint32_t ImageEnd(const FirmwareImage& image, const FirmwareTarget& target)
{
    return FirstPageAddress(image) + image.PageCount * static_cast<uint32_t>(target.PageBytes);
}

// A small image high in the flash would have its first pages written and the next refused
// by the bootloader, which leaves a half-written application: it is refused as a whole.
ApplicationFit FitApplicationArea(const FirmwareImage& image, const FirmwareTarget& target)
{
    if (image.ImageLength - 2u > target.ApplicationLimit)
        return ApplicationFit::TooBig;
    return ImageEnd(image, target) > ApplicationEnd(target) ? ApplicationFit::ReachesBootloader : ApplicationFit::Fits;
}
