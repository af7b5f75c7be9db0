#pragma once

#include <string>
#include <string_view>

namespace cli {

enum class ExitCode { Success = 0, LinkFailed = 1, BadInput = 2 };

// Ends the command: main prints the message as the one line on stderr and exits with code.
struct CliError {
    ExitCode code;
    std::string message;
};

// A word of the user's in a message, in quotes and cut to a length that a message can carry.
inline std::string Quoted(std::string_view word)
{
    constexpr size_t kLongest = 40;
    std::string quoted(1, '\'');
    quoted.append(word.substr(0, kLongest));
    if (word.size() <= kLongest)
        return quoted.append(1, '\'');
    return quoted.append("...' (").append(std::to_string(word.size())).append(" characters)");
}

[[noreturn]] inline void FailBadInput(std::string message) { throw CliError{ExitCode::BadInput, std::move(message)}; }

[[noreturn]] inline void FailLink(std::string message) { throw CliError{ExitCode::LinkFailed, std::move(message)}; }

}  // namespace cli
