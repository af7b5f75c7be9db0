/*
 * Runs a PtyHost, the simulated sensor behind a pseudo-terminal, and drives it from the program's
 * side through ProgramSide and TSerialCom. Timings are checked against the wire rate of the
 * slave's baud rate. Each test gets a started host and its own configuration folder through
 * XDG_CONFIG_HOME, and both are cleaned up afterwards. The tests cover replies and their delays,
 * the log, exclusive mode after a killed program, and the fresh open that starts the stored
 * stream. They also cover stream rate and content, the bootloader path, and unplugging.
 * Eventually, ReadFor and Lines poll, read and split what arrives.
 */
#include "pty_host.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "serial_port.h"
#include "sim_test_support.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using simtest::ProgramSide;

template <class Condition> bool Eventually(Condition condition)
{
    // Checks the condition every millisecond for up to two seconds, and returns false only when
    // the deadline passes first.
    auto deadline = Clock::now() + 2s;
    while (!condition()) {
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// What arrives within `span`, read in pieces as a program reads.
std::string ReadFor(int fd, std::chrono::milliseconds span)
{
    std::string received;
    const auto end = Clock::now() + span;
    // poll waits at most the time left, rounded up to whole milliseconds so the last wait is not
    // zero. A timeout just rechecks the clock, while a read of zero bytes or an error, as after a
    // hang-up, ends the reading early.
    for (auto now = Clock::now(); now < end; now = Clock::now()) {
        pollfd readable{fd, POLLIN, 0};
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - now);
        if (poll(&readable, 1, int(left.count())) != 1)
            continue;
        char chunk[4096];
        const ssize_t size = read(fd, chunk, sizeof chunk);
        if (size <= 0)
            break;
        received.append(chunk, std::size_t(size));
    }
    return received;
}

// The lines of the stream, each without its CR; the piece after the last CR is left out.
std::vector<std::string> Lines(const std::string& stream)
{
    std::vector<std::string> lines;
    std::size_t begin = 0;
    // "a\rb\rc" gives "a" and "b". A stream read mid-record also begins with a partial line, which
    // the stream tests skip by starting at index 1.
    for (std::size_t end = stream.find('\r'); end != std::string::npos; end = stream.find('\r', begin)) {
        lines.push_back(stream.substr(begin, end - begin));
        begin = end + 1;
    }
    return lines;
}

class PtyHostTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id and test name in the folder keep tests from sharing configuration.
        configFolder_ = std::filesystem::temp_directory_path()
            / ("sim-test-" + std::to_string(getpid()) + "-"
                + testing::UnitTest::GetInstance()->current_test_info()->name());
        setenv("XDG_CONFIG_HOME", configFolder_.c_str(), 1);
        host_.Start();
    }
    void TearDown() override
    {
        host_.Stop();
        std::filesystem::remove_all(configFolder_);
    }

    std::filesystem::path configFolder_;
    sim::PtyHost host_;
};

TEST_F(PtyHostTest, AnswersAfterTheDelayAtTheWireSpeedOfTheSlave)
{
    ProgramSide program(host_.DevicePath(), B4800);
    ASSERT_TRUE(program.IsOpen());
    auto sent = Clock::now();
    program.Send("DA\r");
    EXPECT_EQ(program.Receive(7), "020119\r");
    auto received = Clock::now();

    EXPECT_GE(received - sent, 5ms + 7 * 2083us) << "5 ms delay and 7 characters of 10 bits at 4800 baud";
    ASSERT_EQ(host_.ReceivedLines().size(), 1u);
    EXPECT_EQ(host_.ReceivedLines()[0].text, "DA");
    // The line's arrival is stamped between the send and the end of the reply.
    EXPECT_GE(host_.ReceivedLines()[0].arrival, sent);
    EXPECT_LE(host_.ReceivedLines()[0].arrival, received);
}

