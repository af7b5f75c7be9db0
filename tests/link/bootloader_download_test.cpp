/*
 * Tests the bootloader's detection and the page-by-page firmware download against the simulated
 * sensor behind a pseudo-terminal. The BootloaderLink fixture lets the protocol's waits pass in
 * short real time. Each test detects the target, loads a HEX image built from a byte pattern, may
 * script the bootloader's answers for one page on the host, and then runs the download, recording
 * the page attempts and the progress values it reports. The results are checked against the bytes
 * the host received, its counts of records and end markers, the resulting flash, and whether the
 * sensor answers commands again at the command settings.
 */
#include <termios.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "../support/hex_fixtures.h"
#include "bootloader_download.h"
#include "sensor_fixture.h"

// The bootloader's detection and the download against the simulated sensor's bootloader
// ("CX": ATMega162, 128-byte pages, a bootloader of 256 words).
namespace {

using hex_fixtures::HexFile;
using hex_fixtures::Pattern;

// The flash with the data from address 0 on; the rest of its last page is the image's filler.
std::vector<uint8_t> FlashHolding(const std::vector<uint8_t>& data, std::size_t flashBytes)
{
    // Every byte starts at 0xFF, so the part of the flash past the data compares equal to the
    // image's filler; data must not be longer than flashBytes.
    std::vector<uint8_t> flash(flashBytes, 0xFF);
    std::ranges::copy(data, flash.begin());
    return flash;
}

}  // namespace

class BootloaderLink : public SensorLink {
protected:
    // A silent attempt waits out the whole time-out; the tests of silence wait less than the
    // 4000 ms, still far longer than the simulated bootloader takes for an answer.
    static constexpr uint32_t SilenceTimeoutMs = 1000;

    // The bootloader simulation works on the wire's time while the program waits, so the waits are
    // recorded on the virtual clock but also pass in real time, each capped at LongestRealWaitMs.
    void SetUp() override
    {
        SensorLink::SetUp();
        PassWaitsInShortRealTime();
    }

    void Detect()
    {
        // Fills target, which Load and Download both need, so the tests call this first; a failed
        // ASSERT here ends only this helper, not the test.
        const Detection detection = DetectBootloader(link, target);
        ASSERT_EQ(detection.outcome, DetectionOutcome::Found);
    }

    // Loads the data as a HEX file for the detected target.
    void Load(const std::vector<uint8_t>& data)
    {
        ASSERT_EQ(LoadHexImage(HexFile(0x0000, data), target, *image).refusal, HexRefusal::None);
    }

    // Sets the host's faults to a value holding only this boot script: the answers for the given
    // page, counted from 0, and the answer to the end marker, where std::nullopt means silence.
    void ScriptPage(std::string_view answers, int page = 0, std::optional<char> endAnswer = '@')
    {
        sim::Faults faults;
        faults.boot = {sim::ParseBootAnswers(answers), page, endAnswer};
        host->SetFaults(faults);
    }

    DownloadResult Download(
        uint32_t timeoutMs = BootloaderTimeoutMs, const std::function<bool()>& stopped = [] { return false; })
    {
        // Each download first enters the bootloader, which must leave the link at
        // BootloaderTimeoutMs; the log is cleared only after that, so ReceivedBytes and Sent hold
        // just the download's own traffic.
        EXPECT_EQ(EnterDownload(link, false), BootloaderEntry::Ready);
        EXPECT_EQ(link.TimeoutMs(), BootloaderTimeoutMs);
        host->ClearLog();
        // Applied after entry, so a silence test can shorten the wait for each answer without
        // changing how the bootloader is entered.
        link.SetTimeouts(timeoutMs);
        return SendImage(link, *image, target,
            {.attempt = [this](uint32_t page, int attempt) { attempts.emplace_back(page, attempt); },
                .progress = [this](uint32_t value) { gauge.push_back(value); },
                .stopped = stopped});
    }

    // Whether the port is back at the command settings and the sensor answers there.
    bool SensorAnswersCommands()
    {
        // The command settings are 4800 baud and a 50 ms time-out; the version is then read with
        // the fixture's longer time-out so that a busy machine cannot make the read fail.
        if (LineSpeed(host->DevicePath()) != B4800 || link.TimeoutMs() != 50)
            return false;
        link.SetTimeouts(PatientTimeoutMs);
        return link.ReadFirmwareVersion();
    }

