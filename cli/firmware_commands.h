#pragma once

#include <string>

#include "firmware_image.h"
#include "session.h"

namespace cli {

// The text of a firmware file: a regular file of at most MaxHexFileBytes, else bad input.
std::string ReadHexText(const std::string& file);

// An image that does not lie below the bootloader is bad input: "FILE: File too big!" or
// "FILE: File reaches into the bootloader section! ..." with where it ends.
void CheckApplicationArea(const std::string& file, const FirmwareImage& image, const FirmwareTarget& target);

// hexinfo FILE [--mcu atmega8|atmega8515|atmega162] [--bootloader 256|512|1024]: the download
// image a firmware file gives for the microcontroller and bootloader named (by default those
// of the simulated sensor), without a sensor. A damaged file or one too big for the
// application area is bad input (exit 2).
void RunHexInfo(Session& session, Arguments arguments);

}  // namespace cli
