#include <QAction>
#include <QFile>
#include <QListWidget>
#include <QProgressBar>
#include <QTemporaryDir>
#include <optional>

#include "../support/hex_fixtures.h"
#include "firmware_controller.h"
#include "firmware_page.h"
#include "firmware_texts.h"
#include "main_form_fixture.h"

namespace {

constexpr int32_t UpdatableFirmware = 3960601;
const char* const Confirmation = "Want you update\nthe loaded file?";

using Texts = std::vector<std::string>;
Texts operator+(Texts first, const Texts& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

sim::SensorSettings FirmwareSensor(std::string bootloaderId = "CX", int32_t firmware = UpdatableFirmware)
{
    sim::SensorSettings settings;
    settings.firmwareVersion = firmware;
    settings.bootloaderId = std::move(bootloaderId);
    return settings;
}

const Texts InfoBoxOf300Bytes{
    "Pages: 3", "BytesTotal: 300", "Bytes to write: 384", "Words to write: 192", "First page address: 0x0000"};

// The main window against the simulated sensor and its bootloader, whose answers are
// awaited in real time.
class FirmwareWindow : public MainWindow {
protected:
    void Start(const sim::SensorSettings& settings, int language = 0)
    {
        StartWithShortRealWaits(settings, language);
        Tick();
        QObject::connect(
            Page().DownloadFirmware, &QProgressBar::valueChanged, [this](int value) { gauge.push_back(value); });
    }
    // The file the next file dialog chooses; without one the dialog is cancelled.
    void ChooseFile(const std::string& text)
    {
        const QString path = folder.filePath("firmware.hex");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.data(), static_cast<qint64>(text.size()));
        dialogs.fileNames.push_back(path);
    }
    // The menu's whole update, until the download (if any) has ended.
    void RunFirmwareUpdate()
    {
        Ui().FirmwareUpdate->trigger();
        WaitForOperation();
    }

    TFirmwarePage& Page() const { return *Ui().Firmware; }
    static Texts Lines(const QListWidget* list)
    {
        Texts lines;
        for (int row = 0; row < list->count(); ++row)
            lines.push_back(list->item(row)->text().toStdString());
        return lines;
    }
    Texts DownloadLines() const { return Lines(Page().Download); }
    Texts InfoLines() const { return Lines(Page().InfoBox); }
    Texts MessageList() const
    {
        Texts texts;
        for (const auto& shown : dialogs.shown)
            texts.push_back(shown.text.toStdString());
        return texts;
    }
    const FirmwareTarget& Target() const { return form->Firmware().Target(); }

    // What the bootloader's flash holds after the data was written from address 0.
    static std::vector<uint8_t> FlashWith(const std::vector<uint8_t>& data)
    {
        std::vector<uint8_t> flash(sim::kFlashPages * 128, 0xFF);
        std::copy(data.begin(), data.end(), flash.begin());
        return flash;
    }

    QTemporaryDir folder;
    std::vector<int> gauge;
};

const Texts DetectionLines{
    "Kommunikation ok!", "Microcontroller: ATMega162", "Size Bootloader: 256 words", "Size Application: 7936 words"};

}  // namespace