    std::string RecordBytes(uint32_t page) const
    {
        // Page N's record starts at N × RecordSize in the image store: with 131-byte records, page
        // 2 starts at byte 262.
        const auto* record = image->ImageStore.data() + page * static_cast<uint32_t>(target.RecordSize);
        return {reinterpret_cast<const char*>(record), static_cast<std::size_t>(target.RecordSize)};
    }

    FirmwareTarget target;
    std::unique_ptr<FirmwareImage> image = std::make_unique<FirmwareImage>();
    std::vector<uint32_t> gauge;
    std::vector<std::pair<uint32_t, int>> attempts;  // page from 0, attempt from 1
};

TEST_F(BootloaderLink, DetectionIdentifiesTheAtMega162AndGivesTheSensorBack)
{
    // Detection alone, with no download, so it also checks what is sent and waited for during
    // detection.
    const Detection detection = DetectBootloader(link, target);

    EXPECT_EQ(detection.outcome, DetectionOutcome::Found);
    EXPECT_EQ(detection.downloadLines,
        (std::vector<std::string>{"Kommunikation ok!", "Microcontroller: ATMega162", "Size Bootloader: 256 words",
            "Size Application: 7936 words"}));
    EXPECT_TRUE(target.BootloaderFound);
    EXPECT_EQ(target.DeviceType, 4);
    EXPECT_EQ(target.PageBytes, 128);
    EXPECT_EQ(target.RecordSize, 131);
    EXPECT_EQ(target.ApplicationLimit, 16244u);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"BN", ""}));  // "BN" ends in a second CR
    EXPECT_EQ(host->Counts().identifications, 1);
    const std::vector<uint32_t> waits = clock.Waits();
    EXPECT_NE(std::ranges::search(waits, std::vector<uint32_t>{500, 10, 75}).begin(), waits.end());
    // A detection writes nothing into the flash, so the reopen's reset starts the old firmware.
    EXPECT_TRUE(SensorAnswersCommands());
}

TEST_F(BootloaderLink, SilentSensorIsNotFoundAndTheFlagIsCleared)
{
    // A dead sensor never answers; the flag is set beforehand to show that detection clears it
    // instead of leaving it untouched.
    host->SetFaults({.dead = true});
    target.BootloaderFound = true;

    const Detection detection = DetectBootloader(link, target);

    EXPECT_EQ(detection.outcome, DetectionOutcome::NotFound);
    EXPECT_TRUE(detection.downloadLines.empty());
    EXPECT_FALSE(target.BootloaderFound);
    EXPECT_EQ(target.DeviceType, 0);
    EXPECT_EQ(LineSpeed(host->DevicePath()), B4800);
    EXPECT_EQ(link.TimeoutMs(), 50u);
}

// 300 bytes fill three 128-byte pages, the last one partly: 256 < 300 ≤ 384.
TEST_F(BootloaderLink, ThreePagesGoAsThreeRecordsAndTheEndMarker)
{
    Detect();
    const std::vector<uint8_t> data = Pattern(300);
    Load(data);
    ASSERT_EQ(image->PageCount, 3u);

    const DownloadResult result = Download();

    EXPECT_EQ(result.outcome, DownloadResult::Outcome::Completed);
    EXPECT_EQ(result.finalAnswer, FirmwareComplete);
    EXPECT_EQ(result.pagesSent, 3u);
    // Three page records plus the two-byte end marker make four writes.
    EXPECT_EQ(result.writes, 4u);
    EXPECT_EQ(host->ReceivedBytes(), RecordBytes(0) + RecordBytes(1) + RecordBytes(2) + "\xFF\xFF");
    EXPECT_EQ(host->Counts().bootRecords, 3);
    EXPECT_EQ(host->Counts().endMarkers, 1);
    // The gauge grows by one 131-byte record per page and reaches the image length only after the
    // end marker.
    EXPECT_EQ(gauge, (std::vector<uint32_t>{131, 262, 393, image->ImageLength}));
    EXPECT_EQ(host->Flash(), FlashHolding(data, host->Flash().size()));
    EXPECT_TRUE(SensorAnswersCommands());
}

