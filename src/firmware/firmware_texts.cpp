/*
 * Supplies the firmware page's bilingual texts: control captions and hints, the reasons a HEX file
 * was refused, and the lines for the info box, the application-area check and the download
 * progress. Each function builds its text from the image, target or counts it is given and chooses
 * the language through In, falling back to English. HexRefusalReport builds on HexRefusalText, and
 * the page and attempt texts share Count.
 */
#include "firmware_texts.h"

#include "bootloader_download.h"
#include "catalogue.h"

namespace {

// English for the codes without texts.
std::string In(const BilingualText& text, uint8_t languageCode)
{
    // Because of the fallback, every function below returns text for any language code.
    return Pick(text, languageCode).value_or(text.english);
}

// For 3 and 10 this gives "3 of 10" in English and "3 von 10" in German.
std::string Count(uint32_t number, uint32_t total, uint8_t languageCode)
{
    return std::to_string(number) + In({" of ", " von "}, languageCode) + std::to_string(total);
}

// Rows of control name, property and text that FirmwareTexts hands out; UpdateFW has a hint but no
// caption here.
constexpr ControlText kRows[] = {
    {"Firmware", TextProperty::Caption, {"Software", "Software"}},
    {"Firmware", TextProperty::Hint, {"Software update", "Software update"}},
    {"LoadFile", TextProperty::Caption, {"Load file", "Datei laden"}},
    {"LoadFile", TextProperty::Hint, {"Load the new firmware ...", "Zum Laden der neuen Firmware ..."}},
    {"UpdateFW", TextProperty::Hint, {"starts the update ...", "Startet die Softwareaktualisierung ..."}},
    {"InfoBox", TextProperty::Hint, {"File information field", "Informationsfeld über die angewählte Datei."}},
    {"Download", TextProperty::Hint, {"Status field.", "Zeigt die Status-Informationen an."}},
};

}  // namespace

std::span<const ControlText> FirmwareTexts() { return kRows; }

// None maps to an empty pair; two refusals take their texts from the catalogue, the others are
// written here.
BilingualText HexRefusalText(HexRefusal refusal)
{
    switch (refusal) {
    case HexRefusal::None:
        return {"", ""};
    case HexRefusal::UnsupportedDevice:
        return texts::DeviceNotSupported.text;
    case HexRefusal::BadChecksum:
        return texts::HexChecksumInvalid.text;
    case HexRefusal::BadLine:
        return {"File invalid: a line is no HEX record", "Datei ungültig: eine Zeile ist kein HEX-Datensatz"};
    case HexRefusal::UnknownRecordType:
        return {"File invalid: record type not supported (only 00 to 05)",
            "Datei ungültig: Datensatztyp nicht unterstützt (nur 00 bis 05)"};
    case HexRefusal::ExtendedAddress:
        return {"File invalid: address beyond 64 KB", "Datei ungültig: Adresse jenseits von 64 KB"};
    case HexRefusal::AddressBelowData:
        return {"File invalid: record address below the data before it",
            "Datei ungültig: Adresse eines Datensatzes unter den Daten davor"};
    case HexRefusal::TooLargeForStore:
        return {"File too large: the pages do not fit the 25344-byte download store",
            "Datei zu groß: die Seiten passen nicht in den Download-Speicher von 25344 Bytes"};
    case HexRefusal::NoEndRecord:
        return {"File invalid: no end-of-file record (file truncated)",
            "Datei ungültig: kein Dateiende-Datensatz (Datei abgeschnitten)"};
    case HexRefusal::NoData:
        return {"File invalid: no data records", "Datei ungültig: keine Datensätze mit Daten"};
    }
    // Reached only for a value outside the enumerators.
    return {"", ""};
}

std::string HexRefusalReport(std::string_view fileName, const HexLoad& load, uint8_t languageCode)
{
    // A refusal without a line, such as NoEndRecord, NoData or UnsupportedDevice, ends after the
    // reason, e.g. "fw.hex: File invalid: no data records".
    std::string report = std::string(fileName) + ": " + In(HexRefusalText(load.refusal), languageCode);
    if (load.line == 0)
        return report;
    report += In({" (line ", " (Zeile "}, languageCode) + std::to_string(load.line);
    if (load.badChecksumRecords > 1)
        report += ", " + std::to_string(load.badChecksumRecords)
            + In({" records with a wrong checksum", " Datensätze mit falscher Prüfsumme"}, languageCode);
    return report + ")";
}

std::vector<std::string> InfoBoxLines(const FirmwareImage& image, const FirmwareTarget& target, uint8_t languageCode)
{
    // Whole pages are counted, filler included: 3 pages of 128 bytes give 384 bytes and 192 words,
    // while BytesTotal can be smaller.
    const uint32_t bytesToWrite = image.PageCount * static_cast<uint32_t>(target.PageBytes);
    return {"Pages: " + std::to_string(image.PageCount), "BytesTotal: " + std::to_string(image.BytesTotal),
        "Bytes to write: " + std::to_string(bytesToWrite), "Words to write: " + std::to_string(bytesToWrite / 2),
        In({"First page address: ", "Adresse der ersten Seite: "}, languageCode)
            + HexAddressText(FirstPageAddress(image))};
}

std::string ApplicationAreaText(const FirmwareImage& image, const FirmwareTarget& target, uint8_t languageCode)
{
    // With 128-byte pages, factor 1 and a 512-word bootloader, ApplicationLimit is 131 * 120 =
    // 15720, so the area ends at 15720 / 131 * 128 = 0x3C00.
    return In({"The application area ends at ", "Der Anwendungsbereich endet bei "}, languageCode)
        + HexAddressText(ApplicationEnd(target))
        + In({", the file's pages end at ", ", die Seiten der Datei enden bei "}, languageCode)
        + HexAddressText(ImageEnd(image, target)) + ".";
}

std::string PageAttemptText(uint32_t page, uint32_t pages, int attempt, uint8_t languageCode)
{
    // Both counts are 1-based against their totals, the attempts against PageAttempts.
    return In({"page ", "Seite "}, languageCode) + Count(page, pages, languageCode)
        + In({", attempt ", ", Versuch "}, languageCode)
        + Count(static_cast<uint32_t>(attempt), PageAttempts, languageCode);
}

std::string RefusedPageText(uint32_t page, uint32_t pages, uint8_t languageCode)
{
    // Names the page that used up all PageAttempts attempts.
    return In({"Page ", "Seite "}, languageCode) + Count(page, pages, languageCode)
        + In({" was not accepted after ", " wurde nach "}, languageCode) + std::to_string(PageAttempts)
        + In({" attempts.", " Versuchen nicht angenommen."}, languageCode);
}
