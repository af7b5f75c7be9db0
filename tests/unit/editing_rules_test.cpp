/*
 * Pins down the pure editing rules with tables of inputs and expected results. It covers integer
 * parsing, rule lookup by control or element name, and the change and exit checks of each field.
 * It also covers W-series refusals, firmware ranges, offset and scale arithmetic with its 24-bit
 * and 32-bit limits, mirroring, length-based suggestions and cycle times, model codes and option
 * bits. Two local helpers turn two-letter model names into codes and look up rules, so the cases
 * read as text.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "editing_rules.h"
#include "wire_format.h"

namespace {

// Only the first two characters are used, so the argument needs at least two.
int32_t Model(const char* letters) { return ModelValue(letters[0], letters[1]); }

// When no rule exists, the failure message carries the name asked for.
const FieldRule& Rule(std::string_view name)
{
    const FieldRule* rule = FieldRuleOf(name);
    EXPECT_NE(rule, nullptr) << name;
    return *rule;
}

}  // namespace

TEST(Conversions, StrictLenientAnd64Bit)
{
    // StrictInteger takes leading spaces and a sign. It refuses values past the int32 range,
    // trailing letters and empty text. LenientInteger gives 0 for text that is no number.
    EXPECT_EQ(StrictInteger(" -12"), -12);
    EXPECT_EQ(StrictInteger("+7"), 7);
    EXPECT_EQ(StrictInteger("2147483648"), std::nullopt);
    EXPECT_EQ(StrictInteger("12a"), std::nullopt);
    EXPECT_EQ(StrictInteger(""), std::nullopt);
    EXPECT_EQ(LenientInteger("abc"), 0);
    EXPECT_EQ(LenientInteger("-2147483648"), INT32_MIN);

    // Integer64 takes the full int64 range and leading spaces, but refuses a trailing space or a
    // lone sign.
    EXPECT_EQ(Integer64(" 2147483648"), 2147483648);
    EXPECT_EQ(Integer64("-9223372036854775808"), INT64_MIN);
    EXPECT_EQ(Integer64("9223372036854775807"), INT64_MAX);
    EXPECT_EQ(Integer64("9223372036854775808"), std::nullopt);
    EXPECT_EQ(Integer64("-"), std::nullopt);
    EXPECT_EQ(Integer64("1 "), std::nullopt);
}

TEST(FieldRules, FoundByControlOrElement)
{
    // A rule is found under its control name or under its element name. Names with no rule return
    // null.
    EXPECT_STREQ(Rule("ErrorCount").element, "IndicationCounter");
    EXPECT_STREQ(Rule("InitDelay").field, "IgnoreSsiClkNum");
    EXPECT_STREQ(Rule("UARTCounter").field, "UARTWrites");
    EXPECT_EQ(FieldRuleOf("FactoryNumber"), nullptr);
    EXPECT_EQ(FieldRuleOf("Filter"), nullptr);
}

// What each handler writes on a change, and what its exit check says, for the same text.
TEST(FieldRules, ChangeAndExitOfEachKindOfField)
{
    struct Case {
        const char* field;
        const char* text;
        std::optional<int32_t> written;
        bool exitAccepts;
    };
    // written is what the change handler stores; nullopt means it stores nothing. The change and
    // exit checks can disagree: ErrorValue 2147483601 is stored on change yet refused on exit,
    // while 2147483600 and -2147483600 pass both.
    const Case cases[] = {
        {"BitWidth", "4", 4, true},
        {"BitWidth", "40", std::nullopt, false},
        {"BitWidth", "abc", std::nullopt, false},  // lenient: 0 is out of range
        {"PowerFail", "", 0, true},                // lenient: empty writes 0
        {"MonoflopTime", "101", std::nullopt, false},
        {"ErrorValue", "2147483601", 2147483601, false},
        {"ErrorValue", "2147483648", std::nullopt, false},
        {"ErrorValue", "-2147483600", -2147483600, true},
        {"ErrorValue", "2147483600", 2147483600, true},
        {"ErrorValue", "x", std::nullopt, false},
        {"Resolution", "0", std::nullopt, false},
        {"Resolution", "1000000", 1000000, true},
        {"Resolution", "0.5", std::nullopt, true},
        {"Resolution", "0,5", std::nullopt, false},
        {"Offset", "x", 0, false},  // lenient on change, strict on exit
        {"Length", "0", 0, false},
        {"Length", "2147483646", 2147483646, true},
        {"UltrasonicSpeed", "-1", -1, false},
        {"CycleTime", "-5", -5, true},
        {"Blanking", "abc", std::nullopt, true},  // strict on change, lenient 0..255 on exit
        {"IgnoreSsiClkNum", "256", 256, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChangeValue(Rule(c.field), c.text), c.written) << c.field << " '" << c.text << "'";
        EXPECT_EQ(ExitAccepts(Rule(c.field), c.text), c.exitAccepts) << c.field << " '" << c.text << "'";
    }
    // Only the comma form counts as the half-micron entry; 0.50 does not.
    EXPECT_TRUE(IsHalfMicronEntry("0,5"));
    EXPECT_FALSE(IsHalfMicronEntry("0.50"));
}

TEST(FieldRules, ShortLengthsAndFactoryNumbers)
{
    EXPECT_TRUE(ShortLengthAccepts(1000));
    EXPECT_FALSE(ShortLengthAccepts(1001));
    EXPECT_FALSE(ShortLengthAccepts(-1));  // compared unsigned
    // The sensor takes any 8 characters its command carries; it pads shorter ones.
    for (const std::string_view taken : {"ab12", "FFFFFFFF", "12G4", "Z-9 /x", ""})
        EXPECT_TRUE(IsFactoryNumber(taken)) << taken;
    // Nine characters, a carriage return or a non-ASCII byte are refused.
    for (const std::string_view refused : {"123456789", "12\r4", "\xC3\xA4"})
        EXPECT_FALSE(IsFactoryNumber(refused)) << refused;
}

TEST(WSeries, ModelsAndRefusedValues)
{
    // WH and WP count as W-series models and WB does not. Item 3 is a W-series index and item 4 is
    // not, which fits WP being item 3 in the model tests below.
    EXPECT_TRUE(IsWSeriesModel(Model("WH")));
    EXPECT_TRUE(IsWSeriesModel(Model("WP")));
    EXPECT_FALSE(IsWSeriesModel(Model("WB")));
    EXPECT_TRUE(IsWSeriesModelIndex(3));
    EXPECT_FALSE(IsWSeriesModelIndex(4));

    // Each pair is an element and a value that a W-series sensor refuses. The taken list shows the
    // same elements passing with other values, and elements without a restriction passing too.
    const std::pair<const char*, int32_t> refused[] = {{"Mode", 2}, {"SyncStart", 1}, {"IndicationCounter", 2},
        {"SecErrorValue", 1}, {"Filter", 3}, {"Direction", 1}, {"PosDifVel", 2}, {"SlowAvarageFilter", 1},
        {"FrameOptions", 1}, {"FrameOptions", 2}, {"ProcessOptions", 1}, {"ProcessOptions", 4}, {"ProcessOptions", 8}};
    for (const auto& [element, value] : refused)
        EXPECT_TRUE(WSeriesRefuses(element, value)) << element << ' ' << value;
    const std::pair<const char*, int32_t> taken[] = {{"Mode", 0}, {"IndicationCounter", 1}, {"Filter", 0},
        {"FrameOptions", 4}, {"ProcessOptions", ExtrapolationBit}, {"BitWidth", 32}, {"Resolution", 1}};
    for (const auto& [element, value] : taken)
        EXPECT_FALSE(WSeriesRefuses(element, value)) << element << ' ' << value;
}

TEST(Firmware, OffsetLockedLate39606AndHalfMicron)
{
    // IsEarly39604Firmware covers 3960400 through 3960415 inclusive. IsLate39606 starts at
    // 3960607. HalfMicronQualifies holds for 3960105 with a KH name, and fails for 3970105, for a
    // W name and for empty text.
    EXPECT_FALSE(IsEarly39604Firmware(3960399));
    EXPECT_TRUE(IsEarly39604Firmware(3960400));
    EXPECT_TRUE(IsEarly39604Firmware(3960415));
    EXPECT_FALSE(IsEarly39604Firmware(3960416));
    EXPECT_TRUE(IsLate39606(3960607));
    EXPECT_FALSE(IsLate39606(3960606));
    EXPECT_TRUE(HalfMicronQualifies(3960105, "KH0500"));
    EXPECT_FALSE(HalfMicronQualifies(3970105, "KH0500"));
    EXPECT_FALSE(HalfMicronQualifies(3960105, "WH0500"));
    EXPECT_FALSE(HalfMicronQualifies(3960105, ""));
}

TEST(Offset, ScaledByResolutionAndFilterUnlessEarly39604)
{
    struct Case {
        int32_t firmware, offset, resolution, filter, scale, shown;
    };
    // The expected values fit offset times resolution divided by 2 to the filter, truncated: 100 ×
    // 5 = 500, and 500 / 4 = 125. Early 39604 firmware shows the offset unscaled. A scale above
    // 0x1F0000 halves the result again, from 125 to 62.
    const Case cases[] = {
        {3960105, 100, 5, 2, 0x100000, 125}, {3960405, 100, 5, 2, 0x100000, 100}, {3960415, 100, 5, 2, 0x100000, 100},
        {3960416, 100, 5, 2, 0x100000, 125}, {3960105, -3, 1, 1, 0, -1},          // truncated towards zero
        {3960105, 100, 5, 2, 0x1F0000, 125}, {3960105, 100, 5, 2, 0x1F0001, 62},  // 0.5 µm positions
        {3960105, -100, 5, 2, 0x1F0001, -63},                                     // arithmetic shift
        {3960405, 100, 5, 2, -1, 50},                                             // the scale compares unsigned
        {3960105, 0x10000, 0x10000, 0, 0, 0},                                     // 32-bit product
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShownOffset(c.firmware, c.offset, c.resolution, c.filter, c.scale), c.shown)
            << c.firmware << ' ' << c.offset << ' ' << c.filter << ' ' << c.scale;
}

TEST(Offset, RegisterFromMicronsAndAfterAFilterChange)
{
    // The expected values fit microns × 2^filter / resolution, doubled in half-micron units: 1000
    // × 4 / 5 = 800, doubled to 1600.
    EXPECT_EQ(OffsetRegister(1000, 2, 5, false), 800);
    EXPECT_EQ(OffsetRegister(1000, 2, 5, true), 1600);
    EXPECT_EQ(OffsetRegister(-7, 0, 2, false), -3);    // truncated towards zero
    EXPECT_EQ(OffsetRegister(123, 3, 0, false), 123);  // no resolution: left as it is

    // Grade 2 to grade 8 and back to no filter.
    EXPECT_EQ(RescaledOffset(1000, 3, 1), 4000);
    // The second argument's power of two multiplies and the third's divides. Above, 1000 × 8 / 2 =
    // 4000; here, 4000 × 1 / 8 = 500.
    EXPECT_EQ(RescaledOffset(4000, 0, 3), 500);
    EXPECT_EQ(RescaledOffset(-3, 0, 1), -1);
}

// The register holds 24 bits, signed: a result beyond them is refused, never wrapped.
TEST(Offset, RegisterBeyondTwentyFourBitsIsNoOffset)
{
    // The limits are 8388607 and -8388608. 10116000 exceeds them at resolution 1 but halves to
    // 5058000 at resolution 2. 4194304 doubled reaches 8388608, one past the top.
    EXPECT_EQ(OffsetRegister(8388607, 0, 1, false), 8388607);
    EXPECT_EQ(OffsetRegister(-8388608, 0, 1, false), -8388608);
    EXPECT_EQ(OffsetRegister(10116000, 0, 1, false), std::nullopt);  // 9999 mm KH mirrored at 1 µm
    EXPECT_EQ(OffsetRegister(10116000, 0, 2, false), 5058000);
    EXPECT_EQ(OffsetRegister(4194304, 0, 1, true), std::nullopt);    // doubled in half-micron units
    EXPECT_EQ(OffsetRegister(-1048577, 3, 1, false), std::nullopt);  // grade 8
    EXPECT_EQ(OffsetRegister(0x40000000, 1, 1, false), std::nullopt);
    EXPECT_EQ(OffsetRegister(0x40000000, 30, 0x7FFFFFFF, false), std::nullopt);  // no 32-bit wrap hides it

    // 0x100000 × 8 = 0x800000 is one past the top, while its negative is exactly the bottom.
    // 0x7FFFFF / 8 truncates to 0xFFFFF.
    EXPECT_EQ(RescaledOffset(0x100000, 3, 0), std::nullopt);
    EXPECT_EQ(RescaledOffset(-0x100000, 3, 0), -0x800000);
    EXPECT_EQ(RescaledOffset(0x7FFFFF, 0, 3), 0xFFFFF);
}

TEST(Scale, FromResolutionSpeedAndTheHalfMicronProcedure)
{
    // The expected values fit speed × 512 / (100 × resolution): 282000 × 512 / 100 = 1443840, and
    // dividing by 500 instead gives 288768. The half-micron scale is twice the resolution-1 scale
    // and counts as half-micron, while 0x1F0000 does not.
    EXPECT_EQ(ScaleForResolution(282000, 1), 1443840);
    EXPECT_EQ(ScaleForResolution(282000, 5), 288768);
    EXPECT_EQ(HalfMicronScale(282000), 2887680);
    EXPECT_TRUE(IsHalfMicronScale(HalfMicronScale(282000)));
    EXPECT_FALSE(IsHalfMicronScale(0x1F0000));
    EXPECT_EQ(ScaleForResolution(282000, 0), 0);

    // ScaleForSpeed matches ScaleForResolution but refuses resolution 0. For 9000000, the product
    // 4608000000 wraps to 313032704, and / 100 gives 3130327.
    EXPECT_EQ(ScaleForSpeed(282000, 1), 1443840);
    EXPECT_EQ(ScaleForSpeed(282000, 5), 288768);
    EXPECT_EQ(ScaleForSpeed(282000, 0), std::nullopt);
    EXPECT_EQ(ScaleForSpeed(9000000, 1), 3130327);  // u × 512 wraps at 32 bits
}

TEST(Direction, MirrorOffsetByModelAndLength)
{
    // The mirrored offset is the base less the offset, with the text read leniently. KH at 1000
    // has base 1114500, so 0 maps to 1114500 and back. KH adds 114500 at 5000 but 117000 at 6000.
    // KP and PA add 94000. WH has no base, and WB keeps the text unchanged.
    EXPECT_EQ(MirrorOffset("0", 1000, Model("KH")), "1114500");
    EXPECT_EQ(MirrorOffset("1114500", 1000, Model("KH")), "0");
    EXPECT_EQ(MirrorBase(5000, Model("KH")), 5114500);
    EXPECT_EQ(MirrorBase(6000, Model("KH")), 6117000);
    EXPECT_EQ(MirrorBase(1000, Model("KP")), 1094000);
    EXPECT_EQ(MirrorBase(1000, Model("PA")), 1094000);
    EXPECT_EQ(MirrorBase(1000, Model("WH")), std::nullopt);
    EXPECT_EQ(MirrorOffset("25", 1000, Model("WB")), "25");
    EXPECT_EQ(MirrorOffset("abc", 1000, Model("KP")), "1094000");  // lenient
}

TEST(Length, FiftyMillimetreSteps)
{
    // Only 10025 yields a length, rounded down to 10000. An exact step, 10050 or 9999 gives none.
    EXPECT_EQ(FiftyMillimetreLength(10025), 10000);
    EXPECT_EQ(FiftyMillimetreLength(10050), std::nullopt);
    EXPECT_EQ(FiftyMillimetreLength(10000), std::nullopt);
    EXPECT_EQ(FiftyMillimetreLength(9999), std::nullopt);
}

TEST(Length, ChargepumpSuggestionCodeAndItem)
{
    // Each pair is a boundary of the WBF table, mapping length to item. 24 gets none, 25 to 149
    // get item 0, and 1601 gets item 7.
    const std::pair<int32_t, std::optional<int>> wbf[]
        = {{24, std::nullopt}, {25, 0}, {149, 0}, {150, 1}, {349, 1}, {350, 2}, {549, 2}, {550, 3}, {799, 3}, {800, 4},
            {1099, 4}, {1100, 5}, {1449, 5}, {1450, 6}, {1600, 6}, {1601, 7}};
    for (const auto& [length, item] : wbf)
        EXPECT_EQ(ChargepumpSuggestion(length, true), item) << length;
    const std::pair<int32_t, std::optional<int>> other[] = {{20, 0}, {344, 0}, {345, 1}, {1669, 1}, {1670, 2}};
    for (const auto& [length, item] : other)
        EXPECT_EQ(ChargepumpSuggestion(length, false), item) << length;

    // A WBF code holds the item's three bits reversed in bits 5 to 7. Item 1 is 001, reversed to
    // 100, and shifted up it gives 0x80; item 7 gives 0xE0. Other models use the item itself.
    EXPECT_EQ(ChargepumpCode(7, true), 0xE0);
    EXPECT_EQ(ChargepumpCode(1, true), 0x80);
    EXPECT_EQ(ChargepumpCode(2, false), 2);

    // ChargepumpItem undoes the reversal: 32 has 001 in bits 5 to 7, which reverses to item 4.
    // Codes with low bits set, or above 224, give no item.
    const std::pair<int32_t, std::optional<int>> wbfCodes[] = {{0, 0}, {32, 4}, {64, 2}, {96, 6}, {128, 1}, {160, 5},
        {192, 3}, {224, 7}, {1, std::nullopt}, {2, std::nullopt}, {256, std::nullopt}};
    for (const auto& [code, item] : wbfCodes)
        EXPECT_EQ(ChargepumpItem(code, true), item) << code;
    const std::pair<int32_t, std::optional<int>> codes[]
        = {{0, 0}, {1, 1}, {2, 2}, {3, std::nullopt}, {32, std::nullopt}, {-1, std::nullopt}};
    for (const auto& [code, item] : codes)
        EXPECT_EQ(ChargepumpItem(code, false), item) << code;
}

TEST(Length, CycleTimes)
{
    struct Case {
        int32_t length, magnetCount, resolution;
        bool linearization;
        int32_t cycleTime, syncTiming;
    };
    // Without linearization, lengths up to 100 have fixed values. From 101 to 600 the cycle time
    // is length × 1000 / 343 + 160, and from 601 both times use / 668 + 208. With linearization,
    // the switch to / 343 comes at 892 for two magnets at resolution 1, and at 615 for one magnet
    // at resolution 5.
    const Case cases[] = {
        {500, 1, 5, false, 1617, 956},
        {1000, 1, 5, false, 1705, 1705},
        {2000, 1, 5, false, 3202, 3202},
        {400, 1, 1, true, 1435, 1366},
        {500, 1, 1, true, 1617, 1516},  // the linearization formula stops at 483 mm
        {891, 2, 1, true, 891000 / 650 + 1380, 891000 / 668 + 1334},
        {892, 2, 1, true, 892000 / 343 + 160, 892000 / 668 + 1334},
        {614, 1, 5, true, 614000 / 650 + 1000, 614000 / 668 + 948},
        {615, 1, 5, true, 615000 / 343 + 160, 615000 / 668 + 948},
        {1, 1, 5, false, 326, 209},
        {25, 1, 5, false, 466, 245},
        {50, 1, 5, false, 612, 282},
        {100, 1, 5, false, 903, 357},
        {101, 1, 5, false, 101000 / 343 + 160, 101000 / 668 + 208},
        {600, 1, 5, false, 600000 / 343 + 160, 600000 / 668 + 208},
        {601, 1, 5, false, 601000 / 668 + 208, 601000 / 668 + 208},
    };
    for (const Case& c : cases) {
        const CycleTimes times = LengthCycleRule(c.length, c.magnetCount, c.resolution, c.linearization);
        EXPECT_EQ(times.cycleTime, c.cycleTime) << c.length << " m" << c.magnetCount << " r" << c.resolution;
        EXPECT_EQ(times.syncTiming, c.syncTiming) << c.length << " m" << c.magnetCount << " r" << c.resolution;
    }
}

TEST(Model, CodesOfTheItemsAndBack)
{
    // The same item gives PA on firmware 3960102 but KP on 3960103, so the code depends on the
    // firmware.
    EXPECT_EQ(ModelCodeForItem(1, 3960102), Model("PA"));
    EXPECT_EQ(ModelCodeForItem(3, 3960102), Model("KH"));
    EXPECT_EQ(ModelCodeForItem(1, 3960103), Model("KP"));
    EXPECT_EQ(ModelCodeForItem(6, 3960606), Model("KA"));

    // KP and PA share item 1; WB and VP have no item.
    const std::pair<const char*, std::optional<int>> items[] = {{"KH", 0}, {"KP", 1}, {"PA", 1}, {"WH", 2}, {"WP", 3},
        {"KD", 4}, {"KF", 5}, {"KA", 6}, {"WB", std::nullopt}, {"VP", std::nullopt}};
    for (const auto& [letters, item] : items)
        EXPECT_EQ(ModelItem(Model(letters)), item) << letters;
}

TEST(Model, KSerieButtonOnFamily39606)
{
    // Firmware 3960105 gets no K-series result at all, while 3960606 with -1 gets a result that
    // has no item.
    EXPECT_EQ(KSerieModel(3960105, 0), std::nullopt);

    const std::optional<KSerieResult> profile = KSerieModel(3960605, 3);
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->model, Model("CP"));
    EXPECT_EQ(profile->item, 1);

    const std::optional<KSerieResult> rod = KSerieModel(3960607, 4);
    ASSERT_TRUE(rod);
    EXPECT_EQ(rod->model, Model("AH"));
    EXPECT_EQ(rod->item, 0);

    const std::optional<KSerieResult> none = KSerieModel(3960606, -1);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->model, 'A' << 8);
    EXPECT_EQ(none->item, std::nullopt);
}

TEST(OptionBits, SiemensSecondErrorValueAndMagnets)
{
    // On 3960606 the flag sets or clears bit 0 and keeps bit 1. On 3960105, bit 1 is cleared as
    // well. Clearing TempCompBit takes 0x0F to 0x0B.
    EXPECT_EQ(FrameOptionsForSiemens(2, true, 3960606), 3);
    EXPECT_EQ(FrameOptionsForSiemens(3, false, 3960606), 2);
    EXPECT_EQ(FrameOptionsForSiemens(2, true, 3960105), 1);  // clears the temperature bit
    EXPECT_EQ(FrameOptionsForSiemens(3, false, 3960105), 0);
    EXPECT_EQ(WithBit(0x0F, TempCompBit, false), 0x0B);
    // SecondErrorValueFor(false) gives a value that reads as inactive. The magnet counts 1 and 2
    // swap.
    EXPECT_EQ(SecondErrorValueFor(true), 1);
    EXPECT_FALSE(SecondErrorValueActive(SecondErrorValueFor(false)));
    EXPECT_EQ(MagnetCountFor(1), 2);
    EXPECT_EQ(MagnetCountFor(2), 1);
}
