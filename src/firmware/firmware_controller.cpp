#include "firmware_controller.h"

#include <QAction>
#include <QByteArray>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <mutex>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "bootloader_download.h"
#include "catalogue.h"
#include "control_colours.h"
#include "file_access.h"
#include "firmware_rules.h"
#include "firmware_texts.h"
#include "sensor_session.h"
#include "session_dialogs.h"

namespace {

constexpr const char* HexFileFilter = "Intel HEX (*.hex)|*.hex";
constexpr const char* HexDefaultExtension = ".hex";
constexpr const char* HexInitialFileName = "*.hex";
// No sensor has this factory number: after a download the supervision reads the sensor anew.
constexpr const char* DownloadFactoryNumber = "4294967295";
constexpr int GaugeRepaintsPerSecond = 30;

// The file name as the list shows it: without its folder, whichever separator it uses.
QString FileNameWithoutFolder(const QString& path)
{
    return path.mid(std::max(path.lastIndexOf('/'), path.lastIndexOf('\\')) + 1);
}

}  // namespace

// How a download ended: the bootloader's entry, the pages' result once it was entered, and
// the new firmware's version after a complete download (none when it could not be read).
struct FirmwareController::DownloadEnd {
    std::optional<BootloaderEntry> entry;
    std::optional<DownloadResult> result;
    std::optional<std::string> newFirmware;
};

// The download's side of the link thread: the image and target it sends, the gauge values
// it has reached and not yet shown, the attempt it is at, and how it ended. The window
// reads it under its lock.
struct FirmwareController::DownloadRun {
    FirmwareImage image;
    FirmwareTarget target;
    bool forced = false;
    std::mutex mutex;
    std::vector<uint32_t> gauge;
    std::optional<std::pair<uint32_t, int>> attempt;  // page from 0, attempt from 1
    DownloadEnd end;
};

FirmwareController::FirmwareController(
    SensorSession& session, DialogService& dialogs, FirmwareFrame frame, TFirmwarePage& page) :
    session_(session), dialogs_(dialogs), frame_(frame), page_(page)
{
    connect(page_.LoadFile, &QPushButton::clicked, this, &FirmwareController::LoadFileClick);
    connect(page_.UpdateFW, &QPushButton::clicked, this, &FirmwareController::UpdateFWClick);
    connect(&frame_.firmwareUpdateItem, &QAction::triggered, this, &FirmwareController::FirmwareUpdateClick);
    gaugeTimer_.setInterval(1000 / GaugeRepaintsPerSecond);
    connect(&gaugeTimer_, &QTimer::timeout, this, &FirmwareController::ShowGauge);
}

FirmwareController::~FirmwareController() = default;

void FirmwareController::ShowPage()
{
    TakeSensor(session_.Parameter().FactoryNumber.Reply);
    const bool usable = FirmwarePageUsable(session_.Parameter().FirmwareVersion.Value);
    for (QWidget* control :
        std::initializer_list<QWidget*>{page_.LoadFile, page_.UpdateFW, page_.InfoBox, page_.Download})
        control->setEnabled(usable);
    for (QWidget* list : std::initializer_list<QWidget*>{page_.InfoBox, page_.Download})
        SetControlColour(list, usable ? WindowColour : ButtonFaceColour());
}

// The target, the image and the lists belong to one sensor: another sensor's bootloader
// may sit on another microcontroller. A sensor worked on while none was identified (one
// updated from the menu while its firmware did not answer) takes them over once it is read.
void FirmwareController::TakeSensor(const std::string& factoryNumber)
{
    if (!pageSensor_.empty() && factoryNumber != pageSensor_) {
        target_ = FirmwareTarget{};
        image_ = FirmwareImage{};
        page_.InfoBox->clear();
        page_.Download->clear();
    }
    pageSensor_ = factoryNumber;
}

// ---- Loading a file ----

void FirmwareController::LoadFileClick()
{
    if (session_.LinkBusy())
        return;
    if (!session_.SessionActive())
        pageSensor_.clear();
    const WaitCursor hourglass;
    page_.InfoBox->clear();
    if (!FirmwareFamilyLoadable(session_.Parameter().FirmwareVersion.Value)) {
        Show(texts::FirmwareFamilyNotSupported);
        return;
    }
    if (!target_.BootloaderFound)
        DetectBootloader();
    if (const std::optional<HexFile> file = ReadHexFile())
        LoadImage(*file);
}

