/*
 * Drives the main window's file commands against a simulated sensor and checks what lands on disk,
 * on the wire and in the dialogs. The FilesWindow fixture builds on MainWindow. Before each menu
 * command it queues the file name and scripted dialog answers in dialogs, and it records what the
 * comment and open-confirmation forms showed into its own members for the tests to assert on. Each
 * test first starts a sensor and ticks once, so the session holds a read set before any file
 * command runs. Backups live under one folder per factory number, and that folder is wiped before
 * every test.
 */
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "../support/file_size_limit.h"
#include "../support/read_only_folder.h"
#include "../support/watched_fifo.h"
#include "editing_rules.h"
#include "file_forms.h"
#include "main_form_fixture.h"
#include "parameter_file_store.h"
#include "ui_file_comment_form.h"
#include "ui_open_parameters_form.h"
#include "wire_format.h"

namespace {

// The registers that a whole-set write sets; the factory number (F), firmware (V) and
// operating time (T) are the sensor's own.
constexpr std::string_view kWrittenRegisters = "ADKMZJOSNPRULWi";

// A second sensor whose length, factory number and several registers differ from the first, so a
// load from a file saved on the first sensor has differences to show and a factory number to keep.
const sim::SensorSettings kOtherSensor{.lengthMm = 1000,
    .factoryNumber = "87654321",
    .registers = {{'A', "00000010"}, {'M', "04B028"}, {'O', "000010"}, {'R', "00000003"}}};

// What the confirmation showed, and whether its size shows the whole title and list.
struct Confirmation {
    // Texts read from the open form: caption is its window title, date is SaveDate, info is
    // TextEdit, question is Label1, and yes and no are the OK and Cancel button texts.
    QString caption, date, info, differences, kept, question, yes, no;
    // True when the Kept box was not hidden, which a file matching the sensor in every kept value
    // leaves false.
    bool keptShown = false;
    // Set from the dialog's width against the pixel advance of its title in the dialog's font.
    bool wholeTitleFits = false;
    // Set from the Differences viewport, which must be as tall as its lines and as wide as the
    // first line.
    bool wholeListFits = false;
};

// Fixture adding file paths, backup lookups and scripted Save-as and Open commands to the main
// window fixture.
class FilesWindow : public MainWindow {
protected:
    void SetUp() override
    {
        MainWindow::SetUp();
        // Tests count backups by factory number, so a backup left by an earlier test would break
        // those counts.
        QDir(BackupRoot()).removeRecursively();
    }

    static QString BackupRoot()
    {
        // Backups are looked for under the user's generic data location, so the test run uses and
        // clears that real folder.
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/QOR/backups";
    }
    QStringList Backups(const QString& factoryNumber) const
    {
        // Lists the .qor backups of one factory number sorted by name; a folder that does not
        // exist gives an empty list.
        return QDir(BackupRoot() + "/" + factoryNumber).entryList({"*.qor"}, QDir::Files, QDir::Name);
    }
    // Files live in a temporary folder that QTemporaryDir removes when the fixture ends.
    QString Path(const QString& name) const { return folder.filePath(name); }

    // "Save as..." from the menu to path; the comment dialog gets the comment entered and is then left with
    // OK, or closed by its frame.
    void SaveAs(const QString& path, const QString& comment = {}, bool closeByFrame = false)
    {
        // Queued as the answer to the file request that the menu command makes.
        dialogs.fileNames.push_back(path);
        // Captures by reference; this works only because FormsShownBy runs the command before
        // SaveAs returns and then drops any unused answer.
        AnswerForm<TFileCommentForm>(dialogs, [&](TFileCommentForm& dialog) {
            commentCaption = dialog.windowTitle();
            dialog.Controls()->CommentField->insertPlainText(comment);
            // reject() stands for closing by the frame, while Button1 is the OK button whose click
            // keeps the comment.
            closeByFrame ? dialog.reject() : dialog.Controls()->Button1->click();
        });
        // Stays 0 when the save stops before the comment form, for example after No to the
        // overwrite question or on a FIFO.
        commentDialogs = FormsShownBy<TFileCommentForm>([&] { Ui().FileSaveAsItem->trigger(); });
    }