TEST_F(PtyHostTest, LogsEveryLineAndByteInOrder)
{
    ProgramSide program(host_.DevicePath(), B4800);
    // The empty line between BN and PROG is logged as an empty command, and BN counts as one
    // bootloader request.
    program.Send("DN800519\rBN\r\rPROG\r");
    ASSERT_TRUE(host_.WaitForLines(4, 2s));
    EXPECT_EQ(host_.ReceivedCommands(), (std::vector<std::string>{"DN800519", "BN", "", "PROG"}));
    EXPECT_EQ(host_.ReceivedBytes(), "DN800519\rBN\r\rPROG\r");
    EXPECT_EQ(host_.Register('D'), "800519");
    EXPECT_EQ(host_.Counts().bootloader, 1);

    host_.ClearLog();
    EXPECT_TRUE(host_.ReceivedCommands().empty());
    EXPECT_TRUE(host_.ReceivedBytes().empty());
}

TEST_F(PtyHostTest, WhatArrivesBeforeTheRepliesLastCharacterIsLoggedButNotHeard)
{
    host_.SetReplyDelay(200ms);
    ProgramSide program(host_.DevicePath(), B38400);
    // With a 200 ms reply delay, KA and the L arrive before DA's answer ends. They appear in the
    // raw bytes but are not heard, so only DA is answered.
    program.Send("DA\rKA\rL");
    EXPECT_EQ(program.Receive(14, 500ms), "020119\r");
    program.Send("A\rKA\r");  // the half line before it was dropped
    // The command log keeps the pieces as received, "A" rather than "LA". Only one reply comes
    // back this time.
    EXPECT_EQ(program.Receive(14, 500ms), "000001\r");
    EXPECT_EQ(host_.ReceivedCommands(), (std::vector<std::string>{"DA", "KA", "A", "KA"}));
    EXPECT_EQ(host_.ReceivedBytes(), "DA\rKA\rLA\rKA\r");
}

TEST_F(PtyHostTest, ACommandSentTheMomentTheReplyEndsIsHeard)
{
    host_.SetReplyDelay(0ms);
    ProgramSide program(host_.DevicePath(), B230400);
    // At 230400 baud with no delay, each command follows the reply's last character almost at
    // once, and 200 rounds check that none is lost.
    for (int exchange = 0; exchange < 200; ++exchange) {
        program.Send("DA\r");
        ASSERT_EQ(program.Receive(7), "020119\r") << "exchange " << exchange;
    }
}

TEST_F(PtyHostTest, ALatencyDelaysTheRepliesInOrderWhileTheSensorHearsEveryCommand)
{
    // Each reply is held back 300 ms beyond the reply delay. The commands are still heard when
    // they arrive, and the replies come out in order.
    host_.SetLatency(300ms);
    ProgramSide program(host_.DevicePath(), B4800);
    auto sent = Clock::now();
    program.Send("DA\r");
    std::this_thread::sleep_for(50ms);
    program.Send("LA\r");
    EXPECT_EQ(program.Receive(1, 200ms), "");
    EXPECT_EQ(program.Receive(14, 500ms), "020119\rKH0500\r");
    EXPECT_GE(Clock::now() - sent, 300ms + 50ms + 5ms + 7 * 2083us);
    EXPECT_EQ(host_.ReceivedCommands(), (std::vector<std::string>{"DA", "LA"}));
}

// Whether the terminal is in exclusive mode: an ordinary user cannot open it then, and
// root, whom the mode does not keep out, reads the flag.
bool Exclusive(const std::string& device)
{
    // O_NOCTTY keeps the terminal from becoming this process's controlling terminal.
    const int descriptor = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (descriptor < 0)
        return errno == EBUSY;
    int exclusive = 0;
    // The ioctl result is not checked, and a failed call leaves exclusive at 0.
    ioctl(descriptor, TIOCGEXCL, &exclusive);
    close(descriptor);
    return exclusive != 0;
}

