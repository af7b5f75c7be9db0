#pragma once

// What the simulator's tests share: the program's side of the pty and page records.

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace simtest {

using namespace std::chrono_literals;

// The program's side of the port: raw 8N1 at a baud rate, as the link opens it.
class ProgramSide {
public:
    ProgramSide(const std::string& device, speed_t baud) : fd_(open(device.c_str(), O_RDWR | O_NOCTTY))
    {
        termios settings{};
        if (fd_ < 0 || tcgetattr(fd_, &settings) != 0)
            return;
        cfmakeraw(&settings);
        cfsetspeed(&settings, baud);
        tcsetattr(fd_, TCSANOW, &settings);
    }
    ~ProgramSide()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    ProgramSide(const ProgramSide&) = delete;
    ProgramSide& operator=(const ProgramSide&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    int Descriptor() const { return fd_; }
    void Send(const std::string& text) { ASSERT_EQ(write(fd_, text.data(), text.size()), ssize_t(text.size())); }

    // What arrives until `count` bytes are in or nothing came for `gap`.
    std::string Receive(std::size_t count, std::chrono::milliseconds gap = 200ms)
    {
        std::string received;
        pollfd readable{fd_, POLLIN, 0};
        while (received.size() < count && poll(&readable, 1, int(gap.count())) == 1) {
            char c = 0;
            if (read(fd_, &c, 1) != 1)
                break;
            received += c;
        }
        return received;
    }

private:
    int fd_;
};

// A page record: address high and low, the data, the data's sum (or a given checksum).
inline std::string Record(uint32_t address, const std::string& data, std::optional<uint8_t> checksum = std::nullopt)
{
    uint8_t sum = 0;
    for (char c : data)
        sum = static_cast<uint8_t>(sum + static_cast<uint8_t>(c));
    return std::string{static_cast<char>(address >> 8), static_cast<char>(address & 0xFF)} + data
        + static_cast<char>(checksum.value_or(sum));
}

// PageBytes data bytes counting up from `first`.
inline std::string Page(int pageBytes, char first)
{
    std::string data;
    for (int i = 0; i < pageBytes; ++i)
        data += static_cast<char>(first + i);
    return data;
}

inline const std::string kEndMarker = "\xFF\xFF";

}  // namespace simtest
