/*
 * Tests the linearization page of the main window against a simulated sensor whose table holds one
 * byte for each address from 200 to 500, plus a factor and a start value. The tests export the
 * table to a text file in each language and check that the table is cached so later exports read
 * less. They also read and write single entries and the factor, and validate addresses, bytes and
 * the start value. Finally they cover failure, cancellation and file-name clashes. ExpectedFile
 * rebuilds the exported text from the same SensorEntry formula that filled the sensor, so each
 * export is compared line by line. The LinearizationWindow fixture starts the session, and its
 * Export helper queues a save path before clicking WriteLinFile.
 */
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <string>

#include "lin_page.h"
#include "linearization_texts.h"
#include "main_form_fixture.h"
#include "texts.h"

namespace {

const QString DeveloperKey = "5820463917284630";
constexpr uint8_t Factor = 0xFB;  // -5
constexpr int32_t StartValue = -1234;

// Address 200 holds 0xF6, which reads as -10 when signed. Every other address holds address·3 cut
// to one byte; for example, 201 gives 603 − 512 = 91.
uint8_t SensorEntry(int address) { return address == 200 ? 0xF6 : static_cast<uint8_t>(address * 3); }

sim::SensorSettings SensorWithTable(const std::string& factoryNumber = "12345678")
{
    sim::SensorSettings settings;
    settings.factoryNumber = factoryNumber;
    for (int address = 200; address <= 500; ++address)
        settings.linBytes[address] = SensorEntry(address);
    settings.linBytes[501] = Factor;
    settings.linStartValue = StartValue;
    // A reply delay of zero keeps the read of more than 300 entries fast.
    settings.replyDelay = std::chrono::milliseconds(0);
    return settings;
}

// The file the simulated sensor's table gives, built here line by line.
std::string ExpectedFile(int languageCode)
{
    std::string text;
    // Only codes 0 and 1 get a header; any other code yields just the entry lines.
    if (languageCode == 0)
        text = "Linearization factor = -5\nStart value = -1234\nEEPROM-Adr.; LinValue;\n";
    if (languageCode == 1)
        text = "Linearisierungsfaktor = -5\nStartwert = -1234\nEEPROM-Adr.; LinWert;\n";
    for (int address = 200; address <= 500; ++address)
        text += std::to_string(address) + ";" + std::to_string(static_cast<int8_t>(SensorEntry(address))) + ";\n";
    return text;
}

std::string Content(const QString& path)
{
    QFile file(path);
    // A missing file reads as "(none)", so a comparison fails with a readable value instead of an
    // empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string("(none)");
}

void WriteFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    // A failed ASSERT here returns only from this helper; the calling test goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

class LinearizationWindow : public MainWindow {
protected:
    void Start(int language = 0, const sim::SensorSettings& settings = SensorWithTable())
    {
        StartWithSensor(settings, language, DeveloperKey);
        Tick();
        // Every test needs an active session and an enabled export button; both assertions stop
        // the test early otherwise.
        ASSERT_TRUE(Session().SessionActive());
        ASSERT_TRUE(Page().WriteLinFile->isEnabled());
    }
    TLinPage& Page() const { return *Ui().LinPage; }
    // Exports into the file the save dialog gives, until the table read has ended.
    void Export(const QString& path)
    {
        // Each save dialog takes the next queued name, so the path must be queued before the
        // click.
        dialogs.fileNames.push_back(path);
        Page().WriteLinFile->click();
        WaitForOperation();
    }
    uint8_t SensorByte(int address) const
    {
        // The byte is read from the model's working bank, so it shows what a write actually
        // stored.
        return host->WithModel([address](sim::SensorModel& sensor) {
            return sensor.Registers(sim::Bank::Working).linMemory[static_cast<size_t>(address)];
        });
    }
    // The text is set directly, without key events; the page still reacts to the change, as the
    // start value test shows by the commands sent after each call.
    void Type(TLabeledEdit* edit, const QString& text) const { edit->setText(text); }