// A program killed while it holds the port cannot take the exclusive mode back; the host
// does, once the program has gone.
TEST_F(PtyHostTest, AProgramKilledWhileItHoldsThePortLeavesItFree)
{
    const std::string device = host_.DevicePath();
    int opened[2] = {-1, -1};
    ASSERT_EQ(pipe(opened), 0);
    const pid_t program = fork();
    // The child opens the port through TSerialCom, reports '1' or '0' over the pipe, and sits in
    // pause until killed, still holding the port.
    if (program == 0) {
        TSerialCom port;
        const char result = port.OpenDevice(device, 4800, 50) ? '1' : '0';
        [[maybe_unused]] ssize_t written = write(opened[1], &result, 1);
        pause();
        _exit(0);
    }
    char result = 0;
    ASSERT_EQ(read(opened[0], &result, 1), 1);
    close(opened[0]);
    close(opened[1]);
    ASSERT_EQ(result, '1');
    // TSerialCom's open leaves the terminal in exclusive mode.
    EXPECT_TRUE(Exclusive(device));

    kill(program, SIGKILL);
    waitpid(program, nullptr, 0);
    // After the SIGKILL, the mode is cleared by the host rather than the program, and a new
    // TSerialCom open then succeeds.
    EXPECT_TRUE(Eventually([&] { return !Exclusive(device); }));
    TSerialCom next;
    EXPECT_TRUE(next.OpenDevice(device, 4800, 50));
}

TEST_F(PtyHostTest, FaultsFlippedWhileServingTakeEffectAtOnce)
{
    ProgramSide program(host_.DevicePath(), B38400);
    // The unanswered set changes while the host is serving, and clearing it brings LA's answer
    // back on the next send.
    host_.SetFaults({.unanswered = {"LA"}});
    program.Send("LA\r");
    EXPECT_EQ(program.Receive(7, 100ms), "");
    host_.SetFaults({});
    program.Send("LA\r");
    EXPECT_EQ(program.Receive(7), "KH0500\r");
}

TEST_F(PtyHostTest, GoingFromClosedToOpenIsTheRtsPulseThatStartsTheStoredStream)
{
    {
        ProgramSide program(host_.DevicePath(), B4800);
        program.Send("DN060119\rCN\r");  // store Mode bit 0
        ASSERT_TRUE(host_.WaitForLines(2, 2s));
    }
    // This second open, after the first closed, is the pulse. It is counted as the second port
    // open and starts the stored stream.
    ProgramSide streaming(host_.DevicePath(), B4800);
    ASSERT_TRUE(Eventually([&] { return host_.Counts().portOpens == 2; }));
    EXPECT_EQ(host_.Mode(), sim::SensorMode::Stream);
    streaming.Send("DA\r");
    EXPECT_EQ(ReadFor(streaming.Descriptor(), 100ms).find("060119"), std::string::npos) << "DA is not heard";
    {
        ProgramSide second(host_.DevicePath(), B4800);  // a second open is no pulse
    }
    // Each quick open happens while streaming still holds the slave, so none is a pulse and the
    // count stays at 2.
    for (int reopen = 0; reopen < 3; ++reopen) {
        close(dup(streaming.Descriptor()));  // keeps the slave open
        ProgramSide quick(host_.DevicePath(), B4800);
    }
    std::this_thread::sleep_for(50ms);  // lets the host see the opens
    EXPECT_EQ(host_.Counts().portOpens, 2);
}

class StreamTest : public PtyHostTest {
protected:
    // The stream bit stored with the given D payload, then the port opened: the RTS pulse.
    std::unique_ptr<ProgramSide> OpenStreaming(speed_t baud, const std::string& d = "040018")
    {
        // D is set in both the working copy and the EEPROM bank, so the open starts the stream
        // from what is stored.
        host_.SetRegister('D', d);
        host_.SetRegister('D', d, sim::Bank::Eeprom);
        host_.SetRegister('A', "1");
        auto program = std::make_unique<ProgramSide>(host_.DevicePath(), baud);
        // Returns only once the host has seen the open and switched to streaming.
        EXPECT_TRUE(Eventually([&] { return host_.Mode() == sim::SensorMode::Stream; }));
        return program;
    }
};

struct RateCase {
    speed_t code;
    // This is the baud rate divided by 10 bits per character.
    double charactersPerSecond;
};

class StreamRate : public StreamTest, public testing::WithParamInterface<RateCase> { };

