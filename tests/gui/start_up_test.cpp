/*
 * Drives the main window's start-up through the MainWindow fixture. Each test seeds the stored
 * settings or attaches the simulated sensor, then queues handlers with AnswerForm for the forms
 * the window will show. It then calls StartWindow and checks the session, the stored settings and
 * the controls. Handlers run in the order the window shows its forms, which is how the first test
 * records that the language form comes before the port form. Looping tests reset form, and where
 * needed host and the dialog records, so that each pass starts a fresh window. The last test
 * checks StopSignalWatch on its own, without a window.
 */
#include <QListWidget>
#include <QTest>
#include <csignal>

#include "about_form.h"
#include "com_port_select_form.h"
#include "language_select.h"
#include "main_form_fixture.h"
#include "stop_signal_watch.h"
#include "sensortest_texts.h"
#include "texts.h"
#include "ui_about_form.h"
#include "ui_com_port_select_form.h"

namespace {

// Collects the row texts of a list widget from top to bottom; an empty list gives an empty result,
// which the caller's ASSERT_FALSE catches before front() is read.
QStringList Items(const QListWidget& list)
{
    QStringList items;
    for (int row = 0; row < list.count(); ++row)
        items << list.item(row)->text();
    return items;
}

}  // namespace

TEST_F(MainWindow, FirstStartAsksLanguageThenPortAndRemembersBoth)
{
    // No settings are stored here, so the window asks for both the language and the port; the
    // attached sensor supplies a real port to pick.
    AttachSensor();
    std::vector<std::string> order;
    QStringList portItems;
    AnswerForm<TLanguageSelect>(dialogs, [&](TLanguageSelect& dialog) {
        order.push_back("language");
        dialog.DeutschbuttonClick();
    });
    AnswerForm<TComPortSelectForm>(dialogs, [&](TComPortSelectForm& dialog) {
        order.push_back("port");
        portItems = Items(*dialog.Controls()->ComListe);
        EXPECT_EQ(dialog.Controls()->Connect->text(), "&Verbinden");
        // Picks the row by its text, because its position depends on which ports the list holds;
        // indexOf gives -1 if COM 97 is absent, and that clears the selection instead.
        dialog.Controls()->ComListe->setCurrentRow(static_cast<int>(portItems.indexOf("COM 97")));
        dialog.ComListeClick();
        dialog.accept();
    });
    StartWindow();

    EXPECT_EQ(order, (std::vector<std::string>{"language", "port"}));
    ASSERT_FALSE(portItems.isEmpty());
    EXPECT_EQ(portItems.front(), "Demo");
    EXPECT_TRUE(portItems.contains("COM 97"));
    // The first row is the Demo entry; the port rows after it must be in numeric order, not text
    // order.
    QStringList ports = portItems.mid(1);
    QStringList sorted = ports;
    // mid(4) drops the four characters before the number, so "COM 97" compares as 97 and "COM 100"
    // sorts after it, unlike a plain string compare.
    std::sort(sorted.begin(), sorted.end(),
        [](const QString& a, const QString& b) { return a.mid(4).toInt() < b.mid(4).toInt(); });
    EXPECT_EQ(ports, sorted);

    QSettings store("QOR", "SSI Tesmira");
    // Language 1 goes with the Deutsch button pressed above, and the stored port is the one picked
    // in the list.
    EXPECT_EQ(store.value("Language").toInt(), 1);
    EXPECT_EQ(store.value("COM-Port").toInt(), Port);
    EXPECT_EQ(Session().LanguageCode(), 1);
    EXPECT_EQ(Session().Link().PortNumber(), Port);
    EXPECT_EQ(form->windowTitle(), "QOR SSI-Tesmira 5.3.10");
    EXPECT_TRUE(form->isVisible());
}

