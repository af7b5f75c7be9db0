#include "sensor_file_name.h"

namespace {

bool FitsAFileName(char c)
{
    constexpr std::string_view kReserved = "\\/:*?\"<>|";
    return static_cast<unsigned char>(c) >= 0x20 && kReserved.find(c) == std::string_view::npos;
}

}  // namespace

std::string SensorFileName(std::string_view factoryNumber, std::string_view isoDate, std::string_view extension)
{
    std::string name;
    for (const char c : factoryNumber)
        name.push_back(FitsAFileName(c) ? c : '_');
    if (!name.empty())
        name.push_back(' ');
    return name.append(isoDate).append(extension);
}