TEST_P(StreamRate, IsTheWireRateOfTheSlavesBaudRate)
{
    // 123456 is 0x01E240, so every whole record reads "01E24000".
    host_.SetMagnet(123456);
    auto program = OpenStreaming(GetParam().code);
    // The first 100 ms are read and dropped, so the measured second starts with the stream already
    // running.
    ReadFor(program->Descriptor(), 100ms);
    const auto sentBefore = host_.StreamRecordsSent();
    const std::string second = ReadFor(program->Descriptor(), 1000ms);
    const double expected = GetParam().charactersPerSecond;
    EXPECT_GT(double(second.size()), 0.7 * expected);
    EXPECT_LT(double(second.size()), 1.1 * expected) << "not faster than the wire";

    const std::vector<std::string> lines = Lines(second);
    ASSERT_GT(lines.size(), 2u);
    for (std::size_t i = 1; i < lines.size(); ++i)
        ASSERT_EQ(lines[i], "01E24000") << "line " << i;
    // Over that second, the host's sent count matches the lines received to within 2% of a
    // second's characters.
    EXPECT_NEAR(double(host_.StreamRecordsSent() - sentBefore), double(lines.size()), 0.02 * expected);
    EXPECT_EQ(host_.StreamRecordsLost(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Baud, StreamRate, testing::Values(RateCase{B38400, 3840}, RateCase{B115200, 11520}));

TEST_F(StreamTest, CarriesTheTemperatureWhenFrameOptionsAskForIt)
{
    // K 020001 asks for the temperature. -5 appears as FB, its two's-complement byte, ahead of the
    // position 01E240.
    host_.SetRegister('K', "020001");
    host_.WithModel([](sim::SensorModel& sensor) { sensor.SetTemperature(-5); });
    host_.SetMagnet(123456);
    auto program = OpenStreaming(B38400);
    const std::vector<std::string> lines = Lines(ReadFor(program->Descriptor(), 100ms));
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[1], "FB01E240");
}

TEST_F(StreamTest, WithoutASingleMagnetEveryPositionBitIsSet)
{
    // With two magnets every position bit is set, giving FFFFFF followed by 00.
    host_.WithModel([](sim::SensorModel& sensor) { sensor.SetMagnetCount(2); });
    auto program = OpenStreaming(B38400);
    const std::vector<std::string> lines = Lines(ReadFor(program->Descriptor(), 100ms));
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[1], "FFFFFF00");
}

TEST_F(StreamTest, WhileStreamingOnlyProgIsHeardAndItEndsTheStream)
{
    auto program = OpenStreaming(B38400);
    // DA goes unanswered while streaming: neither the default payload 020119 nor the stored 040018
    // appears.
    program->Send("DA\r");
    std::string streamed = ReadFor(program->Descriptor(), 200ms);
    EXPECT_EQ(streamed.find("020119"), std::string::npos);
    EXPECT_EQ(streamed.find("040018"), std::string::npos);
    EXPECT_GT(Lines(streamed).size(), 50u);

    // Two PROGs return to command mode. The next read drains what was already on the line, after
    // which DA answers with the stored payload.
    program->Send("PROG\rPROG\r");
    ASSERT_TRUE(Eventually([&] { return host_.Mode() == sim::SensorMode::Command; }));
    ReadFor(program->Descriptor(), 50ms);
    EXPECT_EQ(ReadFor(program->Descriptor(), 100ms), "") << "the stream has stopped";
    program->Send("DA\r");
    EXPECT_EQ(program->Receive(7), "040018\r");
}

TEST_F(StreamTest, TheNextOpenEndsTheStream)
{
    auto program = OpenStreaming(B115200);
    EXPECT_FALSE(ReadFor(program->Descriptor(), 50ms).empty());
    // Closing and reopening gives a fresh pulse, which ends the stream instead of restarting it.
    program.reset();
    ProgramSide reopened(host_.DevicePath(), B4800);
    ASSERT_TRUE(Eventually([&] { return host_.Counts().portOpens == 2; }));
    EXPECT_EQ(host_.Mode(), sim::SensorMode::Command);
    // Records that left before the sensor saw the open are still on the line; the link's
    // purge after every open throws them away, and then the line stays quiet.
    tcflush(reopened.Descriptor(), TCIFLUSH);
    EXPECT_EQ(ReadFor(reopened.Descriptor(), 100ms), "");
    reopened.Send("DA\r");
    EXPECT_EQ(reopened.Receive(7), "040018\r");
}

