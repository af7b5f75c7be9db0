/*
 * Starts the ssi-tesmira-cli executable as a child process with posix_spawnp, its standard input
 * read from a file and its standard output and error written to files in a scratch folder. RunCli
 * waits for the child and then reads those files. CliInBackground leaves it running and rereads
 * the files on each Out or Err call. Its WaitForExit polls for the exit, and its destructor kills
 * and reaps the child unless an exit was already seen.
 */
#include "cli_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace {

// A file that cannot be opened gives an empty string.
std::string ReadWholeFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

// posix_spawn file actions that take stdin from a file and send stdout and stderr into two.
class Redirection {
public:
    // The opens take place in the child before the program starts; both output files are created
    // or truncated, with mode 0600.
    Redirection(const std::string& inPath, const std::string& outPath, const std::string& errPath)
    {
        posix_spawn_file_actions_init(&actions_);
        posix_spawn_file_actions_addopen(&actions_, 0, inPath.c_str(), O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions_, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions_, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    }
    ~Redirection() { posix_spawn_file_actions_destroy(&actions_); }
    Redirection(const Redirection&) = delete;
    Redirection& operator=(const Redirection&) = delete;

    const posix_spawn_file_actions_t* Actions() const { return &actions_; }

private:
    posix_spawn_file_actions_t actions_{};
};

pid_t Spawn(
    const std::vector<std::string>& wrapper, const std::vector<std::string>& arguments, const Redirection& redirection)
{
    // argv is the wrapper's words, then the executable path, then the arguments; posix_spawnp
    // searches PATH for the first word, so a wrapper can be a bare command name.
    std::vector<std::string> words = wrapper;
    words.push_back(SSI_TESMIRA_CLI);
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], redirection.Actions(), nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("cannot start " + words.front());
    return child;
}

// -1 for any end other than a normal exit, such as one by a signal.
int ExitCodeOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

}  // namespace

CliRun RunCli(const std::vector<std::string>& arguments, const std::string& scratchFolder, const CliLaunch& launch)
{
    const std::string outPath = launch.stdoutPath.empty() ? scratchFolder + "/cli.out" : launch.stdoutPath;
    const std::string errPath = scratchFolder + "/cli.err";
    const std::string inPath = scratchFolder + "/cli.in";
    // Written before the spawn, as the child opens it; the child reads end of file after the text.
    std::ofstream(inPath, std::ios::binary) << launch.stdinText;
    const Redirection redirection(inPath, outPath, errPath);
    const pid_t child = Spawn(launch.wrapper, arguments, redirection);
    int status = 0;
    waitpid(child, &status, 0);
    // With a stdoutPath given, the output stays in that file and out is left empty.
    const std::string out = launch.stdoutPath.empty() ? ReadWholeFile(outPath) : std::string();
    return {ExitCodeOf(status), out, ReadWholeFile(errPath)};
}

CliInBackground::CliInBackground(const std::vector<std::string>& arguments, const std::string& scratchFolder) :
    outPath_(scratchFolder + "/background.out"), errPath_(scratchFolder + "/background.err")
{
    const Redirection redirection("/dev/null", outPath_, errPath_);
    child_ = Spawn({}, arguments, redirection);
}

CliInBackground::~CliInBackground()
{
    // Only when WaitForExit never reaped the child: SIGKILL, then a blocking waitpid so no zombie
    // is left.
    if (!exitCode_) {
        kill(child_, SIGKILL);
        waitpid(child_, nullptr, 0);
    }
}

std::string CliInBackground::Out() const { return ReadWholeFile(outPath_); }

std::string CliInBackground::Err() const { return ReadWholeFile(errPath_); }

bool CliInBackground::WaitForLines(size_t lines, std::chrono::milliseconds timeout) const
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Checked at least once, even with a zero timeout; each pass rereads the whole file.
    do {
        const std::string out = Out();
        if (static_cast<size_t>(std::count(out.begin(), out.end(), '\n')) >= lines)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

void CliInBackground::Signal(int signal) const { kill(child_, signal); }

std::optional<int> CliInBackground::WaitForExit(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!exitCode_) {
        int status = 0;
        // WNOHANG returns at once while the child runs; once it is reaped, the code is cached and
        // later calls return it without waitpid.
        if (waitpid(child_, &status, WNOHANG) == child_)
            exitCode_ = ExitCodeOf(status);
        else if (std::chrono::steady_clock::now() >= deadline)
            break;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return exitCode_;
}