    QTemporaryDir folder;
};

TEST_F(LinearizationWindow, ExportWritesTheSensorsTableInEachLanguage)
{
    Start();
    std::vector<int> gauge;
    QObject::connect(Page().CGauge1, &QProgressBar::valueChanged, [&gauge](int value) { gauge.push_back(value); });
    const struct {
        int code;
        const char* file;
        std::vector<QString> message;
    } cases[] = {
        {0, "en.txt", {"Write file", "Operation succesfull!\nFile: "}},
        {1, "de.txt", {"Datei schreiben", "Daten schreiben erfolgreich!\n\nDatei: "}},
        {2, "other.txt", {}},
    };
    for (const auto& c : cases) {
        // The cache is cleared for each language so that every case does a full table read.
        Session().SetLanguageCode(static_cast<uint8_t>(c.code));
        Session().SetLinTableCached(false);
        dialogs.shown.clear();
        const QString path = folder.filePath(c.file);
        Export(path);
        EXPECT_EQ(Content(path), ExpectedFile(c.code)) << c.code;
        if (c.message.empty()) {
            EXPECT_TRUE(dialogs.shown.empty());
        } else {
            ASSERT_EQ(dialogs.shown.size(), 1u);
            EXPECT_EQ(dialogs.shown[0].caption, c.message[0]);
            EXPECT_EQ(dialogs.shown[0].text, c.message[1] + path);
        }
        EXPECT_EQ(Page().CGauge1->value(), 0);
        EXPECT_TRUE(Session().LinTableCached());
    }
    // The gauge followed the read and went back to 0.
    EXPECT_GT(*std::max_element(gauge.begin(), gauge.end()), 0);
    // The gauge moves one step per entry and never passes 300.
    EXPECT_LE(*std::max_element(gauge.begin(), gauge.end()), 300);
    EXPECT_EQ(gauge.back(), 0);
    const ScriptedDialogService::FileRequest& request = dialogs.fileRequests.front();
    // The suggested name is built from the factory number and uses the text filter.
    EXPECT_EQ(request.fileName, "12345678 (QOR-SSI).txt");
    EXPECT_EQ(request.filter, "Text files (*.txt)|*.txt");
    // After an export the page shows the last address read, 500, with its entry and the factor.
    EXPECT_EQ(Page().AdresLabel->text(), "500");
    EXPECT_EQ(Page().ValueLabel->text(), QString::number(static_cast<int8_t>(SensorEntry(500))));
    EXPECT_EQ(Page().FactorLabel->text(), "-5");
    // The factor was filled in by the read and not typed, so it keeps the window colour.
    EXPECT_EQ(ControlColour(Page().FactorLabel), WindowColour);  // no edit of the user's

    // The table is cached now: a second export reads only the factory number, the start
    // value and the factor. A refresh of the view forgets the table.
    host->ClearLog();
    const QString again = folder.filePath("again.txt");
    Session().SetLanguageCode(0);
    Export(again);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"FA", "XA01F600", "XA01F500"}));
    EXPECT_EQ(Content(again), ExpectedFile(0));
    form->View().RefreshParameterView();
    EXPECT_FALSE(Session().LinTableCached());
}

TEST_F(LinearizationWindow, ReadShowsTheEntryUnsignedAndRefusesTheFactorAddress)
{
    Start();
    // The page starts out filled with the first address, 200.
    EXPECT_EQ(Page().AdresLabel->text(), "200");
    EXPECT_FALSE(Session().Parameter().LinValue.Changed);  // the page was filled, nothing typed
    Type(Page().AdresLabel, "200");
    Page().ReadLinValue->click();
    EXPECT_TRUE(dialogs.shown.empty());
    // A read shows the bytes unsigned: 0xF6 is 246 here, although the file writes it as -10, and
    // the factor 0xFB is 251.
    EXPECT_EQ(Page().ValueLabel->text(), "246");
    EXPECT_EQ(Page().FactorLabel->text(), "251");
    for (TLabeledEdit* edit : {Page().AdresLabel, Page().ValueLabel, Page().FactorLabel}) {
        EXPECT_EQ(ControlColour(edit), WindowColour) << edit->objectName().toStdString();
        EXPECT_TRUE(edit->isEnabled());
    }
    EXPECT_FALSE(Session().Parameter().LinValue.Changed);

    // Reading accepts only 200 to 500, so the factor's address 501 is refused as well as 199. A
    // text that is no number gets the integer message instead.
    const std::pair<const char*, const char*> refused[] = {{"501", "Valid adress: 200 ... 500!"},
        {"199", "Valid adress: 200 ... 500!"}, {"2x0", "Input is not a valid integer value!"}};
    for (const auto& [address, message] : refused) {
        dialogs.shown.clear();
        Type(Page().AdresLabel, address);
        Page().ReadLinValue->click();
        ASSERT_EQ(dialogs.shown.size(), 1u) << address;
        EXPECT_EQ(dialogs.shown[0].caption, "Input error");
        EXPECT_EQ(dialogs.shown[0].text, message);
    }

    // The Write button takes 501.
    dialogs.shown.clear();
    // Unlike a read, a write takes address 501 and stores the typed 7 there.
    Type(Page().AdresLabel, "501");
    Type(Page().ValueLabel, "7");
    Page().WriteLinValue->click();
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(SensorByte(501), 7);
    EXPECT_FALSE(Session().Parameter().LinValue.Changed);
    EXPECT_EQ(ControlColour(Page().ValueLabel), WindowColour);
}

