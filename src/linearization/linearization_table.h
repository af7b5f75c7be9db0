#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "sensor_link.h"

// The sensor's linearization table: the correction bytes at the EEPROM addresses 200 to 500.

inline constexpr int LinTableFirstEntry = 200;
inline constexpr int LinTableLastEntry = 500;
inline constexpr int LinTableEntries = LinTableLastEntry - LinTableFirstEntry + 1;

enum class LinTableOutcome { Complete, Failed, Stopped };

// Reads the entries of the addresses 200..500 into link.LinTable, unless cached (then nothing is
// read). A failed read is repeated for the same address; the sixth consecutive failure of one
// address ends the read (Failed). entryRead(address) after each entry (also when cached);
// stop() is asked between two addresses (Stopped).
LinTableOutcome ReadLinTable(
    TSSICom& link, bool cached, const std::function<void(int address)>& entryRead, const std::function<bool()>& stop);

// The factor at address 501 (0..255); none when the sensor does not answer for it.
std::optional<uint32_t> ReadLinFactor(TSSICom& link);

// The entry at address (200..501) as the signed 8-bit number the export and the chart use.
int LinEntry(const TSSICom& link, int address);
