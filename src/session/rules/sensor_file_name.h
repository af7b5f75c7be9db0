#pragma once

#include <string>
#include <string_view>

// The name a save dialog offers for a file about one sensor: "<factory number> <yyyy-mm-dd>"
// and the extension ("12345678 2026-12-13.csv"). A character of the factory number that
// cannot stand in a file name (a folder separator, a control character or one of :*?"<>|)
// becomes "_"; without a factory number the name is the date alone.
std::string SensorFileName(std::string_view factoryNumber, std::string_view isoDate, std::string_view extension);
