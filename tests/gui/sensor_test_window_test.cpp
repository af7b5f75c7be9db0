#include <QAction>
#include <QChart>
#include <QChartView>
#include <QDate>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QFile>
#include <QLineSeries>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QValueAxis>
#include <csignal>

#include "../support/file_size_limit.h"
#include "main_form_fixture.h"
#include "sensor_test_dialog.h"
#include "sensor_test_run.h"
#include "stop_signal_watch.h"
#include "test_window_texts.h"
#include "text_contrast.h"
#include "ui_sensor_test_dialog.h"

namespace {

constexpr int ModeTestBit = 1 << 18;  // bit 0 of Mode in the D register

// The magnet stands still at 250 mm; no offset, so the sensor reads the magnet's position.
sim::SensorSettings StreamingSensor(int32_t firmware = 3960105, std::string frameOptions = "000001")
{
    return {.firmwareVersion = firmware,
        .registers = {{'N', "000000"}, {'K', std::move(frameOptions)}},
        .magnetPosition = 250000};
}

class SensorTestWindow : public MainWindow {
protected:
    void StartWithStreamingSensor(const sim::SensorSettings& settings, int language = 0)
    {
        StartWithShortRealWaits(settings, language);
    }
    // Starts the test from the menu and waits until the sensor streams.
    void StartTest()
    {
        Ui().TestSensor->trigger();
        ASSERT_NE(Run(), nullptr);
        ASSERT_TRUE(QTest::qWaitFor([this] { return Run()->Display() != nullptr; }, 20000));
    }
    SensorTestRun* Run() const { return form->SensorTest().TestRun(); }
    TSensorTestDlg& Window() const { return Run()->Window(); }
    Ui::TSensorTestDlg& Controls() const { return *Window().Controls(); }
    uint64_t Decoded() const { return Run()->Display()->RecordsDecoded(); }
    bool WaitForRecords(uint64_t count) const
    {
        return QTest::qWaitFor([&] { return Decoded() >= count; }, 20000);
    }
    // Ends the test with Quit and waits until the sensor has been let go of.
    void Quit()
    {
        Controls().Quit->click();
        quitHidWindow = Window().isHidden();
        WaitForOperation();
    }
    bool ModeTestBitSet(sim::Bank bank) const
    {
        return (std::stoul(host->Register('D', bank), nullptr, 16) & ModeTestBit) != 0;
    }
    std::vector<QPointF> SeriesPoints() const
    {
        const QList<QPointF> points = Window().Series2().points();
        return {points.begin(), points.end()};
    }

    // The record count of the statistics line.
    uint64_t StatisticsCount() const
    {
        const QRegularExpressionMatch count
            = QRegularExpression(" (\\d+) records").match(Controls().Statistics->text());
        return count.hasMatch() ? count.captured(1).toULongLong() : 0;
    }

    bool quitHidWindow = false;
};

}  // namespace

