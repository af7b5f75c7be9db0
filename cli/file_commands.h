#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <string_view>

#include "session.h"

namespace cli {

// The one option a file command may take besides its file.
enum class FileOption : uint8_t { None, Comment, Yes };

struct FileArguments {
    std::string file;
    std::string comment;
    bool yes = false;
};

// The file and the command's option; anything else is bad input.
FileArguments ParseFileArguments(std::string_view command, Arguments arguments, FileOption option);

// The answer to a question asked with [y/N]: yes or y in any case. End of input is no
// answer and fails the command, pointing to --yes to verb without asking.
bool AnswerIsYes(std::istream& in, std::string_view verb);

// Saves the set into the sensor's backup folder and returns the path of the file written;
// a backup that cannot be written fails the command (exit 1) before anything is sent.
std::string BackUp(const TSSICom::ParameterStruct& set, std::string_view comment);

// The JSON member "name": "path".
std::string PathMember(std::string_view name, const std::string& path);

// save FILE [--comment TEXT]: the sensor's whole set into a parameter file.
void RunSave(Session& session, Arguments arguments);
// show FILE: what a parameter file holds, without a sensor.
void RunShow(Session& session, Arguments arguments);
// diff FILE: the stored values in which the sensor and the file differ.
void RunDiff(Session& session, Arguments arguments);
// load FILE [--yes]: the file's set into the sensor, as the window's open does, after a backup.
void RunLoad(Session& session, Arguments arguments);

}  // namespace cli