TEST_F(BootloaderLink, PageAnswersDecideAttemptsAndOutcome)
{
    struct Case {
        const char* answers;
        uint32_t timeoutMs;
        int attempts;
        PageAnswer lastAnswer;  // 'r': the download completes
        const BilingualMessage* message = nullptr;
    };
    // Pattern(200) gives two pages and page 1 gets the script, so records = attempts + 1. For
    // "b*2" page 1 is sent 3 times, making 4 records, and, since the download completes, 5 writes
    // including the end marker. The cases that always refuse or stay silent show the limit of 11
    // attempts per page.
    const Case cases[] = {
        {"b*2", BootloaderTimeoutMs, 3, 'r'},
        {"-*10", SilenceTimeoutMs, 11, 'r'},
        {"-*", SilenceTimeoutMs, 11, std::nullopt, &texts::DownloadNoAnswer},
        {"c,-*", SilenceTimeoutMs, 11, 'c', &texts::DownloadInsideBootloader},
        {"f*", BootloaderTimeoutMs, 11, 'f', &texts::DownloadFlashError},
        {"b*", BootloaderTimeoutMs, 11, 'b', &texts::DownloadChecksumError},
        {"x*", BootloaderTimeoutMs, 11, 'x', &texts::DownloadUndefinedAnswer},
    };
    Detect();
    const std::vector<uint8_t> data = Pattern(200);
    Load(data);
    // The same image and detection serve every case, since each Download enters the bootloader
    // again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answers);
        ScriptPage(c.answers, 1);
        gauge.clear();
        // The host's counts accumulate over the cases, so each case measures from its own starting
        // count.
        const int recordsBefore = host->Counts().bootRecords;

        const DownloadResult result = Download(c.timeoutMs);

        EXPECT_EQ(host->Counts().bootRecords - recordsBefore, c.attempts + 1);
        // Only cases that end in 'r' complete; every other case ends with page 1 refused, with no
        // end marker and no progress past page 0.
        if (c.lastAnswer == PageAccepted) {
            EXPECT_EQ(result.outcome, DownloadResult::Outcome::Completed);
            EXPECT_EQ(result.writes, static_cast<uint32_t>(c.attempts) + 2);
            EXPECT_EQ(gauge, (std::vector<uint32_t>{131, 262, image->ImageLength}));
            EXPECT_EQ(host->Flash(), FlashHolding(data, host->Flash().size()));
        } else {
            EXPECT_EQ(result.outcome, DownloadResult::Outcome::PageRefused);
            EXPECT_EQ(result.failedPage, 1u);
            EXPECT_EQ(result.lastAnswer, c.lastAnswer);
            // Compared by address, so the refusal answer must map to exactly the text object named
            // in the case: silence maps to DownloadNoAnswer.
            EXPECT_EQ(&PageAnswerMessage(result.lastAnswer), c.message);
            EXPECT_EQ(result.writes, static_cast<uint32_t>(c.attempts) + 1);
            EXPECT_EQ(gauge, std::vector<uint32_t>{131});
        }
        // Whatever the outcome, the port is left at the command line speed.
        EXPECT_EQ(LineSpeed(host->DevicePath()), B4800);
    }
}

// After the end marker the sensor restarts with its new firmware, whose version confirms it.
TEST_F(BootloaderLink, NewFirmwareVersionIsReadAfterACompleteDownload)
{
    // The sensor is restarted with a firmware number to report once a download has completed, so
    // the version read afterwards can only come from that setting.
    link.Close();
    host->Stop();
    sim::SensorSettings settings;
    settings.flashedFirmware = 3960611;
    Connect(settings);
    Detect();
    Load(Pattern(100));
    ASSERT_EQ(Download().finalAnswer, FirmwareComplete);
    link.SetTimeouts(PatientTimeoutMs);

    EXPECT_EQ(ReadNewFirmware(link), "396-06-11");
    host->SetFaults({.dead = true});
    // A sensor that stays silent gives no version at all rather than an old or empty one.
    EXPECT_EQ(ReadNewFirmware(link), std::nullopt);
}

TEST_F(BootloaderLink, EndMarkerAnsweredOtherwiseIsReported)
{
    Detect();
    Load(Pattern(100));
    // Both an unexpected answer and silence after the end marker still count as completed;
    // finalAnswer passes the answer on as it came, and the silence case waits SilenceTimeoutMs
    // instead of 4000 ms.
    for (const std::optional<char> endAnswer : {std::optional<char>('x'), std::optional<char>()}) {
        ScriptPage("r", 0, endAnswer);

        const DownloadResult result = Download(SilenceTimeoutMs);

        EXPECT_EQ(result.outcome, DownloadResult::Outcome::Completed);
        EXPECT_EQ(result.finalAnswer, endAnswer);
        EXPECT_EQ(gauge.back(), image->ImageLength);
    }
}

