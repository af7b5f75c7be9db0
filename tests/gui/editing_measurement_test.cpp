/*
 * Tests how the window's measurement page writes to a simulated sensor: filter, direction,
 * resolution, offset, mode, temperature, parity, extrapolation and linearization. Each test starts
 * a session with given registers, firmware, model or length, changes one control, and then checks
 * the writes the host heard, the registers it holds, the dialogs and the state of the session. The
 * offset register holds the offset in resolution and filter units, so many cases check that a
 * change that alters those units rewrites the offset too, or writes nothing when the result would
 * not fit the register's 24 bits. Tests with several cases reset the form and stop the host after
 * each one, so that the next Start begins fresh.
 */
#include <QRadioButton>

#include "editing_fixture.h"
#include "editing_rules.h"

namespace {

// The dialog texts below are compared with what the window shows, word for word.
constexpr const char* VelocityNote
    = "Attention: Filter setting does not have\nany effect in velocity mode.\nIt will be zeroed automatically";
constexpr const char* NotForThisSensor = "Not available for this Sensor type!\nAvailable only for K Series!";
constexpr const char* OffsetOutOfRange = "With this setting the offset does not fit the sensor's offset register\n"
                                         "(-8388608 to 8388607). Nothing was sent to the sensor.";

}  // namespace

// The offset register is kept in filter units: it follows the filter.
TEST_F(EditingWindow, FilterRescalesTheOffsetRegister)
{
    // 0x3E8 = 1000 register units is the starting offset at 1 µm.
    Start({.registers = {{'D', "420119"}, {'A', "00000001"}, {'N', "0003E8"}}});
    Click(Ui().Measurement->FilterS->button(3));
    // The filter is written before the offset, and the offset register becomes 0xFA0 = 4000, four
    // times its value.
    EXPECT_EQ(Writes(), (std::vector<std::string>{"DNC20119", "NN000FA0"}));
    Click(Ui().Measurement->FilterS->button(0));
    // Back at item 0 the register is 0x1F4 = 500, an eighth of 4000: the offset in µm stays the
    // same across both changes.
    EXPECT_EQ(host->Register('N'), "0001F4");
    EXPECT_EQ(host->Register('D'), "020119");
}

TEST_F(EditingWindow, DirectionMirrorsTheOffsetAtTheSensorsEnd)
{
    struct Case {
        int32_t length;
        const char* mirrored;
    };
    for (const Case& c : {Case{1000, "1114500"}, Case{6000, "6117000"}}) {
        SCOPED_TRACE(c.length);
        // Each Start builds a new form for the given sensor length, which sets where the mirrored
        // offset lies.
        Start({.lengthMm = c.length});
        Click(Ui().Measurement->Direction->button(1));
        EXPECT_EQ(Ui().Measurement->Offset->text(), c.mirrored);
        // The shown offset is in µm and the session keeps it in 5 µm resolution units, hence the
        // division by 5.
        EXPECT_EQ(Session().Parameter().Offset.Value, LenientInteger(c.mirrored) / 5);
        // One direction write only, even though the offset changes with it.
        EXPECT_EQ(WritesOf('D').size(), 1u);
        Click(Ui().Measurement->Direction->button(0));
        EXPECT_EQ(Ui().Measurement->Offset->text(), "0");
        EXPECT_EQ(host->Register('N'), "000000");
        form.reset();
        host->Stop();
    }
}

