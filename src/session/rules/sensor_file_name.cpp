/*
 * Turns a factory number, a date and an extension into a file name, with each character that no
 * name may hold made "_".
 */
#include "sensor_file_name.h"

namespace {

constexpr std::string_view CharactersNotInFileNames = "/\\:*?\"<>|";

bool FitsInFileName(char c)
{
    // The cast to unsigned keeps bytes from 0x80 up, such as parts of UTF-8 characters; only
    // control characters below 0x20 and DEL are refused.
    return static_cast<unsigned char>(c) >= 0x20 && c != 0x7F
        && CharactersNotInFileNames.find(c) == std::string_view::npos;
}

std::string_view Trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    // For " 12 3 ", first is 1 and the last non-space is 4, so substr(1, 4) gives "12 3"; inner
    // spaces stay.
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::string FileNameSafe(std::string_view text)
{
    std::string safe;
    for (const char c : text)
        safe.push_back(FitsInFileName(c) ? c : '_');
    return safe;
}

std::string SensorFileName(std::string_view factoryNumber, std::string_view isoDate, std::string_view extension)
{
    std::string name = FileNameSafe(Trimmed(factoryNumber));
    if (!name.empty())
        name.push_back(' ');
    name.append(isoDate);
    if (!extension.starts_with('.'))
        name.push_back('.');
    return name.append(extension);
}
