#pragma once

#include <span>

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
inline constexpr BilingualText DownloadStoppedLine{
    "Download stopped: the sensor stays in its bootloader until a download completes.",
    "Download abgebrochen: der Sensor bleibt in seinem Bootloader, bis ein Download vollständig ist."};

}  // namespace texts

// Why a HEX file was refused, for the Download list; a bad checksum keeps the long-standing
// "CheckSum -> File invalid!". Empty texts for HexRefusal::None.
BilingualText HexRefusalText(HexRefusal refusal);

// The texts of the firmware page, in the order they are applied.
std::span<const ControlText> FirmwareTexts();