TEST_F(MainWindow, DemoChosenLoadsDemoValuesAndStoresNoPort)
{
    // Stores language 0 and no port, so only the port form comes up, not the language form.
    StoreSettings(0, std::nullopt);
    AnswerForm<TComPortSelectForm>(dialogs, [](TComPortSelectForm& dialog) {
        // Row 0 is the Demo entry, which gives port number 0.
        dialog.Controls()->ComListe->setCurrentRow(0);
        dialog.ComListeClick();
        dialog.accept();
    });
    StartWindow();
    EXPECT_EQ(Session().ComPortNumber(), 0);
    EXPECT_TRUE(Session().Link().IsDemo());
    EXPECT_EQ(Session().Parameter().BitWidth.Value, 25);
    EXPECT_FALSE(QSettings("QOR", "SSI Tesmira").contains("COM-Port"));

    // The first tick starts the demo session; the status then holds the 54-character scrolling
    // demo text.
    Tick();
    EXPECT_TRUE(Session().SessionActive());
    EXPECT_EQ(Ui().SSISettings->BitWidth->text(), "25");
    EXPECT_TRUE(Ui().SelComPort->isVisible());
    EXPECT_EQ(Status().size(), 54);
}

TEST_F(MainWindow, QuitInThePortDialogEndsTheProgram)
{
    StoreSettings(0, std::nullopt);
    // DialogAbort is the form's quit result; the window must then ask to end, stay hidden and
    // store nothing.
    AnswerForm<TComPortSelectForm>(dialogs, [](TComPortSelectForm& dialog) { dialog.done(DialogAbort); });
    StartWindow();
    EXPECT_TRUE(form->TerminationRequested());
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(QSettings("QOR", "SSI Tesmira").contains("COM-Port"));
}

TEST_F(MainWindow, StoredPortIsOpenedWithoutDialogAndItsLowByteCounts)
{
    AttachSensor();
    // Only the low byte of the stored value is taken: with Port 97, as the status texts show, 256
    // + 97 = 353 still opens port 97, and no port form is shown.
    StoreSettings(0, 256 + Port);
    StartWindow();
    EXPECT_EQ(dialogs.FormsShown<TComPortSelectForm>(), 0);
    EXPECT_EQ(Session().ComPortNumber(), Port);
    EXPECT_TRUE(Session().Link().IsOpen());
}

TEST_F(MainWindow, StoredPortThatIsMissingOrNoNumberBringsUpTheDialog)
{
    // Neither a port number with no sensor behind it nor a text that is no number can be opened,
    // so both fall back to the port form; Demo is chosen so each pass ends on port 0.
    for (const QVariant& stored : {QVariant(Port), QVariant("xyz")}) {
        SCOPED_TRACE(stored.toString().toStdString());
        StoreSettings(0, std::nullopt);
        QSettings("QOR", "SSI Tesmira").setValue("COM-Port", stored);
        // Clears the record of shown forms so that the count of one below belongs to this pass.
        dialogs.shownForms.clear();
        AnswerForm<TComPortSelectForm>(dialogs, [](TComPortSelectForm& dialog) {
            dialog.Controls()->ComListe->setCurrentRow(0);
            dialog.ComListeClick();
            dialog.accept();
        });
        StartWindow();
        EXPECT_EQ(dialogs.FormsShown<TComPortSelectForm>(), 1);
        EXPECT_EQ(Session().ComPortNumber(), 0);
        // Destroys the window so that the next pass starts it again.
        form.reset();
    }
}

