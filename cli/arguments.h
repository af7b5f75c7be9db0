#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

extern const char* const kUsage;

// The command line: [--port N | --device PATH] [--language en|de] [--json] [--raw] COMMAND
// [ARG...], the options before, between or after the command's words.
struct Options {
    std::optional<int> port;
    std::string device;
    std::optional<uint8_t> language;  // LanguageCode: 0 English, 1 German
    bool json = false;
    bool raw = false;  // set writes the one element only
    bool help = false;
    std::string command;
    std::vector<std::string> arguments;
};

// Throws CliError (BadInput) for a malformed command line; the command itself is not checked.
Options ParseArguments(std::span<const std::string_view> arguments);

}  // namespace cli
