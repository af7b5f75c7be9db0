#pragma once

#include <QByteArray>
#include <QObject>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "bilingual_text.h"
#include "dialog_service.h"
#include "bootloader_download.h"
#include "firmware_image.h"
#include "firmware_page.h"

class QAction;
class QTabWidget;
class SensorSession;
struct LongJobEnd;

// What the firmware update needs of the frame around it: the supervision's timer, which
// the bootloader's steps stop and restart, the menu item that runs the whole update, and
// the page control that shows the firmware page.
struct FirmwareFrame {
    QTimer& timer1;
    QAction& firmwareUpdateItem;
    QTabWidget& pages;
};

// The firmware page: a HEX file loaded into a download image and sent page by page to the
// sensor's bootloader. The target the detection found and the loaded image are kept for
// the whole run, so that a download can be repeated.
class FirmwareController : public QObject {
    Q_OBJECT

public:
    FirmwareController(SensorSession& session, DialogService& dialogs, FirmwareFrame frame, TFirmwarePage& page);
    ~FirmwareController() override;

    void ShowPage();

    // Detects the bootloader when none has answered yet, then reads the chosen file into the image.
    void LoadFileClick();
    // Sends the loaded image to the bootloader as a long operation; returns once it has started.
    void UpdateFWClick();
    // The menu's whole update: load, confirm, download.
    void FirmwareUpdateClick();

    // A download holds the link.
    bool DownloadRunning() const { return download_ != nullptr; }
    const FirmwareTarget& Target() const { return target_; }
    const FirmwareImage& Image() const { return image_; }

private:
    // What the link thread shares with the window during a download, and how it ended.
    struct DownloadRun;
    struct DownloadEnd;

    struct HexFile {
        std::string name;  // without its folder
        QByteArray text;
    };

    void TakeSensor(const std::string& factoryNumber);
    void DetectBootloader();
    std::optional<HexFile> ReadHexFile();
    void LoadImage(const HexFile& file);
    bool FitsApplicationArea();
    bool ReadOldFirmware();
    void StartDownload(bool forced);
    static DownloadEnd Download(TSSICom& link, DownloadRun& run, const std::function<bool()>& stopped);
    void ShowGauge();
    void FinishDownload(const LongJobEnd& job);
    void ShowDownloadEnd(const DownloadEnd& end, uint32_t pages);

    void AddDownloadLine(const std::string& line);
    void AddDownloadLine(const BilingualText& line);
    void ReplaceLastDownloadLine(const BilingualText& line);
    std::string LineText(const BilingualText& line) const;
    std::optional<DialogAnswer> Show(const BilingualMessage& message, DialogButtons buttons = DialogButtons::Ok,
        DialogIcon icon = DialogIcon::Error, const QString& detail = {});

    SensorSession& session_;
    DialogService& dialogs_;
    FirmwareFrame frame_;
    TFirmwarePage& page_;
    FirmwareTarget target_;
    FirmwareImage image_;
    // The factory number of the sensor the target, image and lists belong to; empty while
    // no identified sensor has been worked on.
    std::string pageSensor_;
    std::shared_ptr<DownloadRun> download_;
    QTimer gaugeTimer_;
    std::unique_ptr<WaitCursor> downloading_;
};