TEST_F(LinearizationWindow, EditedFactorIsWrittenToItsAddressWhateverTheAddressShown)
{
    Start(1);
    Type(Page().AdresLabel, "300");
    Page().ReadLinValue->click();
    // Editing the factor marks it as changed and locks the address and value edits until it is
    // written.
    Type(Page().FactorLabel, "9");
    EXPECT_EQ(ControlColour(Page().FactorLabel), ChangedColour);
    EXPECT_FALSE(Page().AdresLabel->isEnabled());
    EXPECT_FALSE(Page().ValueLabel->isEnabled());
    host->ClearLog();
    Page().WriteLinValue->click();
    // The write goes to the factor's address 501 with the value 9, although 300 is the address
    // shown.
    EXPECT_EQ(Sent().front(), "XN01F50009");
    EXPECT_EQ(SensorByte(501), 9);
    EXPECT_EQ(SensorByte(300), SensorEntry(300));
    EXPECT_EQ(Page().FactorLabel->text(), "9");

    // A failed write in German.
    Type(Page().ValueLabel, "12");
    // Once the sensor stops answering, the write fails and shows the German write-error message.
    host->SetFaults({.dead = true});
    Page().WriteLinValue->click();
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_EQ(dialogs.shown.back().caption, "Schreibefehler");
    EXPECT_EQ(dialogs.shown.back().text, "Schreiben fehlgeschlagen!");
}

TEST_F(LinearizationWindow, KeptFileGivesTheNextFreeNumberedName)
{
    // The factory number "1234" makes the suggested name "1234 (QOR-SSI).txt".
    Start(0, SensorWithTable("1234"));
    const QString chosen = folder.filePath("1234 (QOR-SSI).txt");
    WriteFile(chosen, "kept");
    WriteFile(folder.filePath("1234 (QOR-SSI)0.txt"), "kept too");
    // Refusing to overwrite makes the export look for a free name. Both the plain name and the one
    // numbered 0 exist, so 1 is the first free one.
    dialogs.answers.push_back(DialogAnswer::No);
    Export(chosen);
    EXPECT_EQ(dialogs.shown.front().text, "File already exists. Overwrite?");
    EXPECT_EQ(Content(chosen), "kept");
    EXPECT_EQ(Content(folder.filePath("1234 (QOR-SSI)0.txt")), "kept too");
    EXPECT_EQ(Content(folder.filePath("1234 (QOR-SSI)1.txt")), ExpectedFile(0));
}

// A failed or unwritable export leaves no half file, and an existing file as it was.
TEST_F(LinearizationWindow, FailedExportLeavesTheFileAsItWas)
{
    Start();
    const QString path = folder.filePath("table.txt");
    WriteFile(path, "before");
    // The sensor falls silent after 60 commands, well before the read of more than 300 entries
    // ends.
    host->SetFaults({.commandsBeforeDeath = 60});
    Export(path);
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_EQ(dialogs.shown.back().caption, "ERROR");
    EXPECT_EQ(dialogs.shown.back().text, "Read linearity data's failed!");
    EXPECT_EQ(Content(path), "before");
    EXPECT_FALSE(Session().LinTableCached());

    host->SetFaults({});
    dialogs.shown.clear();
    // The folder "missing" does not exist, so the file cannot be written even though the read
    // succeeds.
    const QString unwritable = folder.filePath("missing/table.txt");
    Export(unwritable);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].caption, "Write file");
    EXPECT_TRUE(dialogs.shown[0].text.startsWith(texts::LinExportNotWritten.text.english));
    EXPECT_TRUE(dialogs.shown[0].text.contains(unwritable));
    EXPECT_FALSE(QFile::exists(unwritable));
}

TEST_F(LinearizationWindow, NoSensorForTheFactoryNumber)
{
    Start(1);
    // With the sensor dead before the click, the factory number query fails and no save dialog is
    // ever requested.
    host->SetFaults({.dead = true});
    Page().WriteLinFile->click();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].caption, "FEHLER");
    EXPECT_EQ(dialogs.shown[0].text, "Kein Sensor gefunden!");
    EXPECT_TRUE(dialogs.fileRequests.empty());
}

