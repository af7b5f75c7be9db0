/*
 * Tests the main window's EEPROM update flow against a simulated sensor host. It covers storing by
 * the update button, storing or asking on close, the resolution warning, reading and restoring
 * factory settings, and the behaviour when the sensor stops answering. Each test starts the window
 * through the fixture, lets a Tick read the sensor, marks the session unsaved and then drives a
 * button or close, while dialogs take their answers from a queued list. Assertions read the host's
 * command counters, the recorded dialogs, control colours and session flags. Loops that start more
 * than once reset the form and stop the host at the end of each pass, so the next StartWithSensor
 * begins fresh.
 */
#include "main_form_fixture.h"

TEST_F(MainWindow, OldFirmwareStoresWithEnAndOnCloseWithoutAsking)
{
    StartWithSensor({.firmwareVersion = 3960100});
    // Tick lets the window read the sensor. Later tests check that without it closing sends
    // nothing and the update handlers do nothing.
    Tick();
    Session().MarkUnsaved();
    Ui().EEPROMUpdateButton->click();
    // On this firmware the button stores rather than commits: store reaches one, commit stays
    // zero, the button is disabled afterwards and at least 35 wake-ups follow.
    EXPECT_TRUE(Eventually([&] { return host->Counts().store == 1; }));
    EXPECT_EQ(host->Counts().commit, 0);
    EXPECT_FALSE(Ui().EEPROMUpdateButton->isEnabled());
    EXPECT_GE(host->Counts().wakeUp, 35);

    // Closing stores a second time without any dialog, even though the click already stored.
    form->close();
    EXPECT_TRUE(Eventually([&] { return host->Counts().store == 2; }));
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(MainWindow, StoreThatCannotBeSentIsACommunicationError)
{
    StartWithSensor({.firmwareVersion = 3960101});
    Tick();
    Session().MarkUnsaved();
    // With the sensor unplugged the store cannot be sent. The test expects exactly one
    // Communication Error dialog, the changes still unsaved and the session ended.
    host->Unplug();
    Ui().EEPROMUpdateButton->click();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "Communication Error");
    EXPECT_TRUE(Session().UnsavedChanges());
    EXPECT_FALSE(Session().SessionActive());
}

TEST_F(MainWindow, CloseAsksBeforeCommittingOnNewFirmware)
{
    // Runs twice: answering No must leave commit at 0 and Yes must give exactly one commit, with
    // the same question shown both times.
    for (const auto& [answer, commits] : {std::pair{DialogAnswer::No, 0}, std::pair{DialogAnswer::Yes, 1}}) {
        StartWithSensor({.firmwareVersion = 3960101});
        Tick();
        Session().MarkUnsaved();
        dialogs.answers.push_back(answer);
        form->close();
        // The result of Eventually is not asserted here; the commit count is checked exactly
        // further down.
        Eventually([&] { return host->Counts().commit == commits; });
        ASSERT_FALSE(dialogs.shown.empty());
        EXPECT_EQ(dialogs.shown.back().caption, "EEPROM update");
        EXPECT_EQ(dialogs.shown.back().text, "The changed parameters haven't been saved. Should they be saved now?");
        EXPECT_EQ(host->Counts().commit, commits);
        EXPECT_GE(CountSent("DN020119"), 1);  // the mode is written once more
        form.reset();
        host->Stop();
    }
}

TEST_F(MainWindow, ChangedResolutionWarnsAboutATaughtRange)
{
    // A start point of 2000 must raise the warning and zero must not; a commit follows either way
    // and clears Resolution.Changed.
    for (const auto& [startPoint, warned] : {std::pair{2000u, true}, std::pair{0u, false}}) {
        StartWithSensor({.firmwareVersion = 3960107, .startPoint = startPoint});
        Tick();
        Session().Parameter().Resolution.Changed = 1;
        Session().MarkUnsaved();
        // Drops dialogs from start-up so the count covers only the click.
        dialogs.shown.clear();
        Ui().EEPROMUpdateButton->click();
        ASSERT_EQ(dialogs.shown.size(), warned ? 1u : 0u);
        if (warned) {
            EXPECT_EQ(dialogs.shown[0].caption, "Resolution changed!");
        }
        EXPECT_EQ(host->Counts().commit, 1);
        EXPECT_EQ(Session().Parameter().Resolution.Changed, 0);
        form.reset();
        host->Stop();
    }
}

TEST_F(MainWindow, ReadFactorySettingsInDemoColoursEveryControl)
{
    // Stored settings let the window start without a sensor, and LoadDemoDefaults then fills the
    // demo parameters.
    StoreSettings(0, 0, "738164209355");
    StartWindow();
    Session().Call(&TSSICom::LoadDemoDefaults);
    Tick();
    // Bit width is set to 13 so the factory read visibly replaces it with 25 and marks the field
    // changed.
    Session().Parameter().BitWidth.Value = 13;
    Ui().ExpertSettings2->ReadFactoryButton->click();
    EXPECT_EQ(Ui().SSISettings->BitWidth->text(), "25");
    EXPECT_EQ(ControlColour(Ui().SSISettings->BitWidth), ChangedColour);
    EXPECT_EQ(ControlColour(Ui().Measurement->FilterS), ChangedColour);
    EXPECT_EQ(ControlColour(Ui().Measurement2->IgnoreSsiClkNum), ChangedColour);
    EXPECT_TRUE(Ui().EEPROMUpdateButton->isEnabled());
}

