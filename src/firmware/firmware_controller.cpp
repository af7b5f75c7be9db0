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

// The download's side of the link thread: the image and target it sends, the gauge values
// it has reached and not yet shown, and how it ended. The window reads it under its lock.
struct FirmwareController::DownloadRun {
    FirmwareImage image;
    FirmwareTarget target;
    bool forced = false;
    std::mutex mutex;
    std::vector<uint32_t> gauge;
    std::optional<BootloaderEntry> entry;
    std::optional<DownloadResult> result;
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
    const bool usable = FirmwarePageUsable(session_.Parameter().FirmwareVersion.Value);
    for (QWidget* control :
        std::initializer_list<QWidget*>{page_.LoadFile, page_.UpdateFW, page_.InfoBox, page_.Download})
        control->setEnabled(usable);
    for (QWidget* list : std::initializer_list<QWidget*>{page_.InfoBox, page_.Download})
        SetControlColour(list, usable ? WindowColour : ButtonFaceColour());
}

// ---- Loading a file ----

void FirmwareController::LoadFileClick()
{
    if (session_.LinkBusy())
        return;
    const WaitCursor hourglass;
    page_.InfoBox->clear();
    if (!FirmwareFamilyLoadable(session_.Parameter().FirmwareVersion.Value)) {
        Show(texts::FirmwareFamilyNotSupported);
        return;
    }
    if (!target_.BootloaderFound)
        DetectBootloader();
    if (const std::optional<QByteArray> text = ReadHexFile())
        LoadImage(*text);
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
std::optional<QByteArray> FirmwareController::ReadHexFile()
{
    const QString path
        = dialogs_.OpenFileName(page_.window(), {}, HexFileFilter, HexDefaultExtension, HexInitialFileName);
    AddDownloadLine(LineText(texts::DownloadFileName) + FileNameWithoutFolder(path).toStdString());
    AddDownloadLine(texts::DownloadOpening);
    if (!path.isEmpty()) {
        auto content = ReadRegularFile(path, static_cast<qint64>(MaxHexFileBytes));
        if (QByteArray* text = std::get_if<QByteArray>(&content)) {
            ReplaceLastDownloadLine(texts::DownloadOpened);
            return std::move(*text);
        }
    }
    Show(texts::HexFileNotOpened);
    image_.PageCount = 0;
    ReplaceLastDownloadLine(texts::DownloadNotOpened);
    frame_.timer1.start();
    return std::nullopt;
}

// A refused file leaves no image behind; each record with a wrong checksum is reported.
void FirmwareController::LoadImage(const QByteArray& text)
{
    const HexLoad load
        = LoadHexImage(std::string_view(text.constData(), static_cast<std::size_t>(text.size())), target_, image_);
    if (load.refusal == HexRefusal::UnsupportedDevice)
        Show(texts::DeviceNotSupported);
    for (int record = 0; record < load.badChecksumRecords; ++record)
        Show(texts::HexChecksumInvalid);
    const bool loaded = load.refusal == HexRefusal::None;
    if (loaded) {
        for (const std::string& line : InfoBoxLines(image_, target_))
            page_.InfoBox->addItem(QString::fromStdString(line));
    } else if (load.refusal != HexRefusal::UnsupportedDevice) {
        AddDownloadLine(HexRefusalText(load.refusal));
    }
    frame_.timer1.start();
    if (!loaded)
        return;
    if (ExceedsApplicationLimit(image_, target_))
        Show(texts::FileTooBig);
    else
        page_.InfoBox->repaint();
}

// ---- The download ----

// An image that does not fit below the bootloader would overwrite it: it is not sent.
void FirmwareController::UpdateFWClick()
{
    if (session_.LinkBusy())
        return;
    session_.SetSessionActive(false);
    session_.SetLastFactoryNumber(DownloadFactoryNumber);
    if (image_.PageCount == 0) {
        Show(texts::PleaseLoadFile);
        return;
    }
    if (ExceedsApplicationLimit(image_, target_)) {
        Show(texts::FileTooBig);
        return;
    }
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

// One long operation from the bootloader entry to the end marker: the window stays
// responsive and shows the gauge as the pages are accepted. A cancel (the window being
// closed) stops the download between two pages; the steps on the wire are never cut short.
// The set in memory is the old firmware's: closing the window sends none of it.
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
        [run = download_](TSSICom& link, QPromise<void>& promise) {
            link.SetAbandonCheck({});
            const BootloaderEntry entry = EnterDownload(link, run->forced);
            {
                const std::lock_guard lock(run->mutex);
                run->entry = entry;
            }
            if (entry != BootloaderEntry::Ready)
                return;
            const DownloadResult result = SendImage(
                link, run->image, run->target,
                [&run](uint32_t gauge) {
                    const std::lock_guard lock(run->mutex);
                    run->gauge.push_back(gauge);
                },
                [&promise] { return promise.isCanceled(); });
            const std::lock_guard lock(run->mutex);
            run->result = result;
        },
        [this](const QFuture<void>&, const LongJobEnd& end) { FinishDownload(end); });
}