TEST_F(LinearizationWindow, ClosingDuringTheExportStopsItAndWritesNoFile)
{
    Start();
    const QString path = folder.filePath("table.txt");
    host->SetFaults({.commandsBeforeDeath = 40});  // the read then waits for answers
    dialogs.fileNames.push_back(path);
    Page().WriteLinFile->click();
    ASSERT_TRUE(Session().LinkHeld());
    // More than 40 commands sent means the read is now stuck waiting for answers that will not
    // come.
    ASSERT_TRUE(QTest::qWaitFor([this] { return Sent().size() >= 41; }, 20000));
    // The Yes answer goes to the question asked when the window closes, and it stops the
    // operation.
    dialogs.answers.push_back(DialogAnswer::Yes);
    form->close();
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_EQ(dialogs.shown.back().caption, texts::StopOperationQuestion.caption.english);
    WaitForOperation();
    EXPECT_TRUE(QTest::qWaitFor([this] { return !form->isVisible(); }, 5000));
    // Closing ends the export without writing a file or caching the table.
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(Session().LinTableCached());
}

// Each whole number is written as it is typed; a text that is none writes nothing and the
// sensor keeps the last number, until leaving the field asks for an integer.
TEST_F(LinearizationWindow, StartValueIsWrittenOnlyAsAWholeNumber)
{
    Start();
    // "-" alone is not a number and sends nothing; only "-2" sends a write, and that write appears
    // exactly once.
    for (const char* typed : {"-", "-2"})
        Type(Page().LinStartValue, typed);
    EXPECT_EQ(CountSent("XN33FFFFFE"), 1);
    EXPECT_EQ(Session().Parameter().LinStartValue.Value, -2);
    EXPECT_TRUE(Session().UnsavedChanges());
    EXPECT_EQ(ControlColour(Page().LinStartValue), ChangedColour);

    // 51000 is a valid value; the log is cleared after it so that the loop below sees only its own
    // sends.
    Type(Page().LinStartValue, "51000");
    host->ClearLog();
    for (const char* typed : {"51000x", "", "+"}) {
        Type(Page().LinStartValue, typed);
        EXPECT_TRUE(Sent().empty()) << typed;
        EXPECT_EQ(Session().Parameter().LinStartValue.Value, 51000) << typed;
    }
    EXPECT_TRUE(dialogs.shown.empty());

    Type(Page().LinStartValue, "51000x");
    // Leaving the field with an invalid text brings up the integer message and still sends
    // nothing.
    emit Page().LinStartValue->exited();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].caption, "Input error");
    EXPECT_EQ(dialogs.shown[0].text, "Input is not a valid integer value!");
    EXPECT_EQ(Session().MissedPolls(), 65535u);
    EXPECT_TRUE(Sent().empty());
}

// Entries and the factor are bytes: a number beyond 0..255 is refused and nothing is sent.
TEST_F(LinearizationWindow, ValueThatIsNoByteIsRefusedAndNotWritten)
{
    Start(1);
    // A read of address 300 fills the value and factor fields before the bad values are typed.
    Type(Page().AdresLabel, "300");
    Page().ReadLinValue->click();
    const struct {
        TLabeledEdit* edit;
        const char* typed;
        const char* message;
    } cases[] = {
        {Page().ValueLabel, "300", "Wertebereich 0 ... 255!"},
        {Page().ValueLabel, "256", "Wertebereich 0 ... 255!"},
        {Page().ValueLabel, "-10", "Wertebereich 0 ... 255!"},
        {Page().ValueLabel, "1x", "Eingabe ist kein Integerwert!"},
        {Page().FactorLabel, "256", "Wertebereich 0 ... 255!"},
    };
    // The log is cleared once before all cases, so the single check after the loop covers every
    // refused write.
    host->ClearLog();
    for (const auto& c : cases) {
        dialogs.shown.clear();
        Type(c.edit, c.typed);
        Page().WriteLinValue->click();
        ASSERT_EQ(dialogs.shown.size(), 1u) << c.typed;
        EXPECT_EQ(dialogs.shown[0].caption, "Eingabefehler");
        EXPECT_EQ(dialogs.shown[0].text, c.message) << c.typed;
    }
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(SensorByte(300), SensorEntry(300));
    EXPECT_EQ(SensorByte(501), Factor);

    // The limits themselves are written.
    Type(Page().FactorLabel, "255");
    Page().WriteLinValue->click();
    EXPECT_EQ(SensorByte(501), 255);
}

}  // namespace
