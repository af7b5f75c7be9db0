/*
 * Holds the half of the port shared by every platform. Opening by number or by path records which
 * device is meant before the platform's OpenNamed runs. Every wait goes through a sleeper that can
 * be replaced, and each failed open closes the handle and records why.
 */
#include "serial_port.h"

#include <chrono>
#include <thread>

#include "port_names.h"

// The parts of the port that are the same on every platform.

TSerialCom::~TSerialCom() { Close(); }

bool TSerialCom::Open(uint8_t portNumber, uint32_t baudRate, uint32_t timeoutMs)
{
    portNumber_ = portNumber;
    openedByPath_ = false;
    device_ = PortDeviceName(portNumber);
    // Port 0 is the demo port: no device is opened, and the open returns false while the recorded
    // error stays None.
    if (portNumber == 0)
        return Fail(OpenError::None);
    return OpenNamed(baudRate, timeoutMs);
}

bool TSerialCom::OpenDevice(const std::string& device, uint32_t baudRate, uint32_t timeoutMs)
{
    portNumber_ = 0;
    openedByPath_ = true;
    device_ = device;
    return OpenNamed(baudRate, timeoutMs);
}

void TSerialCom::Sleep(uint32_t milliseconds) const
{
    if (sleep_)
        sleep_(milliseconds);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void TSerialCom::TellOpened() const
{
    if (opened_)
        opened_();
}

bool TSerialCom::Close()
{
    CloseHandleOnly();
    return true;
}

bool TSerialCom::Fail(OpenError error, std::string text)
{
    CloseHandleOnly();
    lastOpenError_ = error;
    lastOpenErrorText_ = std::move(text);
    return false;
}

bool TSerialCom::Read(uint8_t* buffer, uint32_t count, uint32_t& received)
{
    // A read that ends early by time-out counts as a failure, even though the call itself
    // succeeded.
    return ReadCall(buffer, count, received) && received == count;
}

std::vector<uint8_t> OpenablePorts(uint8_t lastPort)
{
    const TSerialCom probe;
    std::vector<uint8_t> ports;
    for (int port = 1; port <= lastPort; ++port)
        if (probe.PortExists(static_cast<uint8_t>(port)))
            ports.push_back(static_cast<uint8_t>(port));
    return ports;
}
