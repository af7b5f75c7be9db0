#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "../tests/support/hex_fixtures.h"
#include "firmware_image.h"
#include "firmware_texts.h"
#include "require.h"

// Any bytes as the text of a HEX file, loaded for an ATMega162 and for an ATMega8515 into
// the same image, so that a refused file must also drop the image of the input before.
// A loaded image must fit the store, start on a page, be made of whole page records whose
// checksums hold, end as the download expects, and be rebuilt exactly from its own pages
// written as a plain HEX file; a refused one must leave the image empty and be reported
// with its line.
namespace {

FirmwareTarget Identified(char microcontroller, char bootloader)
{
    FirmwareTarget target;
    ApplyIdentification(target, static_cast<uint8_t>(microcontroller), static_cast<uint8_t>(bootloader));
    return target;
}

// The data bytes of the page records, filler included.
std::vector<uint8_t> PageData(const FirmwareImage& image, const FirmwareTarget& target)
{
    std::vector<uint8_t> data;
    for (uint32_t page = 0; page < image.PageCount; ++page) {
        const auto* record = image.ImageStore.data() + page * static_cast<std::size_t>(target.RecordSize);
        data.insert(data.end(), record + 2, record + 2 + target.PageBytes);
    }
    return data;
}

void CheckPages(const FirmwareImage& image, const FirmwareTarget& target)
{
    const auto recordBytes = static_cast<std::size_t>(image.PageCount) * static_cast<std::size_t>(target.RecordSize);
    Require(image.PageCount > 0, "a loaded image has pages");
    Require(recordBytes <= ImageStoreBytes, "the page records fit the store");
    const auto pageBytes = static_cast<uint32_t>(target.PageBytes);
    Require(image.BytesTotal > 0 && static_cast<uint32_t>(image.BytesTotal) <= image.PageCount * pageBytes,
        "BytesTotal counts no more than the pages hold");
    Require((image.ImageLength == recordBytes - 1 || image.ImageLength == recordBytes + 2)
            && image.ImageLength <= ImageStoreBytes,
        "ImageLength leaves out the last checksum, or counts the next page's address");

    const uint16_t first = FirstPageAddress(image);
    Require(first % pageBytes == 0, "the first page starts on a page boundary");
    for (uint32_t page = 0; page < image.PageCount; ++page) {
        const auto* record = image.ImageStore.data() + page * static_cast<std::size_t>(target.RecordSize);
        Require((record[0] << 8 | record[1]) == static_cast<uint16_t>(first + page * pageBytes),
            "each page's address follows the one before");
        uint8_t sum = 0;
        for (uint32_t index = 0; index < pageBytes; ++index)
            sum = static_cast<uint8_t>(sum + record[2 + index]);
        Require(record[2 + pageBytes] == sum, "a page record's checksum is the sum of its data");
    }
    const ApplicationFit fit = FitApplicationArea(image, target);
    Require((fit == ApplicationFit::Fits) == (ImageEnd(image, target) <= ApplicationEnd(target)),
        "an image fits exactly when its last page ends below the bootloader");
}

// The image's pages written as a HEX file of 16-byte records load into the same pages.
void CheckRebuilt(const FirmwareImage& image, const FirmwareTarget& target)
{
    const std::vector<uint8_t> data = PageData(image, target);
    static auto rebuilt = std::make_unique<FirmwareImage>();
    const HexLoad load = LoadHexImage(hex_fixtures::HexFile(FirstPageAddress(image), data), target, *rebuilt);
    Require(load.refusal == HexRefusal::None, "the image's pages written again are a sound file");
    const std::size_t recordBytes = image.PageCount * static_cast<std::size_t>(target.RecordSize);
    Require(rebuilt->PageCount == image.PageCount
            && std::memcmp(rebuilt->ImageStore.data(), image.ImageStore.data(), recordBytes) == 0,
        "the image's pages written again give the same page records");
}

void CheckRefused(const FirmwareImage& image, const HexLoad& load, std::string_view text)
{
    Require(image.PageCount == 0 && image.ImageLength == 0 && image.BytesTotal == 0, "a refused file leaves no image");
    Require((load.refusal == HexRefusal::BadChecksum) == (load.badChecksumRecords > 0),
        "a record with a wrong checksum refuses the file for it, as no other fault lets the reading go on");
    const auto lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    Require(load.line >= 0 && load.line <= lines, "the line of the fault is a line of the file");
    const std::string report = HexRefusalReport("f.hex", load, 0);
    Require(report.starts_with("f.hex: ") && report.size() > 7, "a refused file is reported with its reason");
    Require((load.line > 0) == (report.find(" (line " + std::to_string(load.line)) != std::string::npos),
        "the report names the line of the fault when there is one");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static const FirmwareTarget targets[] = {Identified('C', 'X'), Identified('B', 'Z')};
    static auto image = std::make_unique<FirmwareImage>();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const FirmwareTarget& target : targets) {
        const HexLoad load = LoadHexImage(text, target, *image);
        if (load.refusal == HexRefusal::None) {
            Require(load.badChecksumRecords == 0 && load.line == 0, "a loaded file has no fault");
            CheckPages(*image, target);
            CheckRebuilt(*image, target);
        } else {
            CheckRefused(*image, load, text);
        }
        Require(InfoBoxLines(*image, target, 1).size() == 5, "the InfoBox has five lines");
    }
    const HexLoad unsupported = LoadHexImage(text, Identified('A', 'X'), *image);
    Require(unsupported.refusal == HexRefusal::UnsupportedDevice && image->PageCount == 0,
        "an ATMega8 alone is never loaded");
    return 0;
}