// The whole run: the value, the temperature and the 300-point window while the sensor
// streams; the main window's sensor controls rest meanwhile; Quit hides the window at
// once, and afterwards the sensor answers commands again with its Mode as before.
TEST_F(SensorTestWindow, ShowsTheStreamAndReturnsTheSensorToCommandMode)
{
    StartWithStreamingSensor(StreamingSensor(3960105, "020001"));
    Tick();
    const sim::EventCounts before = host->Counts();
    StartTest();
    EXPECT_FALSE(Window().isHidden());
    EXPECT_EQ(dialogs.shown.size(), 0u);  // no warning from 3960101 on
    EXPECT_EQ(host->Counts().commit, before.commit + 1);
    EXPECT_EQ(host->Counts().store, before.store);
    EXPECT_TRUE(ModeTestBitSet(sim::Bank::Eeprom));
    EXPECT_EQ(Ui().StatusLine->currentMessage(), "Sensor test running");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(Session().UnsavedChanges());

    ASSERT_TRUE(WaitForRecords(400));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Window().Series2().count() == 301; }, 5000));
    EXPECT_EQ(Controls().Value->text(), "250.000");
    EXPECT_EQ(Controls().Temperature->text(), QString::fromUtf8("25 °C"));
    const std::vector<QPointF> points = SeriesPoints();
    EXPECT_EQ(points.back().x() - points.front().x(), 300);
    EXPECT_EQ(points.back().y(), 250000);
    EXPECT_EQ(Window().LeftAxis().min(), 250000 - 15000);
    EXPECT_EQ(Window().LeftAxis().max(), 250000 + 15000);
    EXPECT_EQ(Window().BottomAxis().min(), points.front().x());
    EXPECT_TRUE(Controls().Statistics->text().contains("mean 250000.0 µm   std. dev. 0.0 µm"))
        << Controls().Statistics->text().toStdString();

    for (QWidget* control : std::initializer_list<QWidget*>{Ui().EEPROMUpdateButton, Ui().SelComPort, Ui().SSISettings,
             Ui().Measurement, Ui().Measurement2, Ui().ExpertSettings})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    const std::initializer_list<QAction*> items{Ui().FileOpenItem, Ui().FileSaveAsItem, Ui().Print, Ui().FirmwareUpdate,
        Ui().TestSensor, Ui().English1, Ui().Deutsch1};
    for (QAction* item : items)
        EXPECT_FALSE(item->isEnabled()) << item->objectName().toStdString();
    EXPECT_FALSE(form->Timer1->isActive());

    Quit();
    EXPECT_TRUE(quitHidWindow);
    EXPECT_EQ(Run(), nullptr);
    EXPECT_EQ(host->Mode(), sim::SensorMode::Command);
    EXPECT_FALSE(ModeTestBitSet(sim::Bank::Eeprom));
    EXPECT_FALSE(ModeTestBitSet(sim::Bank::Working));
    EXPECT_EQ(Session().Parameter().Mode.Value, 0);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_TRUE(form->Timer1->isActive());
    form->Timer1->stop();
    EXPECT_TRUE(Ui().SSISettings->isEnabled());
    EXPECT_TRUE(Ui().EEPROMUpdateButton->isEnabled() == Session().UnsavedChanges());
    for (QAction* item : {Ui().FileOpenItem, Ui().FileSaveAsItem, Ui().TestSensor, Ui().English1, Ui().Deutsch1})
        EXPECT_TRUE(item->isEnabled()) << item->objectName().toStdString();
    // The port is back at the standard settings: the supervision's exchange goes through.
    host->ClearLog();
    Tick();
    EXPECT_EQ(Led(), Green);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"FA", "TA"}));
}

// Notes whether the test window was on the screen when a message came.
class WatchingDialogs : public ScriptedDialogService {
public:
    std::function<bool()> testWindowShown;
    std::vector<bool> shownBesideTestWindow;

    DialogAnswer Message(QWidget* parent, const QString& caption, const QString& text, DialogButtons buttons,
        DialogIcon icon, const QStringList& buttonTexts = {}) override
    {
        shownBesideTestWindow.push_back(testWindowShown());
        return ScriptedDialogService::Message(parent, caption, text, buttons, icon, buttonTexts);
    }
};

// Below 3960101 the test warns before its window shows, stores with "EN" and writes Mode
// back after the test; the window speaks the session's language.
TEST_F(SensorTestWindow, OlderFirmwareWarnsStoresAndRewritesMode)
{
    WatchingDialogs watching;
    watching.testWindowShown = [this] {
        const auto* window = form->findChild<TSensorTestDlg*>();
        return window != nullptr && window->isVisible();
    };
    windowDialogs = &watching;
    StartWithStreamingSensor(StreamingSensor(3960100), 1);
    Tick();
    const sim::EventCounts before = host->Counts();
    StartTest();
    ASSERT_EQ(watching.shown.size(), 1u);
    EXPECT_EQ(watching.shown[0].caption, "WARNUNG");
    EXPECT_EQ(watching.shown[0].text, "Bitte entfernen Sie den Sensor nicht, während er sich im Testmodus befindet.");
    EXPECT_EQ(watching.shown[0].buttons, DialogButtons::Ok);
    EXPECT_EQ(watching.shownBesideTestWindow, std::vector<bool>{false});
    EXPECT_EQ(host->Counts().store, before.store + 1);
    EXPECT_EQ(host->Counts().commit, before.commit);
    EXPECT_EQ(Controls().Quit->text(), "Beenden");
    EXPECT_EQ(Controls().Value->labelText(), "Messwert:");
    EXPECT_EQ(Controls().Temperature->labelText(), "Temperatur: ");
    EXPECT_EQ(Window().LeftAxis().titleText(), "Messwert in µm");
    EXPECT_EQ(Ui().StatusLine->currentMessage(), "Sensortest läuft");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Controls().Value->text().isEmpty(); }, 20000));
    EXPECT_EQ(Controls().Value->text(), "250.000");
    EXPECT_EQ(Controls().Temperature->text(), "");

    Quit();
    EXPECT_EQ(host->Counts().store, before.store + 2);
    EXPECT_GT(host->Counts().wakeUp, before.wakeUp);
    EXPECT_FALSE(ModeTestBitSet(sim::Bank::Eeprom));
    EXPECT_EQ(host->Mode(), sim::SensorMode::Command);
    EXPECT_EQ(watching.shown.size(), 1u);
}

