#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

// The outcome of one run of the ssi-tesmira-cli executable.
struct CliRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// How to start it: through a wrapper command (such as one that changes the user), with
// its standard output sent to a given file instead of the captured one, and with the text
// its standard input holds (it ends there).
struct CliLaunch {
    std::vector<std::string> wrapper;
    std::string stdoutPath;
    std::string stdinText;
};

// Runs ssi-tesmira-cli with arguments in this process's environment, capturing its output
// through files in scratchFolder.
CliRun RunCli(
    const std::vector<std::string>& arguments, const std::string& scratchFolder, const CliLaunch& launch = {});

// ssi-tesmira-cli running beside the test, its standard output and error going into files in
// scratchFolder and its standard input empty. Killed and reaped at the end if still running.
class CliInBackground {
public:
    CliInBackground(const std::vector<std::string>& arguments, const std::string& scratchFolder);
    ~CliInBackground();
    CliInBackground(const CliInBackground&) = delete;
    CliInBackground& operator=(const CliInBackground&) = delete;

    std::string Out() const;
    std::string Err() const;
    // True once the standard output holds at least `lines` lines.
    bool WaitForLines(size_t lines, std::chrono::milliseconds timeout) const;
    void Signal(int signal) const;
    // The exit code (-1 for an end by a signal); none while it still runs after the timeout.
    std::optional<int> WaitForExit(std::chrono::milliseconds timeout);

private:
    std::string outPath_;
    std::string errPath_;
    pid_t child_ = 0;
    std::optional<int> exitCode_;
};
