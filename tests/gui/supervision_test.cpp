/*
 * Checks the running window's polling through the MainWindow fixture. Each Tick drives one timer
 * step that polls the simulated sensor, and the tests read the LED colour, the status line, the
 * page controls and the commands host logged. A session begins with detection, then a full read
 * that fills the pages, then steady FA/TA polls. Unplugging makes the polls miss, and with unsaved
 * edits the disconnect warning appears; its Update tries to write the edits back. The
 * DisconnectWarningUpdate fixture runs that warning path once with the sensor back and returns
 * what was sent and said, so its tests vary only what prepare does to the sensor.
 */
#include "disconnect_warning_form.h"
#include "main_form_fixture.h"
#include "ui_disconnect_warning_form.h"

TEST_F(MainWindow, SessionStartReadsTheSensorAndFillsThePages)
{
    StartWithSensor({.registers = {{'N', "000014"}}});
    // Before the first tick the window has only started detection: the LED is red and the
    // parameter pages are disabled.
    EXPECT_EQ(Led(), Red);
    EXPECT_EQ(Status(), "Trying to detect SSI-Sensor");
    EXPECT_FALSE(Ui().ParameterPage->isEnabled());

    // The first tick finds the sensor and reads all of it, as the single VA below shows.
    Tick();
    EXPECT_TRUE(Session().SessionActive());
    EXPECT_EQ(Led(), Green);
    EXPECT_EQ(Status(), "Communication established on COM-Port 97");
    EXPECT_TRUE(Ui().ParameterPage->isEnabled());
    EXPECT_FALSE(Ui().SelComPort->isVisible());
    EXPECT_TRUE(Ui().FileOpenItem->isEnabled());
    EXPECT_TRUE(Ui().RestoreFactorySettings1->isEnabled());
    EXPECT_FALSE(Ui().FirmwareUpdate->isVisible());
    EXPECT_EQ(Ui().SSISettings->BitWidth->text(), "25");
    EXPECT_EQ(Ui().SSISettings->CodingGroup->itemIndex(), 1);
    EXPECT_EQ(Ui().Measurement->Resolution->text(), "5");
    EXPECT_EQ(Ui().Measurement->Offset->text(), "100");  // 20 µm steps of 5 µm
    EXPECT_EQ(Ui().InfoLabel1->text(), "K-Series SSI (KH)");
    EXPECT_EQ(Ui().InfoLabel2->text(), "500mm");
    EXPECT_EQ(Ui().InfoLabel3->text(), "12345678");
    EXPECT_EQ(Ui().InfoLabel6->text(), "396-01-05");
    EXPECT_EQ(Ui().Measurement2->StartPoint->text(), "not defined");
    EXPECT_EQ(Ui().Measurement2->EndPoint->text(), "not defined");
    EXPECT_EQ(Ui().ExpertSettings->Model->itemIndex(), 0);
    EXPECT_EQ(CountSent("VA"), 1);

    // Clearing the log isolates the next tick: an active session polls with FA and TA only.
    host->ClearLog();
    Tick();
    EXPECT_EQ(Sent(), (std::vector<std::string>{"FA", "TA"}));
}

TEST_F(MainWindow, FailedReadAllLeavesTheFoundStatusAndTriesAgain)
{
    StartWithSensor();
    // Leaving NA unanswered makes the full read fail after the sensor was found, so the state
    // stops at yellow with the placeholder factory number.
    host->SetFaults({.unanswered = {"NA"}});
    Tick();
    EXPECT_FALSE(Session().SessionActive());
    EXPECT_EQ(Led(), Yellow);
    EXPECT_EQ(Status(), "SSI-Sensor found on COM-Port 97");
    EXPECT_EQ(Session().LastFactoryNumber(), "XXXXXXXX");

    // With the faults gone, the next tick retries the read and completes the session.
    host->SetFaults({});
    Tick();
    EXPECT_TRUE(Session().SessionActive());
    EXPECT_EQ(Led(), Green);
}