// A language code other than 0 and 1 keeps the design texts and shows no warning.
TEST_F(SensorTestWindow, OtherLanguageCodesKeepTheDesignTextsAndGetNoWarning)
{
    StartWithStreamingSensor(StreamingSensor(3960100), 2);
    Tick();
    StartTest();
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(Controls().Quit->text(), "Quit");
    EXPECT_EQ(Controls().Value->labelText(), "Measured Value:");
    EXPECT_EQ(Window().LeftAxis().titleText(), "Measured Value in µm");
    Quit();
    EXPECT_EQ(host->Mode(), sim::SensorMode::Command);
    EXPECT_FALSE(ModeTestBitSet(sim::Bank::Eeprom));
}

// Record writes every record taken from the start of the recording to Quit, one line each
// after the header, and the file is whole when the test has ended.
TEST_F(SensorTestWindow, RecordWritesEveryRecordUntilQuit)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("run.csv");
    StartWithStreamingSensor(StreamingSensor(3960105, "020001"));
    Tick();
    StartTest();
    ASSERT_TRUE(WaitForRecords(5));
    dialogs.fileNames.push_back(path);
    Controls().RecordButton->click();
    ASSERT_TRUE(Run()->Recording());
    EXPECT_TRUE(dialogs.fileRequests.back().fileName.startsWith("12345678 20"));
    EXPECT_TRUE(dialogs.fileRequests.back().fileName.endsWith(".csv"));
    EXPECT_EQ(Controls().RecordButton->text(), "Stop Recording");
    const uint64_t first = Decoded();
    ASSERT_TRUE(WaitForRecords(first + 200));
    const uint64_t recorded = Decoded() - first;
    Quit();

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_EQ(static_cast<uint64_t>(lines.size()), recorded + 2);  // the header, and nothing after the last LF
    EXPECT_EQ(lines.front(), "time_s,position_um,temperature_c");
    EXPECT_EQ(lines[1], "0.000,250000,25");
    EXPECT_TRUE(lines[static_cast<qsizetype>(recorded)].endsWith(",250000,25"));
    EXPECT_TRUE(lines.back().isEmpty());
    EXPECT_TRUE(dialogs.shown.empty());
}

// A target that is no regular file is refused before anything is written.
TEST_F(SensorTestWindow, RecordRefusesATargetThatIsNoRegularFile)
{
    StartWithStreamingSensor(StreamingSensor());
    Tick();
    StartTest();
    dialogs.fileNames.push_back("/dev/null");
    Controls().RecordButton->click();
    EXPECT_FALSE(Run()->Recording());
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(dialogs.shown[0].text.startsWith("The record file could not be written:\n/dev/null"));
    Quit();
}

// A write that fails (a full disk) stops the recording and says so; the test goes on.
TEST_F(SensorTestWindow, FailedRecordWriteStopsTheRecording)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("run.csv");
    StartWithStreamingSensor(StreamingSensor());
    Tick();
    StartTest();
    {
        const FileSizeLimit fullDisk(2000);
        dialogs.fileNames.push_back(path);
        Controls().RecordButton->click();
        ASSERT_TRUE(Run()->Recording());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Run()->Recording(); }, 20000));
    }
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(dialogs.shown[0].text.startsWith(
        "Writing the record file failed; the recording has stopped. The file holds the records up to the failure:\n"
        + path))
        << dialogs.shown[0].text.toStdString();
    EXPECT_EQ(Controls().RecordButton->text(), "Record...");
    EXPECT_TRUE(Window().TestRunning());
    Quit();
    EXPECT_EQ(host->Mode(), sim::SensorMode::Command);
}

