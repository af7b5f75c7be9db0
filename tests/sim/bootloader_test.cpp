/*
 * Exercises the simulated sensor bootloader. Bootloader takes records from a byte view, consumes
 * what it uses, and answers each whole record with one character or with silence. A BootScript can
 * override the answers for one chosen page and for the end marker. The tests derive flash geometry
 * from the identification, then check the order of checks on a record, records taken in pieces,
 * the gap timeout, scripted answers and their parser, and the one-time announcement after Reset.
 * SensorBootloader drives the same bootloader through SensorModel, from BN and a port open to the
 * end marker that restarts the sensor.
 */
#include "bootloader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "sensor_model.h"
#include "sim_test_support.h"

namespace {

using namespace std::chrono_literals;
using sim::Bootloader;
using simtest::Page;
using simtest::Record;

// The answers to `records`, each taken whole; '.' for silence.
std::string Answers(Bootloader& bootloader, const std::vector<std::string>& records, const sim::BootScript& script = {})
{
    // Each record goes to Take in a single call, so it must be consumed whole and must yield an
    // event. A nullopt answer is written as '.', which gives one character per record: "b.r" means
    // a refusal, a silence, then a write.
    std::string answers;
    for (const std::string& record : records) {
        std::string_view bytes = record;
        // The same script is passed on every call, and its answers still advance from one attempt
        // to the next, as the Script cases show.
        const Bootloader::Result result = bootloader.Take(bytes, sim::Clock::now(), script);
        EXPECT_NE(result.event, Bootloader::Event::None);
        EXPECT_TRUE(bytes.empty());
        answers += result.answer.value_or('.');
    }
    return answers;
}

struct GeometryCase {
    const char* identification;
    int pageBytes;
    uint32_t sectionStart;
};

class Geometry : public testing::TestWithParam<GeometryCase> { };

TEST_P(Geometry, FollowsTheIdentification)
{
    Bootloader bootloader(GetParam().identification);
    EXPECT_EQ(bootloader.PageBytes(), GetParam().pageBytes);
    // A record is the page plus three bytes, so a 128-byte page gives 131.
    EXPECT_EQ(bootloader.RecordSize(), GetParam().pageBytes + 3);
    EXPECT_EQ(bootloader.SectionStart(), GetParam().sectionStart);
    // A new bootloader's flash is 128 pages, all erased to 0xFF.
    EXPECT_EQ(bootloader.Flash(), std::vector<uint8_t>(std::size_t(128 * GetParam().pageBytes), 0xFF));
}

// 128 pages less 4, 8, 16 bootloader pages, twice as many for 64-byte pages.
INSTANTIATE_TEST_SUITE_P(Identifications, Geometry,
    testing::Values(GeometryCase{"CX", 128, 124 * 128}, GeometryCase{"CY", 128, 120 * 128},
        GeometryCase{"CZ", 128, 112 * 128}, GeometryCase{"BZ", 64, 96 * 64}, GeometryCase{"AX", 64, 120 * 64}));

TEST(Bootloader, RefusesAnIdentificationNoBootloaderSends)
{
    // Only the exact two-letter identifications are taken. The empty string, one letter, three
    // letters, an unknown letter in either place and lower case all throw.
    for (const char* identification : {"", "C", "CXX", "DX", "CW", "cx"})
        EXPECT_THROW(Bootloader{identification}, std::invalid_argument) << identification;
}

TEST(Bootloader, ChecksTheSumThenTheAddressThenWritesThePage)
{
    Bootloader bootloader("CX");
    const std::string data = Page(128, 'A');
    const std::string other = Page(128, 'a');
    // Traced: the wrong checksum byte 0x00 gives 'b' even at a good address. The section start
    // 124*128 and 0xFE00 above it give 'c'. 0x0040, which is not on a 128-byte page boundary,
    // gives 'f'. The last two records give 'r'.
    EXPECT_EQ(Answers(bootloader,
                  {Record(0x0080, data, 0x00), Record(124 * 128, data), Record(0xFE00, data), Record(0x0040, data),
                      Record(0x0080, data), Record(123 * 128, other)}),
        "bccfrr");

    // Only the two 'r' records show in the image. The 'c' and 'f' records left their pages erased,
    // including 0x40 to 0x7F.
    std::vector<uint8_t> expected(128 * 128, 0xFF);
    std::copy(data.begin(), data.end(), expected.begin() + 0x80);
    std::copy(other.begin(), other.end(), expected.begin() + 123 * 128);
    EXPECT_EQ(bootloader.Flash(), expected);
    EXPECT_TRUE(bootloader.FlashTouched());
    // The end marker answers '@' and clears FlashTouched, which the writes had set.
    EXPECT_EQ(Answers(bootloader, {simtest::kEndMarker}), "@");
    EXPECT_FALSE(bootloader.FlashTouched());
}

TEST(Bootloader, TakesARecordInPiecesAndLeavesTheBytesAfterIt)
{
    Bootloader bootloader("BX");
    // BX gives 64-byte pages, so the record is 67 bytes, and the first Take sees only 30 of them.
    const std::string bytes = Record(0x0040, Page(64, '0')) + simtest::kEndMarker;
    const auto start = sim::Clock::now();
    std::string_view first = std::string_view(bytes).substr(0, 30);
    // An incomplete record yields Event::None and no answer, and its bytes are held for the next
    // call.
    EXPECT_EQ(bootloader.Take(first, start, {}).event, Bootloader::Event::None);
    std::string_view rest = std::string_view(bytes).substr(30);
    const Bootloader::Result result = bootloader.Take(rest, start + 10ms, {});
    EXPECT_EQ(result.event, Bootloader::Event::PageWritten);
    EXPECT_EQ(result.answer, 'r');
    // Take stops at the end of one record and leaves the end marker in the view for the next call.
    EXPECT_EQ(rest, simtest::kEndMarker);
    EXPECT_EQ(bootloader.Take(rest, start + 20ms, {}).answer, '@');
}

TEST(Bootloader, ThrowsAwayARecordLeftIncompleteForTheGap)
{
    Bootloader bootloader("CX");
    const auto start = sim::Clock::now();
    // Three bytes start a record that never completes.
    std::string_view stray = "\x12\x34\x56";
    bootloader.Take(stray, start, {});
    const std::string record = Record(0, Page(128, 'x'));
    std::string_view late = record;
    // The record arrives more than kRecordGap after the stray bytes, so it is taken from its own
    // first byte. The stray bytes are dropped rather than prefixed, the record is whole and
    // written, and all of it is consumed.
    EXPECT_EQ(bootloader.Take(late, start + sim::kRecordGap + 1ms, {}).answer, 'r');
    EXPECT_TRUE(late.empty());
}

struct ScriptCase {
    const char* script;
    int page;
    std::string answers;  // to 12 attempts of pages 0 and 1, then one of page 2
    bool written;         // the scripted page
};

void PrintTo(const ScriptCase& script, std::ostream* out) { *out << script.script << " page " << script.page; }

class Script : public testing::TestWithParam<ScriptCase> { };

TEST_P(Script, AnswersTheAttemptsOfOnePageThenAsTheBootloaderWould)
{
    Bootloader bootloader("CX");
    // The script applies only to the page GetParam().page, counted in attempts at that page.
    const sim::BootScript script{sim::ParseBootAnswers(GetParam().script), GetParam().page};
    std::string answers;
    for (uint32_t page = 0; page < 2; ++page) {
        // Twelve identical attempts go to each page, filled with 'a' or 'b', so the flash shows
        // whether the scripted page was written.
        const std::vector<std::string> attempts(12, Record(page * 128, Page(128, char('a' + page))));
        answers += Answers(bootloader, attempts, script) + ' ';
    }
    // Page 2 is never scripted and always answers 'r'.
    answers += Answers(bootloader, {Record(0x100, Page(128, 'z'))}, script);
    EXPECT_EQ(answers, GetParam().answers);

    const uint8_t first = bootloader.Flash()[std::size_t(GetParam().page) * 128];
    EXPECT_EQ(first, GetParam().written ? 'a' + GetParam().page : 0xFF) << "a scripted failure leaves the flash";
}

// Traced: "b*2" answers 'b' twice and then as the bootloader would. "-*10" stays silent ten times,
// and the eleventh attempt writes. "-*" and "f*" never end, so their page stays erased. "x,r,b"
// writes at its scripted 'r', and later attempts answer 'r' as the bootloader would.
INSTANTIATE_TEST_SUITE_P(Scripts, Script,
    testing::Values(ScriptCase{"b*2", 0, "bbrrrrrrrrrr rrrrrrrrrrrr r", true},
        ScriptCase{"-*10", 0, "..........rr rrrrrrrrrrrr r", true},
        ScriptCase{"-*", 0, "............ rrrrrrrrrrrr r", false},
        ScriptCase{"c,-*", 0, "c........... rrrrrrrrrrrr r", false},
        ScriptCase{"f*", 1, "rrrrrrrrrrrr ffffffffffff r", false},
        ScriptCase{"x,r,b", 1, "rrrrrrrrrrrr xrbrrrrrrrrr r", true},
        ScriptCase{"r*", 0, "rrrrrrrrrrrr rrrrrrrrrrrr r", true}));

TEST(Bootloader, ScriptsTheEndMarkersAnswer)
{
    Bootloader bootloader("CX");
    // The designated initializers leave the page steps empty, and endAnswer alone decides the
    // marker's answer.
    EXPECT_EQ(Answers(bootloader, {simtest::kEndMarker}, {.endAnswer = std::nullopt}), ".");
    EXPECT_EQ(Answers(bootloader, {simtest::kEndMarker}, {.endAnswer = 'x'}), "x");
}

TEST(Bootloader, ParsesAnswerScripts)
{
    // Steps are comma separated. Each is one answer character or '-' for silence, optionally
    // followed by '*' and a positive count. A bare '*' means kForEver, and a step with no count is
    // taken once.
    const std::vector<sim::BootAnswerStep> steps = sim::ParseBootAnswers("c,-*,b*3,?");
    ASSERT_EQ(steps.size(), 4u);
    EXPECT_EQ(steps[0].answer, 'c');
    EXPECT_EQ(steps[0].times, 1);
    EXPECT_EQ(steps[1].answer, std::nullopt);
    EXPECT_EQ(steps[1].times, sim::kForEver);
    EXPECT_EQ(steps[2].answer, 'b');
    EXPECT_EQ(steps[2].times, 3);
    EXPECT_EQ(steps[3].answer, '?');
    // Refused: an empty script, two characters in one step, an empty step at either end, a zero,
    // negative or non-numeric count, a count with no answer, and a doubled star.
    for (const char* bad : {"", "bb", "b,", ",b", "b*0", "b*-1", "b*x", "*2", "b**"})
        EXPECT_THROW(sim::ParseBootAnswers(bad), std::invalid_argument) << bad;
}

TEST(Bootloader, AnnouncesItselfAtTheFirstPurgeAfterTheResetUnlessBytesCameFirst)
{
    Bootloader bootloader("BY");
    // InputPurged returns the identification only after a Reset, and only once per Reset.
    EXPECT_EQ(bootloader.InputPurged(false), std::nullopt) << "not reset yet";
    bootloader.Reset();
    EXPECT_EQ(bootloader.InputPurged(false), "BY");
    EXPECT_EQ(bootloader.InputPurged(false), std::nullopt) << "once per reset";

    bootloader.Reset();
    // A purge with a record waiting uses up the release without announcing, so the next purge
    // stays silent too.
    EXPECT_EQ(bootloader.InputPurged(true), std::nullopt) << "a record waits";
    EXPECT_EQ(bootloader.InputPurged(false), std::nullopt) << "the release has passed";

    bootloader.Reset();
    // Two zero bytes begin a record. Bytes taken after the Reset, even an incomplete record,
    // suppress the announcement.
    const std::string address(2, '\0');
    std::string_view started = address;
    bootloader.Take(started, sim::Clock::now(), {});
    EXPECT_EQ(bootloader.InputPurged(false), std::nullopt);
}

// The sensor around its bootloader.
class SensorBootloader : public testing::Test {
protected:
    // D is set to 000519, stored with CN, then changed in the working copy only. A restart from
    // the EEPROM therefore shows 000519 again.
    SensorBootloader() : sensor_(Settings())
    {
        sensor_.HandleLine("DN000519");
        sensor_.HandleLine("CN");
        sensor_.HandleLine("DN800519");  // working only
    }
    static sim::SensorSettings Settings()
    {
        sim::SensorSettings settings;
        // This firmware differs from the one running, so VA tells which firmware the sensor
        // restarted with.
        settings.flashedFirmware = 3960601;
        return settings;
    }
    void StartBootloader()
    {
        // BN followed by a port open puts the sensor in bootloader mode, and the assertion stops
        // the test otherwise.
        sensor_.HandleLine("BN");
        sensor_.PortOpened();
        ASSERT_EQ(sensor_.Mode(), sim::SensorMode::Bootloader);
    }
    std::optional<sim::BootloaderReply> Hear(const std::string& bytes)
    {
        std::string_view rest = bytes;
        auto reply = sensor_.HearBootloaderBytes(rest, sim::Clock::now());
        // Every call through this helper must consume its bytes whole.
        EXPECT_TRUE(rest.empty());
        return reply;
    }