TEST_F(MainWindow, UnpluggedSensorWithoutEditsShowsRedAndNoWarning)
{
    StartWithSensor();
    Tick();
    host->Unplug();
    // Eight missed polls with nothing unsaved bring no warning, and the timer slows to 600 ms.
    Tick(8);
    EXPECT_EQ(dialogs.FormsShown<TDisconnectWarningForm>(), 0);
    EXPECT_FALSE(Session().SessionActive());
    EXPECT_EQ(Led(), Red);
    EXPECT_EQ(Status(), "COM97: SSI-Sensor not connected...");
    EXPECT_FALSE(Ui().ParameterPage->isEnabled());
    EXPECT_TRUE(Ui().FirmwareUpdate->isVisible());
    EXPECT_FALSE(Ui().FileSaveAsItem->isEnabled());
    EXPECT_EQ(Session().MissedPolls(), 8u);
    EXPECT_EQ(form->Timer1->interval(), 600);
}

TEST_F(MainWindow, UnpluggedSensorWithEditsWarnsOnceOnTheFourthMiss)
{
    StartWithSensor();
    Tick();
    // Marks edits as unsaved, which is what makes a disconnect raise the warning.
    Session().MarkUnsaved();
    host->Unplug();
    std::vector<uint32_t> missedWhenShown;
    QString label;
    // The handler records the miss count at the moment the form shows, proving that it opens on
    // the fourth miss and not later.
    AnswerForm<TDisconnectWarningForm>(dialogs, [&](TDisconnectWarningForm& dialog) {
        missedWhenShown.push_back(Session().MissedPolls());
        label = dialog.Controls()->Label->text();
        dialog.done(DialogAbort);
    });
    // Three misses are not enough; the fourth tick brings the form.
    Tick(3);
    EXPECT_EQ(dialogs.FormsShown<TDisconnectWarningForm>(), 0);
    Tick();
    EXPECT_EQ(dialogs.FormsShown<TDisconnectWarningForm>(), 1);
    EXPECT_EQ(missedWhenShown, std::vector<uint32_t>{4});
    EXPECT_EQ(Status(), "EEPROM-Update: Click Update to save new parameters");
    EXPECT_EQ(label,
        "The sensor has been disconnected, but your settings have not been downloaded.\n\n"
        "To update, connect the sensor and press the \"Update\"-Button.");
    // Six more misses after the form was quit bring no second warning, and the edits stay pending.
    Tick(6);
    EXPECT_EQ(dialogs.FormsShown<TDisconnectWarningForm>(), 1);
    EXPECT_TRUE(Session().UnsavedChanges());
}

TEST_F(MainWindow, RejectedEntryKeepsTheWarningAway)
{
    StartWithSensor();
    Tick();
    Session().MarkUnsaved();
    // Starting at 65535, the count stays unchanged over five missed ticks and no warning appears.
    Session().SetMissedPolls(65535);
    host->Unplug();
    Tick(5);
    EXPECT_EQ(dialogs.FormsShown<TDisconnectWarningForm>(), 0);
    EXPECT_EQ(Session().MissedPolls(), 65535u);
}

TEST_F(MainWindow, UpdateInTheWarningCommitsTheEditsOnceTheSensorIsBack)
{
    StartWithSensor();
    Tick();
    Session().Parameter().BitWidth.Value = 24;
    Session().MarkUnsaved();
    host->Unplug();
    Tick(3);
    AnswerForm<TDisconnectWarningForm>(dialogs, [&](TDisconnectWarningForm& dialog) {
        dialog.UpdateButtonClick();  // the sensor is still away
        EXPECT_EQ(MessageTexts().back(), "Sensor not connected!\n");
        EXPECT_TRUE(dialog.isVisible());
        // Plugged in again: a new device behind the same port, which Update opens itself.
        host->Replug();
        host->LinkAsPort(Port);
        dialog.UpdateButtonClick();
    });
    Tick();
    EXPECT_EQ(dialogs.FormsShown<TDisconnectWarningForm>(), 1);
    // Update committed once, and D in EEPROM ends in 18, which is 24 in hex, the bit width set
    // above.
    EXPECT_EQ(host->Counts().commit, 1);
    EXPECT_EQ(host->Register('D', sim::Bank::Eeprom).substr(4), "18");
    EXPECT_FALSE(Session().UnsavedChanges());
    EXPECT_FALSE(Ui().EEPROMUpdateButton->isEnabled());
    EXPECT_EQ(Led(), Green);
    EXPECT_EQ(Status(), "Communication established on COM-Port 97");
    EXPECT_FALSE(Session().SessionActive());
}