// Pause freezes the chart and the value while the records are still counted; Continue
// shows the window as it is by then.
TEST_F(SensorTestWindow, PauseFreezesTheChartWhileRecordsAreCounted)
{
    StartWithStreamingSensor(StreamingSensor());
    Tick();
    StartTest();
    ASSERT_TRUE(WaitForRecords(20));
    Controls().PauseButton->click();
    EXPECT_EQ(Controls().PauseButton->text(), "Continue");
    QTest::qWait(100);  // a repaint that was due
    const std::vector<QPointF> frozen = SeriesPoints();
    const uint64_t counted = Decoded();
    ASSERT_TRUE(WaitForRecords(counted + 400));
    QTest::qWait(100);
    EXPECT_EQ(SeriesPoints(), frozen);
    EXPECT_GE(StatisticsCount(), counted + 400);

    Controls().PauseButton->click();
    EXPECT_EQ(Controls().PauseButton->text(), "Pause");
    ASSERT_TRUE(QTest::qWaitFor([&] { return SeriesPoints() != frozen; }, 5000));
    EXPECT_EQ(SeriesPoints().size(), 301u);
    Quit();
}

// Save Picture offers the sensor's factory number and the date as the name, writes the chart
// as a PNG with the factory number and the time in its top right corner, and says where.
TEST_F(SensorTestWindow, SavePictureWritesThePngWithTheSensorInItsCorner)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("chart.png");
    StartWithStreamingSensor(StreamingSensor());
    Tick();
    StartTest();
    ASSERT_TRUE(WaitForRecords(20));
    Controls().PauseButton->click();  // the chart stands still
    QTest::qWait(100);
    const QImage shown = Controls().Diagramm->grab().toImage();
    dialogs.fileNames.push_back(path);
    const QString dayBefore = QDate::currentDate().toString(Qt::ISODate);
    Controls().SavePictureButton->click();
    const QString dayAfter = QDate::currentDate().toString(Qt::ISODate);
    ASSERT_EQ(dialogs.fileRequests.size(), 1u);
    EXPECT_TRUE(dialogs.fileRequests[0].fileName == "12345678 " + dayBefore + ".png"
        || dialogs.fileRequests[0].fileName == "12345678 " + dayAfter + ".png")
        << dialogs.fileRequests[0].fileName.toStdString();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "The picture has been saved:\n" + path);
    const QImage saved = QImage(path).convertToFormat(shown.format());
    ASSERT_EQ(saved.size(), shown.size());
    QRect stamp;
    for (int y = 0; y < saved.height(); ++y)
        for (int x = 0; x < saved.width(); ++x)
            if (saved.pixel(x, y) != shown.pixel(x, y))
                stamp |= QRect(x, y, 1, 1);
    const QRectF plot = Window().Chart().plotArea();
    EXPECT_FALSE(stamp.isEmpty());
    EXPECT_GT(stamp.left(), saved.width() / 2);
    EXPECT_LE(stamp.right(), plot.right());
    EXPECT_LE(stamp.bottom(), plot.top());
    Quit();
}

// Closing the main window during the test asks first; Yes ends the test cleanly, and the
// window closes once the sensor is back in command mode.
TEST_F(SensorTestWindow, ClosingTheMainWindowEndsTheTestFirst)
{
    StartWithStreamingSensor(StreamingSensor());
    Tick();
    StartTest();
    dialogs.answers.push_back(DialogAnswer::Yes);
    form->close();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].buttons, DialogButtons::YesNo);
    WaitForOperation();
    EXPECT_TRUE(QTest::qWaitFor([this] { return !form->isVisible(); }, 5000));
    EXPECT_EQ(Run(), nullptr);
    EXPECT_EQ(host->Mode(), sim::SensorMode::Command);
    EXPECT_FALSE(ModeTestBitSet(sim::Bank::Eeprom));
}