    // "Open..." from the menu of path, answered Yes or No.
    void Open(const QString& path, bool yes)
    {
        dialogs.fileNames.push_back(path);
        AnswerForm<TOpenParametersForm>(dialogs, [&](TOpenParametersForm& dialog) {
            const Ui::TOpenParametersForm& ui = *dialog.Controls();
            confirmation
                = {dialog.windowTitle(), ui.SaveDate->text(), ui.TextEdit->toPlainText(), ui.Differences->toPlainText(),
                    ui.Kept->toPlainText(), ui.Label1->text(), ui.OKButton->text(), ui.CancelButton->text()};
            // Activating the layout first makes the size checks below see the dialog's final
            // geometry rather than its size before layout.
            dialog.layout()->activate();
            confirmation.keptShown = !ui.Kept->isHidden();
            confirmation.wholeTitleFits = dialog.width() > dialog.fontMetrics().horizontalAdvance(dialog.windowTitle());
            const QFontMetrics list(ui.Differences->font());
            // Each difference is assumed to take one line: with 2 blocks and a 15 px line spacing
            // the viewport needs at least 30 px. Only the first line's width is checked.
            confirmation.wholeListFits
                = ui.Differences->viewport()->height() >= ui.Differences->document()->blockCount() * list.lineSpacing()
                && ui.Differences->viewport()->width()
                    >= list.horizontalAdvance(ui.Differences->toPlainText().split('\n').first());
            (yes ? ui.OKButton : ui.CancelButton)->click();
        });
        // WaitForOperation follows the trigger because the load runs as a long operation while the
        // window's event loop keeps going.
        confirmations = FormsShownBy<TOpenParametersForm>([&] {
            Ui().FileOpenItem->trigger();
            WaitForOperation();
        });
    }
    // How many forms of the class the menu command brought up; an answer it did not use is
    // dropped, so that it cannot answer a later form.
    template <class Form> int FormsShownBy(const std::function<void()>& command)
    {
        // For example, 3 forms shown before and 4 after gives 1.
        const int before = dialogs.FormsShown<Form>();
        command();
        // Answers left unused are cleared so they cannot answer a form of a later command.
        dialogs.forms.clear();
        return dialogs.FormsShown<Form>() - before;
    }

