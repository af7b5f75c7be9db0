#pragma once

#include <algorithm>
#include <string>
#include <vector>

// A reply that comes late on a busy machine makes the link send its query again, so tests
// that expect a sequence of commands take each run of repeats as one.
inline std::vector<std::string> WithoutRepeats(std::vector<std::string> commands)
{
    commands.erase(std::unique(commands.begin(), commands.end()), commands.end());
    return commands;
}