// The whole update from the menu: detection, loading, confirmation, the pages with the
// gauge after each, the end marker, the new firmware's version, and the sensor read anew
// afterwards. The status line says that a download runs.
TEST_F(FirmwareWindow, MenuUpdateFlashesTheFileIntoTheSensor)
{
    sim::SensorSettings sensor = FirmwareSensor();
    sensor.flashedFirmware = 3960602;
    Start(sensor);
    EXPECT_TRUE(Session().SessionActive());
    const std::vector<uint8_t> data = hex_fixtures::Pattern(300);
    ChooseFile(hex_fixtures::HexFile(0x0000, data));
    const StatusNotices status(Ui().StatusLine);
    RunFirmwareUpdate();

    EXPECT_EQ(Ui().ParameterPage->currentWidget(), &Page());
    EXPECT_FALSE(Page().LoadFile->isEnabled());
    EXPECT_FALSE(Page().UpdateFW->isEnabled());
    ASSERT_EQ(dialogs.fileRequests.size(), 1u);
    EXPECT_EQ(dialogs.fileRequests[0].fileName, "*.hex");
    EXPECT_EQ(DownloadLines(),
        DetectionLines
            + Texts({"Dateiname: firmware.hex", "Datei geöffnet ....", "Bytes total: 300 Bytes",
                "Firmware (alt): 396-06-01", "Firmware update erfolgreich ...", "Firmware (neu): 396-06-02"}));
    EXPECT_EQ(InfoLines(), InfoBoxOf300Bytes);
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0].caption, "Warning");
    EXPECT_EQ(dialogs.shown[0].text, Confirmation);
    EXPECT_EQ(dialogs.shown[0].buttons, DialogButtons::OkCancel);
    EXPECT_EQ(dialogs.shown[1].caption, "Firmware");
    EXPECT_EQ(dialogs.shown[1].text, "Download succesfull!\nFirmware (neu): 396-06-02");
    ASSERT_FALSE(status.shown.empty());
    EXPECT_EQ(status.shown[0].first, "Firmware download running");
    EXPECT_EQ(Page().DownloadFirmware->format(), "%p%");
    // The last page ends one byte beyond the image's length, whose last checksum is not
    // counted: the gauge is full there.
    EXPECT_EQ(gauge, (std::vector<int>{131, 262, 392, 0}));
    EXPECT_EQ(Page().DownloadFirmware->maximum(), 392);
    EXPECT_EQ(host->Counts().pagesWritten, 3);
    EXPECT_EQ(host->Counts().endMarkers, 1);
    EXPECT_EQ(host->Flash(), FlashWith(data));
    EXPECT_TRUE(Target().BootloaderFound);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // The supervision takes the sensor for a new one and reads it whole.
    EXPECT_TRUE(form->Timer1->isActive());
    form->Timer1->stop();
    EXPECT_FALSE(Session().SessionActive());
    EXPECT_EQ(Session().LastFactoryNumber(), "4294967295");
    Tick();
    EXPECT_TRUE(Session().SessionActive());
    EXPECT_EQ(Session().LastFactoryNumber(), "12345678");
    EXPECT_EQ(Led(), Green);
}

// The confirmation speaks the session's language; Cancel sends nothing, and for language
// codes without texts nothing is asked or sent.
struct ConfirmationCase {
    const char* name;
    int language;
    std::optional<std::pair<QString, QString>> question;  // caption, text
};

void PrintTo(const ConfirmationCase& row, std::ostream* out) { *out << row.name; }

class FirmwareConfirmation : public FirmwareWindow, public ::testing::WithParamInterface<ConfirmationCase> { };

TEST_P(FirmwareConfirmation, CancelOrAnotherLanguageSendsNothing)
{
    Start(FirmwareSensor(), GetParam().language);
    ChooseFile(hex_fixtures::HexFile(0x0000, hex_fixtures::Pattern(300)));
    dialogs.answers.push_back(DialogAnswer::Cancel);
    RunFirmwareUpdate();

    if (const auto& question = GetParam().question) {
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].caption, question->first);
        EXPECT_EQ(dialogs.shown[0].text, question->second);
        EXPECT_EQ(dialogs.shown[0].buttons, DialogButtons::OkCancel);
    } else {
        EXPECT_TRUE(dialogs.shown.empty());
    }
    EXPECT_EQ(InfoLines().size(), 5u);
    EXPECT_EQ(DownloadLines(), DetectionLines + Texts({"Dateiname: firmware.hex", "Datei geöffnet ...."}));
    EXPECT_EQ(host->Counts().bootloader, 1);  // the detection's only
    EXPECT_EQ(host->Counts().bootRecords, 0);
    EXPECT_TRUE(gauge.empty());
    EXPECT_TRUE(form->Timer1->isActive());
}