// The warning's reads of a sensor that is still away leave the set as it was read: the
// same sensor back shows its own firmware version and gets its edits again.
TEST_F(MainWindow, FailedUpdateInTheWarningKeepsTheSetShownOnReturn)
{
    StartWithSensor();
    Tick();
    Session().MarkUnsaved();
    host->Unplug();
    Tick(3);
    AnswerForm<TDisconnectWarningForm>(dialogs, [&](TDisconnectWarningForm& dialog) {
        dialog.UpdateButtonClick();
        EXPECT_EQ(MessageTexts().back(), "Sensor not connected!\n");
        dialog.done(DialogAbort);
    });
    // After the form is quit there is one more miss, and then the same sensor returns.
    Tick();
    host->Replug();
    host->LinkAsPort(Port);
    Tick();
    EXPECT_TRUE(Session().SessionActive());
    // The version and factory number shown are the ones first read, and the edits are still
    // pending with Update enabled.
    EXPECT_EQ(Ui().InfoLabel6->text(), "396-01-05");
    EXPECT_EQ(Ui().InfoLabel3->text(), "12345678");
    EXPECT_TRUE(Session().Parameter().FirmwareVersion.Valid);
    EXPECT_TRUE(Ui().EEPROMUpdateButton->isEnabled());
}

TEST_F(MainWindow, WarningCommitsOldFirmwareWithItsOwnStore)
{
    // With this firmware version the warning's Update stores instead of committing, as the counts
    // below show.
    StartWithSensor({.firmwareVersion = 3960100});
    Tick();
    Session().MarkUnsaved();
    // dead makes the sensor stop answering without unplugging it, so no Replug is needed before
    // Update.
    host->SetFaults({.dead = true});
    Tick(3);
    AnswerForm<TDisconnectWarningForm>(dialogs, [&](TDisconnectWarningForm& dialog) {
        host->SetFaults({});
        dialog.UpdateButtonClick();
    });
    Tick();
    EXPECT_EQ(dialogs.FormsShown<TDisconnectWarningForm>(), 1);
    EXPECT_EQ(host->Counts().store, 1);
    EXPECT_EQ(host->Counts().commit, 0);
}

TEST_F(MainWindow, SameSensorBackGetsItsPendingEditsAgain)
{
    StartWithSensor();
    Tick();
    Session().Parameter().BitWidth.Value = 24;
    // Writes bit width 24 into the sensor's working registers and marks it unsaved; the EEPROM
    // keeps 25.
    Session().Call(&TSSICom::WriteBitWidth);
    Session().MarkUnsaved();
    host->Unplug();
    Tick();
    host->Replug();  // powers up with the EEPROM's bit width 25
    host->LinkAsPort(Port);
    host->ClearLog();
    Tick();
    EXPECT_TRUE(Session().SessionActive());
    EXPECT_EQ(CountSent("VA"), 0);  // not read again
    // The working D register ends in 18 again: the pending edits were written back into the
    // returning sensor.
    EXPECT_EQ(host->Register('D').substr(4), "18");
    EXPECT_TRUE(Ui().EEPROMUpdateButton->isEnabled());
}

TEST_F(MainWindow, DemoModeScrollsAndBlinks)
{
    StoreSettings(0, 0);
    StartWindow();
    Tick();
    // DEMO padded to 18 characters, three times over: 54 characters, which is one full turn of the
    // marquee.
    const QString marquee = "DEMO              DEMO              DEMO              ";
    EXPECT_EQ(Status(), marquee);
    EXPECT_EQ(Led(), Green);
    EXPECT_TRUE(Ui().SelComPort->isVisible());
    int toggles = 0;
    QColor previous = Led();
    // 54 ticks shift the text 54 places, back to where it began; the LED toggles three times in
    // that span.
    for (int tick = 1; tick <= 54; ++tick) {
        Tick();
        toggles += Led() != previous;
        previous = Led();
    }
    EXPECT_EQ(Status(), marquee);
    EXPECT_EQ(toggles, 3);
    Tick();
    // One more tick moves the last character to the front, a shift right by one.
    EXPECT_EQ(Status(), marquee.right(1) + marquee.left(53));
}