// An unplugged adapter ends the test without a hang; what could not be undone is said.
TEST_F(SensorTestWindow, UnpluggedSensorEndsTheTestCleanly)
{
    StartWithStreamingSensor(StreamingSensor());
    Tick();
    StartTest();
    ASSERT_TRUE(WaitForRecords(10));
    host->Unplug();
    QTest::qWait(100);
    Quit();
    EXPECT_EQ(Run(), nullptr);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text,
        QString("The sensor test has ended, but the sensor could not be returned to normal operation completely:\n")
            + texts::PortNotRestored.english + "\n" + texts::ModeNotRestored.english);
    EXPECT_TRUE(form->Timer1->isActive());
    form->Timer1->stop();
}

// Every record the sensor sends is decoded, none dropped: a sensor that dies in the middle
// of the stream has sent exactly the records the window took, but for the one the purge cut.
TEST_F(SensorTestWindow, EveryRecordSentIsDecoded)
{
    StartWithStreamingSensor(StreamingSensor());
    Tick();
    StartTest();
    ASSERT_TRUE(WaitForRecords(10));
    const uint64_t sentBefore = host->StreamRecordsSent();
    host->SetFaults({.commandsBeforeDeath = 500});
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->StreamRecordsSent() >= sentBefore + 500; }, 20000));
    QTest::qWait(300);  // the last records on their way
    EXPECT_EQ(Decoded() + 1, host->StreamRecordsSent());
    EXPECT_EQ(host->StreamRecordsLost(), 0u);
    EXPECT_EQ(Run()->Display()->Damaged(), 0u);
    Quit();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(dialogs.shown[0].text.endsWith(texts::ModeNotRestored.english));
}