// The 9999 mm KH sensor at 1 µm: the mirrored offset does not fit the register's 24 bits,
// nor does the offset of 0x100000 registers in grade 8. The choice is taken back unwritten.
TEST_F(EditingWindow, ChoiceThatTakesTheOffsetBeyondItsRegisterIsTakenBack)
{
    struct Case {
        const char* offset;
        // The group is looked up through a function after each Start, since every Start builds a
        // new form and so new controls.
        TRadioGroup* (*group)(Ui::TMainForm&);
        int item;
    };
    const Case cases[] = {
        {"000000", [](Ui::TMainForm& ui) { return ui.Measurement->Direction; }, 1},
        {"100000", [](Ui::TMainForm& ui) { return ui.Measurement->FilterS; }, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        // Second case: 0x100000 times 8 is 0x800000 = 8388608, one above the register's top of
        // 8388607.
        Start({.lengthMm = 9999, .registers = {{'A', "00000001"}, {'N', c.offset}}});
        const QString offsetText = Ui().Measurement->Offset->text();
        TRadioGroup* group = c.group(Ui());
        Click(group->button(c.item));
        EXPECT_EQ(MessageTexts(), (std::vector<QString>{OffsetOutOfRange}));
        // The refused choice falls back to item 0, and the offset text, the register and the
        // session stay as they were.
        EXPECT_EQ(group->itemIndex(), 0);
        EXPECT_EQ(Ui().Measurement->Offset->text(), offsetText);
        EXPECT_TRUE(Writes().empty()) << testing::PrintToString(Writes());
        EXPECT_EQ(host->Register('N'), c.offset);
        EXPECT_TRUE(Session().SessionActive());
        EXPECT_FALSE(Ui().SSISettings->ControlSettings->isChecked());
        form.reset();
        host->Stop();
    }
}

// A finer resolution rescales the offset too; typed offsets beyond the register are not
// written, and leaving the field says so.
TEST_F(EditingWindow, ResolutionOrOffsetBeyondTheRegisterWritesNothing)
{
    // 0x200000 = 2097152 register units at 5 µm; at 1 µm that would be 10485760, beyond 8388607.
    Start({.registers = {{'N', "200000"}}});  // 10485760 µm at 5 µm
    Type(Ui().Measurement->Resolution, "1");
    EXPECT_EQ(MessageTexts(), (std::vector<QString>{OffsetOutOfRange}));
    EXPECT_TRUE(Writes().empty()) << testing::PrintToString(Writes());
    // The resolution stays at 5.
    EXPECT_EQ(Session().Parameter().Resolution.Value, 5);

    dialogs.shown.clear();
    TLabeledEdit* offset = Ui().Measurement->Offset;
    // -41943040 µm / 5 = -8388608, the lowest value the register holds, written as 0x800000.
    Type(offset, "-41943040");
    EXPECT_EQ(WritesOf('N').back(), "NN800000");  // the lowest register
    host->ClearLog();
    // One more digit gives -419430405 µm, below the register's range: nothing is sent, and the
    // message comes only when the focus leaves the field.
    TypeAtEnd(offset, "5");
    EXPECT_TRUE(Writes().empty()) << testing::PrintToString(Writes());
    EXPECT_EQ(host->Register('N'), "800000");
    Leave(offset, Ui().Measurement->Resolution);
    EXPECT_EQ(MessageTexts(), (std::vector<QString>{OffsetOutOfRange}));
    // After the message the focus is put back in the offset field.
    EXPECT_TRUE(FocusIn(offset));
    EXPECT_EQ(Session().MissedPolls(), 65535u);
}

TEST_F(EditingWindow, DifferentialMeasuringSetsTheOffsetToZeroWithAWarning)
{
    Start({.registers = {{'N', "000005"}}});
    // Register 5 at 5 µm shows as 25 µm.
    ASSERT_EQ(Ui().Measurement->Offset->text(), "25");
    Click(Ui().Measurement->PosDifVel->button(1));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].caption, "Warning");
    EXPECT_EQ(dialogs.shown[0].text, "Attention: Offset must be zero!\nOutput value = Differential + Offset");
    EXPECT_EQ(Ui().Measurement->Offset->text(), "0");
    EXPECT_EQ(host->Register('N'), "000000");
    // Offset zeroed before the differential mode is written to K.
    EXPECT_EQ(host->Register('K'), "000102");

    Click(Ui().Measurement->PosDifVel->button(0));
    Click(Ui().Measurement->PosDifVel->button(1));
    // Back to position and again to differential: with the offset already at zero, no second
    // dialog appears.
    EXPECT_EQ(dialogs.shown.size(), 1u);
}

TEST_F(EditingWindow, VelocityModeLocksTheFilterOnNewerFirmware)
{
    // 3960607 counts as newer and 3960606 as older; only the newer one zeroes and locks the
    // filter.
    for (const int32_t firmware : {3960607, 3960606}) {
        SCOPED_TRACE(firmware);
        const bool newer = firmware == 3960607;
        Start({.firmwareVersion = firmware, .registers = {{'D', "420119"}}});
        Click(Ui().Measurement->PosDifVel->button(2));
        EXPECT_EQ(MessageTexts(), newer ? std::vector<QString>{VelocityNote} : std::vector<QString>{});
        // On older firmware the filter keeps the item it was read with.
        EXPECT_EQ(Ui().Measurement->FilterS->itemIndex(), newer ? 0 : 1);
        EXPECT_EQ(Ui().Measurement->FilterS->isEnabled(), !newer);
        Click(Ui().Measurement->PosDifVel->button(0));
        // Leaving velocity mode enables the filter on both firmware versions.
        EXPECT_TRUE(Ui().Measurement->FilterS->isEnabled());
        form.reset();
        host->Stop();
    }
}

