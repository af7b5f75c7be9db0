#include "sensor_file_name.h"

namespace {

constexpr std::string_view CharactersNotInFileNames = "/\\:*?\"<>|";

bool FitsInFileName(char c)
{
    return static_cast<unsigned char>(c) >= 0x20 && c != 0x7F
        && CharactersNotInFileNames.find(c) == std::string_view::npos;
}

std::string_view Trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::string SensorFileName(std::string_view factoryNumber, std::string_view isoDate, std::string_view extension)
{
    std::string name;
    for (const char c : Trimmed(factoryNumber))
        name.push_back(FitsInFileName(c) ? c : '_');
    if (!name.empty())
        name.push_back(' ');
    return name.append(isoDate).append(".").append(extension);
}
