#include <QPushButton>

#include "../support/without_repeats.h"
#include "editing_fixture.h"

namespace {

// Range points at 1 µm, so that a point taught at 100 mm reads "100.000 mm".
const std::map<char, std::string> OneMicron{{'A', "00000001"}};
const std::vector<std::string> ReadsOfBothPoints{"YA00000000", "YA80000000"};

std::vector<std::string> Then(std::vector<std::string> first, const std::vector<std::string>& then)
{
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

}  // namespace

class MeasuringRange : public EditingWindow {
protected:
    QString StartText() const { return Ui().Measurement2->StartPoint->text(); }
    QString EndText() const { return Ui().Measurement2->EndPoint->text(); }
    // The handler gave the supervision its timer back; the test runs the ticks itself.
    void ExpectTimerRestarted(int intervalMs) const
    {
        EXPECT_TRUE(form->Timer1->isActive());
        EXPECT_EQ(form->Timer1->interval(), intervalMs);
        form->Timer1->stop();
    }
};

TEST_F(MeasuringRange, TeachTakesThePointsWhereTheMagnetStands)
{
    Start({.registers = OneMicron, .magnetPosition = 100000});
    const int interval = form->Timer1->interval();
    Click(Ui().Measurement2->SetStartPoint);
    EXPECT_EQ(WithoutRepeats(Sent()), Then({"YN00000000"}, ReadsOfBothPoints));
    EXPECT_EQ(StartText(), "100.000 mm");
    EXPECT_EQ(EndText(), "not defined");
    ExpectTimerRestarted(interval);

    host->SetMagnet(400000);
    host->ClearLog();
    Click(Ui().Measurement2->SetEndPoint);
    EXPECT_EQ(WithoutRepeats(Sent()), Then({"YN80000000"}, ReadsOfBothPoints));
    EXPECT_EQ(StartText(), "100.000 mm");
    EXPECT_EQ(EndText(), "400.000 mm");
    EXPECT_TRUE(dialogs.shown.empty());
    ExpectTimerRestarted(interval);
}

TEST_F(MeasuringRange, WSeriesRefusesTheTeachAndSendsNothing)
{
    Start({.model = "WH", .registers = OneMicron, .startPoint = 100000}, 1);
    Click(Ui().Measurement2->SetStartPoint);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].caption, "Fehler");
    EXPECT_EQ(dialogs.shown[0].text, "Bei W Serie SSI nicht verfügbar!");
    EXPECT_EQ(WithoutRepeats(Sent()), ReadsOfBothPoints);
    EXPECT_EQ(StartText(), "100.000 mm");
    EXPECT_EQ(EndText(), "nicht definiert");
    EXPECT_EQ(host->WithModel([](sim::SensorModel& sensor) { return sensor.Registers(sim::Bank::Working).startPoint; }),
        100000u);
}

// No magnet, or more than one: the sensor refuses all five attempts. The status shows the
// sensor as not connected until the next tick finds it answering, and then as connected again.
TEST_F(MeasuringRange, TeachWithoutASingleMagnetShowsTheSensorNotConnected)
{
    struct Case {
        int language;
        const char* status;
        const char* caption;
        const char* text;
    };
    for (const Case& c :
        {Case{0, "COM97: SSI-Sensor not connected...", "Magnet error", "None or too many magnets found!"},
            Case{1, "COM97: SSI-Sensor nicht gefunden...", "Magnetfehler",
                "Kein (oder mehr als ein) Magnet gefunden!"}}) {
        SCOPED_TRACE(c.language);
        Start({.registers = OneMicron, .magnetPosition = std::nullopt}, c.language);
        const QString connected = Status();
        const int interval = form->Timer1->interval();
        Click(Ui().Measurement2->SetEndPoint);
        EXPECT_EQ(Sent(), std::vector<std::string>(5, "YN80000000"));
        EXPECT_EQ(Led(), Red);
        EXPECT_EQ(Status(), c.status);
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].caption, c.caption);
        EXPECT_EQ(dialogs.shown[0].text, c.text);
        EXPECT_EQ(EndText(), "");
        ExpectTimerRestarted(interval);
        Tick();
        EXPECT_EQ(Led(), Green);
        EXPECT_EQ(Status(), connected);
        EXPECT_TRUE(Ui().ParameterPage->isEnabled());
        Tick();
        EXPECT_EQ(Led(), Green);
        EXPECT_EQ(Status(), connected);
        form.reset();
        host->Stop();
    }
}

