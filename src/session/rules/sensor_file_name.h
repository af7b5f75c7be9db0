#pragma once

#include <string>
#include <string_view>

// The name a file about one sensor is offered under: "<factory number> <yyyy-mm-dd>" and the
// extension, so that the files of a sensor sort together and by day. Characters that a file
// name cannot hold on Windows or Linux become "_"; without a factory number the date alone.
std::string SensorFileName(std::string_view factoryNumber, std::string_view isoDate, std::string_view extension);