INSTANTIATE_TEST_SUITE_P(Languages, FirmwareConfirmation,
    ::testing::Values(ConfirmationCase{"English", 0, std::pair{QString("Warning"), QString(Confirmation)}},
        ConfirmationCase{"German", 1, std::pair{QString("Warnung"), QString("Software aktualisieren?")}},
        ConfirmationCase{"OtherCode", 2, std::nullopt}),
    [](const ::testing::TestParamInfo<ConfirmationCase>& row) { return std::string(row.param.name); });

// A file that cannot be loaded, or whose image would overwrite the bootloader, is refused
// whole: after the confirmation nothing reaches the bootloader. A damaged file is reported
// once, with its reason and line, in the message and in the list.
struct RefusedLoadCase {
    const char* name;
    std::optional<std::string> file;  // none: the file dialog is cancelled
    sim::SensorSettings sensor;
    Texts messages;
    Texts downloadLines;  // after the detection's
    std::size_t infoLines = 0;
};

void PrintTo(const RefusedLoadCase& row, std::ostream* out) { *out << row.name; }

class FirmwareRefusedLoad : public FirmwareWindow, public ::testing::WithParamInterface<RefusedLoadCase> { };

TEST_P(FirmwareRefusedLoad, NothingIsSent)
{
    const RefusedLoadCase& refused = GetParam();
    Start(refused.sensor);
    if (refused.file)
        ChooseFile(*refused.file);
    RunFirmwareUpdate();

    EXPECT_EQ(MessageList(), refused.messages);
    // The detection's four lines come first.
    const std::size_t detectionLines = refused.sensor.firmwareVersion == UpdatableFirmware ? 4u : 0u;
    const Texts lines = DownloadLines();
    ASSERT_GE(lines.size(), detectionLines);
    EXPECT_EQ(Texts(lines.begin() + static_cast<std::ptrdiff_t>(detectionLines), lines.end()), refused.downloadLines);
    EXPECT_EQ(InfoLines().size(), refused.infoLines);
    EXPECT_EQ(host->Counts().bootloader, detectionLines > 0 ? 1 : 0);
    EXPECT_EQ(host->Counts().bootRecords, 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // After a detection the supervision goes on, whatever the loading found.
    EXPECT_EQ(form->Timer1->isActive(), detectionLines > 0);
}

const char* const BadChecksums = "firmware.hex: CheckSum -> File invalid! (line 2, 2 records with a wrong checksum)";
const char* const Truncated = "firmware.hex: File invalid: no end-of-file record (file truncated)";
const char* const NotHex = "firmware.hex: File invalid: a line is no HEX record (line 1)";

INSTANTIATE_TEST_SUITE_P(Files, FirmwareRefusedLoad,
    ::testing::Values(
        RefusedLoadCase{"BadChecksums", hex_fixtures::RefusedFiles()[0].text, FirmwareSensor(),
            {std::string("Can't open file or damaged file!\n") + BadChecksums, Confirmation, "Please load a file!"},
            {"Dateiname: firmware.hex", "Datei geöffnet ....", BadChecksums}},
        RefusedLoadCase{"Truncated", hex_fixtures::DataRecords(0x0000, hex_fixtures::Pattern(40)), FirmwareSensor(),
            {std::string("Can't open file or damaged file!\n") + Truncated, Confirmation, "Please load a file!"},
            {"Dateiname: firmware.hex", "Datei geöffnet ....", Truncated}},
        RefusedLoadCase{"NotHex", "Firmware 3.2\n:00000001FF\n", FirmwareSensor(),
            {std::string("Can't open file or damaged file!\n") + NotHex, Confirmation, "Please load a file!"},
            {"Dateiname: firmware.hex", "Datei geöffnet ....", NotHex}},
        RefusedLoadCase{"DialogCancelled", std::nullopt, FirmwareSensor(),
            {"Can't open file or damaged file!", Confirmation, "Please load a file!"},
            {"Dateiname: ", "Datei konnte nicht geöffnet werden!"}},
        // 113 pages do not fit below a bootloader of 1024 words.
        RefusedLoadCase{"TooBigForTheApplicationArea", hex_fixtures::HexFile(0x0000, hex_fixtures::Pattern(14400)),
            FirmwareSensor("CZ"), {"File too big!", Confirmation, "File too big!"},
            {"Dateiname: firmware.hex", "Datei geöffnet ...."}, 5},
        // Small, but its second page would be the bootloader's first: the bootloader would
        // take the first and refuse the second, leaving half an application.
        RefusedLoadCase{"ReachesIntoTheBootloader", hex_fixtures::HexFile(0x3D80, hex_fixtures::Pattern(200)),
            FirmwareSensor(),
            {"File reaches into the bootloader section!\nThe application area ends at 0x3E00, the file's pages end at "
             "0x3E80.",
                Confirmation,
                "File reaches into the bootloader section!\nThe application area ends at 0x3E00, the file's pages end "
                "at 0x3E80."},
            {"Dateiname: firmware.hex", "Datei geöffnet ...."}, 5},
        RefusedLoadCase{"OtherFirmwareFamily", hex_fixtures::HexFile(0x0000, hex_fixtures::Pattern(300)),
            FirmwareSensor("CX", 3960105), {"This type is not supported!", Confirmation, "Please load a file!"}, {}}),
    [](const ::testing::TestParamInfo<RefusedLoadCase>& row) { return std::string(row.param.name); });

// A page the bootloader refuses is sent 11 times; the message of its last answer, naming
// the page, ends the download, and the next loading detects the bootloader again.
TEST_F(FirmwareWindow, RefusedPageEndsTheDownloadWithItsMessage)
{
    Start(FirmwareSensor());
    ChooseFile(hex_fixtures::HexFile(0x0000, hex_fixtures::Pattern(300)));
    host->SetFaults({.boot = {.answers = {{'c', sim::kForEver}}, .page = 1}});
    RunFirmwareUpdate();

    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[1].caption, "Bootloader-Error");
    EXPECT_EQ(dialogs.shown[1].text,
        "Error while Download - Write adress is inside of Boodloader section!\nPage 2 of 3 was not accepted after 11 "
        "attempts.");
    EXPECT_EQ(host->Counts().bootRecords, 1 + 11);
    EXPECT_EQ(host->Counts().endMarkers, 0);
    EXPECT_EQ(gauge, (std::vector<int>{131, 0}));
    EXPECT_FALSE(Target().BootloaderFound);
    EXPECT_EQ(DownloadLines().back(),
        "Error while Download - Write adress is inside of Boodloader section! Page 2 of 3 was not accepted after 11 "
        "attempts.");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(form->Timer1->isActive());
}

