/*
 * Runs lin-chart against the simulated sensor and checks the PDF it writes: the report's labels in
 * English and German, a failed table read, a folder as target and --svg given a .pdf path.
 */
#include <filesystem>

#include "cli_sensor_fixture.h"

TEST_F(CliAgainstSensor, LinChartWritesTheLinearityReportInTheChosenLanguage)
{
    struct Case {
        const char* language;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"en",
            {"Model:", "Length:", "500 mm", "Resolution:", "Serial Number:", "12345678",
                "Firmware Version:", "Ultrasonic speed:"}},
        {"de", {"Modell:", "Länge:", "500 mm", "Auflösung:", "Seriennummer:", "Ultraschallgeschw.:"}},
    };
    // The target's folder is made first, so each PDF path lies in an existing folder.
    std::filesystem::create_directories(DataHome());
    for (const auto& [language, expected] : cases) {
        SCOPED_TRACE(language);
        const std::string pdf = DataHome() + "/linearity-" + language + ".pdf";
        const CliRun run = CliOnPort({"--language", language, "lin-chart", "--pdf", pdf});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, pdf + "\n");
        const std::string text = PdfText(pdf);
        for (const std::string& part : expected)
            EXPECT_TRUE(Contains(text, part)) << part << " in " << text;
    }
    // The German report holds no English label, which shows the language really switched.
    EXPECT_FALSE(Contains(PdfText(DataHome() + "/linearity-de.pdf"), "Serial Number:"));
}

TEST_F(CliAgainstSensor, LinChartFailsOnAnUnreadTableAndRefusesAFolderAsTarget)
{
    std::filesystem::create_directories(DataHome());
    const std::string pdf = DataHome() + "/linearity.pdf";
    // One command left unanswered makes the table read fail: exit 1, one error line and no file at
    // the target.
    sensor_.SetFaults({.unanswered = {"XA012C"}});
    const CliRun failed = CliOnPort({"lin-chart", "--pdf", pdf});
    EXPECT_EQ(failed.exitCode, 1);
    ExpectOneErrorLine(failed, "the linearization table could not be read");
    EXPECT_FALSE(std::filesystem::exists(pdf));

    // Faults are cleared so the next refusal comes from the target alone.
    sensor_.SetFaults({});
    std::filesystem::create_directories(DataHome() + "/folder.pdf");
    const CliRun refused = CliOnPort({"lin-chart", "--pdf", DataHome() + "/folder.pdf"});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_EQ(LineCount(refused.err), 1u) << refused.err;
    EXPECT_EQ(CliOnPort({"lin-chart", "--svg", pdf}).exitCode, 2);
}