// The window as specified: placement, the banner, the chart's colours and the logo.
TEST_F(SensorTestWindow, FillsTheScreenWithBannerChartAndLogo)
{
    StartWithStreamingSensor(StreamingSensor());
    Tick();
    StartTest();
    const QRect screen = Window().screen()->geometry();
    EXPECT_EQ(Window().width(), screen.width());
    EXPECT_EQ(Window().height(), screen.height() - 50);
    EXPECT_EQ(Window().pos(), screen.topLeft());
    const int w = Window().width();
    const int h = Window().height();
    EXPECT_EQ(Controls().Diagramm->geometry(), QRect(25, 150, w - 50, h - 245));
    EXPECT_EQ(Controls().sonalithLabel->geometry().topLeft(), QPoint(25, 108));
    EXPECT_EQ(Controls().sonalithLabel->width(), w - 50);
    EXPECT_EQ(Controls().qorLogo->geometry(), QRect(w - 120, 3, 105, 105));
    EXPECT_FALSE(Controls().qorLogo->pixmap().isNull());
    const QRect quit(Controls().Quit->mapTo(&Window(), QPoint(0, 0)), Controls().Quit->size());
    EXPECT_EQ(quit.right(), w - 26);
    EXPECT_GT(quit.top(), Controls().Diagramm->geometry().bottom());
    EXPECT_EQ(Controls().sonalithLabel->text(), QString::fromUtf8(" Sonalith\u00AE Position Output"));
    EXPECT_EQ(Controls().sonalithLabel->font().pixelSize(), 29);
    EXPECT_TRUE(Controls().sonalithLabel->font().bold());
    EXPECT_EQ(Controls().sonalithLabel->palette().color(QPalette::Window), QColor(194, 0, 48));
    EXPECT_EQ(Controls().sonalithLabel->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_EQ(Window().Chart().backgroundBrush().color(), QColor(194, 0, 48));
    EXPECT_FALSE(Window().Chart().legend()->isVisible());
    EXPECT_TRUE(Window().Chart().title().isEmpty());
    EXPECT_EQ(Window().ChartTitle(), "SSI Test");
    EXPECT_EQ(Window().Series2().pen().color(), QColor(Qt::white));
    EXPECT_EQ(Window().Series2().objectName(), "Series2");
    const QImage picture = Window().grab().toImage();
    EXPECT_EQ(QColor(picture.pixel(2, 0)), QColor(255, 255, 255));
    const QColor bottom = picture.pixel(2, picture.height() - 1);
    EXPECT_LE(std::abs(bottom.red() - 64), 2);
    Quit();
}

// A record without a position reads "no valid magnet" and stays out of the chart and its
// statistics; damaged records are counted on the statistics line; a reading that is not
// renewed for more than a second is marked stale, and the value and temperature greyed.
TEST_F(SensorTestWindow, ShowsNoValidMagnetDamagedRecordsAndAStaleReading)
{
    for (const uint8_t language : {uint8_t{0}, uint8_t{1}}) {
        SCOPED_TRACE(static_cast<int>(language));
        StartWithStreamingSensor(StreamingSensor(3960105, "020001"), language);
        Tick();
        StartTest();
        ASSERT_TRUE(WaitForRecords(20));
        host->SetFaults({.garbleStream = true, .hitEvery = 5});
        ASSERT_TRUE(QTest::qWaitFor([&] { return Run()->Display()->Damaged() >= 3; }, 20000));
        host->SetFaults({});
        host->WithModel([](sim::SensorModel& sensor) { sensor.SetMagnetCount(0); });
        const QString noMagnet = QString::fromStdString(WindowText(texts::NoValidMagnet, language));
        ASSERT_TRUE(QTest::qWaitFor([&] { return Controls().Value->text() == noMagnet; }, 20000));
        ASSERT_TRUE(WaitForRecords(Decoded() + 100));
        QTest::qWait(100);
        EXPECT_EQ(Controls().Value->text(), noMagnet);
        EXPECT_EQ(Controls().Temperature->text(), QString::fromUtf8("25 °C"));
        const std::vector<QPointF> points = SeriesPoints();
        EXPECT_TRUE(
            std::ranges::all_of(points.begin() + 1, points.end(), [](const QPointF& p) { return p.y() == 250000; }));
        const QString statistics = Controls().Statistics->text();
        EXPECT_TRUE(statistics.contains(
            language == 0 ? "min 250000.0 µm   max 250000.0 µm" : "Min 250000.0 µm   Max 250000.0 µm"))
            << statistics.toStdString();
        const QString damaged
            = QString(" %1 %2").arg(Run()->Display()->Damaged()).arg(language == 0 ? "damaged" : "beschädigt");
        EXPECT_TRUE(statistics.contains(damaged)) << statistics.toStdString();
        const QColor shownText = Controls().Value->edit()->palette().color(QPalette::Text);

        host->SetFaults({.dead = true});
        const QString stale = QString::fromStdString(WindowText(texts::StaleReading, language));
        ASSERT_TRUE(QTest::qWaitFor([&] { return Controls().Statistics->text().startsWith(stale); }, 5000));
        EXPECT_NE(Controls().Value->edit()->palette().color(QPalette::Text), shownText);
        Quit();
        form.reset();
        host->Stop();
    }
}

// Every text row names a control of the window that takes it, and the left axis's title
// follows the language and the half-micron mode.
TEST(SensorTestDialog, TextsReachTheirControls)
{
    TSensorTestDlg window(nullptr);
    for (const ControlText& row : SensorTestWindowTexts()) {
        QObject* control = window.objectName() == row.control ? &window : window.findChild<QWidget*>(row.control);
        ASSERT_NE(control, nullptr) << row.control;
        if (row.property == TextProperty::Label) {
            EXPECT_NE(qobject_cast<TLabeledEdit*>(control), nullptr) << row.control;
        }
    }
    struct Case {
        uint8_t code;
        bool halfMicron;
        const char* title;
    };
    for (const Case& test : {Case{0, false, "Measured Value in µm"}, Case{0, true, "Measured Value in 0.5µm"},
             Case{1, false, "Messwert in µm"}, Case{1, true, "Messwert in 0.5µm"}}) {
        window.SetTexts(test.code, test.halfMicron);
        EXPECT_EQ(window.LeftAxis().titleText(), QString::fromUtf8(test.title));
    }
}

// The system asks the program to end while the sensor streams: the window ends the test
// with its way back, asks nothing, lets go of the port and closes.
TEST_F(SensorTestWindow, AStopSignalEndsTheTestAndClosesTheWindow)
{
    StartWithStreamingSensor(StreamingSensor());
    Tick();
    StartTest();
    ASSERT_TRUE(WaitForRecords(10));
    const StopSignalWatch watch([this] { form->CloseOnStopSignal(); });
    ASSERT_EQ(std::raise(SIGTERM), 0);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !form->isVisible(); }, 20000));
    EXPECT_FALSE(Session().LinkHeld());
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(host->Mode(), sim::SensorMode::Command);
    EXPECT_FALSE(ModeTestBitSet(sim::Bank::Eeprom));
    EXPECT_FALSE(Session().Link().IsOpen());
}

