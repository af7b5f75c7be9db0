#pragma once

#include <string>
#include <string_view>

// The text with every character that cannot stand in a file name on Windows or Linux (a
// folder separator, a control character or one of :*?"<>|) replaced by "_".
std::string FileNameSafe(std::string_view text);

// The name a save dialog offers for a file about one sensor: "<factory number> <yyyy-mm-dd>"
// and the extension, given with or without its dot ("12345678 2026-12-13.csv"), so that the
// files of a sensor sort together and by day. Without a factory number the date alone.
std::string SensorFileName(std::string_view factoryNumber, std::string_view isoDate, std::string_view extension);