TEST_F(StreamTest, GarbledRecordsAppearNowAndThen)
{
    // Every tenth record is garbled. It either carries a 'G' within its eight characters or loses
    // its CR and runs into the next one as 16 characters.
    host_.SetFaults({.garbleStream = true, .hitEvery = 10});
    auto program = OpenStreaming(B38400);
    const std::vector<std::string> lines = Lines(ReadFor(program->Descriptor(), 300ms));
    ASSERT_GT(lines.size(), 100u);
    int withLetter = 0;
    int runTogether = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        withLetter += lines[i].size() == 8 && lines[i].find('G') != std::string::npos ? 1 : 0;
        runTogether += lines[i].size() == 16 ? 1 : 0;
    }
    EXPECT_GE(withLetter, 3);
    EXPECT_GE(runTogether, 3);
    // Counting each run-together line as two records, about one record in ten is hit, within 3.
    EXPECT_NEAR(withLetter + runTogether, double(lines.size() + runTogether) / 10, 3);
}

// A program that does not read lets the pty fill (about 17 KB on Linux): the records that
// find no room are counted as lost, and every record counted as sent arrives whole.
TEST_F(StreamTest, ADyingSensorStopsTheStreamAndEveryRecordSentArrives)
{
    constexpr int kRecords = 2400;  // 1.9 s at 115200 baud, 21600 characters
    // Here commandsBeforeDeath counts stream records: the sensor dies after 2400 of them.
    host_.SetFaults({.commandsBeforeDeath = kRecords});
    auto program = OpenStreaming(B115200);
    std::this_thread::sleep_for(2000ms);  // the program reads nothing meanwhile
    // After two seconds the pty holds what fitted. Those records are read out, and nothing follows
    // them.
    const std::vector<std::string> lines = Lines(ReadFor(program->Descriptor(), 300ms));
    EXPECT_EQ(ReadFor(program->Descriptor(), 100ms), "") << "the stream has stopped";
    EXPECT_GT(host_.StreamRecordsLost(), 0u);
    // Each record is either sent or lost, and only whole records count as sent. The default magnet
    // 250000 is 0x03D090, which gives every line.
    EXPECT_EQ(host_.StreamRecordsSent() + host_.StreamRecordsLost(), uint64_t(kRecords));
    EXPECT_EQ(lines.size(), host_.StreamRecordsSent());
    for (const std::string& line : lines)
        ASSERT_EQ(line, "03D09000");
}

// The program's way into the bootloader: BN and its purge at 4800 baud, the port closed at
// once and reopened (the RTS pulse).
class BootloaderHost : public PtyHostTest {
protected:
    // BN is sent, its line is awaited and the input is purged before the port closes. The reopen
    // at the given baud is then the reset into the bootloader.
    std::unique_ptr<ProgramSide> Reopened(speed_t baud = B38400)
    {
        {
            ProgramSide program(host_.DevicePath(), B4800);
            program.Send("BN\r");
            EXPECT_TRUE(host_.WaitForLines(1, 2s));
            tcflush(program.Descriptor(), TCIFLUSH);
        }
        auto program = std::make_unique<ProgramSide>(host_.DevicePath(), baud);
        EXPECT_TRUE(Eventually([&] { return host_.Mode() == sim::SensorMode::Bootloader; }));
        return program;
    }
    // The program's input purge is what the bootloader answers with its announcement.
    static void Purge(const ProgramSide& program) { tcflush(program.Descriptor(), TCIFLUSH); }
};

