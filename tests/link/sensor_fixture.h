#pragma once

#include <gtest/gtest.h>
#include <termios.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "../support/port_folder.h"
#include "../support/virtual_clock.h"
#include "pty_host.h"
#include "sensor_link.h"

// The baud rate of the terminal behind the device, read from any descriptor of this
// process that has it open: the link's and the host's share the terminal's settings.
inline speed_t LineSpeed(const std::string& device)
{
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        if (std::filesystem::read_symlink(entry.path(), error) != device)
            continue;
        termios settings{};
        if (::tcgetattr(std::stoi(entry.path().filename()), &settings) == 0)
            return ::cfgetospeed(&settings);
    }
    return B0;
}

// The link talking to the simulated sensor over a real pseudo-terminal, with the
// protocol's waits in virtual time. Faults and registers are set on the host.
// The exact command sequences these tests expect hold only while every reply arrives
// within the link's time-out. The simulated sensor answers within 30 ms, but a busy
// machine can hold its thread back for longer than the 50 ms the sensor is given, so
// here the link waits longer; a command left unanswered costs that wait each time.
class SensorLink : public ::testing::Test {
protected:
    static constexpr uint8_t Port = 160;
    static constexpr uint32_t PatientTimeoutMs = 200;
    static constexpr uint32_t LongestRealWaitMs = 30;

    void Connect(const sim::SensorSettings& settings = {})
    {
        host = std::make_unique<sim::PtyHost>(settings);
        host->Start();
        host->LinkAsPort(Port);
        link.SetOpenListener(host->OpenListener());
        ASSERT_TRUE(link.OpenSensorPort(Port));
        link.SetTimeouts(PatientTimeoutMs);
    }
    void SetUp() override
    {
        clock.Attach(link);
        Connect();
    }
    void TearDown() override
    {
        link.Close();
        host->Stop();
    }

    // The waits are recorded and pass in a short real time rather than none, for the tests
    // of the stream and the bootloader, whose sensor works on the wire's time while the
    // program waits (the order of a reopen and the bytes around it holds in any case: the
    // port tells the sensor of each open). afterWait runs after each wait.
    void PassWaitsInShortRealTime(std::function<void(uint32_t milliseconds)> afterWait = {})
    {
        link.SetSleep([record = clock.Sleeper(), afterWait = std::move(afterWait)](uint32_t milliseconds) {
            record(milliseconds);
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min(milliseconds, LongestRealWaitMs)));
            if (afterWait)
                afterWait(milliseconds);
        });
    }

    std::vector<std::string> Sent() const { return host->ReceivedCommands(); }
    std::string Register(char letter) const { return host->Register(letter); }

    PrivatePortFolder ports;
    VirtualClock clock;
    std::unique_ptr<sim::PtyHost> host;
    TSSICom link;
};
