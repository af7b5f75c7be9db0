#include "flash_command.h"

#include <algorithm>
#include <iostream>
#include <memory>
#include <string>

#include "bootloader_download.h"
#include "cli_error.h"
#include "file_commands.h"
#include "firmware_commands.h"
#include "firmware_rules.h"
#include "firmware_texts.h"
#include "stop_signals.h"

namespace cli {

namespace {

// Without a detected microcontroller the file is checked as for the ATMega162: a file it
// refuses there is damaged for every target.
FirmwareTarget TargetForFileCheck()
{
    FirmwareTarget target;
    target.DeviceType = 4;
    return target;
}

[[noreturn]] void FailMessage(const BilingualMessage& message, ExitCode code)
{
    throw CliError{code, message.text.english};
}

// Loads the file into the image for the target; a refused file is bad input.
void LoadImage(const std::string& file, const std::string& text, const FirmwareTarget& target, FirmwareImage& image)
{
    const HexLoad load = LoadHexImage(text, target, image);
    if (load.refusal != HexRefusal::None)
        FailBadInput(HexRefusalReport(file, load, 0));
}

void PrintLines(Session& session, const std::vector<std::string>& lines)
{
    for (const std::string& line : lines)
        session.Out() << line << '\n';
}

bool Confirmed(Session& session, const std::string& question)
{
    session.Out() << question << " [y/N] " << std::flush;
    return AnswerIsYes(session.In(), "flash");
}

void CheckFamily(TSSICom& link)
{
    // A sensor whose firmware no longer answers is updated all the same.
    if (link.ReadFirmwareVersion() && !FirmwareFamilyLoadable(link.Parameter.FirmwareVersion.Value))
        FailMessage(texts::FirmwareFamilyNotSupported, ExitCode::BadInput);
}

void Detect(Session& session, FirmwareTarget& target)
{
    const Detection detection = DetectBootloader(session.Link(), target);
    PrintLines(session, detection.downloadLines);
    switch (detection.outcome) {
    case DetectionOutcome::Found:
        return;
    case DetectionOutcome::EntryFailed:
        FailMessage(texts::ActivateBootloaderFailed, ExitCode::LinkFailed);
    case DetectionOutcome::PortNotAvailable:
        FailMessage(texts::PortNotAvailable, ExitCode::LinkFailed);
    case DetectionOutcome::NotFound:
        FailMessage(texts::NoSensorFound, ExitCode::LinkFailed);
    }
}

// The old firmware's version; when the sensor does not tell it, the download goes on only
// when the user insists (or gave --yes), as a sensor without working firmware needs it.
bool ShowOldFirmware(Session& session, bool yes)
{
    if (const auto version = ReadOldFirmware(session.Link())) {
        session.Out() << texts::DownloadOldFirmware.english << *version << '\n';
        return false;
    }
    const std::string unreadable = texts::FirmwareVersionUnreadable.text.english;
    if (yes) {
        Warn(unreadable + " Flashing all the same (--yes).");
        return true;
    }
    if (!Confirmed(session, unreadable + "\nFlash all the same?"))
        throw CliError{ExitCode::LinkFailed, "Nothing flashed: " + unreadable};
    return true;
}

// "page n of N, attempt a of 11", rewritten in place on stderr.
class PageProgress {
public:
    explicit PageProgress(uint32_t pages) : pages_(pages) { }
    ~PageProgress()
    {
        if (shownLength_ > 0)
            std::cerr << '\n' << std::flush;
    }
    PageProgress(const PageProgress&) = delete;
    PageProgress& operator=(const PageProgress&) = delete;

    void Show(uint32_t page, int attempt)
    {
        const std::string text = PageAttemptText(page + 1, pages_, attempt, 0);
        // Spaces cover what is left of a longer line before.
        std::cerr << '\r' << text << std::string(shownLength_ - std::min(shownLength_, text.size()), ' ') << std::flush;
        shownLength_ = text.size();
    }

private:
    const uint32_t pages_;
    std::size_t shownLength_ = 0;
};

DownloadResult Download(TSSICom& link, const FirmwareImage& image, const FirmwareTarget& target, bool forced)
{
    // From the bootloader's entry on, Ctrl-C stops the download before the next attempt, and
    // a wait for a page's answer within a quarter of a second.
    const StopSignals signals;
    switch (EnterDownload(link, forced)) {
    case BootloaderEntry::Ready:
        break;
    case BootloaderEntry::EntryFailed:
        FailMessage(texts::ActivateBootloaderFailed, ExitCode::LinkFailed);
    case BootloaderEntry::PortNotAvailable:
        FailMessage(texts::PortNotAvailable, ExitCode::LinkFailed);
    }
    PageProgress progress(image.PageCount);
    return SendImage(link, image, target,
        {.attempt = [&progress](uint32_t page, int attempt) { progress.Show(page, attempt); },
            .progress = [](uint32_t) {},
            .stopped = StopSignals::Requested});
}

// A complete download is confirmed by the version the sensor then answers with.
void ReportDownload(Session& session, const DownloadResult& result, uint32_t pages)
{
    switch (result.outcome) {
    case DownloadResult::Outcome::Completed:
        if (result.finalAnswer != FirmwareComplete)
            FailMessage(texts::DownloadUndefinedEnd, ExitCode::LinkFailed);
        session.Out() << texts::DownloadSuccessful.text.english << '\n';
        if (const auto version = ReadNewFirmware(session.Link())) {
            session.Out() << texts::DownloadNewFirmware.english << *version << '\n';
            return;
        }
        FailLink(texts::NewFirmwareUnreadable.english);
    case DownloadResult::Outcome::PageRefused:
        FailLink(RefusedPageReport(result, pages, 0));
    case DownloadResult::Outcome::Stopped:
        FailLink(texts::DownloadStoppedLine.english);
    }
}

}  // namespace

void RunFlash(Session& session, Arguments arguments)
{
    const FileArguments parsed = ParseFileArguments("flash", arguments, FileOption::Yes);
    if (session.Json())
        FailBadInput("flash: --json is not supported, the command asks and shows its progress");
    if (!parsed.yes && !session.InputIsTerminal())
        FailBadInput("flash: no terminal to ask on: use --yes to flash without asking");
    const std::string text = ReadHexText(parsed.file);
    const auto image = std::make_unique<FirmwareImage>();
    LoadImage(parsed.file, text, TargetForFileCheck(), *image);
    if (session.Link().IsDemo())
        FailBadInput("flash needs a sensor: demo mode (port 0) has no bootloader");
    TSSICom& link = session.Link();
    CheckFamily(link);
    FirmwareTarget target;
    Detect(session, target);
    LoadImage(parsed.file, text, target, *image);
    PrintLines(session, InfoBoxLines(*image, target, 0));
    CheckApplicationArea(parsed.file, *image, target);
    if (!parsed.yes && !Confirmed(session, "Flash " + parsed.file + " into the sensor?")) {
        // As before a download: the wake-up brings a sensor still in its bootloader back.
        link.WakeUp();
        session.Out() << "Nothing flashed.\n";
        return;
    }
    const bool forced = ShowOldFirmware(session, parsed.yes);
    session.Out() << texts::DownloadBytesTotal.english << image->BytesTotal << " Bytes" << std::endl;
    ReportDownload(session, Download(link, *image, target, forced), image->PageCount);
}

}  // namespace cli