TEST_F(BootloaderHost, AnnouncesItselfAtThePurgeThatReleasesRts)
{
    auto program = Reopened();
    EXPECT_EQ(program->Receive(2, 300ms), "") << "the purge before the reopen is no release";
    Purge(*program);
    EXPECT_EQ(program->Receive(2, 2000ms), "CX");
    Purge(*program);
    EXPECT_EQ(program->Receive(1, 200ms), "") << "once per reset";
    EXPECT_EQ(host_.Counts().identifications, 1);
}

TEST_F(BootloaderHost, APageThatCameBeforeThePurgeGetsItsAnswerAlone)
{
    auto program = Reopened();
    // The record comes before the first purge, so bytes came first. The purge makes no
    // announcement, and only the page's 'r' comes back.
    program->Send(simtest::Record(0, simtest::Page(128, 'A')));
    Purge(*program);
    EXPECT_EQ(program->Receive(1, 2000ms), "r");
    EXPECT_EQ(program->Receive(1, 200ms), "");
    EXPECT_EQ(host_.Counts().identifications, 0);
}

TEST_F(BootloaderHost, TakesPagesAtItsRateAndTheEndMarkerGivesTheSensorBack)
{
    auto program = Reopened();
    Purge(*program);
    ASSERT_EQ(program->Receive(2, 2000ms), "CX");
    std::vector<uint8_t> expected(128 * 128, 0xFF);
    // Pages 0 to 2 are filled with 'a', 'b' and 'c'. Each answer waits for the record on the wire,
    // the programming time and the 'r'.
    for (uint32_t page = 0; page < 3; ++page) {
        const std::string data = simtest::Page(128, char('a' + page));
        std::copy(data.begin(), data.end(), expected.begin() + page * 128);
        const auto sent = Clock::now();
        program->Send(simtest::Record(page * 128, data));
        Purge(*program);
        EXPECT_EQ(program->Receive(1, 2000ms), "r") << "page " << page;
        EXPECT_GE(Clock::now() - sent, 132 * 260us + sim::kPageProgrammingTime) << "the record and 'r' at 38400 baud";
    }
    const auto endSent = Clock::now();
    program->Send(simtest::kEndMarker);
    EXPECT_EQ(program->Receive(1, 2000ms), "@");
    EXPECT_GE(Clock::now() - endSent, 3 * 260us + 5ms) << "the marker, the reply delay and '@' at 38400 baud";
    // After '@' the whole image matches, the sensor is back in command mode, and D is still
    // 020119.
    EXPECT_EQ(host_.Flash(), expected);
    EXPECT_EQ(host_.Counts().pagesWritten, 3);
    EXPECT_EQ(host_.Mode(), sim::SensorMode::Command);
    program->Send("DA\r");
    EXPECT_EQ(program->Receive(7), "020119\r");
}

TEST_F(BootloaderHost, AtAnotherRateItNeitherAnnouncesItselfNorHears)
{
    // At 4800 baud, not the 38400 the bootloader answers at, it makes no announcement and counts
    // no record.
    auto program = Reopened(B4800);
    Purge(*program);
    program->Send(simtest::Record(0, simtest::Page(128, 'A')));
    EXPECT_EQ(program->Receive(1, 300ms), "");
    EXPECT_EQ(host_.Counts().bootRecords, 0);
}

TEST_F(PtyHostTest, ReopenImmediatelyAfterCloseIsNotMissed)
{
    // Five opens in a row, each closed at the end of its scope. Every closed-to-open change must
    // be counted even with no pause between them.
    for (int i = 0; i < 5; ++i) {
        ProgramSide program(host_.DevicePath(), B4800);
    }
    EXPECT_TRUE(Eventually([&] { return host_.Counts().portOpens == 5; })) << host_.Counts().portOpens;
}

