/*
 * Tests the arithmetic behind the linearity chart and the texts around it. The table's signed
 * bytes times a factor give the non-linearity in µm. LinearityPoints spreads table entries 0 to
 * 300 over the measuring length as 301 points with a flat tolerance band, and LinearitySummaryOf
 * reduces those curves to the tolerance, the largest deviation and the count of points inside the
 * band. The remaining tests check the sensor data fields, the report values built from them and
 * the texts in each language.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "catalogue.h"
#include "linearity_chart.h"
#include "linearity_chart_texts.h"

TEST(LinearityChart, ToleranceIsATenthOfTheLengthTruncatedAndAtLeast40)
{
    // The tolerance is length / 10 with the fraction dropped, but never below 40: 399 gives 39,
    // which is raised to 40, 419 gives 41 and 65535 gives 6553.
    const std::pair<uint32_t, int32_t> cases[]
        = {{250, 40}, {399, 40}, {400, 40}, {419, 41}, {1000, 100}, {1009, 100}, {65535, 6553}};
    for (const auto& [length, tolerance] : cases)
        EXPECT_EQ(LinearityTolerance(length), tolerance) << length;
}

TEST(LinearityChart, LeftAxisReachesAQuarterBeyondTheTolerance)
{
    // The axis spans 1.25 times the tolerance in both directions: a tolerance of 100 gives ±125,
    // and 40 gives 50.
    const AxisRange range = LinearityAxisRange(LinearityTolerance(1000));
    EXPECT_DOUBLE_EQ(range.minimum, -125.0);
    EXPECT_DOUBLE_EQ(range.maximum, 125.0);
    EXPECT_DOUBLE_EQ(LinearityAxisRange(LinearityTolerance(250)).maximum, 50.0);
}

TEST(LinearityChart, EntriesAreSignedBytesTimesTheFactor)
{
    // 0xF6 is -10 as a signed byte, and times 3 it is -30. 0x80 is -128, and times 255 it is
    // -32640. Factor 0 flattens every entry.
    EXPECT_EQ(PlottedNonLinearity(0xF6, 3), -30);
    EXPECT_EQ(PlottedNonLinearity(0x7F, 255), 32385);
    EXPECT_EQ(PlottedNonLinearity(0x80, 255), -32640);
    EXPECT_EQ(PlottedNonLinearity(0x05, 0), 0);
}

TEST(LinearityChart, TheTableSpreadsEvenlyOverTheMeasuringLength)
{
    LinTableMirror table{};
    table[0] = 0x02;
    table[1] = 0xF6;
    table[300] = 0x7F;
    table[301] = 0x11;  // the factor's address is no point of the curve
    // With factor 3 and length 300, entry i lands at i mm with y = entry * 3, so 0x02 gives 6 and
    // 0x7F gives 381. The tolerance for 300 mm is 40.
    const LinearityCurves curves = LinearityPoints(table, 3, 300);

    ASSERT_EQ(curves.nonLinearity.size(), 301U);
    ASSERT_EQ(curves.upperTolerance.size(), 301U);
    ASSERT_EQ(curves.lowerTolerance.size(), 301U);
    EXPECT_DOUBLE_EQ(curves.nonLinearity[0].x, 0.0);
    EXPECT_DOUBLE_EQ(curves.nonLinearity[0].y, 6.0);
    EXPECT_DOUBLE_EQ(curves.nonLinearity[1].x, 1.0);
    EXPECT_DOUBLE_EQ(curves.nonLinearity[1].y, -30.0);
    EXPECT_DOUBLE_EQ(curves.nonLinearity[300].x, 300.0);
    EXPECT_DOUBLE_EQ(curves.nonLinearity[300].y, 381.0);
    EXPECT_TRUE(std::all_of(curves.upperTolerance.begin(), curves.upperTolerance.end(),
        [](const ChartPoint& point) { return point.y == 40.0; }));
    EXPECT_TRUE(std::all_of(curves.lowerTolerance.begin(), curves.lowerTolerance.end(),
        [](const ChartPoint& point) { return point.y == -40.0; }));
    EXPECT_DOUBLE_EQ(curves.lowerTolerance[150].x, 150.0);
    // LinearityPosition takes a table address from 200 to 500. Address 203 is three steps of 1000
    // / 300 mm, which is 10 mm, and 500 is the full length.
    EXPECT_DOUBLE_EQ(LinearityPosition(1000, 500), 1000.0);
    EXPECT_DOUBLE_EQ(LinearityPosition(1000, 203), 10.0);
}

TEST(LinearityChart, SensorDataFieldsAndTheTwelveReportValues)
{
    // The length comes from the second argument, not from the text fields, and a unit is appended
    // to both the length and the resolution.
    const SensorDataTexts fields = SensorDataFieldTexts({.type = "KH",
                                                            .factoryNumber = "12345678",
                                                            .ultrasonicSpeed = "2830",
                                                            .firmwareVersion = "3960105",
                                                            .resolution = "5"},
        1000);
    EXPECT_EQ(fields, (SensorDataTexts{"KH", "1000 mm", "5 µm", "2830", "12345678", "3960105"}));

    const SensorDataTexts labels{
        "Model:", "Length:", "Resolution:", "Ultrasonic speed:", "Serial Number:", "Firmware Version:"};
    // The values come in field order, first the six texts and then the six labels, and the
    // ultrasonic speed is reported under the name Gradient.
    const std::vector<NamedValue> values = LinearityReportValues(fields, labels);
    const std::pair<const char*, const char*> expected[]
        = {{"Model", "KH"}, {"Length", "1000 mm"}, {"Resolution", "5 µm"}, {"Gradient", "2830"},
            {"FactoryNumber", "12345678"}, {"FirmwareVersion", "3960105"}, {"ModelLabel", "Model:"},
            {"LengthLabel", "Length:"}, {"ResolutionLabel", "Resolution:"}, {"GradientLabel", "Ultrasonic speed:"},
            {"FactoryNumberLabel", "Serial Number:"}, {"FirmwareVersionLabel", "Firmware Version:"}};
    ASSERT_EQ(values.size(), std::size(expected));
    for (std::size_t index = 0; index < values.size(); ++index) {
        EXPECT_EQ(values[index].name, expected[index].first);
        EXPECT_EQ(values[index].text, expected[index].second);
    }
}

TEST(LinearityChart, TextsByLanguage)
{
    EXPECT_EQ(LinearityTitle(0), "Linearity chart");
    EXPECT_EQ(LinearityTitle(1), "Linearitätsdiagramm");
    EXPECT_EQ(LinearityTitle(2), "");

    // Resolving for language 1 gives one text per sensor data field, in the order of
    // SensorDataControls. An unknown language gives none.
    const std::vector<ResolvedText> german = ResolveTexts(LinearityWindowTexts(), 1, false);
    ASSERT_EQ(german.size(), SensorDataFieldCount);
    for (std::size_t field = 0; field < SensorDataFieldCount; ++field)
        EXPECT_STREQ(german[field].control, SensorDataControls[field]);
    EXPECT_EQ(german[3].text, "Ultraschallgeschw.:");
    EXPECT_EQ(ResolveTexts(LinearityWindowTexts(), 0, false)[1].text, "Length:");
    EXPECT_TRUE(ResolveTexts(LinearityWindowTexts(), 7, false).empty());

    EXPECT_EQ(Pick(texts::NonLinearityAxisTitle, 0), "non-linearity [µm]");
    EXPECT_EQ(Pick(texts::MeasurementLengthAxisTitle, 1), "Messlänge [mm]");
    // The read failure message resolves to a caption and a text, both in German for language 1.
    const auto failed = Pick(texts::LinearityDataNotRead, 1);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->caption, "FEHLER");
    EXPECT_EQ(failed->text, "Daten lesen fehlgeschlagen!");
}

TEST(LinearityChart, SummaryUnderTheChartInBothLanguages)
{
    LinTableMirror table{};
    table[10] = 0xF3;   // -13 x 3 = -39: within B = 40
    table[150] = 0x0E;  // 14 x 3 = 42: beyond it, the largest deviation
    table[151] = 0xF2;  // -42: as large, but later
    const LinearityCurves curves = LinearityPoints(table, 3, 300);
    // Length 300 gives a tolerance of 40. The two entries beyond it leave 299 of 301 points
    // inside. Of the two deviations of size 42, the earlier one at 150 mm is reported.
    const LinearitySummary summary = LinearitySummaryOf(curves, 300);
    EXPECT_EQ(summary.tolerance, 40);
    EXPECT_DOUBLE_EQ(summary.largestDeviation.x, 150.0);
    EXPECT_DOUBLE_EQ(summary.largestDeviation.y, 42.0);
    EXPECT_EQ(summary.pointsWithin, 299U);
    EXPECT_EQ(summary.points, 301U);

    // Each language gives six name and text pairs, each label before its value. The deviation
    // keeps its sign and shows its position with one decimal.
    const std::pair<uint8_t, std::vector<std::pair<std::string, std::string>>> cases[] = {
        {0,
            {{"ToleranceLabel", "Tolerance B:"}, {"Tolerance", "±40 µm"},
                {"LargestDeviationLabel", "Largest deviation:"}, {"LargestDeviation", "42 µm at 150.0 mm"},
                {"WithinToleranceLabel", "Within ±B:"}, {"WithinTolerance", "no, 299 of 301 points"}}},
        {1,
            {{"ToleranceLabel", "Toleranz B:"}, {"Tolerance", "±40 µm"},
                {"LargestDeviationLabel", "Größte Abweichung:"}, {"LargestDeviation", "42 µm bei 150.0 mm"},
                {"WithinToleranceLabel", "Innerhalb ±B:"}, {"WithinTolerance", "nein, 299 von 301 Punkten"}}},
    };
    for (const auto& [language, expected] : cases) {
        std::vector<std::pair<std::string, std::string>> values;
        for (const NamedValue& value : LinearitySummaryValues(summary, language))
            values.emplace_back(value.name, value.text);
        EXPECT_EQ(values, expected) << +language;
    }

    // On the lines counts as within; a position between two millimetres keeps one decimal.
    table[150] = 0xF2;
    // Length 250 still gives a tolerance of 40, since 25 is raised to 40. With -42 at index 150
    // and -39 at index 10, one point of 301 lies outside.
    table[151] = 0;
    const LinearitySummary within = LinearitySummaryOf(LinearityPoints(table, 3, 250), 250);
    EXPECT_EQ(within.pointsWithin, 300U);
    table[150] = 0;
    // With factor 2, 0xF2 gives -28 at index 10, which lies at 10 * 250 / 300 = 8.33 mm and is
    // shown as 8.3. No other entry is non-zero, so all 301 points are within.
    table[10] = 0xF2;
    const std::vector<NamedValue> allWithin
        = LinearitySummaryValues(LinearitySummaryOf(LinearityPoints(table, 2, 250), 250), 0);
    EXPECT_EQ(allWithin[3].text, "-28 µm at 8.3 mm");
    EXPECT_EQ(allWithin[5].text, "yes, 301 of 301 points");
}