// The detection stops the supervision once the port runs at the bootloader's speed; it
// starts it again only when no bootloader answered, the loading does so otherwise.
void FirmwareController::DetectBootloader()
{
    const Detection detection
        = session_.Run([&target = target_](TSSICom& link) { return ::DetectBootloader(link, target); });
    for (const std::string& line : detection.downloadLines)
        AddDownloadLine(line);
    switch (detection.outcome) {
    case DetectionOutcome::Found:
        frame_.timer1.stop();
        break;
    case DetectionOutcome::EntryFailed:
        Show(texts::ActivateBootloaderFailed);
        break;
    case DetectionOutcome::PortNotAvailable:
        Show(texts::PortNotAvailable);
        break;
    case DetectionOutcome::NotFound:
        Show(texts::NoSensorFound);
        frame_.timer1.start();
        break;
    }
}

// A cancelled dialog, a file that is not there, no regular file or one too long to be a
// firmware file cannot be opened: the image is dropped. The supervision goes on, so that
// the window finds the sensor again.
std::optional<FirmwareController::HexFile> FirmwareController::ReadHexFile()
{
    const QString path
        = dialogs_.OpenFileName(page_.window(), {}, HexFileFilter, HexDefaultExtension, HexInitialFileName);
    const std::string name = FileNameWithoutFolder(path).toStdString();
    AddDownloadLine(LineText(texts::DownloadFileName) + name);
    AddDownloadLine(texts::DownloadOpening);
    if (!path.isEmpty()) {
        auto content = ReadRegularFile(path, static_cast<qint64>(MaxHexFileBytes));
        if (QByteArray* text = std::get_if<QByteArray>(&content)) {
            ReplaceLastDownloadLine(texts::DownloadOpened);
            return HexFile{name, std::move(*text)};
        }
    }
    Show(texts::HexFileNotOpened);
    image_.PageCount = 0;
    ReplaceLastDownloadLine(texts::DownloadNotOpened);
    frame_.timer1.start();
    return std::nullopt;
}

// A refused file leaves no image behind. A damaged one is reported once, in a message and
// in the list, with its reason and the line of its first fault.
void FirmwareController::LoadImage(const HexFile& file)
{
    const HexLoad load = LoadHexImage(
        std::string_view(file.text.constData(), static_cast<std::size_t>(file.text.size())), target_, image_);
    if (load.refusal == HexRefusal::UnsupportedDevice) {
        Show(texts::DeviceNotSupported);
    } else if (load.refusal != HexRefusal::None) {
        const std::string report = HexRefusalReport(file.name, load, session_.LanguageCode());
        AddDownloadLine(report);
        Show(texts::HexFileNotOpened, DialogButtons::Ok, DialogIcon::Error, "\n" + QString::fromStdString(report));
    }
    const bool loaded = load.refusal == HexRefusal::None;
    if (loaded) {
        for (const std::string& line : InfoBoxLines(image_, target_, session_.LanguageCode()))
            page_.InfoBox->addItem(QString::fromStdString(line));
    }
    frame_.timer1.start();
    if (loaded && FitsApplicationArea())
        page_.InfoBox->repaint();
}

// An image that would reach into the bootloader section is never sent: the message says why.
bool FirmwareController::FitsApplicationArea()
{
    switch (FitApplicationArea(image_, target_)) {
    case ApplicationFit::Fits:
        return true;
    case ApplicationFit::TooBig:
        Show(texts::FileTooBig);
        return false;
    case ApplicationFit::ReachesBootloader:
        Show(texts::ReachesBootloader, DialogButtons::Ok, DialogIcon::Error,
            "\n" + QString::fromStdString(ApplicationAreaText(image_, target_, session_.LanguageCode())));
        return false;
    }
    return false;
}

// ---- The download ----