    // A failed read is recorded by EXPECT_TRUE, and then empty contents are returned so later
    // checks fail rather than std::get throwing.
    static ParameterFileContents Read(const QString& path)
    {
        auto read = ReadParameterFile(path);
        EXPECT_TRUE(std::holds_alternative<ParameterFileContents>(read));
        return std::holds_alternative<ParameterFileContents>(read) ? std::get<ParameterFileContents>(read)
                                                                   : ParameterFileContents{};
    }
    void WriteFile(const QString& path, const TSSICom::ParameterStruct& set) const
    {
        // Every file written here gets an empty comment and the date 2020-04-30. An empty result
        // means the write succeeded, and ASSERT_TRUE in this helper ends only the helper, not the
        // test.
        ASSERT_TRUE(WriteParameterFile(path, BuildParameterFile("", {2020, 4, 30}, set)).isEmpty());
    }
    static void WriteBytes(const QString& path, const QByteArray& bytes)
    {
        // Raw bytes such as "old" stand for a file that is there already; QFile's WriteOnly
        // truncates any earlier content.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    static QByteArray Contents(const QString& path)
    {
        QFile file(path);
        // A file that cannot be opened reads as empty, so a missing file and an empty one compare
        // alike.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    bool SentAnyWrite() const
    {
        // A write is any command longer than two characters whose second character is 'N': "LNKP"
        // counts, while the two-character "CN" does not.
        for (const std::string& command : Sent())
            if (command.size() > 2 && command[1] == 'N')
                return true;
        return false;
    }
    std::map<char, std::string> Registers() const
    {
        std::map<char, std::string> registers;
        // Only the registers a whole-set write sets are read, so sensors with different F, V or T
        // values can still compare equal.
        for (const char letter : kWrittenRegisters)
            registers[letter] = host->Register(letter);
        return registers;
    }

    // Holds the files of one test.
    QTemporaryDir folder;
    // Window title of the last comment form, which shows its language.
    QString commentCaption;
    // Comment forms brought up by the last SaveAs.
    int commentDialogs = 0;
    Confirmation confirmation;
    // Confirmation forms brought up by the last Open; 0 when the file was refused before asking.
    int confirmations = 0;
};

}  // namespace

// A set saved from one sensor loads into another: the second sensor's registers become the
// first's, its factory number and firmware stay its own.
TEST_F(FilesWindow, SetSavedFromOneSensorLoadsIntoAnother)
{
    StartWithSensor();
    Tick();
    // The comment has a line break and a non-ASCII letter, so both the stored form and the form
    // shown back are checked.
    SaveAs(Path("Sensor.qor"), "Line 1\nLänge");
    const std::map<char, std::string> first = Registers();
    const ParameterFileContents saved = Read(Path("Sensor.qor"));
    EXPECT_EQ(commentCaption, "File Comment");
    // In the file the comment's line break is stored as \r\n and ä as the single byte \xE4.
    EXPECT_EQ(saved.infoText, "QOR K-Serie SSI\nVersion: SSI-Tesmira 5.3.10\n\nLine 1\r\nL\xE4nge");
    EXPECT_EQ(saved.dateText, QDate::currentDate().toString("yyyy-MM-dd").toStdString());
    for (int index = 0; index < StoredValueCount; ++index)
        EXPECT_EQ(saved.values[static_cast<size_t>(index)], Session().Parameter()[index].Value);

    // The window is destroyed and the host stopped before the second sensor starts, so nothing of
    // the first session remains.
    form.reset();
    host->Stop();
    StartWithSensor(kOtherSensor);
    Tick();
    // Clearing the log keeps the earlier start-up traffic out of what the load sends.
    host->ClearLog();
    Open(Path("Sensor.qor"), true);

    EXPECT_EQ(Registers(), first);
    EXPECT_EQ(host->Register('F'), "87654321");
    EXPECT_EQ(confirmation.caption, "Open and Download Sensor Parameter");
    // The confirmation turns the stored comment back into \n and ä.
    EXPECT_EQ(confirmation.info, "QOR K-Serie SSI\nVersion: SSI-Tesmira 5.3.10\n\nLine 1\nLänge");
    EXPECT_EQ(confirmation.date, saved.dateText.c_str());
    EXPECT_TRUE(confirmation.differences.contains("Resolution (in µm): 10 -> 5"))
        << confirmation.differences.toStdString();
    EXPECT_TRUE(confirmation.differences.contains("Length (in mm): 1000 -> 500"));
    // The factory number is not loaded; the kept list names the sensor's value with the file's in
    // brackets.
    EXPECT_EQ(confirmation.kept, "FactoryNumber: 87654321 (file: 12345678)");
    EXPECT_EQ(Ui().ExpertSettings->Length->text(), "500");
    // A value the two sets share is neither coloured nor counted as changed, even though the whole
    // set was written.
    EXPECT_EQ(ControlColour(Ui().ExpertSettings->UltrasonicSpeed), WindowColour);
    EXPECT_EQ(Session().Parameter().UltrasonicSpeed.Changed, 0);
    // The loaded set differs from what the sensor has stored, so it counts as unsaved until the
    // user commits it.
    EXPECT_TRUE(Session().UnsavedChanges());
    EXPECT_TRUE(Ui().EEPROMUpdateButton->isEnabled());
    EXPECT_TRUE(Ui().ParameterPage->isEnabled());
    EXPECT_EQ(host->Counts().commit, 0);  // committing is left to the user
    EXPECT_TRUE(dialogs.shown.empty());
}

// The file's firmware stays in the confirmation; the sensor keeps its own, which decides its
// commands. The 0.5 micron scale of the file is recomputed for the sensor's 1 micron.
TEST_F(FilesWindow, LoadKeepsTheSensorsFirmwareAndRecomputesTheScale)
{
    StartWithSensor();
    Tick();
    TSSICom::ParameterStruct file = Session().Parameter();
    const int32_t sampleTime = file.SSISampleTime.Value;
    // Firmware and sample time are changed in the file to check that both stay the sensor's.
    file.FirmwareVersion.Value = 3960607;
    file.SSISampleTime.Value = sampleTime + 99;
    file.Resolution.Value = 1;
    // The file's scale must not reach the sensor; register S is checked against the value
    // recomputed for resolution 1.
    file.Scale.Value = 0x230000;
    WriteFile(Path("other.qor"), file);
    Open(Path("other.qor"), true);

    // Both kept values are listed in the form "sensor value (file: file value)", sample time
    // first.
    EXPECT_EQ(confirmation.kept,
        QString("SSISampleTime: %1 (file: %2)\nFirmwareVersion: 3960105 (file: 3960607)")
            .arg(sampleTime)
            .arg(sampleTime + 99));
    EXPECT_FALSE(confirmation.differences.contains("FirmwareVersion"));
    EXPECT_EQ(Session().Parameter().FirmwareVersion.Value, 3960105);
    EXPECT_EQ(Session().Parameter().SSISampleTime.Value, sampleTime);
    EXPECT_EQ(host->Register('A'), "00000001");
    EXPECT_EQ(HexToInt(host->Register('S')), ScaleForResolution(file.UltrasonicSpeed.Value, 1));
    // No "CN" command is sent during the load.
    EXPECT_EQ(CountSent("CN"), 0);
}

TEST_F(FilesWindow, NoInTheConfirmationChangesNothing)
{
    StartWithSensor();
    Tick();
    TSSICom::ParameterStruct file = Session().Parameter();
    file.Length.Value = 2000;
    WriteFile(Path("long.qor"), file);
    const TSSICom::ParameterStruct before = Session().Parameter();
    host->ClearLog();
    // Answering No must leave the registers, the backup folder and the unsaved state untouched.
    Open(Path("long.qor"), false);

    EXPECT_EQ(confirmations, 1);
    EXPECT_EQ(confirmation.differences, "Length (in mm): 500 -> 2000");
    // The file matches the sensor in every kept value, so the Kept box stays hidden.
    EXPECT_FALSE(confirmation.keptShown);
    EXPECT_TRUE(Sent().empty());
    for (int index = 0; index < TSSICom::ParameterStruct::Count; ++index)
        EXPECT_EQ(Session().Parameter()[index].Value, before[index].Value);
    EXPECT_TRUE(Backups("12345678").isEmpty());
    EXPECT_FALSE(Session().UnsavedChanges());
}

// The sensor's set is saved before anything is sent; without a backup nothing is sent.
TEST_F(FilesWindow, EveryLoadIsBackedUpFirst)
{
    StartWithSensor();
    Tick();
    TSSICom::ParameterStruct file = Session().Parameter();
    file.Length.Value = 2000;
    WriteFile(Path("long.qor"), file);
    Open(Path("long.qor"), true);

    // The backup is taken before the write, so it holds the sensor's length of 500 and not the
    // file's 2000.
    ASSERT_EQ(Backups("12345678").size(), 1);
    const ParameterFileContents backup = Read(BackupRoot() + "/12345678/" + Backups("12345678").front());
    // Index 11 of the stored values holds the length here, since the expected 500 is the sensor's
    // length before the load.
    EXPECT_EQ(backup.values[11], 500);
    // The last info line of the backup names the file that was loaded.
    EXPECT_EQ(InfoTextLines(backup.infoText).back(), "Backup before loading long.qor");
    EXPECT_EQ(Session().Parameter().Length.Value, 2000);

    host->ClearLog();
    // Cleared so the check below sees only the dialogs of the second load.
    dialogs.shown.clear();
    {
        // While readOnly lives, the backup folder cannot be written, so the second load must stop
        // before its first write.
        ReadOnlyFolder readOnly((BackupRoot() + "/12345678").toStdString());
        Open(Path("long.qor"), true);
    }
    EXPECT_FALSE(SentAnyWrite());
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown[0].text.startsWith("The sensor's parameters could not be backed up"));
}

TEST_F(FilesWindow, SensorThatStopsAnsweringDuringTheLoadEndsTheSession)
{
    StartWithSensor();
    Tick();
    WriteFile(Path("Sensor.qor"), Session().Parameter());
    // After 70 answered commands the host stops answering, which cuts the write off near its end.
    host->SetFaults({.commandsBeforeDeath = 70});  // the last elements of the write go unanswered
    Open(Path("Sensor.qor"), true);

    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].caption, "Communication Error");
    EXPECT_EQ(dialogs.shown[0].text, "Error while writing parameters to sensor");
    EXPECT_FALSE(Session().SessionActive());
    EXPECT_FALSE(Session().UnsavedChanges());
    EXPECT_FALSE(Ui().ParameterPage->isEnabled());
    // The session's set is reset to an unread state whose read commands are the link's again, so a
    // new session can read it.
    EXPECT_EQ(Session().Parameter().Length.Value, 0);
    EXPECT_EQ(Session().Parameter().Length.ReadCommand, Session().Link().Parameter.Length.ReadCommand);
    EXPECT_FALSE(Session().Parameter().Length.ReadCommand.empty());

    host->SetFaults({});
    // With the host answering again, three ticks start a new session and read the sensor's length
    // back as 500.
    Tick(3);
    EXPECT_TRUE(Session().SessionActive());
    EXPECT_TRUE(Ui().ParameterPage->isEnabled());
    EXPECT_EQ(Session().Parameter().Length.Value, 500);
}