    sim::SensorModel sensor_;
};

TEST_F(SensorBootloader, AnswersAWrittenPageAfterTheProgrammingTimeAndRestartsAtTheEndMarker)
{
    StartBootloader();
    // The purge after the open announces the default identification.
    EXPECT_EQ(sensor_.InputPurged(false), "CX");
    const auto page = Hear(Record(0, Page(128, 'A')));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->bytes, "r");
    // A written page's answer waits for the programming time, while a refusal is answered at once.
    EXPECT_EQ(page->delay, sim::kPageProgrammingTime);
    const auto refused = Hear(Record(0, Page(128, 'A'), 0));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->bytes, "b");
    EXPECT_EQ(refused->delay, 0ms);

    const auto end = Hear(simtest::kEndMarker);
    ASSERT_TRUE(end);
    EXPECT_EQ(end->bytes, "@");
    EXPECT_EQ(sensor_.Mode(), sim::SensorMode::Command);
    EXPECT_EQ(sensor_.HandleLine("DA"), "000519\r") << "restarted from the EEPROM";
    // VA reports the firmware in hex: 3960601 is 0x3C6F19, the flashed firmware.
    EXPECT_EQ(sensor_.HandleLine("VA"), "3C6F19\r") << "the flashed firmware";
    // The counts are one announcement, two records (written and refused), one page written and one
    // end marker.
    EXPECT_EQ(sensor_.Counts().identifications, 1);
    EXPECT_EQ(sensor_.Counts().bootRecords, 2);
    EXPECT_EQ(sensor_.Counts().pagesWritten, 1);
    EXPECT_EQ(sensor_.Counts().endMarkers, 1);
    EXPECT_EQ(sensor_.BootloaderState().Flash()[0], 'A');
}