// Closing the window during a download asks first; Yes stops it at once, also while a page
// goes unanswered: the wait for the answer ends, the page gets no further attempt, the list
// says what became of the sensor, and the window closes once the port is back at the
// standard settings. Meanwhile the gauge names the page and attempt, the status line the
// download, in the session's language.
TEST_F(FirmwareWindow, ClosingWhileAPageGoesUnansweredStopsTheDownloadAtOnce)
{
    Start(FirmwareSensor(), 1);
    ChooseFile(hex_fixtures::HexFile(0x0000, hex_fixtures::Pattern(600)));
    // The second page's first attempt is answered "b", and from its second on it gets no answer.
    host->SetFaults({.boot = {.answers = {{'b', 1}, {std::nullopt, sim::kForEver}}, .page = 1}});
    const StatusNotices status(Ui().StatusLine);
    Ui().FirmwareUpdate->trigger();
    ASSERT_TRUE(Session().LinkHeld());
    EXPECT_TRUE(form->Firmware().DownloadRunning());
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return Page().DownloadFirmware->format() == "Seite 2 von 5, Versuch 2 von 11"; }, 20000));
    ASSERT_FALSE(status.shown.empty());
    EXPECT_EQ(status.shown[0].first, "Firmware-Download läuft");
    dialogs.answers.push_back(DialogAnswer::Yes);
    form->close();
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[1].caption, texts::DownloadRunningClose.caption.german);
    EXPECT_EQ(dialogs.shown[1].text, texts::DownloadRunningClose.text.german);
    EXPECT_EQ(dialogs.shown[1].buttons, DialogButtons::YesNo);
    WaitForOperation();
    EXPECT_TRUE(QTest::qWaitFor([this] { return !form->isVisible(); }, 5000));

    EXPECT_EQ(DownloadLines().back(), texts::DownloadStoppedLine.german);
    EXPECT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(host->Counts().pagesWritten, 1);
    EXPECT_EQ(host->Counts().bootRecords, 1 + 2);
    EXPECT_EQ(host->Counts().endMarkers, 0);
    EXPECT_FALSE(Target().BootloaderFound);
    EXPECT_FALSE(Session().Link().IsOpen());
}