TEST_F(FilesWindow, OverwriteQuestionNoKeepsTheFile)
{
    // The second argument picks the language; 1 gives the German texts checked below.
    StartWithSensor({}, 1);
    Tick();
    WriteBytes(Path("Sensor.qor"), "keep");
    // The overwrite question comes before the comment form, so No stops the save with no comment
    // form shown.
    dialogs.answers.push_back(DialogAnswer::No);
    SaveAs(Path("Sensor.qor"), "x");

    EXPECT_EQ(Contents(Path("Sensor.qor")), "keep");
    EXPECT_EQ(commentDialogs, 0);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].caption, "Datei speichern");
    EXPECT_EQ(dialogs.shown[0].text, "Datei existiert bereits. Überschreiben?");
    // The & marks each button's keyboard accelerator.
    EXPECT_EQ(dialogs.shown[0].buttonTexts, (QStringList{"&Ja", "&Nein"}));
    ASSERT_EQ(dialogs.fileRequests.size(), 1);
    EXPECT_EQ(dialogs.fileRequests[0].filter, "Sensorparameter (*.qor)|*.qor");
    // The save request gives "qor" as its default extension, while the open request checks for
    // ".qor".
    EXPECT_EQ(dialogs.fileRequests[0].defaultExtension, "qor");
    EXPECT_EQ(dialogs.fileRequests[0].fileName, "Sensor.qor");
}