TEST_F(MainWindow, RestoreFactorySettingsReadsAndCommits)
{
    StartWithSensor({.firmwareVersion = 3960105});
    Tick();
    // Puts a value into the factory bank; the restore must read it back, so the bit width shows 16
    // in the normal window colour and the button is disabled after the commit.
    host->SetRegister('D', "020110", sim::Bank::Factory);
    dialogs.answers.push_back(DialogAnswer::Yes);
    Ui().RestoreFactorySettings1->trigger();
    EXPECT_EQ(dialogs.shown.front().caption, "Overwrite User Settings?");
    EXPECT_EQ(host->Counts().factoryRestore, 1);
    EXPECT_EQ(host->Counts().commit, 1);
    EXPECT_EQ(Ui().SSISettings->BitWidth->text(), "16");
    EXPECT_EQ(ControlColour(Ui().SSISettings->BitWidth), WindowColour);
    EXPECT_FALSE(Ui().EEPROMUpdateButton->isEnabled());

    // Answering No to the second prompt must leave factoryRestore at one.
    dialogs.answers.push_back(DialogAnswer::No);
    Ui().RestoreFactorySettings1->trigger();
    EXPECT_EQ(host->Counts().factoryRestore, 1);
}

TEST_F(MainWindow, ClosingBeforeTheSensorWasReadSendsNothing)
{
    StartWithSensor();
    form->close();
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(host->Counts().store, 0);
}

TEST_F(MainWindow, UpdateWithoutSessionIsIgnored)
{
    StartWithSensor();
    // Calls the handlers directly, bypassing the button's enabled state, so the session check
    // inside them is what is tested.
    form->Update().EEPROMUpdateButtonClick();
    form->Update().ReadFactoryButtonClick();
    EXPECT_EQ(host->Counts().commit + host->Counts().factoryRestore, 0);
}

// Any failed firmware read clears its Valid flag; the set read before still stands.
TEST_F(MainWindow, CloseAsksAlsoAfterAFailedFirmwareRead)
{
    StartWithSensor({.firmwareVersion = 3960101});
    Tick();
    Session().MarkUnsaved();
    host->SetFaults({.unanswered = {"VA"}});
    EXPECT_FALSE(Session().Call(&TSSICom::ReadFirmwareVersion));
    // Faults are removed before closing so the commit can reach the sensor.
    host->SetFaults({});
    form->close();
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_EQ(dialogs.shown.back().caption, "EEPROM update");
    EXPECT_TRUE(Eventually([&] { return host->Counts().commit == 1; }));
}