// Every value the download reached, in order; a last page that ends beyond the image's
// length (its checksum byte is not counted) fills the gauge.
void FirmwareController::ShowGauge()
{
    std::vector<uint32_t> values;
    {
        const std::lock_guard lock(download_->mutex);
        values.swap(download_->gauge);
    }
    QProgressBar& gauge = *page_.DownloadFirmware;
    for (const uint32_t value : values)
        gauge.setValue(std::min(static_cast<int>(value), gauge.maximum()));
}

void FirmwareController::FinishDownload(const LongJobEnd& end)
{
    gaugeTimer_.stop();
    ShowGauge();
    const std::shared_ptr<DownloadRun> run = std::move(download_);
    const std::unique_ptr<WaitCursor> hourglass = std::move(downloading_);
    std::optional<BootloaderEntry> entry;
    std::optional<DownloadResult> result;
    {
        const std::lock_guard lock(run->mutex);
        entry = run->entry;
        result = run->result;
    }
    if (end.kind == LongJobEnd::Kind::Failed) {
        target_.BootloaderFound = false;
        ReportJobFailure(dialogs_, page_.window(), session_.LanguageCode(), texts::DownloadUndefinedEnd, end);
    } else {
        ShowDownloadResult(entry, result);
    }
    page_.DownloadFirmware->setValue(0);
    page_.Download->repaint();
    frame_.timer1.start();
}

// Every download that did not get to its end marker clears BootloaderFound, so that the
// next loading detects the bootloader again.
void FirmwareController::ShowDownloadResult(
    std::optional<BootloaderEntry> entry, const std::optional<DownloadResult>& result)
{
    const auto failed = [this](const BilingualMessage& message) {
        target_.BootloaderFound = false;
        Show(message);
    };
    if (entry == BootloaderEntry::EntryFailed)
        return failed(texts::ActivateBootloaderFailed);
    if (entry == BootloaderEntry::PortNotAvailable)
        return failed(texts::PortNotAvailable);
    if (!result)
        return failed(texts::DownloadUndefinedEnd);
    switch (result->outcome) {
    case DownloadResult::Outcome::Stopped:
        target_.BootloaderFound = false;
        AddDownloadLine(texts::DownloadStoppedLine);
        return;
    case DownloadResult::Outcome::PageRefused:
        return failed(PageAnswerMessage(result->lastAnswer));
    case DownloadResult::Outcome::Completed:
        break;
    }
    const bool complete = result->finalAnswer == FirmwareComplete;
    Show(complete ? texts::DownloadSuccessful : texts::DownloadUndefinedEnd, DialogButtons::Ok,
        complete ? DialogIcon::Information : DialogIcon::Error);
    AddDownloadLine(complete ? texts::DownloadSucceededLine : texts::DownloadFailedLine);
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
    const BilingualMessage& message, DialogButtons buttons, DialogIcon icon)
{
    return ShowMessage(dialogs_, page_.window(), session_.LanguageCode(), message, buttons, icon);
}