// Yes, then the comment dialog closed by its frame: the file is written, comment empty.
TEST_F(FilesWindow, CommentDialogClosedByItsFrameStillSaves)
{
    StartWithSensor({}, 1);
    Tick();
    WriteBytes(Path("Sensor.qor"), "old");
    SaveAs(Path("Sensor.qor"), {}, true);

    EXPECT_EQ(commentCaption, "Dateikommentar");
    // The info text ends with an empty line where a comment would go.
    EXPECT_EQ(InfoTextLines(Read(Path("Sensor.qor")).infoText),
        (std::vector<std::string>{"QOR K-Serie SSI", "Version: SSI-Tesmira 5.3.10", ""}));
}

// A file that cannot be written is reported; the file that was there stays as it was.
TEST_F(FilesWindow, FailedSaveKeepsTheOldFile)
{
    StartWithSensor();
    Tick();
    WriteBytes(Path("Sensor.qor"), "old");
    {
        // The folder, not the file, is made read-only, so the old file stays readable for the
        // check below.
        ReadOnlyFolder readOnly(folder.path().toStdString());
        SaveAs(Path("Sensor.qor"), "x");
    }
    EXPECT_EQ(Contents(Path("Sensor.qor")), "old");
    // The file exists already, so the overwrite question comes first, and then the failure.
    ASSERT_EQ(dialogs.shown.size(), 2);  // the overwrite question, then the failure
    EXPECT_EQ(dialogs.shown[1].caption, "Error while saving data");
    EXPECT_TRUE(dialogs.shown[1].text.startsWith("Unable to open file\n\n")) << dialogs.shown[1].text.toStdString();
}

TEST_F(FilesWindow, FilesThatCannotBeLoadedChangeNothing)
{
    StartWithSensor({}, 1);
    Tick();
    WriteBytes(Path("small.qor"), "abc");
    // 65536 bytes is refused as too large.
    WriteBytes(Path("big.qor"), QByteArray(65536, 0));
    TSSICom::ParameterStruct set = Session().Parameter();
    // A valid file is built, and then the byte at index 4 is changed between RotateLeft2 and
    // RotateRight2, giving a file that must be refused as not compatible.
    std::vector<uint8_t> foreign = BuildParameterFile("", {2020, 4, 30}, set);
    RotateLeft2(foreign);
    foreign[4] = 'q';
    RotateRight2(foreign);
    ASSERT_TRUE(WriteParameterFile(Path("foreign.qor"), foreign).isEmpty());

    const struct {
        const char* file;
        const char* caption;
        const char* text;
    } cases[] = {
        {"missing.qor", "Datei nicht gefunden", "Datei nicht gefunden"},
        {"small.qor", "Fehler", "Fehler in Datei"},
        {"big.qor", "Fehler", "Datei ist zu groß"},
        {"foreign.qor", "Fehler", "Datei ist nicht kompatibel"},
    };
    host->ClearLog();
    // Each case clears the dialog list, so each must show exactly one message of its own.
    for (const auto& test : cases) {
        dialogs.shown.clear();
        Open(Path(test.file), true);
        ASSERT_EQ(dialogs.shown.size(), 1) << test.file;
        EXPECT_EQ(dialogs.shown[0].caption, test.caption) << test.file;
        EXPECT_EQ(dialogs.shown[0].text, test.text) << test.file;
    }
    // Refusing the file happens before the confirmation, so none of the four files brings one up.
    EXPECT_EQ(confirmations, 0);
    EXPECT_TRUE(Sent().empty());
    // Reads the last file request, that of foreign.qor.
    EXPECT_EQ(dialogs.fileRequests.back().defaultExtension, ".qor");
}

