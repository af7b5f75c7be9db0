/*
 * Simulates the sensor's command interface on top of three register banks (Working, Eeprom,
 * Factory), each holding lettered registers, range points and a 512-byte linearization memory.
 * HandleLine takes one received line without its CR and returns the reply with its CR, or nothing:
 * Execute sends it to an EEPROM/bootloader command, a register read or write, a range-point
 * command ('Y') or a linearization command ('X'). The mode moves between Command, Stream,
 * BootloaderRequested and Bootloader through HandleLine, PortOpened, PowerUp and the bootloader's
 * events. Stream records come from the magnet position, which is fixed or sweeps over the length.
 * Faults come from turn counters that TakeTurn, IsFaultTurn and IsStreamFaultTurn advance and that
 * SetFaults resets.
 */
#include "sensor_model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <utility>

namespace sim {
namespace {

enum class Format { Hex, Decimal, Text };

// A register's digit count is width on most firmware and widthOnFamily39606 on family 39606.
// Values are stored at the second width and cut or padded to the first when read.
struct RegisterSpec {
    char letter;
    Format format;
    int width;
    int widthOnFamily39606;
    bool writable;
    bool onlyOnLate39606;  // exists only on family 39606 above 3960609
    const char* initial;   // empty: taken from the settings
};

// Each letter appears once, because FindRegister returns the first match. Letters are
// case-sensitive: 'i' is its own register.
constexpr RegisterSpec kRegisters[] = {
    {'A', Format::Decimal, 8, 8, true, false, "00000005"},  // resolution 5 um
    {'D', Format::Hex, 6, 6, true, false, "020119"},        // gray, indication 1, 25 bits
    {'K', Format::Hex, 6, 6, true, false, "000001"},        // one magnet, position
    {'M', Format::Hex, 6, 6, true, false, "03BC32"},        // sync timing 956, jitter 50
    {'Z', Format::Hex, 6, 6, true, false, "068332"},        // cycle 1667, UART counter 50
    {'J', Format::Hex, 6, 6, true, false, "000001"},
    {'O', Format::Hex, 6, 6, true, false, "000020"},
    {'S', Format::Hex, 6, 6, true, false, "0456C7"},  // scale 284359
    {'N', Format::Hex, 6, 6, true, false, "000000"},
    {'P', Format::Hex, 8, 8, true, false, "00000000"},
    {'R', Format::Hex, 6, 8, true, false, "00000001"},  // power-fail time 1 ms
    {'U', Format::Decimal, 6, 6, true, false, "277695"},
    {'L', Format::Text, 6, 6, true, false, ""},
    {'F', Format::Text, 8, 8, true, false, ""},
    {'V', Format::Hex, 6, 6, false, false, ""},
    {'T', Format::Hex, 8, 8, false, false, "00002A30"},  // 540 hours
    {'W', Format::Hex, 8, 8, true, true, "00000000"},
    {'i', Format::Hex, 8, 8, true, true, "00000000"},
};

constexpr uint32_t kDeletedStartPoint = 0;
constexpr uint32_t kDeletedEndPoint = 0x1FFFFFF;
constexpr uint32_t kLinMemorySize = 512;
constexpr uint32_t kLinStartValueAddress = 0x1F6;
constexpr uint32_t kStreamModeBit = 1u << 18;   // bit 0 of the Mode field of D
constexpr uint32_t kTemperatureBit = 1u << 17;  // bit 1 of the FrameOptions field of K
constexpr uint32_t kHalfMicronScale = 0x1F0000;
constexpr int32_t kNoMagnetPosition = -1;
constexpr std::chrono::milliseconds kSweepStroke{10000};
constexpr int64_t kSweepNoiseUm = 3;

// Linear search; an unknown letter gives null, and every caller then treats the command or request
// as unheard or failed.
const RegisterSpec* FindRegister(char letter)
{
    const auto* found = std::find_if(std::begin(kRegisters), std::end(kRegisters),
        [letter](const RegisterSpec& spec) { return spec.letter == letter; });
    return found == std::end(kRegisters) ? nullptr : found;
}

// At most 8 digits, so the value always fits in 32 bits with no overflow. Either case of A-F is
// accepted, and empty text is refused.
bool ParseHex(std::string_view text, uint32_t& value)
{
    if (text.empty() || text.size() > 8)
        return false;
    value = 0;
    for (char c : text) {
        int digit = c >= '0' && c <= '9' ? c - '0'
            : c >= 'A' && c <= 'F'       ? c - 'A' + 10
            : c >= 'a' && c <= 'f'       ? c - 'a' + 10
                                         : -1;
        if (digit < 0)
            return false;
        value = value << 4 | static_cast<uint32_t>(digit);
    }
    return true;
}

// The limit of 18 digits keeps value * 10 + digit below 2^64, so no overflow is possible.
bool ParseDecimal(std::string_view text, uint64_t& value)
{
    if (text.empty() || text.size() > 18)
        return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    return true;
}

// Exactly `width` digits: the lowest ones of the value, with leading zeros.
std::string HexText(uint32_t value, int width)
{
    char text[16];
    // All 8 digits are printed first and the last `width` of them kept, so HexText(0x123456, 4)
    // gives "3456".
    std::snprintf(text, sizeof text, "%08X", value);
    return std::string(text + 8 - width, static_cast<size_t>(width));
}

std::string DecimalText(uint64_t value, int width)
{
    char text[32];
    // Same scheme in decimal: DecimalText(5, 8) prints "000000000000000005" and keeps "00000005".
    std::snprintf(text, sizeof text, "%018llu", static_cast<unsigned long long>(value));
    return std::string(text + 18 - width, static_cast<size_t>(width));
}

// Brings text to the canonical form of the register at `width` digits, or nothing when it cannot
// be parsed. Hex "1" at width 6 becomes "000001", and hex "1234567" at width 6 loses its top digit
// and becomes "234567".
std::optional<std::string> Normalize(const RegisterSpec& spec, std::string_view text, int width)
{
    switch (spec.format) {
    case Format::Hex: {
        uint32_t value = 0;
        if (!ParseHex(text, value))
            return std::nullopt;
        return HexText(value, width);
    }
    case Format::Decimal: {
        uint64_t value = 0;
        if (!ParseDecimal(text, value))
            return std::nullopt;
        return DecimalText(value, width);
    }
    // Text registers are neither padded nor cut: only text of exactly `width` characters is taken.
    case Format::Text:
        if (text.size() != static_cast<size_t>(width))
            return std::nullopt;
        return std::string(text);
    }
    return std::nullopt;
}

// The family is the first five decimal digits of the version: 3960610 gives 39606. A version with
// fewer digits gives all of them.
int32_t FirmwareFamily(int32_t version) { return std::stoi(std::to_string(version).substr(0, 5)); }

void Require(bool condition, const std::string& message)
{
    if (!condition)
        throw std::invalid_argument(message);
}

// Lengths up to 9999 mm digit for digit; longer ones in steps of 50 mm as the hundreds
// followed by C (..50) or F (..00).
std::string EncodeLength(int32_t lengthMm)
{
    Require(lengthMm >= 0 && (lengthMm < 10000 || (lengthMm <= 99950 && lengthMm % 50 == 0)),
        "a length is 0 to 9999 mm, or a multiple of 50 up to 99950 mm");
    if (lengthMm < 10000)
        return DecimalText(static_cast<uint64_t>(lengthMm), 4);
    std::string digits = std::to_string(lengthMm);
    // For example 12350 mm gives "123C" and 12400 mm gives "124F", while 1500 mm gives "1500".
    return digits.substr(0, 3) + (digits[3] == '5' ? 'C' : 'F');
}

struct RangeQuery {
    std::string_view selector;
    std::string (*answer)(const RegisterSet& set);
};

// Read selectors of "YA": each answers from the working bank in hex. An unknown selector gets no
// reply.
constexpr RangeQuery kRangeQueries[] = {
    {"00000000", [](const RegisterSet& set) { return HexText(set.startPoint, 8); }},
    {"80000000", [](const RegisterSet& set) { return HexText(set.endPoint, 8); }},
    {"30000000", [](const RegisterSet& set) { return HexText(set.secondErrorValue ? 1 : 0, 2); }},
};

struct RangeAction {
    std::string_view selector;
    bool needsMagnet;
    void (*apply)(RegisterSet& set, uint32_t magnet);
};

// Write selectors of "YN". The points set from the magnet store MagnetPosition, which is the
// position before the N offset.
constexpr RangeAction kRangeActions[] = {
    {"00000000", true, [](RegisterSet& set, uint32_t magnet) { set.startPoint = magnet; }},
    {"40000000", false, [](RegisterSet& set, uint32_t) { set.startPoint = kDeletedStartPoint; }},
    {"80000000", true, [](RegisterSet& set, uint32_t magnet) { set.endPoint = magnet; }},
    {"C0000000", false, [](RegisterSet& set, uint32_t) { set.endPoint = kDeletedEndPoint; }},
    {"30000000", false, [](RegisterSet& set, uint32_t) { set.secondErrorValue = true; }},
    {"20000000", false, [](RegisterSet& set, uint32_t) { set.secondErrorValue = false; }},
};

// A number from -kSweepNoiseUm to kSweepNoiseUm that looks random but is the same for the same time.
int64_t Noise(Clock::time_point at)
{
    // The same tick count always gives the same result, so a record is reproducible from its time.
    uint64_t mixed = static_cast<uint64_t>(at.time_since_epoch().count()) + 0x9E3779B97F4A7C15u;
    mixed = (mixed ^ (mixed >> 30)) * 0xBF58476D1CE4E5B9u;
    mixed = (mixed ^ (mixed >> 27)) * 0x94D049BB133111EBu;
    mixed ^= mixed >> 31;
    // The remainder lies in 0..6 for a noise of 3 um, and shifting it gives -3..3.
    return static_cast<int64_t>(mixed % (2 * kSweepNoiseUm + 1)) - kSweepNoiseUm;
}

// 0 at the start, 1 after one stroke, 0 again after two.
double SweepFraction(Clock::duration elapsed)
{
    const double strokes = std::chrono::duration<double>(elapsed) / kSweepStroke;
    // phase is strokes modulo 2. At 15 s, strokes is 1.5 and phase 1.5, giving 0.5 on the way
    // back; at 25 s, phase is 0.5 on the way out.
    const double phase = strokes - 2 * std::floor(strokes / 2);
    return phase <= 1 ? phase : 2 - phase;
}

}  // namespace

// The order matters: spec defaults first, then V, L and F from the settings, then
// settings.registers, which may override any of them. Only then is the working bank copied into
// EEPROM and Factory, so all three banks start equal. A failed Require throws
// std::invalid_argument.
SensorModel::SensorModel(const SensorSettings& settings) :
    magnet_(settings.magnetPosition),
    sweep_(settings.magnetSweep),
    sweepStart_(Clock::now()),
    lengthUm_(static_cast<uint32_t>(std::max(settings.lengthMm, 0)) * 1000),
    magnets_(settings.magnets),
    bootloader_(settings.bootloaderId),
    flashedFirmware_(settings.flashedFirmware)
{
    for (const RegisterSpec& spec : kRegisters) {
        if (*spec.initial != '\0')
            SetRegister(spec.letter, spec.initial);
    }
    Require(
        settings.firmwareVersion >= 0 && settings.firmwareVersion <= 0xFFFFFF, "a firmware version is 0 to 16777215");
    SetRegister('V', HexText(static_cast<uint32_t>(settings.firmwareVersion), 6));
    Require(settings.model.size() == 2, "a model is two letters");
    SetRegister('L', settings.model + EncodeLength(settings.lengthMm));
    Require(
        !settings.factoryNumber.empty() && settings.factoryNumber.size() <= 8, "a factory number is 1 to 8 characters");
    // The factory number is padded on the left to 8 characters: "1234" becomes "00001234".
    SetRegister('F', std::string(8 - settings.factoryNumber.size(), '0') + settings.factoryNumber);
    for (const auto& [letter, text] : settings.registers) {
        Require(SetRegister(letter, text), std::string("register ") + letter + " cannot hold \"" + text + "\"");
    }

    RegisterSet& working = Registers(Bank::Working);
    working.startPoint = settings.startPoint;
    working.endPoint = settings.endPoint;
    working.secondErrorValue = settings.secondErrorValue;
    Require(settings.linStartValue >= -0x800000 && settings.linStartValue <= 0x7FFFFF,
        "the linearization start value is a 24-bit signed number");
    // A negative start value is kept as its low 24 bits in two's complement: -1 is stored as FF FF
    // FF.
    WriteLinStartValue(working, static_cast<uint32_t>(settings.linStartValue));
    for (const auto& [address, byte] : settings.linBytes) {
        Require(address >= 0 && address < static_cast<int>(kLinMemorySize), "a linearization address is 0 to 511");
        working.linMemory[static_cast<size_t>(address)] = byte;
    }
    Registers(Bank::Eeprom) = working;
    Registers(Bank::Factory) = working;
    Require(settings.magnets >= 0, "the number of magnets is 0 or more");
    Require(settings.temperatureC >= -128 && settings.temperatureC <= 127, "a temperature is -128 to 127 degrees");
    Require(!flashedFirmware_ || (*flashedFirmware_ >= 0 && *flashedFirmware_ <= 0xFFFFFF),
        "a flashed firmware version is 0 to 16777215");
    temperature_ = static_cast<int8_t>(settings.temperatureC);
}

// Lines are ignored in the bootloader. "PROG" is handled before TakeTurn, so it wakes the sensor
// even after it is dead and uses up no turn.
std::optional<std::string> SensorModel::HandleLine(std::string_view line, Clock::time_point now)
{
    if (mode_ == SensorMode::Bootloader)
        return std::nullopt;
    if (line == "PROG") {
        ++counts_.wakeUp;
        mode_ = SensorMode::Command;
        return std::nullopt;
    }
    // Other lines are heard only in Command mode. Each of them uses a turn, and so counts toward
    // commandsBeforeDeath.
    if (mode_ != SensorMode::Command || line.empty() || !TakeTurn())
        return std::nullopt;
    // The fault turn is counted for every command heard, including those that then go unanswered.
    // The flag also steers HandleLinearization's address echo.
    faultsHitThisCommand_ = IsFaultTurn();
    if (faultsHitThisCommand_ && IsUnheard(line))
        return std::nullopt;
    std::optional<std::string> payload = Execute(line, now);
    if (!payload)
        return std::nullopt;
    std::string reply = *payload + '\r';
    // Damage works on the reply with its CR, so a fault may remove or replace that CR.
    return faultsHitThisCommand_ ? Damage(std::move(reply)) : reply;
}

// Stands for an RTS pulse. A requested bootloader, or a flash that has been written, starts the
// bootloader, and a pulse in the bootloader restarts the application.
void SensorModel::PortOpened()
{
    ++counts_.portOpens;
    if (mode_ == SensorMode::BootloaderRequested || bootloader_.FlashTouched()) {
        StartBootloader();
        return;
    }
    if (mode_ == SensorMode::Bootloader) {
        Restart();
        return;
    }
    uint32_t storedD = 0;
    bool streamStored = ParseHex(Register('D', Bank::Eeprom), storedD) && (storedD & kStreamModeBit) != 0;
    // Command mode switches to Stream only when the EEPROM's D has the stream bit set. Any other
    // mode, Stream included, goes back to Command.
    mode_ = mode_ == SensorMode::Command && streamStored ? SensorMode::Stream : SensorMode::Command;
}

void SensorModel::PowerUp()
{
    // Restart reloads the working bank from EEPROM, so anything not stored is lost at power-up.
    Restart();
    if (bootloader_.FlashTouched())
        StartBootloader();
}

std::optional<std::string> SensorModel::InputPurged(bool bytesWaiting)
{
    // A purge only matters to the bootloader. Otherwise it gets no reply and is not counted.
    if (mode_ != SensorMode::Bootloader)
        return std::nullopt;
    std::optional<std::string> identification = bootloader_.InputPurged(bytesWaiting);
    counts_.identifications += identification ? 1 : 0;
    return identification;
}

std::optional<BootloaderReply> SensorModel::HearBootloaderBytes(std::string_view& bytes, Clock::time_point arrival)
{
    if (mode_ != SensorMode::Bootloader)
        return std::nullopt;
    const Bootloader::Result result = bootloader_.Take(bytes, arrival, faults_.boot);
    switch (result.event) {
    case Bootloader::Event::None:
        return std::nullopt;
    case Bootloader::Event::WakeUp:
        ++counts_.wakeUp;
        Restart();
        return std::nullopt;
    // The download ends: the flashed version is written, the application restarts, and the
    // marker's answer is still sent below.
    case Bootloader::Event::EndMarker:
        ++counts_.endMarkers;
        FinishDownload();
        break;
    case Bootloader::Event::PageWritten:
        ++counts_.pagesWritten;
        ++counts_.bootRecords;
        break;
    case Bootloader::Event::Answered:
        ++counts_.bootRecords;
        break;
    }
    if (!result.answer)
        return std::nullopt;
    // Only a programmed page delays its answer, by kPageProgrammingTime. Other answers leave at
    // once.
    const bool programmed = result.event == Bootloader::Event::PageWritten;
    return BootloaderReply{
        std::string(1, *result.answer), programmed ? kPageProgrammingTime : std::chrono::milliseconds{0}};
}

std::optional<std::string> SensorModel::NextStreamRecord(Clock::time_point now)
{
    // A record uses a turn as a command does, so commandsBeforeDeath also counts records and a
    // dead sensor streams nothing.
    if (mode_ != SensorMode::Stream || !TakeTurn())
        return std::nullopt;
    // A record is eight hex digits and a CR.
    std::string record = HexText(StreamValue(now), 8) + '\r';
    if (faults_.garbleStream && IsStreamFaultTurn())
        return GarbleRecord(std::move(record));
    return record;
}

uint32_t SensorModel::StreamValue(Clock::time_point now) const
{
    uint32_t d = 0;
    uint32_t k = 0;
    ParseHex(Register('D'), d);
    ParseHex(Register('K'), k);
    std::optional<uint32_t> magnet = MagnetAt(now);
    // Without a magnet the position is -1, all one bits, which then go through the same shift.
    const auto position = static_cast<uint32_t>(magnet ? RawPosition(*magnet) : kNoMagnetPosition);
    // With the temperature bit of K set, the top byte holds the temperature and the low 24 bits
    // the position.
    if ((k & kTemperatureBit) != 0)
        return static_cast<uint32_t>(static_cast<uint8_t>(temperature_)) << 24 | (position & 0xFFFFFF);
    // Otherwise the low byte of D gives the bit width, clamped to 8..32, and the position is
    // left-aligned. With D "020119" the width is 25 and the position is shifted left by 7.
    const int bitWidth = std::clamp(static_cast<int>(d & 0xFF), 8, 32);
    return bitWidth == 32 ? position : position << (32 - bitWidth);
}

std::optional<uint32_t> SensorModel::MagnetAt(Clock::time_point now) const
{
    // A position exists only with exactly one magnet. With none or several, records carry the
    // no-magnet value and magnet-based range commands fail.
    if (magnets_ != 1)
        return std::nullopt;
    if (!sweep_)
        return magnet_;
    const auto along = static_cast<int64_t>(SweepFraction(now - sweepStart_) * lengthUm_);
    // Half way through a 500 mm stroke the magnet is at 250000 um, give or take 3 um, and never
    // outside 0..length.
    return static_cast<uint32_t>(std::clamp<int64_t>(along + Noise(now), 0, lengthUm_));
}

void SensorModel::SetMagnet(std::optional<uint32_t> position)
{
    magnet_ = position;
    sweep_ = false;
}

int32_t SensorModel::FirmwareVersion() const
{
    const auto& working = Registers(Bank::Working).registers;
    auto versionText = working.find('V');
    uint32_t version = 0;
    if (versionText != working.end())
        ParseHex(versionText->second, version);
    return static_cast<int32_t>(version);
}

std::string SensorModel::Register(char letter, Bank bank) const
{
    const RegisterSpec* spec = FindRegister(letter);
    const auto& stored = Registers(bank).registers;
    auto found = stored.find(letter);
    if (spec == nullptr || found == stored.end())
        return {};
    // Stored values are kept at the family-39606 width. R stored as "00000001" reads as "000001"
    // on other families.
    int width = FirmwareFamily(FirmwareVersion()) == 39606 ? spec->widthOnFamily39606 : spec->width;
    return Normalize(*spec, found->second, width).value_or(found->second);
}

bool SensorModel::SetRegister(char letter, std::string_view text, Bank bank)
{
    const RegisterSpec* spec = FindRegister(letter);
    if (spec == nullptr)
        return false;
    // Writes always normalize to the family-39606 width, whatever the firmware, so a later
    // firmware change never needs longer digits.
    std::optional<std::string> normalized = Normalize(*spec, text, spec->widthOnFamily39606);
    if (!normalized)
        return false;
    Registers(bank).registers[letter] = *normalized;
    return true;
}

RegisterSet& SensorModel::Registers(Bank bank) { return banks_[static_cast<size_t>(bank)]; }

const RegisterSet& SensorModel::Registers(Bank bank) const { return banks_[static_cast<size_t>(bank)]; }

void SensorModel::SetFaults(const Faults& faults)
{
    faults_ = faults;
    bootloader_.RestartScript();
    commandsSinceFaultTurn_ = 0;
    recordsSinceFaultTurn_ = 0;
}

// With commandsBeforeDeath at 2, the first two turns succeed (2 to 1, then 1 to 0), the third
// finds 0 and kills the sensor. A negative count never kills it. dead holds until SetFaults
// replaces the faults.
bool SensorModel::TakeTurn()
{
    if (faults_.commandsBeforeDeath == 0) {
        faults_.dead = true;
        faults_.commandsBeforeDeath = -1;
    }
    if (faults_.dead)
        return false;
    if (faults_.commandsBeforeDeath > 0)
        --faults_.commandsBeforeDeath;
    return true;
}

bool SensorModel::IsFaultTurn()
{
    // hitEvery of 3 makes every third command a fault turn. hitEvery of 1 or less makes every
    // command one.
    commandsSinceFaultTurn_ = (commandsSinceFaultTurn_ + 1) % std::max(faults_.hitEvery, 1);
    return commandsSinceFaultTurn_ == 0;
}

bool SensorModel::IsStreamFaultTurn()
{
    recordsSinceFaultTurn_ = (recordsSinceFaultTurn_ + 1) % std::max(faults_.hitEvery, 1);
    return recordsSinceFaultTurn_ == 0;
}

// p = k * m / R + Offset / 2^Filter, wrapping at 32 bits as the sensor's arithmetic does.
int32_t SensorModel::RawPosition(uint32_t magnetUm) const
{
    uint32_t d = 0;
    uint32_t offset = 0;
    ParseHex(Register('D'), d);
    ParseHex(Register('N'), offset);
    // N is a signed 24-bit number: shifting left by 8 and back right extends its sign, so 0xFFFFFF
    // gives -1.
    const int64_t signedOffset = static_cast<int32_t>(offset << 8) >> 8;
    // Filter is bits 22 and 23 of D. The division truncates toward zero.
    const int filter = static_cast<int>((d >> 22) & 3);
    const int64_t position = MagnetPosition(magnetUm) + signedOffset / (int64_t{1} << filter);
    return static_cast<int32_t>(static_cast<uint32_t>(position));
}

// k * m / R: where the sensor finds the magnet, before its offset.
int64_t SensorModel::MagnetPosition(uint32_t magnetUm) const
{
    uint64_t resolution = 0;
    uint32_t scale = 0;
    ParseDecimal(Register('A'), resolution);
    ParseHex(Register('S'), scale);
    // The scale doubles the units when its low 24 bits exceed kHalfMicronScale. With the default
    // S, units stays 1, and A of 5 turns 250000 um into 50000.
    const int64_t units = (scale & 0xFFFFFF) > kHalfMicronScale ? 2 : 1;
    // A resolution of 0 counts as 1, so there is never a division by zero.
    return units * magnetUm / static_cast<int64_t>(std::max<uint64_t>(resolution, 1));
}

std::string SensorModel::GarbleRecord(std::string record)
{
    // Garbled records alternate: the first gets a 'G' in place of its fourth digit, the next loses
    // its CR. The counter is not reset by SetFaults.
    if (garbledRecords_++ % 2 == 0)
        record[3] = 'G';
    else
        record.pop_back();
    return record;
}

std::optional<std::string> SensorModel::Execute(std::string_view line, Clock::time_point now)
{
    // EEPROM and bootloader commands never reply. Other commands need a letter and then 'A' (read)
    // or 'N' (write).
    if (HandleEepromOrBootloader(line) || line.size() < 2)
        return std::nullopt;
    char letter = line[0];
    char operation = line[1];
    if (operation != 'A' && operation != 'N')
        return std::nullopt;
    std::string_view argument = line.substr(2);
    if (letter == 'Y')
        return HandleRangePoints(operation, argument, MagnetAt(now));
    if (letter == 'X')
        return HandleLinearization(operation, argument);
    return HandleRegister(letter, operation, argument);
}

std::optional<std::string> SensorModel::HandleRegister(char letter, char operation, std::string_view argument)
{
    const RegisterSpec* spec = FindRegister(letter);
    if (spec == nullptr)
        return std::nullopt;
    int32_t version = FirmwareVersion();
    bool exists = !spec->onlyOnLate39606 || (FirmwareFamily(version) == 39606 && version > 3960609);
    if (!exists)
        return std::nullopt;
    // A read that carries an argument is not answered.
    if (operation == 'A')
        return argument.empty() ? std::optional(Register(letter)) : std::nullopt;
    // Writes are never answered. Text the register cannot hold, or a write to a read-only
    // register, changes nothing.
    if (spec->writable)
        SetRegister(letter, argument);
    return std::nullopt;
}

std::optional<std::string> SensorModel::HandleRangePoints(
    char operation, std::string_view selector, std::optional<uint32_t> magnet)
{
    RegisterSet& working = Registers(Bank::Working);
    if (operation == 'A') {
        for (const RangeQuery& query : kRangeQueries) {
            if (query.selector == selector)
                return query.answer(working);
        }
        return std::nullopt;
    }
    for (const RangeAction& action : kRangeActions) {
        if (action.selector != selector)
            continue;
        // A magnet point with no magnet answers "15" and changes nothing. Every other known
        // selector is applied and answers "06".
        if (action.needsMagnet && !magnet)
            return "15";
        action.apply(working, static_cast<uint32_t>(MagnetPosition(magnet.value_or(0))));
        return "06";
    }
    return std::nullopt;
}

// "XA" + address + "00" reads a byte (address 0x1F6: the start value), "XN" + address + byte
// writes one, and "XN33" + six digits writes the start value.
std::optional<std::string> SensorModel::HandleLinearization(char operation, std::string_view argument)
{
    RegisterSet& working = Registers(Bank::Working);
    uint32_t address = 0;
    if (operation == 'A') {
        if (argument.size() != 6 || argument.substr(4) != "00" || !ParseHex(argument.substr(0, 4), address)
            || address >= kLinMemorySize) {
            return std::nullopt;
        }
        // Address 0x1F6 reads the whole three-byte start value, not the single byte stored there.
        if (address == kLinStartValueAddress)
            return HexText(LinStartValue(), 6);
        // The reply is the address, then the byte: reading 0x0010 holding 0xAB gives "0010AB". The
        // fault echoes the next address, and 511 wraps to 0.
        uint32_t echo = (address + (faultsHitThisCommand_ && faults_.wrongLinAddressEcho ? 1 : 0)) % kLinMemorySize;
        return HexText(echo << 8 | working.linMemory[address], 6);
    }
    if (argument.size() != 8)
        return std::nullopt;
    uint32_t value = 0;
    // Any write whose argument begins with "33" writes the start value. Such an address would be
    // 0x33xx, beyond the memory in any case.
    if (argument.starts_with("33")) {
        if (ParseHex(argument.substr(2), value))
            WriteLinStartValue(working, value);
    } else if (ParseHex(argument.substr(0, 4), address) && ParseHex(argument.substr(4), value)
        && address < kLinMemorySize) {
        // The value has four hex digits, of which only the low byte is kept.
        working.linMemory[address] = static_cast<uint8_t>(value & 0xFF);
    }
    return std::nullopt;
}

bool SensorModel::HandleEepromOrBootloader(std::string_view line)
{
    // CN and EN both store the working bank in EEPROM and differ only in their counter.
    if (line == "CN" || line == "EN") {
        ++(line == "CN" ? counts_.commit : counts_.store);
        Registers(Bank::Eeprom) = Registers(Bank::Working);
    } else if (line == "QN") {
        ++counts_.factoryRestore;
        Registers(Bank::Working) = Registers(Bank::Factory);
        Registers(Bank::Eeprom) = Registers(Bank::Factory);
    } else if (line == "BN") {
        ++counts_.bootloader;
        // The bootloader starts only at the next PortOpened, not here.
        mode_ = SensorMode::BootloaderRequested;
    } else {
        return false;
    }
    return true;
}

void SensorModel::StartBootloader()
{
    mode_ = SensorMode::Bootloader;
    bootloader_.Reset();
}

// The application starts afresh from what the EEPROM holds.
void SensorModel::Restart()
{
    Registers(Bank::Working) = Registers(Bank::Eeprom);
    mode_ = SensorMode::Command;
}

void SensorModel::FinishDownload()
{
    // V is written into every bank before Restart, because Restart reloads the working bank from
    // EEPROM.
    if (flashedFirmware_) {
        for (Bank bank : {Bank::Working, Bank::Eeprom, Bank::Factory})
            SetRegister('V', HexText(static_cast<uint32_t>(*flashedFirmware_), 6), bank);
    }
    Restart();
}

bool SensorModel::IsUnheard(std::string_view line) const
{
    // A line is unheard when it begins with any listed prefix. An empty prefix matches every line.
    return std::any_of(faults_.unanswered.begin(), faults_.unanswered.end(),
        [line](const std::string& prefix) { return line.starts_with(prefix); });
}

std::string SensorModel::Damage(std::string reply) const
{
    switch (faults_.damage) {
    case ReplyDamage::None:
        break;
    // The final CR becomes '0', so the reply has the right length but no end.
    case ReplyDamage::NoFinalCr:
        reply.back() = '0';
        break;
    case ReplyDamage::NulInside:
        reply.front() = '\0';
        break;
    case ReplyDamage::Short:
        reply.pop_back();
        break;
    }
    return reply;
}

// The start value occupies three bytes from 0x1F6, high byte first.
void SensorModel::WriteLinStartValue(RegisterSet& set, uint32_t value) const
{
    for (uint32_t i = 0; i < 3; ++i) {
        // i = 0 stores bits 23..16, then 15..8, then 7..0. Bits above 24 are dropped.
        set.linMemory[kLinStartValueAddress + i] = static_cast<uint8_t>(value >> (16 - 8 * i));
    }
}

uint32_t SensorModel::LinStartValue() const
{
    const auto& memory = Registers(Bank::Working).linMemory;
    return uint32_t{memory[kLinStartValueAddress]} << 16 | uint32_t{memory[kLinStartValueAddress + 1]} << 8
        | memory[kLinStartValueAddress + 2];
}

}  // namespace sim