TEST_F(MeasuringRange, DeleteRemovesAPointAndTheSupervisionLooksAgainSoon)
{
    struct Case {
        const char* command;
        QPushButton* (*button)(Ui::TMainForm&);
        TLabeledEdit* (*edit)(Ui::TMainForm&);
    };
    const Case cases[] = {
        {"YN40000000", [](Ui::TMainForm& ui) { return ui.Measurement2->DelStartPoint; },
            [](Ui::TMainForm& ui) { return ui.Measurement2->StartPoint; }},
        {"YNC0000000", [](Ui::TMainForm& ui) { return ui.Measurement2->DelEndPoint; },
            [](Ui::TMainForm& ui) { return ui.Measurement2->EndPoint; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        Start({.registers = OneMicron, .startPoint = 100000, .endPoint = 400000});
        Click(c.button(Ui()));
        EXPECT_EQ(WithoutRepeats(Sent()), Then({c.command}, ReadsOfBothPoints));
        EXPECT_EQ(c.edit(Ui())->text(), "not defined");
        EXPECT_TRUE(dialogs.shown.empty());
        ExpectTimerRestarted(200);
        form.reset();
        host->Stop();
    }
}

TEST_F(MeasuringRange, FailedDeleteSaysSoInBothLanguages)
{
    struct Case {
        int language;
        const char* caption;
        const char* text;
    };
    for (const Case& c : {Case{0, "Error", "Operation failed!"}, Case{1, "Fehler", "Schreiben fehlgeschlagen!"}}) {
        SCOPED_TRACE(c.language);
        Start({.registers = OneMicron, .startPoint = 100000}, c.language);
        host->SetFaults({.unanswered = {"YN"}});
        Click(Ui().Measurement2->DelStartPoint);
        EXPECT_EQ(Sent(), std::vector<std::string>(5, "YN40000000"));
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].caption, c.caption);
        EXPECT_EQ(dialogs.shown[0].text, c.text);
        EXPECT_EQ(StartText(), "");
        ExpectTimerRestarted(200);
        form.reset();
        host->Stop();
    }
}

// The origin reads the magnet's position from the sensor's stream and moves the offset by it.
class Origin : public MeasuringRange {
protected:
    TLabeledEdit* Offset() const { return Ui().Measurement->Offset; }
    void ClickOrigin()
    {
        const int interval = form->Timer1->interval();
        Click(Ui().Measurement->OriginButton);
        ExpectTimerRestarted(interval);
    }
};

// With BitWidth 24 and R = 1 the sensor sends 00123400: the magnet stands at 4660 µm on
// the shown offset, or at 2330 µm when the sensor counts half micrometres. The new offset
// is written and read back; the sensor's Mode, stored on the way into the stream, is
// written back and stored again, so the set in memory is the EEPROM's.
TEST_F(Origin, OffsetTakesTheMagnetsPositionOff)
{
    struct Case {
        const char* name;
        std::map<char, std::string> registers;
        uint32_t magnetUm;
        const char* shownBefore;
        uint32_t streamBefore;
        const char* shownAfter;
        const char* offsetRegister;
        uint32_t streamAfter;  // the position 0
    };
    const Case cases[] = {
        {"micrometres", {{'A', "00000001"}, {'D', "020118"}, {'N', "000064"}}, 4560, "100", 0x00123400, "-4560",
            "FFEE30", 0},
        {"half micrometres", {{'A', "00000001"}, {'D', "020118"}, {'S', "200000"}}, 2330, "0", 0x00123400, "-2330",
            "FFEDCC", 0},
        // 25 °C in the upper 8 bits, the magnet at 250 mm counted in 5 µm steps below.
        {"temperature frame", {{'A', "00000005"}, {'D', "020118"}, {'K', "020001"}, {'N', "000000"}}, 250000, "0",
            0x1900C350, "-250000", "FF3CB0", 0x19000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start({.registers = c.registers, .magnetPosition = c.magnetUm});
        const auto stream = [this] {
            return host->WithModel(
                [](const sim::SensorModel& sensor) { return sensor.StreamValue(sim::Clock::now()); });
        };
        ASSERT_EQ(Offset()->text(), c.shownBefore);
        ASSERT_EQ(stream(), c.streamBefore);
        ClickOrigin();
        EXPECT_EQ(stream(), c.streamAfter);
        EXPECT_EQ(Offset()->text(), c.shownAfter);
        EXPECT_EQ(WritesOf('N'), (std::vector<std::string>{std::string("NN") + c.offsetRegister}));
        EXPECT_EQ(host->Register('N'), c.offsetRegister);
        EXPECT_EQ(host->Register('D'), c.registers.at('D'));
        EXPECT_EQ(host->Register('D', sim::Bank::Eeprom), c.registers.at('D'));
        EXPECT_EQ(host->Mode(), sim::SensorMode::Command);
        EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown[0].text.toStdString();
        EXPECT_TRUE(Session().UnsavedChanges());  // the offset is only in the working registers
        form.reset();
        host->Stop();
    }
}

// The status line says what the sensor is doing while the hourglass is up.
TEST_F(Origin, StatusLineTellsOfTheOriginWhileItRuns)
{
    Start({.registers = OneMicron}, 1);
    StatusNotices notices(Ui().StatusLine);
    ClickOrigin();
    EXPECT_EQ(notices.shown,
        (std::vector<std::pair<QString, bool>>{{"Neuer Nullpunkt: die Magnetposition wird gelesen...", true}}));
    EXPECT_EQ(Ui().StatusLine->currentMessage(), "");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A second origin at the same place finds the magnet at zero: nothing to write, and the
// user is told so rather than left wondering.
TEST_F(Origin, MagnetAlreadyAtTheOriginLeavesTheOffset)
{
    Start({.registers = {{'A', "00000001"}, {'D', "020118"}, {'N', "000064"}}, .magnetPosition = 4560});
    ClickOrigin();
    ASSERT_EQ(Offset()->text(), "-4560");
    host->ClearLog();
    ClickOrigin();
    EXPECT_EQ(Offset()->text(), "-4560");
    EXPECT_TRUE(WritesOf('N').empty());
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].caption, "Info");
    EXPECT_EQ(dialogs.shown[0].text, "The magnet already stands at the origin: the offset stays as it is.");
}