// An image that does not fit below the bootloader would overwrite it: it is not sent.
void FirmwareController::UpdateFWClick()
{
    if (session_.LinkBusy())
        return;
    if (!session_.SessionActive())
        pageSensor_.clear();
    session_.SetSessionActive(false);
    session_.SetLastFactoryNumber(DownloadFactoryNumber);
    if (image_.PageCount == 0) {
        Show(texts::PleaseLoadFile);
        return;
    }
    if (!FitsApplicationArea())
        return;
    AddDownloadLine(LineText(texts::DownloadBytesTotal) + std::to_string(image_.BytesTotal) + " Bytes");
    auto hourglass = std::make_unique<WaitCursor>();
    bool forced = false;
    if (!ReadOldFirmware()) {
        if (Show(texts::FirmwareVersionUnreadable, DialogButtons::RetryCancel, DialogIcon::Warning)
            != DialogAnswer::Retry) {
            target_.BootloaderFound = false;
            return;
        }
        forced = true;
    }
    downloading_ = std::move(hourglass);
    StartDownload(forced);
}

bool FirmwareController::ReadOldFirmware()
{
    const std::optional<std::string> version = session_.Run([](TSSICom& link) { return ::ReadOldFirmware(link); });
    if (version)
        AddDownloadLine(LineText(texts::DownloadOldFirmware) + *version);
    return version.has_value();
}

// One long operation from the bootloader entry to the end marker and the new firmware's
// version: the window stays responsive, the status line says that a download runs, and the
// gauge shows the page and attempt and fills as the pages are accepted. A cancel (the
// window being closed) stops the download before the next attempt, and a wait for an
// answer within StopCheckMs; a record on the wire is never cut short. The set in memory is
// the old firmware's: closing the window sends none of it.
void FirmwareController::StartDownload(bool forced)
{
    session_.ForgetParameterSet();
    download_ = std::make_shared<DownloadRun>();
    download_->image = image_;
    download_->target = target_;
    download_->forced = forced;
    page_.DownloadFirmware->setMaximum(static_cast<int>(image_.ImageLength));
    frame_.timer1.stop();
    gaugeTimer_.start();
    session_.StartOperation<void>(
        [run = download_, status = QString::fromStdString(LineText(texts::DownloadRunningStatus))](
            TSSICom& link, QPromise<void>& promise) {
            promise.setProgressValueAndText(1, status);
            link.SetAbandonCheck({});
            const DownloadEnd end = Download(link, *run, [&promise] { return promise.isCanceled(); });
            const std::lock_guard lock(run->mutex);
            run->end = end;
        },
        [this](const QFuture<void>&, const LongJobEnd& end) { FinishDownload(end); });
}

// On the link thread: the steps of the download, telling the run how far they got.
FirmwareController::DownloadEnd FirmwareController::Download(
    TSSICom& link, DownloadRun& run, const std::function<bool()>& stopped)
{
    DownloadEnd end;
    end.entry = EnterDownload(link, run.forced);
    if (end.entry != BootloaderEntry::Ready)
        return end;
    const DownloadObserver observer{
        .attempt =
            [&run](uint32_t page, int attempt) {
                const std::lock_guard lock(run.mutex);
                run.attempt = {page, attempt};
            },
        .progress =
            [&run](uint32_t gauge) {
                const std::lock_guard lock(run.mutex);
                run.gauge.push_back(gauge);
            },
        .stopped = stopped,
    };
    end.result = SendImage(link, run.image, run.target, observer);
    if (end.result->outcome == DownloadResult::Outcome::Completed && end.result->finalAnswer == FirmwareComplete)
        end.newFirmware = ReadNewFirmware(link);
    return end;
}

// Every value the download reached, in order; a last page that ends beyond the image's
// length (its checksum byte is not counted) fills the gauge. The gauge's text names the
// page and attempt the download is at.
void FirmwareController::ShowGauge()
{
    std::vector<uint32_t> values;
    std::optional<std::pair<uint32_t, int>> attempt;
    {
        const std::lock_guard lock(download_->mutex);
        values.swap(download_->gauge);
        attempt = download_->attempt;
    }
    QProgressBar& gauge = *page_.DownloadFirmware;
    for (const uint32_t value : values)
        gauge.setValue(std::min(static_cast<int>(value), gauge.maximum()));
    if (attempt)
        gauge.setFormat(QString::fromStdString(
            PageAttemptText(attempt->first + 1, download_->image.PageCount, attempt->second, session_.LanguageCode())));
}