// The page's bootloader target, image and lists belong to the sensor they were made with:
// the same sensor back keeps them, another sensor starts afresh.
TEST_F(FirmwareWindow, AnotherSensorForgetsTheBootloaderAndTheLists)
{
    Start(FirmwareSensor());
    ChooseFile(hex_fixtures::HexFile(0x0000, hex_fixtures::Pattern(300)));
    form->Firmware().LoadFileClick();
    ASSERT_TRUE(Target().BootloaderFound);
    ASSERT_EQ(InfoLines(), InfoBoxOf300Bytes);
    const Texts lines = DownloadLines();
    const auto replug = [this](const char* factoryNumber) {
        host->Unplug();
        Tick();
        ASSERT_FALSE(Session().SessionActive());
        host->Replug();
        host->SetRegister('F', factoryNumber);
        host->LinkAsPort(Port);
        Tick();
        ASSERT_TRUE(Session().SessionActive());
    };

    replug("12345678");
    EXPECT_TRUE(Target().BootloaderFound);
    EXPECT_EQ(form->Firmware().Image().PageCount, 3u);
    EXPECT_EQ(InfoLines(), InfoBoxOf300Bytes);
    EXPECT_EQ(DownloadLines(), lines);

    replug("87654321");
    EXPECT_FALSE(Target().BootloaderFound);
    EXPECT_EQ(Target().DeviceType, 0);
    EXPECT_EQ(form->Firmware().Image().PageCount, 0u);
    EXPECT_TRUE(InfoLines().empty());
    EXPECT_TRUE(DownloadLines().empty());
}

// A stop signal stops the download as a close does, with nobody asked.
TEST_F(FirmwareWindow, AStopSignalDuringTheDownloadStopsIt)
{
    Start(FirmwareSensor());
    ChooseFile(hex_fixtures::HexFile(0x0000, hex_fixtures::Pattern(600)));
    host->SetFaults({.boot = {.answers = {{std::nullopt, 1}}, .page = 1}});
    Ui().FirmwareUpdate->trigger();
    ASSERT_TRUE(Session().LinkHeld());
    ASSERT_TRUE(QTest::qWaitFor([this] { return host->Counts().bootRecords >= 2; }, 20000));
    form->CloseOnStopSignal();
    WaitForOperation();
    EXPECT_TRUE(QTest::qWaitFor([this] { return !form->isVisible(); }, 5000));

    EXPECT_EQ(dialogs.shown.size(), 1u);  // the confirmation of the update only
    EXPECT_EQ(DownloadLines().back(), texts::DownloadStoppedLine.english);
    EXPECT_EQ(host->Counts().endMarkers, 0);
    EXPECT_FALSE(Session().Link().IsOpen());
}
