#pragma once

#include <cstdint>

// The firmware that the page can update through its bootloader; the same firmware has
// the SSI sample cycle.
bool FirmwarePageUsable(int32_t firmwareVersion);

// Firmware files are loaded only for family 39606 and for a sensor whose version is not
// known (0), whose firmware may be the one that no longer answers.
bool FirmwareFamilyLoadable(int32_t firmwareVersion);