// The filter's handler takes the old grade before the velocity rule zeroes it: the offset
// of 500 µm stays 500 µm.
TEST_F(EditingWindow, VelocityRescalesTheOffsetFromTheOldGrade)
{
    // 0xFA0 = 4000 register units at filter factor 8 and 1 µm is the 500 µm shown.
    Start({.firmwareVersion = 3960607, .registers = {{'D', "C20119"}, {'A', "00000001"}, {'N', "000FA0"}}});
    ASSERT_EQ(Ui().Measurement->Offset->text(), "500");
    Click(Ui().Measurement->PosDifVel->button(2));
    // With the filter at 0 the register is 0x1F4 = 500, still 500 µm.
    EXPECT_EQ(host->Register('N'), "0001F4");
    EXPECT_EQ(host->Register('D'), "020119");
    EXPECT_EQ(Session().Parameter().Offset.Value, 500);
    EXPECT_EQ(Session().Parameter().Filter.Value, 0);
}

// The same when the sensor comes in velocity mode with a filter: the correction rescales
// the offset with the filter.
TEST_F(EditingWindow, VelocityCorrectionRescalesTheOffsetToo)
{
    // No control is touched: the correction runs while the session starts, on the registers as
    // read.
    Start({.firmwareVersion = 3960607,
        .registers = {{'D', "C20119"}, {'K', "000201"}, {'A', "00000001"}, {'N', "000FA0"}}});
    EXPECT_EQ(host->Register('D'), "020119");
    EXPECT_EQ(host->Register('N'), "0001F4");
    EXPECT_EQ(Ui().Measurement->Offset->text(), "500");
}

