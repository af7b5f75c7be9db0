#pragma once

// The simulated sensor's logic, free of I/O and not thread-safe (PtyHost guards it).
//
//   sim::SensorModel sensor{sim::SensorSettings{}};
//   sensor.HandleLine("DA");        // "020119\r": a complete reply, CR included
//   sensor.HandleLine("DN800519");  // nothing: writes are not answered
//   sensor.PortOpened();            // the RTS pulse: into or out of the measurement stream
//   sensor.HandleLine("BN");        // nothing: the next RTS pulse starts the bootloader
//   sensor.PowerUp();               // working registers reloaded from the EEPROM
//   sensor.NextStreamRecord(now);   // in the stream: "0C350000\r", the magnet at `now`
//
// Registers are held as the payload text the sensor sends: "020119" for D, "KH0500" for L.
// Three banks: Working (queries and writes), Eeprom (CN, EN), Factory (QN).
// The firmware rules (width of R, presence of W and i) follow the working V register.
//
// The measurement stream: each record is 8 upper-case hex digits and CR. The sensor measures
// the magnet position m (µm) as the raw position
//     p = k * m / R + Offset / 2^Filter        (integer division, truncating; 32 bits, wrapping)
// from the working registers: R = Resolution (A; 0 counts as 1), k = 2 when Scale (S) is above
// 0x1F0000 (the sensor counts 0.5 µm) and 1 otherwise, Offset (N) as a 24-bit signed number and
// Filter (bits 22..23 of D), so that p * R reads m plus the offset the program shows, in µm
// (0.5 µm with k = 2). Direction and linearization are not applied.
// With the temperature bit (bit 1 of FrameOptions: bit 17 of K) the record is the temperature
// as a signed byte in bits 24..31 and p as a 24-bit two's complement number in bits 0..23;
// without it, p in the upper BitWidth bits (bits 0..7 of D, taken as 8 to 32): p << (32 - BitWidth).
// With no magnet or more than one, p is -1: every position bit is set (FFFFFF00 at BitWidth 24,
// 19FFFFFF with the temperature 25 °C).
//
// The range points Y00000000 and Y80000000 are taught as the raw position of the magnet
// without the offset, k * m / R, so that the program shows them as Offset + point * R µm. With no single magnet the set
// actions are refused with "15".
//
// The bootloader (see bootloader.h for its records and answers): "BN" makes the sensor deaf
// to all but PROG, which cancels it, until the next RTS pulse resets it into its bootloader.
// The bootloader announces itself with its two identification bytes when the RTS line is
// released (InputPurged: the program's first purge after the pulse), takes page records as
// raw bytes (HearBootloaderBytes), and leaves:
//   - at the end marker, answered '@': the sensor restarts with its new firmware;
//   - while no page has been written since the download began, at "PROG" or the next RTS
//     pulse: the sensor restarts with its old firmware (a detection gives the sensor back);
//   - once a page has been written, never otherwise: every RTS pulse and power-up starts the
//     bootloader again, announcing itself anew, until a download completes.
// A restart reloads the working registers from the EEPROM, as a power-up does.

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bootloader.h"

namespace sim {

struct SensorSettings {
    int32_t firmwareVersion = 3960105;
    std::string model = "KH";
    int32_t lengthMm = 500;
    std::string factoryNumber = "12345678";
    // Payload overrides by register letter, applied last: {'D', "000519"}.
    std::map<char, std::string> registers;
    uint32_t startPoint = 0;
    uint32_t endPoint = 0x1FFFFFF;
    bool secondErrorValue = false;
    // Linearization memory: address (0..511) -> byte; the start value lives at 0x1F6..0x1F8.
    std::map<int, uint8_t> linBytes;
    int32_t linStartValue = 0;
    // Where the magnet stands in µm, for the range teach-in and the stream; none is no magnet.
    std::optional<uint32_t> magnetPosition = 250000;
    // Instead, the magnet moves back and forth over the length, a stroke in 10 s, with a
    // noise of up to 3 µm either way.
    bool magnetSweep = false;
    // Magnets on the sensor: with any other number than 1 the sensor finds no position.
    int magnets = 1;
    int temperatureC = 25;  // the stream's temperature byte: -128 to 127
    std::chrono::milliseconds replyDelay{5};
    // How long the programming adapter holds each reply back on its way to the computer.
    // The sensor itself hears every command at once and answers at its own pace.
    std::chrono::milliseconds latency{0};
    // The bootloader's identification: microcontroller A, B or C, size X, Y or Z.
    std::string bootloaderId = "CX";
    // The firmware version after a completed download; none keeps the version.
    std::optional<int32_t> flashedFirmware;
};

enum class Bank { Working, Eeprom, Factory };

enum class SensorMode {
    Command,              // answers commands
    Stream,               // sends measurements; only PROG is heard
    BootloaderRequested,  // BN heard: deaf to all but PROG until the next port open
    Bootloader,           // the bootloader runs: page records instead of commands
};

enum class ReplyDamage {
    None,
    NoFinalCr,  // the last character is '0' instead of CR
    NulInside,  // the first payload character is NUL
    Short,      // the final CR is missing
};

struct Faults {
    bool dead = false;                    // carries out and answers nothing but PROG
    std::vector<std::string> unanswered;  // commands beginning with one of these are not even heard; "" is every one
    ReplyDamage damage = ReplyDamage::None;
    bool wrongLinAddressEcho = false;  // X queries echo the address plus one
    // Stream records damaged in turn: a letter G in place of the fourth digit, then a lost CR.
    bool garbleStream = false;
    // The three faults above the stream's hit only the K-th, 2K-th, ... command heard in
    // command mode since SetFaults; PROG is not counted. The stream's damage hits the K-th,
    // 2K-th, ... record sent since SetFaults.
    int hitEvery = 1;
    int commandsBeforeDeath = -1;  // >= 0: this many more commands and stream records, then dead
    // The bootloader's answers to one page's attempts and to the end marker. The bootloader
    // is not hit by the faults above.
    BootScript boot;
};

struct EventCounts {
    int commit = 0;           // CN
    int store = 0;            // EN
    int factoryRestore = 0;   // QN
    int bootloader = 0;       // BN
    int wakeUp = 0;           // PROG
    int portOpens = 0;        // the port went from closed to open
    int identifications = 0;  // the bootloader announced itself
    int bootRecords = 0;      // page records taken, each attempt
    int pagesWritten = 0;
    int endMarkers = 0;
};

// What the bootloader sends for a record: one byte, or nothing for silence, `delay` after
// the record's last byte was heard.
struct BootloaderReply {
    std::string bytes;
    std::chrono::milliseconds delay{0};
};

struct RegisterSet {
    std::map<char, std::string> registers;
    uint32_t startPoint = 0;
    uint32_t endPoint = 0x1FFFFFF;
    bool secondErrorValue = false;
    std::array<uint8_t, 512> linMemory{};
};

class SensorModel {
public:
    // Throws std::invalid_argument with a one-line message for settings no sensor could have.
    explicit SensorModel(const SensorSettings& settings);