// A store command gets no reply: without a sensor the click is answered at once, instead of
// after the store's wait, the wake-up and a refresh that all pass for nothing.
TEST_F(MainWindow, UpdateWithoutASensorIsAnsweredAtOnce)
{
    StartWithSensor({.firmwareVersion = 3960101});
    Tick();
    Session().MarkUnsaved();
    // A dead host answers nothing; clearing the clock makes TotalMs measure only the click, which
    // must stay under a second.
    host->SetFaults({.dead = true});
    clock.Clear();
    Ui().EEPROMUpdateButton->click();
    EXPECT_EQ(MessageTexts(), std::vector<QString>{"Communication Error"});
    EXPECT_LT(clock.TotalMs(), 1000u);
    EXPECT_EQ(host->Counts().commit, 0);
    EXPECT_TRUE(Session().UnsavedChanges());
    // The button stays enabled and no override cursor is left behind after the failure.
    EXPECT_TRUE(Ui().EEPROMUpdateButton->isEnabled());
    EXPECT_FALSE(Session().SessionActive());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(MainWindow, UpdateShowsTheHourglassAndAStatusText)
{
    // Language 0 must give the English status text, 1 the German one.
    for (const auto& [language, text] : {std::pair{0, "Storing the parameters in the sensor's EEPROM..."},
             std::pair{1, "Die Parameter werden im Sensor-EEPROM gespeichert..."}}) {
        StartWithSensor({.firmwareVersion = 3960101}, language);
        Tick();
        Session().MarkUnsaved();
        // Records the messages shown in the status line. The first must be the storing text paired
        // with true, and the line must be empty again once the click returns.
        const StatusNotices notices(Ui().StatusLine);
        Ui().EEPROMUpdateButton->click();
        EXPECT_EQ(host->Counts().commit, 1);
        ASSERT_FALSE(notices.shown.empty());
        EXPECT_EQ(notices.shown.front(), (std::pair<QString, bool>{text, true}));
        EXPECT_TRUE(Ui().StatusLine->currentMessage().isEmpty());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        form.reset();
        host->Stop();
    }
}

// Closing with changes the sensor cannot take any more: the user is told, and may stay
// until the sensor is back (it then gets the changes again and the store succeeds) or
// quit anyway.
TEST_F(MainWindow, CloseThatCannotStoreLetsTheUserStayOrQuit)
{
    // The edit writes bit width 24 into the sensor before unplugging, so only the sensor's EEPROM
    // still holds the older width.
    const auto startWithPendingEdit = [&](int language) {
        StartWithSensor({.firmwareVersion = 3960101}, language);
        Tick();
        Session().Parameter().BitWidth.Value = 24;
        Session().Call(&TSSICom::WriteBitWidth);
        Session().MarkUnsaved();
        host->Unplug();
        dialogs.shown.clear();
    };
    startWithPendingEdit(0);
    dialogs.answers = {DialogAnswer::Yes, DialogAnswer::Yes};  // save now; stay
    // close returns false when the user stays; the window remains visible and its timer keeps
    // running so the sensor can be found again.
    EXPECT_FALSE(form->close());
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[1].caption, "EEPROM update");
    EXPECT_EQ(dialogs.shown[1].text,
        "The sensor does not answer: the changed parameters could not be saved.\n\n"
        "Stay, and they are written into the sensor again as soon as it answers; then press \"Update Sensor!!!\". "
        "Quit, and the changes are lost.");
    EXPECT_EQ(dialogs.shown[1].buttonTexts, (QStringList{"Stay", "Quit anyway"}));
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->Timer1->isActive());
    EXPECT_TRUE(Session().UnsavedChanges());
    EXPECT_EQ(host->Counts().commit, 0);

    host->Replug();  // powers up with the EEPROM's bit width 25
    host->LinkAsPort(Port);
    Tick();
    // After the next Tick the register ends in "18" again, showing the pending edit was rewritten
    // into the replugged sensor before any commit.
    EXPECT_EQ(host->Register('D').substr(4), "18");
    dialogs.answers = {DialogAnswer::Yes};
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(Eventually([&] { return host->Counts().commit == 1; }));
    // The commit on the second close carries the edit into the EEPROM bank.
    EXPECT_EQ(host->Register('D', sim::Bank::Eeprom).substr(4), "18");
    form.reset();
    host->Stop();

    // German pass: the dialog buttons are translated, and choosing to quit closes the window with
    // no commit.
    startWithPendingEdit(1);
    dialogs.answers = {DialogAnswer::Yes, DialogAnswer::No};  // save now; quit anyway
    EXPECT_TRUE(form->close());
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[1].buttonTexts, (QStringList{"Bleiben", "Trotzdem beenden"}));
    EXPECT_EQ(host->Counts().commit, 0);
}

// A new sensor's set is its own: no mark of the previous sensor's factory settings read or
// of its edits stays on any control once the new sensor has been read.
TEST_F(MainWindow, NewSensorClearsTheChangedMarks)
{
    StartWithSensor({}, 0, "738164209355");
    Tick();
    Ui().ExpertSettings2->ReadFactoryButton->click();
    Ui().SSISettings->JitterWindow->setText("60");
    ASSERT_EQ(ControlColour(Ui().Measurement->FilterS), ChangedColour);
    ASSERT_EQ(ControlColour(Ui().SSISettings->JitterWindow), ChangedColour);
    // Unplugging, a Tick, replugging and a new F register make the window see a different sensor.
    host->Unplug();
    Tick();
    host->Replug();
    host->LinkAsPort(Port);
    host->SetRegister('F', "87654321");
    Tick();

    ASSERT_EQ(Session().LastFactoryNumber(), "87654321");
    // Every child widget is checked, and the failing control's object name goes into the message.
    for (QWidget* control : form->findChildren<QWidget*>())
        EXPECT_NE(ControlColour(control), ChangedColour) << control->objectName().toStdString();
    EXPECT_FALSE(Ui().EEPROMUpdateButton->isEnabled());
}

// A stop signal leaves nobody to ask: the window closes, stores unsaved changes only where
// closing always stores them (older firmware), and gives up those it cannot store.
TEST_F(MainWindow, AStopSignalClosesWithoutAQuestion)
{
    struct Case {
        int32_t firmware;
        bool unplugged;
        int stores;
    };
    // Old firmware stores once on close. Newer firmware would ask, so with nobody to ask nothing
    // is stored. Unplugged old firmware cannot store.
    for (const Case& c : {Case{3960100, false, 1}, Case{3960101, false, 0}, Case{3960100, true, 0}}) {
        SCOPED_TRACE(c.firmware);
        StartWithSensor({.firmwareVersion = c.firmware});
        Tick();
        Session().MarkUnsaved();
        if (c.unplugged)
            host->Unplug();
        form->CloseOnStopSignal();
        // Waits up to ten seconds for the window to hide, since closing runs after the signal
        // returns.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !form->isVisible(); }, 10000));
        EXPECT_TRUE(dialogs.shown.empty());
        // Store and commit counts are summed so each case is checked whichever command its close
        // sends.
        EXPECT_TRUE(Eventually([&] { return host->Counts().store + host->Counts().commit == c.stores; }));
        form.reset();
        host->Stop();
    }
}
