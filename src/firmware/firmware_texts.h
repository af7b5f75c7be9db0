#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bilingual_text.h"
#include "firmware_image.h"

namespace texts {

// Texts that are the same in both languages.
constexpr BilingualText Same(const char* text) { return {text, text}; }
constexpr BilingualMessage SameMessage(const char* caption, const char* text) { return {Same(caption), Same(text)}; }

// Loading a firmware file.
inline constexpr BilingualMessage FirmwareFamilyNotSupported = SameMessage("Error", "This type is not supported!");
inline constexpr BilingualMessage HexFileNotOpened = SameMessage("File-Error", "Can't open file or damaged file!");
inline constexpr BilingualMessage DeviceNotSupported
    = SameMessage("Microcontroller", "This type is not supported yet!");
inline constexpr BilingualMessage HexChecksumInvalid = SameMessage("Error", "CheckSum -> File invalid!");
inline constexpr BilingualMessage FileTooBig = SameMessage("Flash-Error", "File too big!");
// Followed by ApplicationAreaText.
inline constexpr BilingualMessage ReachesBootloader{
    Same("Flash-Error"), {"File reaches into the bootloader section!", "Datei reicht in den Bootloader-Bereich!"}};
inline constexpr BilingualText DownloadFileName = Same("Dateiname: ");
inline constexpr BilingualText DownloadOpening = Same("Öffne Datei ....");
inline constexpr BilingualText DownloadOpened = Same("Datei geöffnet ....");
inline constexpr BilingualText DownloadNotOpened = Same("Datei konnte nicht geöffnet werden!");

// The bootloader.
inline constexpr BilingualMessage ActivateBootloaderFailed = SameMessage("COM-Port", "Activate Bootloader failed!");
inline constexpr BilingualMessage PortNotAvailable = SameMessage("COM-Port", "COM-Port not available!");
inline constexpr BilingualMessage NoSensorFound = SameMessage("Sensor-Error", "No Sensor found!");
// Asked with the buttons Retry and Cancel.
inline constexpr BilingualMessage FirmwareVersionUnreadable
    = SameMessage("Firmware Version", "Sensor not connected - Can't read the Firmmware Version!");
inline constexpr BilingualMessage PleaseLoadFile = SameMessage("File-Error", "Please load a file!");
inline constexpr BilingualMessage DownloadNoAnswer
    = SameMessage("Bootloader-Error", "Error while Download - no answer from sensor!");
inline constexpr BilingualMessage DownloadFlashError = SameMessage("Flash-Error", "Error while Download!");
inline constexpr BilingualMessage DownloadChecksumError = SameMessage("CheckSum-Error", "Error while Download!");
inline constexpr BilingualMessage DownloadInsideBootloader
    = SameMessage("Bootloader-Error", "Error while Download - Write adress is inside of Boodloader section!");
inline constexpr BilingualMessage DownloadUndefinedAnswer
    = SameMessage("Bootloader-Error", "Error while Download test - Undefined error!");
inline constexpr BilingualMessage DownloadSuccessful = SameMessage("Firmware", "Download succesfull!");
inline constexpr BilingualMessage DownloadUndefinedEnd = SameMessage("Firmware", "Undefined Error!");
inline constexpr BilingualText DownloadBytesTotal = Same("Bytes total: ");  // + BytesTotal + " Bytes"
inline constexpr BilingualText DownloadOldFirmware = Same("Firmware (alt): ");
inline constexpr BilingualText DownloadNewFirmware = Same("Firmware (neu): ");
inline constexpr BilingualText NewFirmwareUnreadable{
    "The sensor does not answer with its new firmware: its version could not be read.",
    "Der Sensor antwortet mit seiner neuen Firmware nicht: ihre Version konnte nicht gelesen werden."};
inline constexpr BilingualText DownloadSucceededLine = Same("Firmware update erfolgreich ...");
inline constexpr BilingualText DownloadFailedLine = Same("Firmware update fehlgeschlagen ...");
// Asked with the buttons OK and Cancel; for other language codes nothing is asked or sent.
inline constexpr BilingualMessage UpdateConfirmation{
    {"Warning", "Warnung"}, {"Want you update\nthe loaded file?", "Software aktualisieren?"}};
// Asked with Yes and No when the window is closed during a download.
inline constexpr BilingualMessage DownloadRunningClose{{"Firmware download running", "Firmware-Download läuft"},
    {"The firmware download is still running. The sensor stays in its bootloader until a download "
     "completes.\nStop the download and close the program?",
        "Der Firmware-Download läuft noch. Der Sensor bleibt in seinem Bootloader, bis ein Download "
        "vollständig ist.\nDownload abbrechen und das Programm schließen?"}};
// The status line while a download holds the sensor.
inline constexpr BilingualText DownloadRunningStatus{"Firmware download running", "Firmware-Download läuft"};
inline constexpr BilingualText DownloadStoppedLine{
    "Download stopped: the sensor stays in its bootloader until a download completes.",
    "Download abgebrochen: der Sensor bleibt in seinem Bootloader, bis ein Download vollständig ist."};

}  // namespace texts

// Why a HEX file was refused; a bad checksum keeps the long-standing "CheckSum -> File
// invalid!". Empty texts for HexRefusal::None.
BilingualText HexRefusalText(HexRefusal refusal);

// The texts below are English for language codes other than 0 and 1, as the page's lists are.

// How a damaged file is reported by the window and hexinfo alike:
// "firmware.hex: CheckSum -> File invalid! (line 2, 2 records with a wrong checksum)".
std::string HexRefusalReport(std::string_view fileName, const HexLoad& load, uint8_t languageCode);

// The InfoBox lines: "Pages: ", "BytesTotal: ", "Bytes to write: ", "Words to write: " (the
// same in both languages) and the address of the first page, aligned to its page.
std::vector<std::string> InfoBoxLines(const FirmwareImage& image, const FirmwareTarget& target, uint8_t languageCode);

// Where the application area ends and the image's pages end, for an image that reaches
// into the bootloader section.
std::string ApplicationAreaText(const FirmwareImage& image, const FirmwareTarget& target, uint8_t languageCode);

// The download's progress, page counted from 1: "page 5 of 63, attempt 3 of 11".
std::string PageAttemptText(uint32_t page, uint32_t pages, int attempt, uint8_t languageCode);

// A page the bootloader did not take, counted from 1: "Page 5 of 63 was not accepted after 11 attempts."
std::string RefusedPageText(uint32_t page, uint32_t pages, uint8_t languageCode);

// The texts of the firmware page, in the order they are applied.
std::span<const ControlText> FirmwareTexts();