    // One command line without its CR; the reply with its CR, or nothing. A range point is
    // taught where the magnet stands at `now`.
    std::optional<std::string> HandleLine(std::string_view line, Clock::time_point now = Clock::now());
    void PortOpened();
    // With touched flash the bootloader starts (see above).
    void PowerUp();

    // The program purged its input; the bootloader's identification when this is the RTS
    // release it waits for. bytesWaiting: bytes of the program not yet heard.
    std::optional<std::string> InputPurged(bool bytesWaiting);
    // In the bootloader: takes bytes from the front of `bytes` until a record or the end
    // marker is complete (the answer then, if any), a wake-up ends the bootloader, or all of
    // them. Outside the bootloader: takes nothing.
    std::optional<BootloaderReply> HearBootloaderBytes(std::string_view& bytes, Clock::time_point arrival);
    const sim::Bootloader& BootloaderState() const { return bootloader_; }

    // The record the stream sends at `now`, CR included (a damaged one may lack it); nothing
    // outside the stream and once the sensor is dead. Each one counts towards the death.
    std::optional<std::string> NextStreamRecord(Clock::time_point now);
    // The 32-bit value of a record measured at `now`.
    uint32_t StreamValue(Clock::time_point now) const;
    // Where the one magnet stands at `now`, in µm; nothing without a single magnet.
    std::optional<uint32_t> MagnetAt(Clock::time_point now) const;

    SensorMode Mode() const { return mode_; }
    int32_t FirmwareVersion() const;

    // The payload a query of the register would give (empty for an unknown letter).
    std::string Register(char letter, Bank bank = Bank::Working) const;
    // Sets a register as a write command would, but also the read-only ones; false for
    // an unknown letter or a text the register cannot hold.
    bool SetRegister(char letter, std::string_view text, Bank bank = Bank::Working);
    RegisterSet& Registers(Bank bank);
    const RegisterSet& Registers(Bank bank) const;

    // A fixed magnet position in µm (none: no magnet); ends a sweep.
    void SetMagnet(std::optional<uint32_t> position);
    void SetMagnetCount(int magnets) { magnets_ = magnets; }
    void SetTemperature(int8_t celsius) { temperature_ = celsius; }
    // Also starts counting the commands for Faults::hitEvery afresh.
    void SetFaults(const Faults& faults);
    Faults& CurrentFaults() { return faults_; }
    const EventCounts& Counts() const { return counts_; }

private:
    std::optional<std::string> Execute(std::string_view line, Clock::time_point now);
    std::optional<std::string> HandleRegister(char letter, char operation, std::string_view argument);
    std::optional<std::string> HandleRangePoints(
        char operation, std::string_view selector, std::optional<uint32_t> magnet);
    std::optional<std::string> HandleLinearization(char operation, std::string_view argument);
    bool HandleEepromOrBootloader(std::string_view line);
    void StartBootloader();
    void Restart();
    void FinishDownload();
    bool TakeTurn();
    bool IsFaultTurn();
    bool IsStreamFaultTurn();
    int32_t RawPosition(uint32_t magnetUm) const;
    int64_t MagnetPosition(uint32_t magnetUm) const;
    std::string GarbleRecord(std::string record);
    bool IsUnheard(std::string_view line) const;
    std::string Damage(std::string reply) const;
    void WriteLinStartValue(RegisterSet& set, uint32_t value) const;
    uint32_t LinStartValue() const;

    std::array<RegisterSet, 3> banks_;
    SensorMode mode_ = SensorMode::Command;
    std::optional<uint32_t> magnet_;
    bool sweep_ = false;
    Clock::time_point sweepStart_;
    uint32_t lengthUm_ = 0;
    int magnets_ = 1;
    int8_t temperature_ = 25;
    Faults faults_;
    int commandsSinceFaultTurn_ = 0;
    int recordsSinceFaultTurn_ = 0;
    int garbledRecords_ = 0;
    bool faultsHitThisCommand_ = false;
    EventCounts counts_;
    sim::Bootloader bootloader_;
    std::optional<int32_t> flashedFirmware_;
};

}  // namespace sim