// A sensor set to synchronous start keeps it: the origin puts Mode back in the working
// registers and the EEPROM on firmware that commits, too.
TEST_F(Origin, SynchronousStartSurvivesTheOrigin)
{
    const std::string synchronous = "0A0118";  // Mode 2, BitWidth 24
    Start({.firmwareVersion = 3960105, .registers = {{'A', "00000001"}, {'D', synchronous}}, .magnetPosition = 4660});
    ASSERT_EQ(Ui().SSISettings->Mode->itemIndex(), 1);
    ClickOrigin();
    EXPECT_EQ(Offset()->text(), "-4660");
    EXPECT_EQ(host->Register('D'), synchronous);
    EXPECT_EQ(host->Register('D', sim::Bank::Eeprom), synchronous);
    EXPECT_EQ(Session().Parameter().Mode.Value, 2);
    form->View().RefreshParameterView();
    EXPECT_EQ(Ui().SSISettings->Mode->itemIndex(), 1);
    EXPECT_TRUE(dialogs.shown.empty());
}

// The new offset would not fit the sensor's register at filter grade 3 (2^3 register units
// per µm): it is not written, the field keeps the offset the sensor holds, and the user is told.
TEST_F(Origin, OffsetBeyondTheRegisterIsNotWritten)
{
    Start({.lengthMm = 2000, .registers = {{'A', "00000001"}, {'D', "C20118"}}, .magnetPosition = 1500000});
    ClickOrigin();
    EXPECT_EQ(Offset()->text(), "0");
    EXPECT_TRUE(WritesOf('N').empty());
    EXPECT_EQ(host->Register('N'), "000000");
    EXPECT_EQ(MessageTexts(),
        (std::vector<QString>{
            "The sensor's offset cannot take the new origin with these settings: the origin was not set."}));
}

// With no magnet or two every position bit of the record is set: the origin is refused with
// the teach's message and nothing is written, whether the record carries the temperature.
TEST_F(Origin, WithoutASingleMagnetTheOriginIsRefused)
{
    struct Case {
        const char* frameOptions;
        int magnets;
        int language;
        QString caption, message;
    };
    const Case cases[] = {
        {"000001", 0, 0, "Magnet error", "None or too many magnets found!"},
        {"020001", 2, 1, "Magnetfehler", "Kein (oder mehr als ein) Magnet gefunden!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frameOptions);
        Start({.registers = {{'A', "00000005"}, {'D', "020118"}, {'K', c.frameOptions}, {'N', "000064"}},
                  .magnets = c.magnets},
            c.language);
        ClickOrigin();
        EXPECT_EQ(Offset()->text(), "500");
        EXPECT_TRUE(WritesOf('N').empty());
        EXPECT_EQ(host->Register('N'), "000064");
        EXPECT_EQ(host->Register('D', sim::Bank::Eeprom), "020118");
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].caption, c.caption);
        EXPECT_EQ(dialogs.shown[0].text, c.message);
        form.reset();
        host->Stop();
    }
}

// No record came: nothing is moved and the user learns that the origin was not set. A
// sensor that answers nothing also keeps whatever Mode the entry left, and says so.
TEST_F(Origin, WithoutARecordTheOffsetStaysAndTheUserIsTold)
{
    struct Case {
        const char* name;
        int language;
        sim::Faults faults;
        std::vector<QString> captions, messages;
    };
    const Case cases[] = {
        {"commit unheard: no stream", 1, {.unanswered = {"CN"}}, {"Fehler"},
            {"Kein Messwert vom Sensor empfangen: der Nullpunkt wurde nicht gesetzt."}},
        {"dead", 0, {.dead = true}, {"Error", "Error"},
            {"No measured value received from the sensor: the origin was not set.",
                "The sensor's measuring mode could not be written back and stored after the origin:\nthe sensor "
                "may start with its test output. Set the SSI mode again and update the sensor."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start({.registers = {{'A', "00000001"}, {'D', "020118"}, {'N', "000064"}}, .magnetPosition = 4560}, c.language);
        host->SetFaults(c.faults);
        ClickOrigin();
        EXPECT_EQ(Offset()->text(), "100");
        EXPECT_TRUE(WritesOf('N').empty());
        EXPECT_EQ(host->Register('N'), "000064");
        EXPECT_EQ(host->Register('D'), "020118");
        std::vector<QString> captions;
        for (const auto& shown : dialogs.shown)
            captions.push_back(shown.caption);
        EXPECT_EQ(captions, c.captions);
        EXPECT_EQ(MessageTexts(), c.messages);
        form.reset();
        host->Stop();
    }
}
