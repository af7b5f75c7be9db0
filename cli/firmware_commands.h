#pragma once

#include <string>

#include "firmware_image.h"
#include "session.h"

namespace cli {

// The text of a firmware file: a regular file of at most MaxHexFileBytes, else bad input.
std::string ReadHexText(const std::string& file);

// Why the file was refused, with the line that says so: "FILE: reason (line N)".
std::string RefusalMessage(const std::string& file, const HexLoad& load);

// hexinfo FILE [--mcu atmega8|atmega8515|atmega162] [--bootloader 256|512|1024]: the download
// image a firmware file gives for the microcontroller and bootloader named (by default those
// of the simulated sensor), without a sensor. A damaged file or one too big for the
// application area is bad input (exit 2).
void RunHexInfo(Session& session, Arguments arguments);

}  // namespace cli
