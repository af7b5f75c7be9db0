// ssi-sensor-sim as a user runs it: a download into its bootloader, then SIGTERM, and the
// flash dump on disk.

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "sim_test_support.h"

namespace {

using namespace std::chrono_literals;
using simtest::ProgramSide;

// Runs the simulator binary at SSI_SENSOR_SIM as a child process and takes its pseudo-terminal
// from the first line it prints, the text after "-> ". The destructor sends SIGTERM when Stop has
// not been called.
class SimulatorProcess {
public:
    explicit SimulatorProcess(const std::vector<std::string>& arguments)
    {
        // The child's standard output goes into this pipe, and only its first line is read.
        int output[2] = {-1, -1};
        if (pipe(output) != 0)
            return;
        pid_ = fork();
        // In the child, argv[0] is the program path, the arguments follow, and a null pointer ends
        // the list. _exit(127) runs only when execv fails.
        if (pid_ == 0) {
            dup2(output[1], STDOUT_FILENO);
            std::vector<char*> argv{const_cast<char*>(SSI_SENSOR_SIM)};
            for (const std::string& argument : arguments)
                argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            execv(SSI_SENSOR_SIM, argv.data());
            _exit(127);
        }
        // The parent's write end is closed, so fgets waits until the child prints a line or exits.
        // Only then does the constructor return.
        close(output[1]);
        FILE* printed = fdopen(output[0], "r");
        char line[256] = {};
        if (printed != nullptr && std::fgets(line, sizeof line, printed) != nullptr) {
            const std::string text = line;
            const std::size_t arrow = text.find("-> ");
            if (arrow != std::string::npos)
                device_ = text.substr(arrow + 3, text.find('\n') - arrow - 3);
        }
        if (printed != nullptr)
            std::fclose(printed);
    }
    ~SimulatorProcess()
    {
        if (pid_ > 0)
            Stop();
    }
    const std::string& Device() const { return device_; }
    // SIGTERM; the exit code.
    int Stop()
    {
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        // The result is -1 when the child was ended by a signal instead of exiting.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    std::string device_;
};

TEST(FlashDump, HoldsThePagesWrittenWhenTheSimulatorIsStopped)
{
    const auto folder = std::filesystem::temp_directory_path() / ("sim-dump-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    // The child inherits this variable, so the simulator's configuration lands in the temporary
    // folder that is removed at the end.
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    const std::string dump = (folder / "flash.bin").string();
    SimulatorProcess simulator({"--port", "196", "--bootloader", "BZ", "--flash-dump", dump});
    ASSERT_FALSE(simulator.Device().empty());
    {
        // BN at 4800 baud, then the port is closed and reopened at 38400. There the input purge
        // makes the bootloader announce itself as BZ.
        ProgramSide program(simulator.Device(), B4800);
        program.Send("BN\r");
        std::this_thread::sleep_for(200ms);
    }
    ProgramSide program(simulator.Device(), B38400);
    std::this_thread::sleep_for(200ms);
    tcflush(program.Descriptor(), TCIFLUSH);
    ASSERT_EQ(program.Receive(2, 2000ms), "BZ");

    std::vector<uint8_t> expected(128 * 64, 0xFF);
    // BZ has 64-byte pages and 128 of them. Each page is filled with its address divided by 64, so
    // 0x1000 holds 64 in every byte.
    for (uint32_t address : {0x0000u, 0x0040u, 0x1000u}) {
        const std::string data = simtest::Page(64, char(address / 64));
        std::copy(data.begin(), data.end(), expected.begin() + address);
        program.Send(simtest::Record(address, data));
        tcflush(program.Descriptor(), TCIFLUSH);
        ASSERT_EQ(program.Receive(1, 2000ms), "r");
    }
    // SIGTERM makes the simulator write the dump and exit with 0. The dump holds the whole flash,
    // erased bytes included.
    EXPECT_EQ(simulator.Stop(), 0);

    std::ifstream file(dump, std::ios::binary);
    const std::vector<uint8_t> flashed{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    EXPECT_EQ(flashed, expected);
    std::filesystem::remove_all(folder);
}

}  // namespace