void FirmwareController::FinishDownload(const LongJobEnd& job)
{
    gaugeTimer_.stop();
    ShowGauge();
    const std::shared_ptr<DownloadRun> run = std::move(download_);
    const std::unique_ptr<WaitCursor> hourglass = std::move(downloading_);
    DownloadEnd end;
    {
        const std::lock_guard lock(run->mutex);
        end = run->end;
    }
    if (job.kind == LongJobEnd::Kind::Failed) {
        target_.BootloaderFound = false;
        ReportJobFailure(dialogs_, page_.window(), session_.LanguageCode(), texts::DownloadUndefinedEnd, job);
    } else {
        ShowDownloadEnd(end, run->image.PageCount);
    }
    page_.DownloadFirmware->setValue(0);
    page_.DownloadFirmware->resetFormat();
    page_.Download->repaint();
    frame_.timer1.start();
}

// Every download that did not get to its end marker clears BootloaderFound, so that the
// next loading detects the bootloader again. A refused page is named in the message and
// the list; a complete download shows the version the sensor now runs.
void FirmwareController::ShowDownloadEnd(const DownloadEnd& end, uint32_t pages)
{
    const uint8_t languageCode = session_.LanguageCode();
    const auto failed = [this](const BilingualMessage& message, const QString& detail = {}) {
        target_.BootloaderFound = false;
        Show(message, DialogButtons::Ok, DialogIcon::Error, detail);
    };
    if (end.entry == BootloaderEntry::EntryFailed)
        return failed(texts::ActivateBootloaderFailed);
    if (end.entry == BootloaderEntry::PortNotAvailable)
        return failed(texts::PortNotAvailable);
    if (!end.result)
        return failed(texts::DownloadUndefinedEnd);
    const DownloadResult& result = *end.result;
    switch (result.outcome) {
    case DownloadResult::Outcome::Stopped:
        target_.BootloaderFound = false;
        AddDownloadLine(texts::DownloadStoppedLine);
        return;
    case DownloadResult::Outcome::PageRefused:
        AddDownloadLine(RefusedPageReport(result, pages, languageCode));
        return failed(PageAnswerMessage(result.lastAnswer),
            "\n" + QString::fromStdString(RefusedPageText(result.failedPage + 1, pages, languageCode)));
    case DownloadResult::Outcome::Completed:
        break;
    }
    if (result.finalAnswer != FirmwareComplete) {
        Show(texts::DownloadUndefinedEnd);
        AddDownloadLine(texts::DownloadFailedLine);
        return;
    }
    const std::string newFirmware = end.newFirmware ? LineText(texts::DownloadNewFirmware) + *end.newFirmware
                                                    : LineText(texts::NewFirmwareUnreadable);
    Show(texts::DownloadSuccessful, DialogButtons::Ok, DialogIcon::Information,
        "\n" + QString::fromStdString(newFirmware));
    AddDownloadLine(texts::DownloadSucceededLine);
    AddDownloadLine(newFirmware);
}

// ---- The menu's whole update ----

// The page's own buttons stay disabled: from here on the menu leads the update. The page
// shows the update's progress also where the access level hides it otherwise, since the
// menu item is there for every user while no sensor answers.
void FirmwareController::FirmwareUpdateClick()
{
    if (session_.LinkBusy())
        return;
    frame_.pages.setTabVisible(frame_.pages.indexOf(&page_), true);
    frame_.pages.setCurrentWidget(&page_);
    page_.LoadFile->setEnabled(false);
    page_.UpdateFW->setEnabled(false);
    LoadFileClick();
    if (Show(texts::UpdateConfirmation, DialogButtons::OkCancel, DialogIcon::Warning) == DialogAnswer::Ok)
        UpdateFWClick();
}

// ---- The page's lists and messages ----

void FirmwareController::AddDownloadLine(const std::string& line)
{
    page_.Download->addItem(QString::fromStdString(line));
    page_.Download->scrollToBottom();
    page_.Download->repaint();
}

void FirmwareController::AddDownloadLine(const BilingualText& line) { AddDownloadLine(LineText(line)); }

// The list's lines are shown in every language: English for the codes without texts.
std::string FirmwareController::LineText(const BilingualText& line) const
{
    return Pick(line, session_.LanguageCode()).value_or(line.english);
}

void FirmwareController::ReplaceLastDownloadLine(const BilingualText& line)
{
    delete page_.Download->takeItem(page_.Download->count() - 1);
    AddDownloadLine(line);
}

std::optional<DialogAnswer> FirmwareController::Show(
    const BilingualMessage& message, DialogButtons buttons, DialogIcon icon, const QString& detail)
{
    return ShowMessage(dialogs_, page_.window(), session_.LanguageCode(), message, buttons, icon, detail);
}
