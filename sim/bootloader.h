#pragma once

// The simulated sensor's bootloader: its identification, page records, one-byte answers and
// end marker, and the flash they write. Free of I/O and not thread-safe, like SensorModel.
//
//   sim::Bootloader bootloader{"CX"};          // ATMega162, 128-byte pages, 4 bootloader pages
//   bootloader.Reset();                        // the RTS pulse: it starts and arms its ID
//   bootloader.InputPurged(false);             // the RTS released: "CX" goes out
//   std::string_view bytes = record;           // 0x00 0x00, 128 data bytes, their sum
//   bootloader.Take(bytes, now, script);       // {PageWritten, 'r'}: flash page 0 now holds them
//
// The identification is two letters. The first names the microcontroller: A ATMega8, B
// ATMega8515 (64-byte pages, factor 2), C ATMega162 (128-byte pages, factor 1); each has 128
// flash pages. The second the bootloader's size: X, Y, Z for 4, 8, 16 pages times the factor,
// at the top of the flash.
//
// A record is the page address (high byte, low byte), PageBytes data bytes and their sum
// modulo 256. Its answer: 'b' when the sum is wrong; 'c' when the address lies in the
// bootloader section (or beyond the flash); 'f' when the address is not at a page's start
// (the page write takes whole pages only); otherwise the page is written and answered 'r'
// after kPageProgrammingTime. A record that begins with 0xFF 0xFF is the end marker, answered
// '@'. A record left incomplete for kRecordGap is thrown away, so that a stray byte does
// not shift every later record.
//
// The sensor keeps its bootloader while its flash is touched: from the first page written
// until an end marker completes the download, a reset starts the bootloader again, and the
// wake-up "PROG" at a record's start is taken for a record like any other bytes. While the
// flash is untouched, "PROG" at a record's start makes the bootloader hand the sensor back.
//
// The answer script (a fault switch) replaces the answers to the attempts of one page, the
// K-th page to arrive since the script was set (pages counted from 0; repeats of the same
// address are attempts of one page). A scripted 'r' is the bootloader's own handling; any
// other scripted answer, or silence, leaves the flash as it was.

#include <chrono>
#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

using Clock = std::chrono::steady_clock;

// How long the sensor takes to erase and program one flash page: its 'r' leaves this long
// after the record's last byte was heard. The download's benchmark counts it as wire time.
inline constexpr std::chrono::milliseconds kPageProgrammingTime{5};
// The bootloader hears and answers at this rate only.
inline constexpr uint32_t kBootloaderBaud = 38400;
inline constexpr int kFlashPages = 128;
inline constexpr std::chrono::milliseconds kRecordGap{200};

inline constexpr int kForEver = INT_MAX;

struct BootAnswerStep {
    std::optional<char> answer;  // none: silence, nothing is sent
    int times = 1;               // kForEver: every attempt from here on
};

struct BootScript {
    std::vector<BootAnswerStep> answers;
    int page = 0;
    std::optional<char> endAnswer = '@';  // the answer to the end marker; none: silence
};

// "b*2", "-*10", "c,-*": comma-separated answers, '-' for silence, each optionally followed
// by *N (N times, N >= 1) or * (for ever). Throws std::invalid_argument for anything else.
std::vector<BootAnswerStep> ParseBootAnswers(std::string_view text);

class Bootloader {
public:
    enum class Event {
        None,         // the record is not complete yet
        Answered,     // a record was taken; the flash is unchanged
        PageWritten,  // a record was taken and its page written
        EndMarker,    // the download is complete: the sensor restarts
        WakeUp,       // "PROG" in an untouched bootloader: the sensor restarts
    };
    struct Result {
        Event event = Event::None;
        std::optional<char> answer;  // none: silence
    };

    // Throws std::invalid_argument for an identification no bootloader sends.
    explicit Bootloader(std::string_view identification);

    int PageBytes() const { return pageBytes_; }
    int RecordSize() const { return pageBytes_ + 3; }
    // The first byte address of the bootloader section.
    uint32_t SectionStart() const { return static_cast<uint32_t>((kFlashPages - bootloaderPages_) * pageBytes_); }

    // A reset: the bootloader starts afresh and announces itself at the RTS release.
    void Reset();
    // The program purged its input: the first purge after the reset is the RTS release. The
    // identification when it is due: only if no byte has arrived since the reset, nor waits.
    std::optional<std::string> InputPurged(bool bytesWaiting);
    // Takes bytes from the front of `bytes` until a record, the end marker or a wake-up is
    // complete, or all of them.
    Result Take(std::string_view& bytes, Clock::time_point arrival, const BootScript& script);
    // The script's progress starts afresh.
    void RestartScript();

    bool FlashTouched() const { return flashTouched_; }
    const std::vector<uint8_t>& Flash() const { return flash_; }

private:
    Result Complete(const BootScript& script);
    std::optional<char> Scripted(uint32_t address, const BootScript& script);
    char Program(uint32_t address);

    std::string identification_;
    int pageBytes_ = 128;
    int bootloaderPages_ = 4;
    std::vector<uint8_t> flash_;
    bool flashTouched_ = false;
    bool releasePending_ = false;
    bool heardSinceReset_ = false;
    std::string record_;
    Clock::time_point lastByte_;

    int pagesArrived_ = 0;
    std::optional<uint32_t> lastAddress_;
    std::size_t scriptStep_ = 0;
    int stepTimesUsed_ = 0;
};

}  // namespace sim