TEST_F(MainWindow, AccessLevelsShowTheirControls)
{
    // One access key per case, with the controls it must show; a trailing space makes an otherwise
    // known key count as no key.
    struct Case {
        QString key;
        bool expertPages, firmwarePage, slowAverage, operatingTime, factorEditable, developer;
    };
    for (const Case& c : {Case{"", false, false, false, false, false, false},
             Case{"738164209355", true, true, true, false, false, false},
             Case{"738164209355 ", false, false, false, false, false, false},
             Case{"5820463917284630", true, true, true, true, true, true}}) {
        SCOPED_TRACE(c.key.toStdString());
        // Clears everything stored, so no key from the previous pass is left behind.
        QSettings("QOR", "SSI Tesmira").clear();
        StoreSettings(0, 0, c.key);
        StartWindow();
        const QTabWidget& pages = *Ui().ParameterPage;
        // Tab visibility is looked up by page index, because a hidden tab stays in the tab widget.
        EXPECT_EQ(pages.isTabVisible(pages.indexOf(Ui().ExpertSettings)), c.expertPages);
        EXPECT_EQ(pages.isTabVisible(pages.indexOf(Ui().LinPage)), c.expertPages);
        EXPECT_EQ(pages.isTabVisible(pages.indexOf(Ui().Firmware)), c.firmwarePage);
        // isVisibleTo its page checks the control's own visibility even while that page is not
        // shown.
        EXPECT_EQ(Ui().Measurement->SlowAvarageFilter->isVisibleTo(Ui().Measurement), c.slowAverage);
        EXPECT_EQ(Ui().ErrorIndication->OpTimeYears->isVisibleTo(Ui().ErrorIndication), c.operatingTime);
        EXPECT_EQ(Ui().LinPage->FactorLabel->isReadOnly(), !c.factorEditable);
        EXPECT_EQ(Session().DeveloperAccess(), c.developer);
        form.reset();
    }
}

TEST_F(MainWindow, AboutShowsTheBuild)
{
    StoreSettings(0, 0);
    StartWindow();
    QString closeLabel;
    AnswerForm<TAboutForm>(dialogs, [&](TAboutForm& dialog) {
        closeLabel = dialog.Controls()->CloseLabel->text();
        dialog.accept();
    });
    // The handler is queued before HelpAbout, so it answers the about form that this call shows.
    form->HelpAbout();
    EXPECT_EQ(closeLabel, "Build: 5.3.10.0");
}

TEST_F(MainWindow, PortDialogFromTheRunningWindowClosesOnQuitAndKeepsTheSession)
{
    StartWithSensor();
    Tick();
    // Both Escape and the Quit button are checked; neither may end the program or the running
    // session.
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "Quit");
        dialogs.shownForms.clear();
        AnswerForm<TComPortSelectForm>(dialogs, [&](TComPortSelectForm& dialog) {
            // The form opens with no row chosen, so Connect starts disabled.
            EXPECT_FALSE(dialog.Controls()->Connect->isEnabled());
            if (escape)
                QTest::keyClick(&dialog, Qt::Key_Escape);
            else
                dialog.Controls()->Quit->click();
        });
        form->SelComPortClick();
        EXPECT_EQ(dialogs.FormsShown<TComPortSelectForm>(), 1);
        EXPECT_FALSE(form->TerminationRequested());
        EXPECT_TRUE(Session().SessionActive());
        EXPECT_EQ(Session().ComPortNumber(), Port);
        // After the form, the next tick must be a normal poll, FA then TA, so nothing was re-read
        // or restarted.
        host->ClearLog();
        Tick();
        EXPECT_EQ(Sent(), (std::vector<std::string>{"FA", "TA"}));
    }
}

TEST_F(MainWindow, ConnectWaitsUntilAPortIsChosen)
{
    // Built directly, without the window, to check Connect against the list selection alone.
    TComPortSelectForm dialog;
    EXPECT_FALSE(dialog.Controls()->Connect->isEnabled());
    dialog.Controls()->ComListe->setCurrentRow(0);
    EXPECT_TRUE(dialog.Controls()->Connect->isEnabled());
    EXPECT_EQ(dialog.Selection(), 0);
}