// A screen of 1280 x 800 at 100 % and at 150 % (a logical 853 x 533), each less the 50 pixels
// the window leaves free, in both languages and with the longest texts the controls take: no
// two controls overlap, every text fits its control, and every text drawn on the gradient
// has a contrast of at least 4.5:1 against the gradient behind it.
TEST(SensorTestDialog, NothingOverlapsOnSmallScreensInBothLanguages)
{
    for (const QSize size : {QSize(1280, 750), QSize(853, 483)}) {
        for (const uint8_t code : {uint8_t{0}, uint8_t{1}}) {
            SCOPED_TRACE(std::to_string(size.width()) + " language " + std::to_string(code));
            TSensorTestDlg window(nullptr);
            Ui::TSensorTestDlg& ui = *window.Controls();
            window.SetTexts(code, true);
            ui.Value->setText(QString::fromStdString(WindowText(texts::NoValidMagnet, code)));
            ui.Temperature->setText(QString::fromStdString(TemperatureText(-128)));
            ui.PauseButton->setText(QString::fromStdString(WindowText(texts::ContinueCaption, code)));
            ui.RecordButton->setText(QString::fromStdString(WindowText(texts::StopRecordingCaption, code)));
            ui.Statistics->setText(QString::fromStdString(
                StatisticsLine({301, -99999.5, 99999.5, -99999.5, 99999.5}, {1280, 99999999, 99999, true}, code, '.')));
            window.show();
            window.resize(size);
            ui.BottomRow->layout()->activate();

            const auto inWindow
                = [&](const QWidget* control) { return QRect(control->mapTo(&window, QPoint(0, 0)), control->size()); };
            const std::vector<QWidget*> controls{ui.qorLogo, ui.sonalithLabel, ui.Diagramm, ui.Statistics, ui.Value,
                ui.Label1, ui.Temperature, ui.PauseButton, ui.RecordButton, ui.SavePictureButton, ui.Quit};
            for (std::size_t first = 0; first < controls.size(); ++first) {
                EXPECT_TRUE(window.rect().contains(inWindow(controls[first])))
                    << controls[first]->objectName().toStdString();
                for (std::size_t second = first + 1; second < controls.size(); ++second)
                    EXPECT_FALSE(inWindow(controls[first]).intersects(inWindow(controls[second])))
                        << controls[first]->objectName().toStdString() << " and "
                        << controls[second]->objectName().toStdString();
            }
            for (QPushButton* button : {ui.PauseButton, ui.RecordButton, ui.SavePictureButton, ui.Quit})
                EXPECT_GE(button->width(), button->sizeHint().width()) << button->objectName().toStdString();
            for (QLabel* label : {ui.Label1, ui.Value->label(), ui.Temperature->label()})
                EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width())
                    << label->text().toStdString();
            for (QLineEdit* edit : {ui.Value->edit(), ui.Temperature->edit()})
                EXPECT_LE(edit->fontMetrics().horizontalAdvance(edit->text()), edit->width() - 8)
                    << edit->text().toStdString();
            EXPECT_LE(ui.Statistics->heightForWidth(ui.Statistics->width()), ui.Statistics->height());

            const QImage picture = window.grab().toImage();
            const QValueAxis& axis = window.LeftAxis();
            EXPECT_LE(
                QFontMetrics(axis.titleFont()).horizontalAdvance(axis.titleText()), window.Chart().plotArea().height());
            for (QLabel* label : {ui.Statistics, ui.Label1, ui.Value->label(), ui.Temperature->label()}) {
                const QRect area = inWindow(label);
                const QColor text = label->palette().color(QPalette::WindowText);
                for (const int y : {area.top(), area.bottom()}) {
                    const QColor behind = picture.pixelColor(2, y);  // left of every control
                    EXPECT_GE(ContrastRatio({text.red(), text.green(), text.blue()},
                                  {behind.red(), behind.green(), behind.blue()}),
                        ReadableContrast)
                        << label->objectName().toStdString() << " at " << y;
                }
            }
        }
    }
}