TEST_F(BootloaderLink, StopBetweenPagesLeavesTheSensorInItsBootloaderUntilADownloadCompletes)
{
    Detect();
    const std::vector<uint8_t> data = Pattern(300);
    Load(data);

    // The stop turns true once the first progress value is in, that is after page 0 has gone out.
    const DownloadResult stopped = Download(BootloaderTimeoutMs, [this] { return gauge.size() == 1; });

    EXPECT_EQ(stopped.outcome, DownloadResult::Outcome::Stopped);
    EXPECT_EQ(stopped.pagesSent, 1u);
    EXPECT_EQ(stopped.writes, 1u);
    EXPECT_EQ(host->Counts().endMarkers, 0);
    EXPECT_EQ(LineSpeed(host->DevicePath()), B4800);
    // The port goes back to the command speed while the sensor itself stays in its bootloader; the
    // second Download below enters it again and writes the whole image.
    EXPECT_EQ(host->Mode(), sim::SensorMode::Bootloader);

    gauge.clear();
    const DownloadResult completed = Download();

    EXPECT_EQ(completed.outcome, DownloadResult::Outcome::Completed);
    EXPECT_EQ(completed.finalAnswer, FirmwareComplete);
    EXPECT_EQ(host->Flash(), FlashHolding(data, host->Flash().size()));
    EXPECT_TRUE(SensorAnswersCommands());
}

// A stop while a page goes unanswered ends the wait for its answer: it is looked at before
// each attempt and every StopCheckMs of the 4000 ms wait, so the page gets no second
// attempt. The stop comes at the second look after the page's first record was heard,
// which without the sliced wait would be the look before the second attempt.
TEST_F(BootloaderLink, StopWhileAPageGoesUnansweredEndsTheWaitForItsAnswer)
{
    Detect();
    Load(Pattern(300));
    ScriptPage("-*", 1);
    int looksAfterFirstAttempt = 0;
    const int recordsBefore = host->Counts().bootRecords;
    // Looks are counted only while page 1's first attempt is the latest; the stop also waits until
    // the host has heard both records, page 0 and page 1's first, so it cannot come before that
    // record is on the wire.
    const auto stopped = [&] {
        if (attempts.empty() || attempts.back() != std::pair<uint32_t, int>{1, 1})
            return false;
        return ++looksAfterFirstAttempt >= 2 && host->Counts().bootRecords - recordsBefore >= 2;
    };

    const DownloadResult result = Download(BootloaderTimeoutMs, stopped);

    EXPECT_EQ(result.outcome, DownloadResult::Outcome::Stopped);
    EXPECT_EQ(attempts, (std::vector<std::pair<uint32_t, int>>{{0, 1}, {1, 1}}));
    EXPECT_EQ(result.writes, 2u);
    EXPECT_EQ(host->Counts().bootRecords - recordsBefore, 2);
    // All looks fall within a single answer wait, which holds at most BootloaderTimeoutMs /
    // StopCheckMs slices.
    EXPECT_LE(looksAfterFirstAttempt, static_cast<int>(BootloaderTimeoutMs / StopCheckMs));
    EXPECT_EQ(gauge, std::vector<uint32_t>{131});
    EXPECT_EQ(host->Mode(), sim::SensorMode::Bootloader);
    EXPECT_EQ(LineSpeed(host->DevicePath()), B4800);
}

TEST(FirmwareVersionText, DashesAndTheDataLoggerLine)
{
    // Seven digits are shown as 3-2-2 groups joined by dashes; the values up to 1000009 tested
    // here get a second line, and 0 is shown without dashes.
    EXPECT_EQ(FirmwareVersionText(3960601), "396-06-01");
    EXPECT_EQ(FirmwareVersionText(1000010), "100-00-10");
    EXPECT_EQ(FirmwareVersionText(1000009), "100-00-09\n                SOFTWARE: DATENLOGGER");
    EXPECT_EQ(FirmwareVersionText(0), "0\n                SOFTWARE: DATENLOGGER");
}