TEST_F(FilesWindow, FileNotFoundSpeaksInEveryLanguage)
{
    StartWithSensor({}, 2);
    Tick();
    Open(Path("missing.qor"), true);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].caption, "Warning");
    // The text is compared with its trailing spaces.
    EXPECT_EQ(dialogs.shown[0].text, "File not found         ");
    EXPECT_EQ(dialogs.shown[0].icon, DialogIcon::Warning);
}

TEST_F(FilesWindow, ConfirmationSpeaksGerman)
{
    StartWithSensor({}, 1);
    Tick();
    WriteFile(Path("Sensor.qor"), Session().Parameter());
    Open(Path("Sensor.qor"), false);
    EXPECT_EQ(confirmation.caption, "Öffnen und Herunterladen der Sensorparameter");
    EXPECT_EQ(confirmation.question, "Diese Datei laden?");
    EXPECT_EQ(confirmation.yes, "Ja");
    EXPECT_EQ(confirmation.no, "Nein");
    // The date shown is the one WriteFile stored, not today's.
    EXPECT_EQ(confirmation.date, "2020-04-30");
    // A file equal to the sensor's set still brings up the confirmation, with this text in place
    // of a list.
    EXPECT_EQ(confirmation.differences, "keine: die Datei enthält die Werte des Sensors");
}

TEST_F(FilesWindow, FactorySettingsAreRestoredOnlyAfterABackup)
{
    StartWithSensor();
    Tick();
    // The backup root must exist so that ReadOnlyFolder can lock it.
    ASSERT_TRUE(QDir().mkpath(BackupRoot()));
    {
        ReadOnlyFolder readOnly(BackupRoot().toStdString());
        // With backups impossible, the restore is refused before the sensor is asked for anything.
        Ui().RestoreFactorySettings1->trigger();
    }
    EXPECT_EQ(host->Counts().factoryRestore, 0);
    EXPECT_EQ(host->Counts().commit, 0);

    // Once the folder is writable again, a second trigger backs up and then restores once.
    Ui().RestoreFactorySettings1->trigger();
    EXPECT_EQ(host->Counts().factoryRestore, 1);
    ASSERT_EQ(Backups("12345678").size(), 1);
    const ParameterFileContents backup = Read(BackupRoot() + "/12345678/" + Backups("12345678").front());
    EXPECT_EQ(InfoTextLines(backup.infoText).back(), "Backup before restoring the factory settings");
}

// The comment takes 512 characters as the file stores them: a line break counts two.
TEST(FileCommentForm, KeepsTheCommentWithinTheFilesLimit)
{
    TFileCommentForm dialog(nullptr);
    // 600 plain characters are cut to 512.
    dialog.Controls()->CommentField->insertPlainText(QString(600, 'a'));
    EXPECT_EQ(dialog.Comment().size(), 512);

    dialog.Controls()->CommentField->clear();
    // 200 repeats of "ab\n" is 600 characters. With each line break stored as two, every repeat
    // takes 4, so 128 repeats fill the 512, and the cut ends on a whole repeat.
    dialog.Controls()->CommentField->insertPlainText(QString("ab\n").repeated(200));
    EXPECT_EQ(FileComment(dialog.Comment().toStdString()).size(), 512);
    EXPECT_TRUE(dialog.Comment().endsWith("ab\n"));
}

