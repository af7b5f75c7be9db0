#pragma once

#include "session.h"

namespace cli {

// hexinfo FILE [--mcu atmega8|atmega8515|atmega162] [--bootloader 256|512|1024]: the download
// image a firmware file gives for the microcontroller and bootloader named (by default those
// of the simulated sensor), without a sensor. A damaged file or one too big for the
// application area is bad input (exit 2).
void RunHexInfo(Session& session, Arguments arguments);

}  // namespace cli
