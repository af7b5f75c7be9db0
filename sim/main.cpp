/*
 * Runs the simulator from the command line. A bad argument list exits 2 and --help prints the
 * usage text. Otherwise the program blocks SIGINT and SIGTERM, starts a PtyHost with the parsed
 * settings and faults, and links it as COM<N>. It then prints that mapping and waits for a stop
 * signal. On that signal it stops the host and writes the flash dump if one was asked for. Any
 * std::invalid_argument exits 2, any other exception exits 1.
 */
#include <pthread.h>
#include <signal.h>

#include <cstdint>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "command_line.h"
#include "pty_host.h"

namespace {

int Fail(int exitCode, const std::exception& error)
{
    std::cerr << "ssi-sensor-sim: " << error.what() << '\n';
    return exitCode;
}

// The flash as raw bytes, page after page; a failed write is an error, never a short file.
void WriteFlashDump(const std::string& path, const std::vector<uint8_t>& flash)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(flash.data()), static_cast<std::streamsize>(flash.size()));
    file.close();
    // Checked after close, so a failure while flushing on close is also reported.
    if (!file)
        throw std::runtime_error("cannot write the flash dump to \"" + path + "\"");
}

}  // namespace

int main(int argc, char** argv)
{
    sim::CommandLine commandLine;
    try {
        // argv + 1 skips the program name.
        commandLine = sim::ParseCommandLine({argv + 1, argv + argc});
    } catch (const std::invalid_argument& error) {
        return Fail(2, error);
    }
    if (commandLine.help) {
        std::cout << sim::kUsage;
        return 0;
    }

    // Blocked before the serving thread starts, so that only sigwait sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    try {
        // Faults are set before Start, so the first command heard is already subject to them.
        sim::PtyHost host(commandLine.settings);
        host.SetFaults(commandLine.faults);
        host.Start();
        // After Start, because the link points at DevicePath, which is empty until the pty is
        // opened.
        host.LinkAsPort(commandLine.port);
        // endl flushes, so the mapping appears at once even when stdout is a pipe.
        std::cout << "COM" << commandLine.port << " -> " << host.DevicePath() << std::endl;
        int received = 0;
        sigwait(&stopSignals, &received);
        // Stopped before Flash is read, so no serving thread changes the flash while it is copied.
        host.Stop();
        if (!commandLine.flashDump.empty())
            WriteFlashDump(commandLine.flashDump, host.Flash());
    } catch (const std::invalid_argument& error) {
        return Fail(2, error);
    } catch (const std::exception& error) {
        return Fail(1, error);
    }
    return 0;
}
