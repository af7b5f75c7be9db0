/*
 * The constructor turns the two-letter identification into a page size, a section size and an
 * erased flash. Take adds bytes to record_ one at a time and asks Complete after each byte whether
 * an end marker, a wake-up or a full record is there. A full record goes first to Scripted, which
 * counts pages by change of address and may replace the answer. Program checks the sum, section
 * and alignment and copies into flash only when Scripted yields 'r'. Reset and InputPurged
 * together decide the one announcement of the identification.
 */
#include "bootloader.h"

#include <algorithm>
#include <charconv>
#include <numeric>
#include <stdexcept>

namespace sim {
namespace {

constexpr std::string_view kWakeUp = "PROG";
constexpr uint8_t kEndMarkerByte = 0xFF;

struct Microcontroller {
    char letter;
    int pageBytes;
    int pageFactor;
};

constexpr Microcontroller kMicrocontrollers[] = {{'A', 64, 2}, {'B', 64, 2}, {'C', 128, 1}};

struct BootloaderSize {
    char letter;
    int pages;  // before the page factor
};

constexpr BootloaderSize kSizes[] = {{'X', 4}, {'Y', 8}, {'Z', 16}};

template <class Entry, std::size_t N> const Entry* FindLetter(const Entry (&table)[N], char letter)
{
    const auto* found = std::find_if(
        std::begin(table), std::end(table), [letter](const Entry& entry) { return entry.letter == letter; });
    return found == std::end(table) ? nullptr : found;
}

// Parses one item such as "b*2": the part before '*' must be a single character, with '-' leaving
// the answer empty. A bare trailing '*' means kForEver; otherwise the count must be all digits and
// at least 1, so "b*0" and "b*2x" throw.
BootAnswerStep ParseStep(std::string_view item)
{
    const std::size_t star = item.find('*');
    const std::string_view answer = item.substr(0, star);
    BootAnswerStep step;
    if (answer.size() != 1)
        throw std::invalid_argument("a boot answer is one character, not \"" + std::string(item) + "\"");
    if (answer != "-")
        step.answer = answer.front();
    if (star == std::string_view::npos)
        return step;
    const std::string_view count = item.substr(star + 1);
    if (count.empty()) {
        step.times = kForEver;
        return step;
    }
    auto [end, error] = std::from_chars(count.data(), count.data() + count.size(), step.times);
    if (error != std::errc() || end != count.data() + count.size() || step.times < 1)
        throw std::invalid_argument("a boot answer repeats *N times, N at least 1, not \"" + std::string(item) + "\"");
    return step;
}

}  // namespace

// Splits on commas with no trimming, so an empty text, an empty item or a space throws; e.g.
// "c,-*" gives 'c' once, then silence for ever.
std::vector<BootAnswerStep> ParseBootAnswers(std::string_view text)
{
    std::vector<BootAnswerStep> steps;
    for (;;) {
        const std::size_t comma = text.find(',');
        steps.push_back(ParseStep(text.substr(0, comma)));
        if (comma == std::string_view::npos)
            return steps;
        text.remove_prefix(comma + 1);
    }
}

Bootloader::Bootloader(std::string_view identification) : identification_(identification)
{
    // The letters are looked up only for a two-character identification; e.g. "AY" gives 64-byte
    // pages and 8 × 2 = 16 bootloader pages.
    const Microcontroller* microcontroller
        = identification.size() == 2 ? FindLetter(kMicrocontrollers, identification[0]) : nullptr;
    const BootloaderSize* size = identification.size() == 2 ? FindLetter(kSizes, identification[1]) : nullptr;
    if (microcontroller == nullptr || size == nullptr) {
        throw std::invalid_argument(
            "a bootloader identification is A, B or C and then X, Y or Z, not \"" + std::string(identification) + "\"");
    }
    pageBytes_ = microcontroller->pageBytes;
    bootloaderPages_ = size->pages * microcontroller->pageFactor;
    // Starts erased, every byte 0xFF: 8192 bytes for A and B, 16384 for C.
    flash_.assign(static_cast<std::size_t>(kFlashPages * pageBytes_), 0xFF);
}

void Bootloader::Reset()
{
    // Arms the announcement for the next purge and drops any partial record.
    releasePending_ = true;
    heardSinceReset_ = false;
    record_.clear();
}

std::optional<std::string> Bootloader::InputPurged(bool bytesWaiting)
{
    // The flag clears whatever is returned, so only the first purge after a reset can announce;
    // any byte heard or waiting gives that chance up.
    const bool announce = releasePending_ && !heardSinceReset_ && !bytesWaiting;
    releasePending_ = false;
    return announce ? std::optional(identification_) : std::nullopt;
}

Bootloader::Result Bootloader::Take(std::string_view& bytes, Clock::time_point arrival, const BootScript& script)
{
    if (bytes.empty())
        return {};
    heardSinceReset_ = true;
    // A partial record older than kRecordGap is dropped before the new bytes join it; e.g. after
    // one stray byte and 250 ms of quiet, a full record parses from the new bytes alone.
    if (!record_.empty() && arrival - lastByte_ > kRecordGap)
        record_.clear();
    lastByte_ = arrival;
    // One byte at a time, so bytes after a completed record stay in the caller's view for the next
    // call.
    while (!bytes.empty()) {
        record_ += bytes.front();
        bytes.remove_prefix(1);
        Result result = Complete(script);
        if (result.event != Event::None) {
            record_.clear();
            return result;
        }
    }
    return {};
}

void Bootloader::RestartScript()
{
    pagesArrived_ = 0;
    lastAddress_.reset();
    scriptStep_ = 0;
    stepTimesUsed_ = 0;
}

// What the bytes taken so far complete, if anything.
Bootloader::Result Bootloader::Complete(const BootScript& script)
{
    const auto byte = [this](std::size_t i) { return static_cast<uint8_t>(record_[i]); };
    // Tested at two bytes, before the length check, so a record addressed 0xFFFF never gets past
    // its second byte.
    if (record_.size() == 2 && byte(0) == kEndMarkerByte && byte(1) == kEndMarkerByte) {
        flashTouched_ = false;
        return {Event::EndMarker, script.endAnswer};
    }
    // Matches only at exactly four bytes, and only while no page has been written since the last
    // end marker.
    if (!flashTouched_ && record_ == kWakeUp)
        return {Event::WakeUp, std::nullopt};
    if (record_.size() < static_cast<std::size_t>(RecordSize()))
        return {};
    const uint32_t address = uint32_t{byte(0)} << 8 | byte(1);
    // Any other scripted answer, silence included, skips Program and leaves the flash unchanged.
    if (std::optional<char> scripted = Scripted(address, script); scripted != 'r')
        return {Event::Answered, scripted};
    const char answer = Program(address);
    return {answer == 'r' ? Event::PageWritten : Event::Answered, answer};
}

// The scripted answer to this attempt; 'r' when the bootloader answers as it would.
std::optional<char> Bootloader::Scripted(uint32_t address, const BootScript& script)
{
    // Records that repeat one address count as one page. pagesArrived_ is 1 after the first page,
    // hence the − 1 against the 0-based script.page.
    if (lastAddress_ != address)
        ++pagesArrived_;
    lastAddress_ = address;
    if (pagesArrived_ - 1 != script.page || scriptStep_ >= script.answers.size())
        return 'r';
    const BootAnswerStep& step = script.answers[scriptStep_];
    // E.g. "b*2" answers 'b' to two attempts, and the next step applies from the third.
    if (++stepTimesUsed_ >= step.times) {
        ++scriptStep_;
        stepTimesUsed_ = 0;
    }
    return step.answer;
}

char Bootloader::Program(uint32_t address)
{
    // The data follows the two address bytes; the sum is the last byte of pageBytes_ + 3.
    const auto data = std::string_view(record_).substr(2, static_cast<std::size_t>(pageBytes_));
    const auto sum = std::accumulate(
        data.begin(), data.end(), 0u, [](unsigned total, char c) { return total + static_cast<uint8_t>(c); });
    if (static_cast<uint8_t>(sum) != static_cast<uint8_t>(record_.back()))
        return 'b';
    // Tested before alignment, so a misaligned address in the section gets 'c'. An aligned address
    // below SectionStart copies no further than SectionStart.
    if (address >= SectionStart())
        return 'c';
    if (address % static_cast<uint32_t>(pageBytes_) != 0)
        return 'f';
    std::copy(data.begin(), data.end(), flash_.begin() + address);
    flashTouched_ = true;
    return 'r';
}

}  // namespace sim
