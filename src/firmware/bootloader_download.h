#pragma once

// The bootloader on the wire: its detection and the page-by-page download of an image.
// Each function carries out its steps in the specified order on a link that is open in
// command mode, and says whether it left the port at the standard settings again.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "firmware_image.h"
#include "firmware_texts.h"
#include "sensor_link.h"

inline constexpr uint32_t BootloaderBaudRate = 38400;
inline constexpr uint32_t BootloaderTimeoutMs = 4000;
inline constexpr int PageAttempts = 11;
// A wait for a page's answer asks this often whether the download is to stop, so that a
// stop acts well within a second also while a page goes unanswered.
inline constexpr uint32_t StopCheckMs = 250;

enum class DetectionOutcome {
    Found,             // the target is filled; the port is back at the standard settings
    EntryFailed,       // "BN" could not be sent: "Activate Bootloader failed!"
    PortNotAvailable,  // the port did not open at 38400 baud: "COM-Port not available!"; it stays closed
    NotFound,          // no or an unknown identification: "No Sensor found!"
};

struct Detection {
    DetectionOutcome outcome = DetectionOutcome::NotFound;
    std::vector<std::string> downloadLines;  // for the Download list, in order
};

// EnterBootloader, reopen at 38400 baud with T = 4000 ms, RTS for 500 ms, purge, 75 ms,
// read the two identification bytes, reopen at the standard settings. Sets or clears
// target.BootloaderFound.
Detection DetectBootloader(TSSICom& link, FirmwareTarget& target);

// "396-06-01" for 3960601; below 1000010 a line break and 16 spaces and
// "SOFTWARE: DATENLOGGER" follow.
std::string FirmwareVersionText(int32_t version);

// Reopens the port at the standard settings, wakes the sensor up and, when that fails,
// reads its firmware version. The version text when either answered. A set that holds no
// version read from the sensor has none to show: the version is then read also after a
// wake-up, and when the sensor does not answer there is no text.
std::optional<std::string> ReadOldFirmware(TSSICom& link);

// After a completed download, on a port at the standard settings: wakes the sensor up and
// reads the version of the firmware it now runs. No text when the sensor does not answer.
std::optional<std::string> ReadNewFirmware(TSSICom& link);

enum class BootloaderEntry {
    Ready,             // at 38400 baud, after the RTS pulse, the purge and the identification
    EntryFailed,       // "Activate Bootloader failed!" (only when not forced)
    PortNotAvailable,  // "COM-Port not available!"; the port stays closed
};

// EnterBootloader (its failure ignored when forced), reopen at 38400 baud with
// T = 4000 ms, RTS for 500 ms, purge; then, as the detection, 75 ms and a read of the two
// identification bytes the restarted bootloader sends, so that they are not taken for the
// answer to the first page.
BootloaderEntry EnterDownload(TSSICom& link, bool forced);

// The answer to a page: 'r', 'b', 'f', 'c', another byte, or none.
using PageAnswer = std::optional<uint8_t>;

inline constexpr uint8_t PageAccepted = 'r';
inline constexpr uint8_t FirmwareComplete = '@';

// The message for a page that the bootloader did not accept, by its last answer.
const BilingualMessage& PageAnswerMessage(PageAnswer answer);

struct DownloadResult {
    enum class Outcome {
        Completed,    // every page took "r" and the end marker was sent; see finalAnswer
        PageRefused,  // the page failedPage took no "r" in 11 attempts; lastAnswer says why
        Stopped,      // stopped at the user's wish, before an attempt or while one awaited its answer
    } outcome
        = Outcome::Completed;
    uint32_t failedPage = 0;
    PageAnswer lastAnswer;   // of the refused page
    PageAnswer finalAnswer;  // to the end marker: '@' when the new firmware is complete
    uint32_t pagesSent = 0;
    uint32_t writes = 0;  // WriteRaw calls, the end marker included
};

// The message of the refused page's last answer followed by RefusedPageText: the line the
// window's list and the command line show (English for codes without texts).
std::string RefusedPageReport(const DownloadResult& result, uint32_t pages, uint8_t languageCode);

// What a download tells and asks while it runs.
struct DownloadObserver {
    // Before each attempt: the page (from 0) and the attempt (from 1).
    std::function<void(uint32_t page, int attempt)> attempt;
    // The gauge value after each accepted page, and ImageLength after the end marker.
    std::function<void(uint32_t gauge)> progress;
    // Asked before each attempt and at least every StopCheckMs while an answer is awaited.
    std::function<bool()> stopped;
};

// Sends page after page (up to 11 attempts each, until "r"), then 0xFF 0xFF and reads the
// final answer, and reopens the port at the standard settings whatever happened. Each
// answer is awaited for the port's time-out T (4000 ms after EnterDownload).
DownloadResult SendImage(
    TSSICom& link, const FirmwareImage& image, const FirmwareTarget& target, const DownloadObserver& observer);