// A program in this process tells the host of each open. Its reopen is then followed in the
// order it made it, also while the host's thread is held up (here on the model) with the
// bytes of both sides of the reopen on the line: the write sent after the reopen that starts
// the stored stream is not heard, as a sensor streaming hears nothing but PROG.
TEST_F(PtyHostTest, AReopenToldByTheProgramIsFollowedInOrderHoweverLateTheHostRuns)
{
    host_.SetRegister('D', "060119");
    host_.SetRegister('D', "060119", sim::Bank::Eeprom);  // Mode bit 0 stored
    const std::string device = host_.DevicePath();
    TSerialCom port;
    // The listener tells the host of each open made through this port.
    port.SetOpenListener(host_.OpenListener());
    ASSERT_TRUE(port.OpenDevice(device, 4800, 200));
    ASSERT_TRUE(Eventually([&] { return host_.Mode() == sim::SensorMode::Stream; }));
    ASSERT_TRUE(port.OpenDevice(device, 4800, 200));  // the open that ends it
    ASSERT_EQ(host_.Mode(), sim::SensorMode::Command);

    std::promise<void> holding;
    // The holder keeps the host's model busy for 200 ms, so the host's thread stalls while the
    // program writes, reopens and writes again.
    std::thread holder([&] {
        host_.WithModel([&](sim::SensorModel&) {
            holding.set_value();
            std::this_thread::sleep_for(200ms);
            return 0;
        });
    });
    holding.get_future().wait();
    const std::string emptyLine = "\r";  // wakes the host, which then waits for the model
    const std::string write = "DN040018\r";
    EXPECT_TRUE(port.Write(reinterpret_cast<const uint8_t*>(emptyLine.data()), 1));
    // This reopen is a pulse and starts the stored stream again. Told through the listener, the
    // host places it between the two writes even though it handles them late.
    EXPECT_TRUE(port.OpenDevice(device, 4800, 200));
    EXPECT_TRUE(port.Write(reinterpret_cast<const uint8_t*>(write.data()), static_cast<uint32_t>(write.size())));
    holder.join();

    // Both lines are logged, but the DN line, arriving after the reopen, is not heard.
    ASSERT_TRUE(host_.WaitForLines(2, 2s));
    EXPECT_EQ(host_.Mode(), sim::SensorMode::Stream);
    EXPECT_EQ(host_.Register('D'), "060119") << "the write came after the reopen";
    EXPECT_EQ(host_.Counts().portOpens, 3);
}

TEST_F(PtyHostTest, UnplugFailsTheProgramsPortAndReplugPowersTheSensorUp)
{
    // LinkAsPort makes a symbolic link named after the port number inside the configuration
    // folder, pointing at the current device.
    std::filesystem::path link = host_.LinkAsPort(197);
    EXPECT_EQ(link, configFolder_ / "QOR" / "ports" / "COM197");
    EXPECT_EQ(std::filesystem::read_symlink(link), host_.DevicePath());
    std::string firstDevice = host_.DevicePath();

    ProgramSide program(link, B38400);
    program.Send("DN800519\rDA\r");
    EXPECT_EQ(program.Receive(7), "800519\r");

    // Unplug hangs up the program's side: poll reports POLLHUP or POLLERR and read returns no
    // byte. The link is removed and the old device can no longer be opened.
    host_.Unplug();
    pollfd hangUp{program.Descriptor(), POLLIN, 0};
    ASSERT_EQ(poll(&hangUp, 1, 1000), 1);
    EXPECT_NE(hangUp.revents & (POLLHUP | POLLERR), 0);
    char byte = 0;
    EXPECT_LE(read(program.Descriptor(), &byte, 1), 0);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));
    EXPECT_TRUE(host_.DevicePath().empty());
    EXPECT_FALSE(ProgramSide(firstDevice, B4800).IsOpen());

    // Replug makes a new device, points the link at it and powers the sensor up, so the unstored
    // DN800519 is gone.
    host_.Replug();
    ASSERT_FALSE(host_.DevicePath().empty());
    EXPECT_EQ(std::filesystem::read_symlink(link), host_.DevicePath());
    ProgramSide replugged(link, B38400);
    replugged.Send("DA\r");
    EXPECT_EQ(replugged.Receive(7), "020119\r") << "the write was never stored";
}

TEST_F(PtyHostTest, StopRemovesThePortLink)
{
    std::filesystem::path link = host_.LinkAsPort(198);
    // Stop removes the link, as Unplug does.
    host_.Stop();
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));
}

}  // namespace