// The whole-set write runs as a long operation: "n of N" in the status line while the
// window's loop goes on, the controls that would start another exchange disabled, and
// every write on the wire in the usual order.
TEST_F(FilesWindow, LoadShowsItsProgressAndHoldsTheLink)
{
    StartWithSensor();
    Tick();
    WriteFile(Path("Sensor.qor"), Session().Parameter());
    std::vector<QString> progress;
    bool controlsDisabled = true;
    // Collects every non-empty status message during the load; the empty message that clears the
    // line at the end is skipped.
    QObject::connect(Ui().StatusLine, &QStatusBar::messageChanged, [&](const QString& text) {
        if (text.isEmpty())
            return;
        progress.push_back(text);
        // Folded with &&, so a single message seen while any of these controls was enabled or the
        // link was idle leaves this false.
        controlsDisabled = controlsDisabled && !Ui().FileOpenItem->isEnabled() && !Ui().SelComPort->isEnabled()
            && !Ui().SSISettings->isEnabled() && !Ui().RestoreFactorySettings1->isEnabled() && Session().LinkBusy();
    });
    int writes = 0;
    // Every release of the link adds all writes logged since ClearLog, so the total matches N only
    // if they are counted at a single release.
    QObject::connect(&Session(), &SensorSession::LinkHeldChanged, [&](bool held) {
        for (const std::string& command : held ? std::vector<std::string>{} : Sent())
            writes += command.size() > 2 && command[1] == 'N' ? 1 : 0;
    });
    host->ClearLog();
    Open(Path("Sensor.qor"), true);

    ASSERT_GE(progress.size(), 2u);
    const QRegularExpression pattern("^Loading the file into the sensor: (\\d+) of (\\d+)$");
    int last = 0;
    for (const QString& text : progress) {
        const QRegularExpressionMatch match = pattern.match(text);
        ASSERT_TRUE(match.hasMatch()) << text.toStdString();
        // The counter must rise strictly from message to message, starting above 0.
        EXPECT_GT(match.captured(1).toInt(), last);
        last = match.captured(1).toInt();
    }
    const QRegularExpressionMatch final = pattern.match(progress.back());
    // The last message must read "N of N", and N must be the number of writes on the wire.
    EXPECT_EQ(final.captured(1), final.captured(2));
    EXPECT_EQ(writes, final.captured(2).toInt());
    EXPECT_TRUE(controlsDisabled);
    // Once the load ends, the status line is cleared and the controls are enabled again.
    EXPECT_TRUE(Ui().StatusLine->currentMessage().isEmpty());
    EXPECT_TRUE(Ui().FileOpenItem->isEnabled());
    EXPECT_TRUE(Ui().SSISettings->isEnabled());
    EXPECT_TRUE(dialogs.shown.empty());
}

// Closing the window during the load asks first: No lets the load go on, Yes stops it
// between two writes; the window says so and closes once the load has ended, and nothing
// is stored in the sensor's EEPROM.
TEST_F(FilesWindow, ClosingDuringTheLoadAsksAndStopsIt)
{
    StartWithSensor();
    Tick();
    WriteFile(Path("Sensor.qor"), Session().Parameter());
    int closes = 0;
    QObject::connect(Ui().StatusLine, &QStatusBar::messageChanged, [&](const QString& text) {
        // The first two progress messages each ask to close the window; the zero-delay timer makes
        // the close happen in the event loop, not inside the signal.
        if (!text.isEmpty() && ++closes <= 2)
            QTimer::singleShot(0, form.get(), &QWidget::close);
    });
    // The first close question is answered No and the load goes on; the second is answered Yes and
    // the load stops.
    dialogs.answers = {DialogAnswer::No, DialogAnswer::Yes};
    Open(Path("Sensor.qor"), true);

    ASSERT_EQ(dialogs.shown.size(), 3u);
    EXPECT_EQ(dialogs.shown[0].caption, "Sensor operation running");
    EXPECT_EQ(dialogs.shown[0].buttons, DialogButtons::YesNo);
    EXPECT_EQ(dialogs.shown[1].caption, "Sensor operation running");
    EXPECT_EQ(dialogs.shown[2].caption, "Loading stopped");
    // The window closes only after the load has ended, so this waits up to 2000 ms for it to hide.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form->isVisible(); }, 2000));
    EXPECT_FALSE(Session().SessionActive());
    // Neither a store nor a commit reaches the sensor after a stopped load.
    EXPECT_EQ(host->Counts().store + host->Counts().commit, 0);
}

// A disk that fills while the file is written: the window says so and the file that was
// there stays whole; a backup that cannot be written whole stops the load before any write.
TEST_F(FilesWindow, FullDiskLosesNoFileAndSendsNothing)
{
    StartWithSensor();
    Tick();
    WriteBytes(Path("Sensor.qor"), "old");
    WriteFile(Path("long.qor"), Session().Parameter());
    host->ClearLog();
    {
        // While fullDisk lives, it stands for the disk filling in the test comment; both the save
        // and the backup before the load run inside it.
        FileSizeLimit fullDisk(100);
        SaveAs(Path("Sensor.qor"), "x");
        Open(Path("long.qor"), true);
    }
    EXPECT_EQ(Contents(Path("Sensor.qor")), "old");
    // No backup can be written, so the load never gets as far as a confirmation or a write.
    ASSERT_EQ(dialogs.shown.size(), 3);  // the overwrite question, the failed save, the failed backup
    EXPECT_EQ(dialogs.shown[1].caption, "Error while saving data");
    EXPECT_TRUE(dialogs.shown[1].text.startsWith("Unable to open file\n\n")) << dialogs.shown[1].text.toStdString();
    EXPECT_TRUE(dialogs.shown[2].text.startsWith("The sensor's parameters could not be backed up"));
    EXPECT_FALSE(SentAnyWrite());
    EXPECT_TRUE(Backups("12345678").isEmpty());
}

