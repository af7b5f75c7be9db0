#include "bootloader_download.h"

#include <algorithm>
#include <array>

#include "catalogue.h"

namespace {

constexpr uint32_t ResetPulseMs = 500;
constexpr uint32_t IdentificationWaitMs = 75;
constexpr std::array<uint8_t, 2> EndMarker = {0xFF, 0xFF};
// The version text's dashes go before these characters, the second counted with the first dash.
constexpr std::array<std::size_t, 2> VersionDashes = {3, 6};
constexpr int32_t FirstApplicationFirmware = 1000010;
constexpr const char* DataLoggerLine = "\n                SOFTWARE: DATENLOGGER";

// Resets the microcontroller into its bootloader: "BN" makes it start the bootloader at its
// next reset, and the RTS pulse resets it.
bool ReopenResetIntoBootloader(TSSICom& link)
{
    if (!link.ReopenAt(BootloaderBaudRate, BootloaderTimeoutMs))
        return false;
    link.PulseRts(ResetPulseMs);
    link.Purge();
    return true;
}

struct Identification {
    std::array<uint8_t, 2> bytes{};
    uint32_t received = 0;
};

// The two bytes the bootloader sends when it starts, after the purge that follows its reset.
Identification ReadIdentification(TSSICom& link)
{
    Identification identification;
    link.Sleep(IdentificationWaitMs);
    link.Read(identification.bytes.data(), identification.bytes.size(), identification.received);
    return identification;
}

// One byte within the time-out; none when it stays silent or the port fails.
PageAnswer ReadAnswer(TSSICom& link)
{
    uint8_t byte = 0;
    uint32_t received = 0;
    if (link.Read(&byte, 1, received))
        return byte;
    return std::nullopt;
}

// One byte within timeoutMs, read in slices of at most StopCheckMs with a look at the stop
// before each: none when the bootloader stays silent, the port fails or the stop comes.
// The port's time-out is timeoutMs again afterwards.
PageAnswer AwaitAnswer(TSSICom& link, uint32_t timeoutMs, const std::function<bool()>& stopped)
{
    PageAnswer answer;
    for (uint32_t waited = 0; waited < timeoutMs && !answer && !stopped();) {
        const uint32_t slice = std::min(StopCheckMs, timeoutMs - waited);
        link.SetTimeouts(slice);
        answer = ReadAnswer(link);
        waited += slice;
    }
    link.SetTimeouts(timeoutMs);
    return answer;
}

struct PageOutcome {
    PageAnswer answer;
    bool stopped = false;
};

// Sends the record until the bootloader accepts it, at most PageAttempts times. A silent
// attempt leaves the answer of the attempt before it.
PageOutcome SendPage(TSSICom& link, uint32_t page, const uint8_t* record, uint32_t recordSize,
    const DownloadObserver& observer, uint32_t& writes)
{
    const uint32_t timeoutMs = link.TimeoutMs();
    PageOutcome outcome;
    for (int attempt = 1; attempt <= PageAttempts && outcome.answer != PageAccepted; ++attempt) {
        if (observer.stopped()) {
            outcome.stopped = true;
            return outcome;
        }
        observer.attempt(page, attempt);
        link.WriteRaw(record, recordSize);
        ++writes;
        if (const PageAnswer read = AwaitAnswer(link, timeoutMs, observer.stopped))
            outcome.answer = read;
    }
    return outcome;
}

}  // namespace

Detection DetectBootloader(TSSICom& link, FirmwareTarget& target)
{
    Detection detection;
    if (!link.EnterBootloader()) {
        detection.outcome = DetectionOutcome::EntryFailed;
        return detection;
    }
    if (!ReopenResetIntoBootloader(link)) {
        detection.outcome = DetectionOutcome::PortNotAvailable;
        return detection;
    }
    // A short read still names the microcontroller by its first byte.
    const Identification identification = ReadIdentification(link);
    if (identification.received > 0)
        detection.downloadLines = ApplyIdentification(target, identification.bytes[0], identification.bytes[1]);
    target.BootloaderFound = !detection.downloadLines.empty();
    detection.outcome = target.BootloaderFound ? DetectionOutcome::Found : DetectionOutcome::NotFound;
    link.ReopenForCommands();
    return detection;
}

std::string FirmwareVersionText(int32_t version)
{
    std::string text = std::to_string(version);
    for (const std::size_t dash : VersionDashes)
        if (dash < text.size())
            text.insert(dash, 1, '-');
    if (version < FirstApplicationFirmware)
        text += DataLoggerLine;
    return text;
}

std::optional<std::string> ReadOldFirmware(TSSICom& link)
{
    link.ReopenForCommands();
    const bool wokenUp = link.WakeUp();
    if ((!wokenUp || !link.Parameter.FirmwareVersion.Valid) && !link.ReadFirmwareVersion())
        return std::nullopt;
    return FirmwareVersionText(link.Parameter.FirmwareVersion.Value);
}

std::optional<std::string> ReadNewFirmware(TSSICom& link)
{
    link.WakeUp();
    if (!link.ReadFirmwareVersion())
        return std::nullopt;
    return FirmwareVersionText(link.Parameter.FirmwareVersion.Value);
}

BootloaderEntry EnterDownload(TSSICom& link, bool forced)
{
    if (!link.EnterBootloader() && !forced)
        return BootloaderEntry::EntryFailed;
    if (!ReopenResetIntoBootloader(link))
        return BootloaderEntry::PortNotAvailable;
    // Left on the line, the identification would be read as the answer to the first page.
    ReadIdentification(link);
    return BootloaderEntry::Ready;
}

DownloadResult SendImage(
    TSSICom& link, const FirmwareImage& image, const FirmwareTarget& target, const DownloadObserver& observer)
{
    DownloadResult result;
    const auto recordSize = static_cast<uint32_t>(target.RecordSize);
    for (uint32_t page = 0; page < image.PageCount; ++page) {
        const PageOutcome outcome
            = SendPage(link, page, image.ImageStore.data() + page * recordSize, recordSize, observer, result.writes);
        if (outcome.stopped) {
            result.outcome = DownloadResult::Outcome::Stopped;
            link.ReopenForCommands();
            return result;
        }
        if (outcome.answer != PageAccepted) {
            result.outcome = DownloadResult::Outcome::PageRefused;
            result.failedPage = page;
            result.lastAnswer = outcome.answer;
            link.ReopenForCommands();
            return result;
        }
        ++result.pagesSent;
        observer.progress((page + 1) * recordSize);
    }
    link.WriteRaw(EndMarker.data(), EndMarker.size());
    ++result.writes;
    result.finalAnswer = ReadAnswer(link);
    link.ReopenForCommands();
    observer.progress(image.ImageLength);
    return result;
}

const BilingualMessage& PageAnswerMessage(PageAnswer answer)
{
    if (!answer)
        return texts::DownloadNoAnswer;
    switch (*answer) {
    case 'f':
        return texts::DownloadFlashError;
    case 'b':
        return texts::DownloadChecksumError;
    case 'c':
        return texts::DownloadInsideBootloader;
    default:
        return texts::DownloadUndefinedAnswer;
    }
}

std::string RefusedPageReport(const DownloadResult& result, uint32_t pages, uint8_t languageCode)
{
    const BilingualText& text = PageAnswerMessage(result.lastAnswer).text;
    return Pick(text, languageCode).value_or(text.english) + " "
        + RefusedPageText(result.failedPage + 1, pages, languageCode);
}
