#pragma once

// The download image of a firmware file: Intel HEX text turned into page records of the
// target microcontroller, each sent to the bootloader as it stands:
//   address high, address low, PageBytes data bytes, sum of the data bytes modulo 256.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What the bootloader detection found out about the microcontroller; kept for the run.
struct FirmwareTarget {
    bool BootloaderFound = false;
    uint8_t DeviceType = 0;  // 2 ATMega8515, 4 ATMega162; any other value cannot be loaded
    int PageBytes = 128;
    int RecordSize = 131;  // PageBytes + 3
    uint8_t BootloaderPageFactor = 1;
    uint32_t ApplicationLimit = 0;  // page-record bytes that fit below the bootloader
};

inline constexpr std::size_t ImageStoreBytes = 25344;
// The longest HEX file read: a full store takes about 70 KB of text.
inline constexpr std::size_t MaxHexFileBytes = 1 << 20;

struct FirmwareImage {
    std::array<uint8_t, ImageStoreBytes> ImageStore{};
    uint32_t ImageLength = 0;
    uint32_t PageCount = 0;  // 0: no image loaded
    int32_t BytesTotal = 0;  // data bytes the file holds; the 0xFF filled in around them is not counted
};

// Applies the two identification bytes the bootloader sends after its reset. Returns the
// lines for the Download list, in order ("Kommunikation ok!" first); empty when the first
// byte names no known microcontroller, and then the target is left as it was.
std::vector<std::string> ApplyIdentification(FirmwareTarget& target, uint8_t first, uint8_t second);

// Why a file was refused. A file is refused before anything can be sent: the image is
// emptied (PageCount 0).
enum class HexRefusal {
    None,
    UnsupportedDevice,  // DeviceType is neither 2 nor 4: nothing was parsed
    BadChecksum,        // at least one record whose bytes do not sum to 0
    BadLine,            // a line that is no record: no ':', odd or non-hex digits, wrong length
    UnknownRecordType,  // a type other than 00 to 05
    ExtendedAddress,    // a 02 or 04 record whose value is not 0, or data beyond 16-bit addresses
    AddressBelowData,   // a data record that starts below the data already taken
    TooLargeForStore,   // the page records would not fit the 25344-byte store
    NoEndRecord,        // the file ends without its end-of-file record (truncated)
    NoData,             // no data record at all
};

struct HexLoad {
    HexRefusal refusal = HexRefusal::None;
    int badChecksumRecords = 0;  // each one is reported once, in file order
    int line = 0;                // 1-based line of the first fault; 0 without one and for NoEndRecord, NoData
};

// Parses the text of a HEX file into the image for the target.
HexLoad LoadHexImage(std::string_view text, const FirmwareTarget& target, FirmwareImage& image);

// The address of the first page record of a loaded image.
uint16_t FirstPageAddress(const FirmwareImage& image);

// "0x0F80": an address as the firmware page and hexinfo show it, four hex digits at least.
std::string HexAddressText(uint32_t address);

// Where the image lies against the application area below the bootloader.
enum class ApplicationFit {
    Fits,
    TooBig,             // more page-record bytes than ApplicationLimit: ImageLength - 2 > ApplicationLimit, unsigned
    ReachesBootloader,  // small enough, but its pages end beyond the application area
};
ApplicationFit FitApplicationArea(const FirmwareImage& image, const FirmwareTarget& target);

// The first byte address of the bootloader section: the application pages times PageBytes.
uint32_t ApplicationEnd(const FirmwareTarget& target);
// The byte address just after the image's last page.
uint32_t ImageEnd(const FirmwareImage& image, const FirmwareTarget& target);