TEST_F(MainWindow, OperatingTimeIsShownInYearsToMinutes)
{
    // This key makes the operating-time fields visible, as the access-level test shows.
    StartWithSensor({.registers = {{'T', "0002A7B0"}}}, 0, "5820463917284630");
    Tick();
    EXPECT_EQ(Ui().ErrorIndication->OpTimeYears->text(), "1");
    EXPECT_EQ(Ui().ErrorIndication->OpTimeMonth->text(), "0");
    EXPECT_EQ(Ui().ErrorIndication->OpTimeDays->text(), "2");
    EXPECT_EQ(Ui().ErrorIndication->OpTimeHours->text(), "12");
    EXPECT_EQ(Ui().ErrorIndication->OpTimeMinutes->text(), "0");
}

TEST_F(MainWindow, LanguageSwitchRestartsTheSessionWithoutReading)
{
    StartWithSensor();
    Tick();
    host->ClearLog();
    // Switching language stops the session; the next tick reconnects without another full read, so
    // VA stays at 0.
    form->Deutsch1Click();
    EXPECT_FALSE(Session().SessionActive());
    EXPECT_TRUE(Ui().Deutsch1->isChecked());
    EXPECT_FALSE(Ui().English1->isChecked());
    EXPECT_EQ(Ui().FileMenu->title(), "D&atei");
    // The shown captions: the other menus carry a mnemonic of their own.
    EXPECT_EQ(Ui().Language1->title().remove('&'), "Sprache");
    EXPECT_EQ(Ui().HelpMenu->title().remove('&'), "Hilfe");
    EXPECT_EQ(QSettings("QOR", "SSI Tesmira").value("Language").toInt(), 1);
    Tick();
    EXPECT_EQ(Status(), "Verbindung hergestellt an COM-Port 97");
    EXPECT_EQ(CountSent("VA"), 0);
    // The radio captions are replaced by the German list too.
    EXPECT_EQ(Ui().Measurement->FilterS->items().front(), "kein Filter");
}

// The warning's Update, with the sensor back: what it sends, the message it gives, and
// whether the edits are still pending afterwards.
class DisconnectWarningUpdate : public MainWindow {
protected:
    // sent is the host log after ClearLog, so it holds only what the Update press sent; message is
    // the last shown dialog text, or empty if none was shown.
    struct Outcome {
        std::vector<std::string> sent;
        QString message;
        bool stillOpen = false;
    };
    // Leaves the sensor with pending edits, lets the warning come up and, with the sensor
    // back, prepares it and presses Update once.
    Outcome UpdateWithTheSensorBack(const std::function<void()>& prepare)
    {
        StartWithSensor();
        Tick();
        Session().Parameter().BitWidth.Value = 24;
        Session().MarkUnsaved();
        host->Unplug();
        Tick(3);
        Outcome outcome;
        // Tick(3) leaves three misses; the fourth tick at the end brings the form and runs this
        // handler with the sensor already back.
        AnswerForm<TDisconnectWarningForm>(dialogs, [&](TDisconnectWarningForm& dialog) {
            host->Replug();
            host->LinkAsPort(Port);
            // prepare changes the returned sensor before the log is cleared, so anything it causes
            // stays out of sent.
            prepare();
            host->ClearLog();
            dialog.UpdateButtonClick();
            outcome.sent = Sent();
            outcome.message = dialogs.shown.empty() ? QString() : dialogs.shown.back().text;
            outcome.stillOpen = dialog.isVisible();
            // Quits after Update so the window goes on; the edits stay as Update left them.
            dialog.done(DialogAbort);
        });
        Tick();
        EXPECT_EQ(dialogs.FormsShown<TDisconnectWarningForm>(), 1);
        return outcome;
    }
    static bool WritesAnything(const std::vector<std::string>& sent)
    {
        // Counts any line whose second character is N as a write; the polls and reads seen here
        // (FA, TA, VA, NA) have an A there.
        return std::any_of(sent.begin(), sent.end(), [](const std::string& line) {
            return line.size() >= 2 && line[1] == 'N';  // DN..., CN, EN, ...
        });
    }
};

