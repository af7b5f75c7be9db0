/*
 * Tests the main window's keyboard handling: menu mnemonics in both languages, the WithMnemonic
 * helper, the File menu shortcuts, Alt with a letter inside an edit, cancelling the start-up
 * dialogs, and the comment dialog's keys. Each test scripts its dialog answers (AnswerForm
 * callbacks, queued file names) before the action that opens the dialog. It then checks the
 * outcome through the fixture's dialog record, the host's sent log and the stored QSettings.
 */
#include <QAction>
#include <QFileInfo>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include "about_form.h"
#include "com_port_select_form.h"
#include "file_forms.h"
#include "language_select.h"
#include "main_form_fixture.h"
#include "texts.h"
#include "ui_file_comment_form.h"

namespace {

// Every '&' is removed, so "Ö&ffnen..." compares as "Öffnen..."; an escaped "&&" would vanish too,
// but no listed caption holds one.
QString Shown(const QString& caption) { return QString(caption).remove('&'); }

bool HasMinMaxButtons(const QWidget& window)
{
    // True if either hint is set; a window with only the close hint gives false.
    return window.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
}

}  // namespace

// Each entry of the menu bar and of each menu has a letter of its own in both languages, and
// shows its caption as it is.
TEST_F(MainWindow, EveryMenuEntryHasItsOwnMnemonicInBothLanguages)
{
    StoreSettings(0, 0);
    StartWindow();
    const QStringList english{"File", "Open...", "Save as...", "Print...", "Firmware Update",
        "Restore Factory Settings", "Quit", "Test Sensor", "Language", "English", "Deutsch", "Help", "Content",
        "Info..."};
    const QStringList german{"Datei", "Öffnen...", "Speichern unter...", "Drucken...", "Firmware Update",
        "Werkseinstellung wiederherstellen", "Beenden", "Test Sensor", "Sprache", "English", "Deutsch", "Hilfe",
        "Inhalt", "Info..."};
    // English runs first, as started; the German pass switches through Deutsch1Click, so it also
    // checks that a switch reapplies the mnemonics.
    for (const auto& [language, captions] : {std::pair{0, english}, std::pair{1, german}}) {
        if (language == 1)
            form->Deutsch1Click();
        QStringList shown;
        for (QWidget* bar : {static_cast<QWidget*>(Ui().MainMenu), static_cast<QWidget*>(Ui().FileMenu),
                 static_cast<QWidget*>(Ui().Language1), static_cast<QWidget*>(Ui().HelpMenu)}) {
            // Reset for each menu, so a letter must be unique only within one bar or menu and may
            // repeat across them.
            QStringList letters;
            for (const QAction* entry : bar->actions()) {
                if (entry->isSeparator())
                    continue;
                // Empty when the text carries no '&' marker, which the first check then reports
                // with the caption.
                const QKeySequence mnemonic = QKeySequence::mnemonic(entry->text());
                EXPECT_FALSE(mnemonic.isEmpty()) << entry->text().toStdString();
                EXPECT_FALSE(letters.contains(mnemonic.toString())) << entry->text().toStdString();
                letters << mnemonic.toString();
                shown << Shown(entry->text());
            }
        }
        // Sorting both sides compares the captions as sets, whatever their order in the menus.
        shown.sort();
        QStringList expected = captions;
        expected.sort();
        EXPECT_EQ(shown, expected) << language;
    }
    // Still German after the loop, so these show the chosen letters: the second letter in both,
    // not the first.
    EXPECT_EQ(Ui().FileOpenItem->text(), "Ö&ffnen...");
    EXPECT_EQ(Ui().FileMenu->title(), "D&atei");
}

TEST(MenuMnemonic, MarksTheFirstLetterUnlessTheCaptionHasItsOwn)
{
    // The marker goes before the first match of the letter in either case ('t' marks "T"). A
    // caption with its own marker, or without the letter, is returned unchanged. An escaped "&&"
    // is not taken as a marker.
    EXPECT_EQ(WithMnemonic("Öffnen...", 'f'), "Ö&ffnen...");
    EXPECT_EQ(WithMnemonic("Info...", 'n'), "I&nfo...");
    EXPECT_EQ(WithMnemonic("Test Sensor", 't'), "&Test Sensor");
    EXPECT_EQ(WithMnemonic("D&atei", 'd'), "D&atei");
    EXPECT_EQ(WithMnemonic("Parity && Error Bit", 'e'), "Parity && &Error Bit");
    EXPECT_EQ(WithMnemonic("Hilfe", 'x'), "Hilfe");
}