TEST_F(SensorBootloader, AnUntouchedBootloaderGivesTheSensorBackAtWakeUpOrReset)
{
    StartBootloader();
    // Before any page is written, PROG gives the sensor back in command mode. Only its four bytes
    // are consumed, so the rest goes to the command parser.
    std::string_view wakeUp = "PROG\rPROG\r";
    EXPECT_EQ(sensor_.HearBootloaderBytes(wakeUp, sim::Clock::now()), std::nullopt);
    EXPECT_EQ(wakeUp, "\rPROG\r") << "the rest is heard as commands";
    EXPECT_EQ(sensor_.Mode(), sim::SensorMode::Command);
    EXPECT_EQ(sensor_.Counts().wakeUp, 1);
    EXPECT_EQ(sensor_.HandleLine("DA"), "000519\r");

    StartBootloader();
    // A second port open in the untouched bootloader also gives the sensor back, still running the
    // old firmware because nothing was flashed.
    sensor_.PortOpened();
    EXPECT_EQ(sensor_.Mode(), sim::SensorMode::Command);
    EXPECT_EQ(sensor_.HandleLine("VA"), "3C6D29\r") << "the old firmware";
}

TEST_F(SensorBootloader, OnceAPageIsWrittenItStaysUntilADownloadCompletes)
{
    StartBootloader();
    sensor_.InputPurged(false);
    Hear(Record(0, Page(128, 'A')));
    // Once a page is written, PROG gets no reply and the sensor stays in the bootloader.
    EXPECT_EQ(Hear("PROG\r"), std::nullopt);
    EXPECT_EQ(sensor_.Mode(), sim::SensorMode::Bootloader);

    sensor_.PortOpened();
    EXPECT_EQ(sensor_.Mode(), sim::SensorMode::Bootloader);
    EXPECT_EQ(sensor_.InputPurged(false), "CX") << "every reset announces it anew";
    // PowerUp, like a port open, resets into the bootloader and arms the announcement again.
    sensor_.PowerUp();
    EXPECT_EQ(sensor_.Mode(), sim::SensorMode::Bootloader);
    EXPECT_EQ(sensor_.InputPurged(false), "CX");

    Hear(simtest::kEndMarker);
    sensor_.PortOpened();
    EXPECT_EQ(sensor_.Mode(), sim::SensorMode::Command);
    // There are three announcements: after the first start, after PortOpened and after PowerUp.
    EXPECT_EQ(sensor_.Counts().identifications, 3);
}

}  // namespace
