#include <filesystem>

#include "cli_sensor_fixture.h"

// The linearization row's caption follows the factor at address 501 whatever byte the last
// table read left; "Chiffre" is the operating time the sensor answers (0x2A30).
TEST_F(CliAgainstSensor, ReportCaptionFollowsTheFactorAndChiffreIsTheOperatingTime)
{
    struct Case {
        uint8_t factor;
        uint8_t firstEntry;
        const char* caption;
        const char* otherCaption;
    };
    const Case cases[] = {
        {0, 3, "Exclude Reflection:", "Internal Linearization:"},
        {3, 0, "Internal Linearization:", "Exclude Reflection:"},
    };
    SetSensorFirmware(3960610);
    std::filesystem::create_directories(DataHome());
    const std::string pdf = DataHome() + "/report.pdf";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        sensor_.WithModel([&c](sim::SensorModel& sensor) {
            auto& memory = sensor.Registers(sim::Bank::Working).linMemory;
            memory[200] = c.firstEntry;
            memory[501] = c.factor;
        });
        const CliRun run = CliOnPort({"--language", "en", "report", "--pdf", pdf});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::string text = PdfText(pdf);
        EXPECT_TRUE(Contains(text, c.caption)) << text;
        EXPECT_FALSE(Contains(text, c.otherCaption)) << text;
        EXPECT_TRUE(Contains(text, "10800")) << text;
    }

    // A factor the sensor does not answer prints no caption: the report is not written.
    std::filesystem::remove(pdf);
    sensor_.SetFaults({.unanswered = {"XA01F5"}});
    const CliRun failed = CliOnPort({"report", "--pdf", pdf});
    EXPECT_EQ(failed.exitCode, 1);
    ExpectOneErrorLine(failed, "the linearization factor (address 501) could not be read");
    EXPECT_FALSE(std::filesystem::exists(pdf));
}
