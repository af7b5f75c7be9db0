#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sensor_link.h"
#include "stream_records.h"

// The sensor's test mode on the wire: the sensor test and the origin switch it on with bit
// 0 of Mode, stored, and an RTS pulse; the sensor then streams its measurement at the
// stream's baud rate until the next pulse. Each function carries out its steps in the
// specified order on a link that is open in command mode, and returns the port to the
// standard settings where it says so. A port opened by its device path (the command line)
// is reopened by that path, a port opened by number by its number.

// Below this firmware the test shows its warning, stores with "EN" and rewrites Mode after
// the test; from it on the store is "CN".
inline constexpr int32_t FirstCommittingFirmware = 3960101;
bool IsOlderTestFirmware(int32_t firmwareVersion);
// 115200 for the firmware versions 3960403 to 3960405, 38400 for every other.
uint32_t StreamBaudRate(int32_t firmwareVersion);

// What a test run remembers from its entry to its end.
struct TestModeRun {
    int32_t resolution = 1;       // R at the start
    int32_t mode = 0;             // M0 at the start
    int32_t firmwareVersion = 0;  // as read during the entry
    uint32_t baudRate = 38400;
    StreamFormat format;
    bool portOpened = false;  // the port opened at the stream's baud rate
};

// The entry after the window is up: remembers R and M0, writes Mode = M0 | 1 (its result
// ignored), reads the firmware version, stores ("EN" below 3960101, "CN" from it on), pulses
// RTS for 100 ms and reopens the port at the stream's baud rate with T = 1000 ms.
TestModeRun EnterTestMode(TSSICom& link);

// One batch of the stream, as it is handed to the window or the command line.
struct StreamBatch {
    std::vector<uint32_t> records;  // the record values, in the order received
    uint64_t damaged = 0;           // damaged lines in this batch
    bool portFailed = false;        // the read failed: the adapter has gone or no port is open
};

// Purges, then reads the stream and hands on one batch about every batchMs (also an empty
// one when nothing came), until stopped() says yes; stopped() is asked after every batch,
// so a stop acts within batchMs whatever the sensor sends. No byte received is skipped.
// After a failed read it waits batchMs of real time before the next, so it never spins.
void ReadStream(TSSICom& link, const std::function<bool()>& stopped, const std::function<void(StreamBatch&&)>& deliver,
    uint32_t batchMs = 20);

// How the end of a test run went.
struct TestModeExit {
    bool portRestored = false;  // the port is open at the standard settings again
    bool modeRestored = false;  // the sensor's Mode holds M0 AND 2, written and stored
};

// Pulses RTS for 300 ms, reopens the port at the standard settings, sets Mode in the
// register set to M0 AND 2 and, below 3960101, wakes the sensor up (500 ms), writes Mode
// (200 ms) and stores with "EN". From 3960101 on the sensor is asked for its Mode (woken
// up with 500 ms first when it does not answer), and only when it still holds the test bit
// that the entry stored is Mode written and committed with "CN", so that no sensor keeps
// the test mode in its EEPROM.
TestModeExit LeaveTestMode(TSSICom& link, const TestModeRun& run);

// What the look at a port just opened for commands found.
struct LeftStream {
    bool found = false;           // the sensor was still streaming: a program ended during its test
    bool answering = false;       // brought back, it answers commands again
    bool testModeStored = false;  // its Mode still holds the test bit: it streams again when switched on
};

// A sensor in command mode sends nothing unasked; one that still streams fills the line at
// once. When it does, the test's way back brings the sensor to commands (an RTS pulse of
// 300 ms, the port reopened at the standard settings, and the sensor woken up when it does
// not answer), and its Mode is read, which tells whether the test bit is still stored.
LeftStream BringBackFromStream(TSSICom& link);

// Writes Mode without the test bit, stores it ("EN" below 3960101, "CN" from it on) and wakes
// the sensor up; then pulses RTS for 300 ms and reopens the port, at which the sensor takes
// its Mode from the EEPROM. True only when it then does not stream and reads Mode back
// without the test bit; a sensor that streams again is brought back to commands.
bool RestoreNormalOutput(TSSICom& link);

// The origin's position of one record, decoded as the sensor test decodes it: times R, and
// in half-micron mode shifted right by one more bit (0.5 µm to µm); none when the record
// carries no position.
std::optional<int32_t> OriginPosition(uint32_t record, const StreamFormat& format);

// What the origin's reading found.
struct OriginReading {
    bool recordReceived = false;
    std::optional<int32_t> positionUm;  // of the last record received; none when it carried none
    bool modeRestored = false;          // Mode is M0 again in the sensor, written and stored
};

// The origin's sensor steps: remembers R and M0, writes Mode = 1 (20 ms), stores ("EN"
// below 3960101, "CN" from it on), pulses RTS for 200 ms, reopens at 38400 baud with
// T = 2000 ms, waits 500 ms, purges, reads up to five records (at most six reads of a
// record's 9 characters: the record cut by the purge is skipped, and a read that times out
// ends the reading), pulses RTS for 100 ms, reopens at the standard settings, wakes the
// sensor up and waits 500 ms; then writes Mode = M0 back (100 ms) and stores it, with "EN" below
// 3960101 and "CN" from it on, so that the sensor keeps its start of measurement. The records
// are read with the sensor's FrameOptions, BitWidth and Scale of the register set.
OriginReading ReadOriginPosition(TSSICom& link);

// The Offset text after the origin: the shown offset (0 when it is no decimal number)
// minus the position, as a decimal ("100" and 4660 give "-4560").
std::string OriginOffsetText(std::string_view offsetText, int32_t positionUm);

// The codes of the range-point actions.
inline constexpr const char* SetStartPointCode = "00000000";
inline constexpr const char* SetEndPointCode = "80000000";
inline constexpr const char* DeleteStartPointCode = "40000000";
inline constexpr const char* DeleteEndPointCode = "C0000000";
