/*
 * Tests how a requested change of one sensor parameter is checked and spread over the parameters
 * that depend on it. RequestRefusal checks raw text against an element's range or allowed items.
 * ApplyParameterRequest works on a whole parameter set and returns either a refusal, leaving the
 * set as it was, or the element indexes to write in the order the tests expect. The fixture starts
 * each test from the demonstration set and lets a test adjust the model, firmware version or
 * values before applying a request.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editing_rules.h"
#include "parameter_change.h"
#include "wire_format.h"

namespace {

using Names = std::vector<std::string>;

// The demonstration set: KH, 500 mm, 5 µm, no filter, firmware 3960105.
class ParameterChangeTest : public testing::Test {
protected:
    // The half-micron test later changes this reply to "WB0500" to get a refusal, so the reply is
    // part of what that check reads.
    ParameterChangeTest()
    {
        link_.LoadDemoDefaults();
        set().Model.Reply = "KH0500";
    }

    // Returns the link's set by reference, so tests change values in place and see what a request
    // wrote.
    TSSICom::ParameterStruct& set() { return link_.Parameter; }

    // Builds the request from the element's index, the value and the half-micron flag.
    ParameterChange Apply(std::string_view element, int32_t value, bool halfMicron = false)
    {
        return ApplyParameterRequest(set(), {TSSICom::ElementIndex(element), value, halfMicron});
    }

    // Fails the test on any refusal and turns the written indexes back into names, keeping their
    // order.
    Names Written(std::string_view element, int32_t value, bool halfMicron = false)
    {
        const ParameterChange change = Apply(element, value, halfMicron);
        EXPECT_EQ(change.refusal, "") << element;
        Names names;
        for (const int index : change.writes)
            names.emplace_back(TSSICom::ElementName(index));
        return names;
    }

    TSSICom link_;
};

}  // namespace

TEST(RequestRefusal, FieldRangesAndControlItems)
{
    // "0,5" passes for Resolution with a comma decimal, and Mode allows only 0 and 2. 2147483648,
    // one past the 32-bit maximum, gets the range message, not a parse failure.
    EXPECT_EQ(RequestRefusal("BitWidth", "33"), "expected a decimal integer from 1 to 32");
    EXPECT_EQ(RequestRefusal("Resolution", "0,5"), "");
    EXPECT_EQ(RequestRefusal("ErrorValue", "2147483648"), "expected a decimal integer from -2147483600 to 2147483600");
    EXPECT_EQ(RequestRefusal("Mode", "1"), "expected one of 0, 2");
    EXPECT_EQ(RequestRefusal("PosDifVel", "3"), "expected one of 0, 1, 2");
    EXPECT_EQ(RequestRefusal("Chargepump", "7"), "");  // no rule of its own
}

// What the window's change handler would write but its exit check then reports.
TEST(RequestRefusal, TheExitCheckToo)
{
    // Length and ultrasonic speed must be at least 1, the error value stays within ±2147483600 and
    // blanking fits in a byte.
    EXPECT_EQ(RequestRefusal("Length", "0"), "expected a decimal integer from 1 to 2147483646");
    EXPECT_EQ(RequestRefusal("UltrasonicSpeed", "0"), "expected a decimal integer from 1 to 2147483646");
    EXPECT_EQ(RequestRefusal("ErrorValue", "2147483601"), "expected a decimal integer from -2147483600 to 2147483600");
    EXPECT_EQ(RequestRefusal("Blanking", "256"), "expected a decimal integer from 0 to 255");
    EXPECT_EQ(RequestRefusal("Length", "1"), "");
    EXPECT_EQ(RequestRefusal("UltrasonicSpeed", "282000"), "");
}

TEST_F(ParameterChangeTest, HalfMicronResolutionOnlyForTheKSeries)
{
    set().Offset.Value = 200;  // 1000 µm
    // Offset 200 at resolution 5 is 1000 µm. After the switch to half microns it is 2000, still
    // 1000 µm, and Resolution, Scale and Offset are written in that order.
    EXPECT_EQ(Written("Resolution", 0, true), (Names{"Resolution", "Scale", "Offset"}));
    EXPECT_EQ(set().Resolution.Value, 1);
    EXPECT_EQ(set().Scale.Value, HalfMicronScale(277695));
    EXPECT_EQ(set().Offset.Value, 2000);

    set().Model.Reply = "WB0500";
    const TSSICom::ParameterStruct before = set();
    // A W-series model reply refuses half microns and leaves the scale as it was.
    EXPECT_NE(Apply("Resolution", 0, true).refusal, "");
    EXPECT_EQ(set().Scale.Value, before.Scale.Value);
}

// Family 39604 keeps the offset in µm, and without process options it always linearizes.
TEST_F(ParameterChangeTest, ResolutionOnFamily39604LeavesTheOffset)
{
    set().FirmwareVersion.Value = 3960420;
    // Offset is not among the writes here, while the cycle timing is recomputed.
    EXPECT_EQ(Written("Resolution", 1), (Names{"Resolution", "Scale", "CycleTime", "SyncTiming"}));
    EXPECT_EQ(set().SyncTiming.Value, 500000 / 668 + 768);
}

TEST_F(ParameterChangeTest, DirectionMirrorsTheOffsetWhenItChanges)
{
    set().Length.Value = 1000;
    // The first change of direction mirrors the offset and writes it before Direction. Repeating
    // the same direction writes only Direction and leaves the offset unchanged.
    EXPECT_EQ(Written("Direction", 1), (Names{"Offset", "Direction"}));
    EXPECT_EQ(set().Offset.Value, 1114500 / 5);
    EXPECT_EQ(Written("Direction", 1), (Names{"Direction"}));
    EXPECT_EQ(set().Offset.Value, 1114500 / 5);

    set().Model.Value = ModelValue('W', 'B');
    // On the W series only Direction is written.
    EXPECT_EQ(Written("Direction", 0), (Names{"Direction"}));
}

// A value that takes the offset beyond the register's 24 bits is refused before anything
// is written: the mirrored direction, a finer resolution or a stronger filter.
TEST_F(ParameterChangeTest, OffsetBeyondItsRegisterRefusesTheValue)
{
    set().Length.Value = 9999;
    set().Resolution.Value = 1;
    struct Case {
        const char* element;
        int32_t value;
        int32_t offset;
    };
    // Each case pushes the offset past the signed 24-bit range in its own way. For example,
    // 0x200000 units at resolution 5 would become 10485760 units at resolution 1, scaled as the
    // half-micron test scales 200 to 2000, which is beyond 8388607.
    for (const Case& c : {Case{"Direction", 1, 0}, Case{"Filter", 3, 0x100000}, Case{"Resolution", 1, 0x200000},
             Case{"UltrasonicSpeed", 400000, 0x400000}}) {
        SCOPED_TRACE(c.element);
        set().Resolution.Value = c.element == std::string_view("Resolution") ? 5 : 1;
        set().Offset.Value = c.offset;
        const TSSICom::ParameterStruct before = set();
        const ParameterChange change = Apply(c.element, c.value);
        EXPECT_EQ(change.refusal, "the offset register (-8388608 to 8388607) cannot hold the offset with it");
        EXPECT_TRUE(change.writes.empty());
        EXPECT_EQ(set().Offset.Value, before.Offset.Value);
        // A refused change touches neither the offset nor the requested element.
        EXPECT_EQ(set()[TSSICom::ElementIndex(c.element)].Value, before[TSSICom::ElementIndex(c.element)].Value);
    }
    set().Offset.Value = 0;
    set().Resolution.Value = 2;
    // At resolution 2 the mirrored offset fits, and Offset is written before Direction.
    EXPECT_EQ(Written("Direction", 1), (Names{"Offset", "Direction"}));
    EXPECT_EQ(set().Offset.Value, 10116000 / 2);
}

// Extrapolation runs on the synchronous start, as the window's check box sets it.
TEST_F(ParameterChangeTest, ExtrapolationSetsTheSynchronousStartFirst)
{
    set().ProcessOptions = {.Value = 0, .Valid = 1};
    // Real extrapolation alone is refused. Requesting it together with extrapolation switches Mode
    // to synchronous (2), and Mode is written before ProcessOptions.
    EXPECT_EQ(Apply("ProcessOptions", RealExtrapolationBit).refusal,
        "real extrapolation (8) is only available with extrapolation (2)");
    EXPECT_EQ(Written("ProcessOptions", ExtrapolationBit | RealExtrapolationBit), (Names{"Mode", "ProcessOptions"}));
    EXPECT_EQ(set().Mode.Value, 2);
    // Mode is locked at 2 until the extrapolation bit is cleared. Clearing the bit writes only
    // ProcessOptions, and after that Mode may return to 0.
    EXPECT_EQ(Apply("Mode", 0).refusal, "the start stays synchronous (2) while extrapolation is on");
    EXPECT_EQ(Written("ProcessOptions", ExtrapolationBit), (Names{"ProcessOptions"}));
    EXPECT_EQ(Written("ProcessOptions", 0), (Names{"ProcessOptions"}));
    EXPECT_EQ(Written("Mode", 0), (Names{"Mode"}));

    set().Model.Value = ModelValue('W', 'H');  // no synchronous start: the mode stays
    EXPECT_EQ(Written("ProcessOptions", ExtrapolationBit), (Names{"ProcessOptions"}));
    EXPECT_EQ(set().Mode.Value, 0);
}

TEST_F(ParameterChangeTest, VelocityZeroesTheFilterOnLate39606Only)
{
    set().Filter.Value = 1;
    set().Offset.Value = 1000;
    set().FirmwareVersion.Value = 3960606;
    // On firmware 3960606 the filter is left alone.
    EXPECT_EQ(Written("PosDifVel", 2), (Names{"PosDifVel", "MagnetCount"}));

    set().PosDifVel.Value = 0;
    set().FirmwareVersion.Value = 3960607;
    // On 3960607 the velocity output also zeroes the filter and writes the offset, which halves
    // from 1000 to 500 here.
    EXPECT_EQ(Written("PosDifVel", 2), (Names{"PosDifVel", "MagnetCount", "Filter", "Offset"}));
    EXPECT_EQ(set().Offset.Value, 500);
}

TEST_F(ParameterChangeTest, DifferentialWithLinearizationRecomputesTheCycleTimes)
{
    set().Resolution.Value = 1;
    set().Length.Value = 800;
    set().ProcessOptions = {.Value = LinearizationBit, .Valid = 1};
    // With linearization on, the cycle timing is written before the differential mode and the
    // magnet count.
    EXPECT_EQ(Written("PosDifVel", 1), (Names{"CycleTime", "SyncTiming", "PosDifVel", "MagnetCount"}));
    EXPECT_EQ(set().CycleTime.Value, 800000 / 650 + 1380);  // two magnets
    EXPECT_EQ(set().SyncTiming.Value, 800000 / 668 + 1334);
}

TEST_F(ParameterChangeTest, LinearizationBitRecomputesTheCycleTimesBeforeTheOptions)
{
    set().Resolution.Value = 1;
    set().Length.Value = 400;
    set().ProcessOptions = {.Value = ExtrapolationBit, .Valid = 1};
    set().Mode.Value = 2;  // synchronous, as extrapolation keeps it
    // Turning linearization on writes the cycle timing first. Mode stays at 2 because
    // extrapolation remains set.
    EXPECT_EQ(Written("ProcessOptions", ExtrapolationBit | LinearizationBit),
        (Names{"CycleTime", "SyncTiming", "ProcessOptions"}));
    EXPECT_EQ(set().CycleTime.Value, 1435);
    EXPECT_EQ(set().SyncTiming.Value, 1366);
    // Dropping extrapolation while linearization stays set writes only the options.
    EXPECT_EQ(Written("ProcessOptions", LinearizationBit), (Names{"ProcessOptions"}));
}

TEST_F(ParameterChangeTest, TemperatureForcesTwentyFourBitsOnLate39606)
{
    set().FirmwareVersion.Value = 3960607;
    // On 3960607 the temperature bit also sets BitWidth to 24 and writes it after the frame
    // options, while 3960606 writes the options alone.
    EXPECT_EQ(Written("FrameOptions", TemperatureBit), (Names{"FrameOptions", "BitWidth"}));
    EXPECT_EQ(set().BitWidth.Value, 24);
    set().FirmwareVersion.Value = 3960606;
    EXPECT_EQ(Written("FrameOptions", TemperatureBit), (Names{"FrameOptions"}));
}

TEST_F(ParameterChangeTest, ShortLengthFirmwareStoresTheLengthOnly)
{
    set().FirmwareVersion.Value = 6250001;
    // Firmware 6250001 writes only Length for 800 and refuses 1200, keeping the stored 800.
    EXPECT_EQ(Written("Length", 800), (Names{"Length"}));
    EXPECT_NE(Apply("Length", 1200).refusal, "");
    EXPECT_EQ(set().Length.Value, 800);
}

TEST_F(ParameterChangeTest, WbfLengthSelectsTheStageCode)
{
    set().Model.Value = ModelValue('W', 'B');
    // For a WB model, a length of 20 recomputes the cycle timing. 1601 also selects the stage
    // code, which is written first as Chargepump 0xE0.
    EXPECT_EQ(Written("Length", 20), (Names{"Length", "CycleTime", "SyncTiming"}));
    EXPECT_EQ(Written("Length", 1601), (Names{"Chargepump", "Length", "CycleTime", "SyncTiming"}));
    EXPECT_EQ(set().Chargepump.Value, 0xE0);
}

TEST_F(ParameterChangeTest, WSeriesRefusalLeavesTheSet)
{
    set().Model.Value = ModelValue('W', 'P');
    // The refusal leaves IndicationCounter at 1 as before, yet requesting that same value is still
    // written.
    EXPECT_EQ(Apply("IndicationCounter", 2).refusal, "not available on the W series");
    EXPECT_EQ(set().IndicationCounter.Value, 1);
    EXPECT_EQ(Written("IndicationCounter", 1), (Names{"IndicationCounter"}));
}