// A program that ended during the sensor test left the sensor streaming with the test bit
// stored. The window brings it back to commands before its first tick and asks about the
// stored bit: Yes clears it in the sensor's EEPROM and says so, No leaves it.
TEST_F(MainWindow, ASensorLeftStreamingIsBroughtBackAndItsNormalOutputOffered)
{
    constexpr uint32_t TestBit = 1u << 18;  // bit 0 of Mode in the D register
    // The window is rebuilt for each answer, and host is reset too so that the simulated sensor
    // starts again from its registers.
    for (const DialogAnswer answer : {DialogAnswer::Yes, DialogAnswer::No}) {
        const bool yes = answer == DialogAnswer::Yes;
        SCOPED_TRACE(yes ? "Yes" : "No");
        form.reset();
        host.reset();
        dialogs.shown.clear();
        // D holds hex 060118, which has bit 18 set (0x060118 & 0x40000 is nonzero), so the stored
        // test bit is present at start.
        AttachSensor({.registers = {{'D', "060118"}}});
        host->WithModel([](sim::SensorModel& sensor) { sensor.PortOpened(); });  // the ended test's stream
        ASSERT_EQ(host->Mode(), sim::SensorMode::Stream);
        StoreSettings(0, Port);
        // The first answer goes to the stored-bit question and Ok to the message that follows Yes;
        // after No the Ok stays unused.
        dialogs.answers = {answer, DialogAnswer::Ok};
        StartWindow();

        EXPECT_EQ(host->Mode(), sim::SensorMode::Command);
        ASSERT_EQ(dialogs.shown.size(), yes ? 2u : 1u);
        EXPECT_EQ(dialogs.shown[0].text, texts::TestModeStoredQuestion.text.english);
        EXPECT_EQ(dialogs.shown[0].buttons, DialogButtons::YesNo);
        if (yes) {
            EXPECT_EQ(dialogs.shown[1].text, texts::NormalOutputRestored.text.english);
        }
        // Parses the EEPROM copy of D as hex and checks bit 18: it is cleared only after Yes.
        EXPECT_EQ((std::stoul(host->Register('D', sim::Bank::Eeprom), nullptr, 16) & TestBit) == 0, yes);
        // CN is sent only when the clearing is stored.
        EXPECT_EQ(CountSent("CN"), yes ? 1 : 0);
        Tick();
        EXPECT_TRUE(Session().SessionActive());
        EXPECT_EQ(Led(), Green);
    }
}

// A sensor that does not take the store keeps the test bit, and the window says so.
TEST_F(MainWindow, NormalOutputNotTakenIsReported)
{
    AttachSensor({.registers = {{'D', "060118"}}});
    host->WithModel([](sim::SensorModel& sensor) { sensor.PortOpened(); });
    // CN goes unanswered, so the store fails even though Yes was chosen.
    host->SetFaults({.unanswered = {"CN"}});
    // Language 1 makes the error message come in German.
    StoreSettings(1, Port);
    dialogs.answers = {DialogAnswer::Yes, DialogAnswer::Ok};
    StartWindow();
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[1].text, texts::NormalOutputNotRestored.text.german);
    EXPECT_EQ(dialogs.shown[1].icon, DialogIcon::Error);
    EXPECT_EQ(host->Mode(), sim::SensorMode::Command);
}

// The handler only notes the stop; the window's loop takes it up, for each signal that asks
// a program to end.
TEST(StopSignalWatchTest, EachEndSignalIsTakenUpInTheEventLoop)
{
    // Each pass builds its own watch. raise runs the handler before it returns, yet stops stays 0
    // until the event loop runs, which qWaitFor does for up to 5000 ms.
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        int stops = 0;
        const StopSignalWatch watch([&stops] { ++stops; });
        ASSERT_EQ(std::raise(signal), 0);
        EXPECT_EQ(stops, 0);
        EXPECT_TRUE(QTest::qWaitFor([&stops] { return stops > 0; }, 5000));
        EXPECT_EQ(stops, 1);
        // The noted stop can also be read through StopSignals::Requested.
        EXPECT_TRUE(StopSignals::Requested());
    }
}
