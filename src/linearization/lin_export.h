#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "linearization_table.h"

// The export of the linearization table to a text file, and the sensor steps before it.

// The start value (its result does not count), the factor at address 501, then the table as
// ReadLinTable reads it. A factor that cannot be read ends the export (Failed) before the
// table; entryRead(501) follows the factor's read.
LinTableOutcome ReadLinExport(
    TSSICom& link, bool cached, const std::function<void(int address)>& entryRead, const std::function<bool()>& stop);

// The file from the link's LinTable and LinStartValue: for the language codes 0 and 1 three
// header lines (factor, start value, column names), then "address;entry;" for the addresses
// 200 to 500, signed; every line ends with a line feed.
std::string LinExportText(const TSSICom& link, uint8_t languageCode);

// The name the save dialog offers: the factory number, then " (QOR-SSI).txt". A character that
// cannot stand in a file name (a folder separator, a control character or one of :*?"<>|)
// becomes "_", so that the name stays in the folder it is saved in.
std::string LinExportFileName(std::string_view factoryNumber);

// The name taken instead of an existing file the user keeps: the chosen path cut at the last
// "." of its file name when that removes at most 10 characters, then the first of base + "0.txt",
// base + "1.txt", ... that does not exist.
std::string NextFreeLinExportName(std::string_view chosen, const std::function<bool(const std::string&)>& exists);