TEST_F(MainWindow, FileMenuHasItsShortcuts)
{
    StartWithSensor();
    Tick();
    EXPECT_EQ(Ui().FileOpenItem->shortcut(), QKeySequence("Ctrl+O"));
    EXPECT_EQ(Ui().FileSaveAsItem->shortcut(), QKeySequence("Ctrl+S"));
    EXPECT_EQ(Ui().FileExitItem->shortcut(), QKeySequence("Ctrl+Q"));
    // Key clicks reach the window's shortcuts only once it is the active window.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QTest::keyClick(form.get(), Qt::Key_O, Qt::ControlModifier);
    QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
    // Ctrl+O and Ctrl+S each open one file dialog: the first to open, the second with save set.
    ASSERT_EQ(dialogs.fileRequests.size(), 2u);
    EXPECT_FALSE(dialogs.fileRequests[0].save);
    EXPECT_TRUE(dialogs.fileRequests[1].save);
    QTest::keyClick(form.get(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(form->isVisible());
}

// Alt with a letter that no mnemonic takes leaves the edit as it is, so nothing is written
// to the sensor; Alt with a menu's letter opens the menu.
TEST_F(MainWindow, AltWithALetterNeverTypesIntoAnEdit)
{
    StartWithSensor({}, 1);
    Tick();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QLineEdit* bitWidth = Ui().SSISettings->BitWidth->edit();
    bitWidth->setFocus();
    // The cursor goes to the end without selecting, so a typed character would be appended to
    // "25".
    bitWidth->end(false);
    // The log is emptied so that Sent() holds only what the key clicks cause.
    host->ClearLog();
    QTest::keyClick(bitWidth, 'x', Qt::AltModifier);
    // Neither letter is a mnemonic; '4' is a digit the width field could take, so any leak would
    // change "25".
    QTest::keyClick(bitWidth, '4', Qt::AltModifier);
    EXPECT_EQ(bitWidth->text(), "25");
    EXPECT_TRUE(Sent().empty());
    // 'a' is the German File menu's letter, "D&atei", as the window runs in language 1.
    QTest::keyClick(bitWidth, 'a', Qt::AltModifier);
    EXPECT_EQ(QApplication::activePopupWidget(), Ui().FileMenu);
    // Closes the popup so the open menu does not stay behind for the checks that follow.
    Ui().FileMenu->hide();
    EXPECT_EQ(bitWidth->text(), "25");
}

// The language and the port dialog: no minimise or maximise button; the close button and
// Escape cancel, which at the first start ends the program before anything is stored.
TEST_F(MainWindow, TheStartUpDialogsCancelByCloseButtonAndEscape)
{
    const auto cancel = [](QDialog& dialog, bool byEscape) {
        EXPECT_FALSE(HasMinMaxButtons(dialog));
        EXPECT_TRUE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
        if (byEscape)
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            dialog.close();
        EXPECT_FALSE(dialog.isVisible());
    };
    for (const bool byEscape : {false, true}) {
        SCOPED_TRACE(byEscape ? "Escape" : "close button");
        // With nothing stored the start counts as the first, so the language dialog appears.
        QSettings("QOR", "SSI Tesmira").clear();
        dialogs.shownForms.clear();
        AnswerForm<TLanguageSelect>(dialogs, [&](TLanguageSelect& dialog) { cancel(dialog, byEscape); });
        StartWindow();
        EXPECT_TRUE(form->TerminationRequested());
        EXPECT_EQ(dialogs.FormsShown<TComPortSelectForm>(), 0);
        EXPECT_FALSE(QSettings("QOR", "SSI Tesmira").contains("Language"));
        form.reset();

        // Now the language is stored and the port is not, so only the port dialog is shown; both
        // routes must give DialogAbort.
        StoreSettings(0, std::nullopt);
        int result = -1;
        AnswerForm<TComPortSelectForm>(dialogs, [&](TComPortSelectForm& dialog) {
            cancel(dialog, byEscape);
            result = dialog.result();
        });
        StartWindow();
        EXPECT_EQ(result, DialogAbort);
        EXPECT_TRUE(form->TerminationRequested());
        EXPECT_FALSE(QSettings("QOR", "SSI Tesmira").contains("COM-Port"));
        form.reset();
    }
}

// In the comment dialog Tab moves on from the comment and Ctrl+Return confirms it; Return
// starts a new line. Neither the comment dialog nor the about window can be minimised.
TEST_F(MainWindow, CommentDialogTakesTabAndCtrlReturn)
{
    StartWithSensor();
    Tick();
    const QTemporaryDir folder;
    // Queued so the save dialog returns this path inside the temporary folder, which is removed
    // when the test ends.
    dialogs.fileNames.push_back(folder.filePath("Sensor.qor"));
    bool confirmed = false;
    AnswerForm<TFileCommentForm>(dialogs, [&](TFileCommentForm& dialog) {
        EXPECT_FALSE(HasMinMaxButtons(dialog));
        QPlainTextEdit* comment = dialog.Controls()->CommentField;
        comment->setFocus();
        QTest::keyClicks(comment, "first");
        // Return adds a newline and Tab leaves the field instead of typing, as Comment()
        // "first\nsecond" confirms.
        QTest::keyClick(comment, Qt::Key_Return);
        QTest::keyClicks(comment, "second");
        QTest::keyClick(comment, Qt::Key_Tab);
        EXPECT_FALSE(comment->hasFocus());
        EXPECT_EQ(dialog.Comment(), "first\nsecond");
        EXPECT_TRUE(dialog.isVisible());
        comment->setFocus();
        QTest::keyClick(comment, Qt::Key_Return, Qt::ControlModifier);
        // Recorded inside the callback, because the dialog exists only while it is shown during
        // the trigger.
        confirmed = !dialog.isVisible() && dialog.result() == QDialog::Accepted;
    });
    Ui().FileSaveAsItem->trigger();
    EXPECT_TRUE(confirmed);
    EXPECT_TRUE(QFileInfo::exists(folder.filePath("Sensor.qor")));

    AnswerForm<TAboutForm>(dialogs, [](TAboutForm& about) { EXPECT_FALSE(HasMinMaxButtons(about)); });
    form->HelpAbout();
    EXPECT_EQ(dialogs.FormsShown<TAboutForm>(), 1);
}