TEST_F(DisconnectWarningUpdate, AnotherSensorGetsNothingWritten)
{
    // A different factory number in F makes the returning sensor another one; D keeps 19, bit
    // width 25 in hex, so the edit to 24 was not written.
    const Outcome outcome = UpdateWithTheSensorBack([&] { host->SetRegister('F', "87654321"); });
    EXPECT_FALSE(WritesAnything(outcome.sent));
    EXPECT_EQ(outcome.message,
        "Another sensor is connected (factory number 87654321).\n\n"
        "The settings belong to the sensor 12345678 and have not been downloaded.");
    EXPECT_TRUE(outcome.stillOpen);
    EXPECT_EQ(host->Register('D').substr(4), "19");
    EXPECT_TRUE(Session().UnsavedChanges());
}

TEST_F(DisconnectWarningUpdate, FailedWriteIsReportedAndNothingCommitted)
{
    // With DN unanswered the write fails after it was sent, so WritesAnything is true but no
    // commit follows.
    const Outcome outcome = UpdateWithTheSensorBack([&] { host->SetFaults({.unanswered = {"DN"}}); });
    EXPECT_TRUE(WritesAnything(outcome.sent));
    EXPECT_EQ(host->Counts().commit, 0);
    EXPECT_EQ(outcome.message,
        "The settings could not be downloaded to the sensor.\n\nThey are kept: press \"Update\" to try again.");
    EXPECT_TRUE(outcome.stillOpen);
    EXPECT_TRUE(Session().UnsavedChanges());
    EXPECT_TRUE(Ui().EEPROMUpdateButton->isEnabled());
}

TEST_F(MainWindow, LanguageSwitchWithoutSensorRewordsTheSetShown)
{
    StartWithSensor({.linBytes = {{501, 3}}}, 0, "738164209355");
    Tick();
    EXPECT_EQ(Ui().Measurement2->StartPoint->text(), "not defined");
    EXPECT_EQ(Ui().Measurement2->Linearisierung->text(), "internal linearization");
    // With the sensor unplugged, the language switch must reword the captions from the parameter
    // set already read.
    host->Unplug();
    Tick();
    form->Deutsch1Click();
    EXPECT_EQ(Ui().Measurement2->StartPoint->text(), "nicht definiert");
    EXPECT_EQ(Ui().Measurement2->EndPoint->text(), "nicht definiert");
    EXPECT_EQ(Ui().Measurement2->Linearisierung->text(), "interne Linearisierung");
    EXPECT_EQ(Ui().Label5->text(), "Zykluszeit:");
}

// The edits written into the same sensor again (after a language switch, for one) take a
// while: the hourglass and a status text show it.
TEST_F(MainWindow, RewriteOfPendingEditsShowsTheHourglassAndAStatusText)
{
    StartWithSensor();
    Tick();
    Session().MarkUnsaved();
    form->Deutsch1Click();
    // Built before the tick so that it catches the rewrite's notices; each is paired with a flag
    // that is true here, matching the hourglass being up.
    const StatusNotices notices(Ui().StatusLine);
    host->ClearLog();
    Tick();
    EXPECT_GE(CountSent("DA"), 1);
    ASSERT_FALSE(notices.shown.empty());
    EXPECT_EQ(notices.shown.front(),
        (std::pair<QString, bool>{"Die geänderten Parameter werden wieder in den Sensor geschrieben...", true}));
    // Afterwards both the text and the hourglass are gone.
    EXPECT_TRUE(Ui().StatusLine->currentMessage().isEmpty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A long operation (a file load, for one) ends with a step in the window, a refresh of the
// view that talks to the sensor: it runs under the hourglass with the last progress text.
TEST_F(MainWindow, LongOperationFinishesUnderTheHourglassWithItsLastProgress)
{
    StartWithSensor();
    Tick();
    std::pair<QString, bool> atFinish;
    // The job reports one progress step with its text and then a result; the finish callback
    // captures the status text and the cursor at the moment it runs.
    Session().StartOperation<bool>(
        [](TSSICom&, QPromise<bool>& promise) {
            promise.setProgressRange(0, 1);
            promise.setProgressValueAndText(1, "Writing parameter 38 of 38");
            promise.addResult(true);
        },
        [&](const QFuture<bool>&, const LongJobEnd&) {
            atFinish = {Ui().StatusLine->currentMessage(), QApplication::overrideCursor() != nullptr};
        });
    // Lets the job and its finish step run before the checks.
    WaitForOperation();
    EXPECT_EQ(atFinish, (std::pair<QString, bool>{"Writing parameter 38 of 38", true}));
    EXPECT_TRUE(Ui().StatusLine->currentMessage().isEmpty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}