// "0,5" becomes "0.5" and runs the 0.5 µm procedure twice: from the changed text and after it.
TEST_F(EditingWindow, HalfMicronResolutionOnAQualifyingSensor)
{
    Start();
    Type(Ui().Measurement->Resolution, "0,5");
    EXPECT_EQ(Ui().Measurement->Resolution->text(), "0.5");
    // The resolution register keeps 1; the half-micron step lives in the scale.
    EXPECT_EQ(Session().Parameter().Resolution.Value, 1);
    EXPECT_TRUE(IsHalfMicronScale(Session().Parameter().Scale.Value));
    EXPECT_EQ(host->Register('A'), "00000001");
    // Two scale writes, one for each run of the procedure.
    EXPECT_EQ(WritesOf('S').size(), 2u);
    EXPECT_TRUE(dialogs.shown.empty());

    Leave(Ui().Measurement->Resolution, Ui().Measurement->Offset);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(EditingWindow, HalfMicronResolutionIsRefusedOnOtherSensors)
{
    Start({.model = "WH"});
    Type(Ui().Measurement->Resolution, "0,5");
    EXPECT_EQ(Ui().Measurement->Resolution->text(), "0.5");
    // One refusal for each run, so the message is shown twice, and nothing is written.
    EXPECT_EQ(MessageTexts(), (std::vector<QString>{NotForThisSensor, NotForThisSensor}));
    EXPECT_EQ(dialogs.shown[0].caption, "ERROR");
    EXPECT_TRUE(Writes().empty());

    // "0.50" is not the accepted "0.5", so the check on leaving the field asks for a valid
    // resolution.
    Type(Ui().Measurement->Resolution, "0.50");
    Leave(Ui().Measurement->Resolution, Ui().Measurement->Offset);
    EXPECT_EQ(MessageTexts().back(), "Please enter a valid resolution value in µm:\n0.5, 1, 2, 3, ...");
}

TEST_F(EditingWindow, OffsetIsLockedWhereTheFirmwareKeepsItInMicrometres)
{
    // The register's 12 is shown as 12 µm, not scaled to 60 at 5 µm.
    Start({.firmwareVersion = 3960405, .registers = {{'N', "00000C"}}});
    // The typed digit is undone, so the text stays "12" and nothing is written.
    TypeAtEnd(Ui().Measurement->Offset, "7");
    EXPECT_EQ(Ui().Measurement->Offset->text(), "12");
    EXPECT_TRUE(Writes().empty());
}

TEST_F(EditingWindow, TemperatureForcesBitWidth24OnNewerFirmware)
{
    Start({.firmwareVersion = 3960607});
    QCheckBox* temperature = Ui().Measurement2->Temperature;
    Click(temperature);
    EXPECT_EQ(MessageTexts(),
        (std::vector<QString>{"Attention: Temperature measurement only possible\nwith a data "
                              "width of 24 bits.\nIt will be set automatically to 24 bits."}));
    // Both the temperature bit in K and the 24-bit width in D are written, and the width field is
    // locked.
    EXPECT_EQ(host->Register('K'), "020001");
    EXPECT_EQ(host->Register('D'), "020118");
    EXPECT_EQ(Ui().SSISettings->BitWidth->text(), "24");
    EXPECT_FALSE(Ui().SSISettings->BitWidth->isEnabled());

    // Unchecking unlocks the width but leaves it at 24.
    Click(temperature);
    EXPECT_TRUE(Ui().SSISettings->BitWidth->isEnabled());
    EXPECT_EQ(Ui().SSISettings->BitWidth->text(), "24");
}

// Older families know only the whole value: the parity bit clears the temperature bit.
TEST_F(EditingWindow, ParityBitOnAnOlderFamilyReplacesTheFrameOptions)
{
    Start({.registers = {{'K', "020001"}}});
    Click(Ui().Measurement2->Siemens);
    // A single K write carrying the parity bit alone, with the temperature bit gone.
    EXPECT_EQ(WritesOf('K'), (std::vector<std::string>{"KN010001"}));
    EXPECT_EQ(ControlColour(Ui().Measurement2->Siemens), ChangedColour);
}

// Extrapolation needs the synchronous start; switching it off leaves the start to the user.
TEST_F(EditingWindow, ExtrapolationSetsTheSynchronousStart)
{
    Start({.firmwareVersion = 3960607});
    QCheckBox* extrapolation = Ui().Measurement2->Extrapolation;
    Click(extrapolation);
    EXPECT_EQ(Ui().SSISettings->Mode->itemIndex(), 1);
    EXPECT_FALSE(Ui().SSISettings->Mode->isEnabled());
    EXPECT_TRUE(Ui().Measurement2->ExtrapolForward->isEnabled());
    // The mode goes out before the process options, in that order.
    EXPECT_EQ(Writes(), (std::vector<std::string>{"DN0A0119", "RN00000201"}));  // as `set ProcessOptions 2`
    EXPECT_EQ(Session().Parameter().ProcessOptions.Value & ExtrapolationBit, ExtrapolationBit);

    Click(extrapolation);
    EXPECT_EQ(MessageTexts(),
        (std::vector<QString>{"Check 'Start of measurement': sync. / async.\nAfter disable this "
                              "parameter will synchronous\nmode be activated!"}));
    // Unchecking shows the note and unlocks the start mode, but leaves it at synchronous.
    EXPECT_TRUE(Ui().SSISettings->Mode->isEnabled());
    EXPECT_EQ(Ui().SSISettings->Mode->itemIndex(), 1);
    EXPECT_FALSE(Ui().Measurement2->ExtrapolForward->isEnabled());
}

TEST_F(EditingWindow, InternalLinearizationRecomputesTheCycleTimes)
{
    Start({.firmwareVersion = 3960607, .lengthMm = 400, .registers = {{'A', "00000001"}}});
    Click(Ui().Measurement2->Linearisierung);
    // The same cycle times the expert page derives for 400 mm with linearization.
    EXPECT_EQ(Ui().ExpertSettings->CycleTime->text(), "1435");
    EXPECT_EQ(Ui().ExpertSettings->SyncTiming->text(), "1366");
    EXPECT_EQ(Session().Parameter().ProcessOptions.Value & LinearizationBit, LinearizationBit);
    // The linearization bit goes out last, as a process-options write.
    EXPECT_EQ(Writes().back().substr(0, 2), "RN");
}

// A resolution the sensor does not take is answered by writing the previous resolution,
// scale and offset back; only when that fails too is it a communication error.
TEST_F(EditingWindow, RefusedResolutionWritesThePreviousValuesBack)
{
    struct Case {
        const char* model;
        std::vector<std::string> unheard;
        std::vector<QString> messages;
        bool sessionGoesOn;
    };
    const QString WSeriesResolution = "Resolution must be greater than 10µm (W Series)!\nFor K Serie SSI up to 1µm";
    // WH refuses with a W-series message; KH refuses silently; when the AA exchange also goes
    // unanswered, it is a communication error and the session ends.
    for (const Case& c : {Case{"WH", {"AN00000003"}, {WSeriesResolution}, true}, Case{"KH", {"AN00000003"}, {}, true},
             Case{"KH", {"AA"}, {"Communication Error"}, false}}) {
        // Adding to the std::string built in parentheses, so the const char* model can be
        // concatenated.
        SCOPED_TRACE(c.model + (" without " + c.unheard[0]));
        Start({.model = c.model});
        host->SetFaults({.unanswered = c.unheard});
        Type(Ui().Measurement->Resolution, "3");
        EXPECT_EQ(MessageTexts(), c.messages);
        // In every case the register, scale and session keep the previous 5 µm resolution.
        EXPECT_EQ(host->Register('A'), "00000005");
        EXPECT_EQ(host->Register('S'), "0456C7");
        EXPECT_EQ(Session().Parameter().Resolution.Value, 5);
        EXPECT_EQ(Session().SessionActive(), c.sessionGoesOn);
        EXPECT_EQ(Ui().EEPROMUpdateButton->isEnabled(), c.sessionGoesOn);
        if (c.sessionGoesOn) {
            const std::vector<std::string> writes = Writes();
            ASSERT_GE(writes.size(), 3u);
            // The previous resolution, scale and offset go out in this order as the last three
            // writes.
            EXPECT_EQ(std::vector<std::string>(writes.end() - 3, writes.end()),
                (std::vector<std::string>{"AN00000005", "SN0456C7", "NN000000"}));
            // 284359 is the 0x0456C7 written back to S.
            EXPECT_EQ(Ui().ExpertSettings->Scale->text(), "284359");
        }
        form.reset();
        host->Stop();
    }
}

// On a W-series sensor extrapolation shows the synchronous start without writing it; the
// real extrapolation it enables is then refused.
TEST_F(EditingWindow, WSeriesExtrapolationLeavesTheModeUnwritten)
{
    Start({.firmwareVersion = 3960607, .model = "WP"});
    Click(Ui().Measurement2->Extrapolation);
    EXPECT_EQ(Ui().SSISettings->Mode->itemIndex(), 1);
    EXPECT_FALSE(Ui().SSISettings->ControlSettings->isChecked());
    // The synchronous start is shown, but the session's Mode stays 0 and only the process options
    // are written.
    EXPECT_EQ(Session().Parameter().Mode.Value, 0);
    EXPECT_EQ(Writes(), (std::vector<std::string>{"RN00000201"}));
    EXPECT_TRUE(dialogs.shown.empty());

    QCheckBox* forward = Ui().Measurement2->ExtrapolForward;
    ASSERT_TRUE(forward->isEnabled());
    Click(forward);
    EXPECT_EQ(MessageTexts(), (std::vector<QString>{"At W Series not available!"}));
    EXPECT_FALSE(forward->isChecked());
    EXPECT_EQ(Session().Parameter().ProcessOptions.Value & RealExtrapolationBit, 0);
    // The refused forward extrapolation adds no write to the single one before.
    EXPECT_EQ(Writes().size(), 1u);
}

// The offset register holds the offset in resolution and filter units, doubled while
// positions are in 0.5 µm units.
TEST_F(EditingWindow, OffsetIsWrittenInResolutionAndFilterUnits)
{
    struct Case {
        const char* name;
        std::map<char, std::string> registers;
        const char* write;
    };
    // 100 µm at 5 µm is 20 = 0x14; at filter grade 4 it is 80 = 0x50; at 1 µm in half-micron mode
    // it is 100 doubled, 200 = 0xC8.
    for (const Case& c : {Case{"5 µm", {}, "NN000014"}, Case{"5 µm, grade 4", {{'D', "820119"}}, "NN000050"},
             Case{"0.5 µm", {{'A', "00000001"}, {'S', "2C1000"}}, "NN0000C8"}}) {
        SCOPED_TRACE(c.name);
        Start({.registers = c.registers});
        Type(Ui().Measurement->Offset, "100");
        EXPECT_EQ(Writes().back(), c.write);
        // c.write + 2 skips the "NN" command letters, leaving the register value.
        EXPECT_EQ(host->Register('N'), std::string(c.write + 2));
        EXPECT_EQ(ControlColour(Ui().Measurement->Offset), ChangedColour);
        form.reset();
        host->Stop();
    }
}

// A new resolution brings its scale and the offset, recomputed from the offset in µm.
TEST_F(EditingWindow, ResolutionWritesScaleAndOffsetWithIt)
{
    Start({.registers = {{'N', "000014"}}});
    // Register 0x14 = 20 at 5 µm shows as 100 µm.
    ASSERT_EQ(Ui().Measurement->Offset->text(), "100");
    Type(Ui().Measurement->Resolution, "2");
    // Resolution, then scale, then offset: 100 µm at 2 µm is 50 = 0x32.
    EXPECT_EQ(Writes(), (std::vector<std::string>{"AN00000002", "SN0AD8F3", "NN000032"}));
    // 710899 is the 0x0AD8F3 just written to S.
    EXPECT_EQ(Ui().ExpertSettings->Scale->text(), "710899");
    EXPECT_EQ(ControlColour(Ui().Measurement->Resolution), ChangedColour);
    EXPECT_TRUE(Ui().EEPROMUpdateButton->isEnabled());
}