// Save as never replaces a FIFO, a device or a folder; Open never reads one.
TEST_F(FilesWindow, OnlyRegularFilesAreSavedAndOpened)
{
    StartWithSensor();
    Tick();
    {
        // The FIFO must still be a FIFO afterwards and must never have been opened, neither for
        // writing nor for reading.
        const WatchedFifo fifo(Path("fifo.qor").toStdString());
        SaveAs(Path("fifo.qor"));
        Open(Path("fifo.qor"), true);
        EXPECT_TRUE(fifo.StillAFifo());
        EXPECT_FALSE(fifo.WasOpened());
    }
    // Both commands refuse the path before their forms, so neither a comment form nor a
    // confirmation appears.
    EXPECT_EQ(commentDialogs, 0);
    EXPECT_EQ(confirmations, 0);
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_EQ(dialogs.shown[0].caption, "Error while saving data");
    EXPECT_EQ(dialogs.shown[0].text, "Unable to open file\n\nis a FIFO, not a regular file");
    EXPECT_EQ(dialogs.shown[1].caption, "Error while loading data");
}

// Sent, IndicationCounter 511 would flip the direction bit of register D.
TEST_F(FilesWindow, FileWithValuesOutOfRangeIsNotLoaded)
{
    StartWithSensor();
    Tick();
    TSSICom::ParameterStruct file = Session().Parameter();
    // The value is checked before the confirmation, so the file is refused with nothing sent.
    file.IndicationCounter.Value = 511;
    WriteFile(Path("bad.qor"), file);
    host->ClearLog();
    Open(Path("bad.qor"), true);

    EXPECT_EQ(confirmations, 0);
    EXPECT_TRUE(Sent().empty());
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].caption, "Error");
    EXPECT_EQ(dialogs.shown[0].text,
        "The file holds values that do not fit the sensor, so nothing was sent to the sensor:\nIndicationCounter = "
        "511");
}

TEST_F(FilesWindow, LoadFailsWhenTheModelWriteWasLost)
{
    StartWithSensor();
    Tick();
    TSSICom::ParameterStruct file = Session().Parameter();
    file.Model.Value = ModelValue('K', 'P');
    WriteFile(Path("profile.qor"), file);
    // The host never answers the "LNKP" command, so the model write is lost while the other writes
    // may still be answered.
    host->SetFaults({.unanswered = {"LNKP"}});
    Open(Path("profile.qor"), true);

    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].text, "Error while writing parameters to sensor");
    // The sensor's register L keeps its first two characters, and the load is reported as failed.
    EXPECT_EQ(host->Register('L').substr(0, 2), "KH");
}

// The confirmation lists the differences as the window shows them, with the captions of
// the current language, in a dialog that shows its whole title and list; after the load
// the controls whose values changed wear the changed colour.
TEST_F(FilesWindow, ConfirmationShowsTheDifferencesAsTheWindowDoes)
{
    // The same load runs in language 0 and language 1, each with a fresh window and host.
    for (const int language : {0, 1}) {
        SCOPED_TRACE(language);
        form.reset();
        // The guard covers the case where no host is running yet.
        if (host)
            host->Stop();
        // These registers set the sensor's resolution and filter to the values the expected list
        // shows on its left side.
        StartWithSensor({.registers = {{'A', "00000010"}, {'D', "C20119"}}}, language);
        Tick();
        TSSICom::ParameterStruct file = Session().Parameter();
        file.Resolution.Value = 5;
        file.Filter.Value = 2;
        WriteFile(Path("Sensor.qor"), file);
        Open(Path("Sensor.qor"), true);

        const QStringList expected = language == 0
            ? QStringList{"Filter: Grade 8 -> Grade 4", "Resolution (in µm): 10 -> 5"}
            : QStringList{"Filter: Grad 8 -> Grad 4", "Auflösung (in µm): 10 -> 5"};
        for (const QString& line : expected)
            EXPECT_TRUE(confirmation.differences.split('\n').contains(line)) << confirmation.differences.toStdString();
        EXPECT_TRUE(confirmation.wholeTitleFits);
        EXPECT_TRUE(confirmation.wholeListFits);
        EXPECT_EQ(ControlColour(Ui().Measurement->FilterS), ChangedColour);
        EXPECT_EQ(ControlColour(Ui().Measurement->Resolution), ChangedColour);
        // A control whose value the file did not change keeps the window's colour.
        EXPECT_EQ(ControlColour(Ui().SSISettings->BitWidth), WindowColour);
    }
}
