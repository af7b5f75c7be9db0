/*
 * Replaces the serial port's platform layer with a scripted peer kept in one static Peer. Each
 * line the link writes, up to its carriage return, is recorded and passed to the Answer. Its reply
 * is held in flight and moves into the input at the next read, unless it is late, or at the next
 * command. Time is simulated: a read that gets nothing advances the peer's clock by the port's
 * timeout, and AdvanceClock moves it for the link's sleeps. ConnectPeer resets all of this and
 * must come before each run.
 */
#include "scripted_peer.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "serial_port.h"

namespace {

// The whole state of the conversation; partialLine holds bytes written since the last carriage
// return.
struct Peer {
    fuzz::Answer answer;
    std::string partialLine;
    fuzz::Reply inFlight;  // the answer to the last command, not yet in the input
    std::string input;     // arrived, not yet read
    std::vector<std::string> heard;
    std::chrono::steady_clock::time_point now;
};

Peer& ThePeer()
{
    // One peer, shared by every port that opens during the process.
    static Peer peer;
    return peer;
}

// A reply on its way has arrived by the next read (unless it is late) and by the next command.
void Arrive(Peer& peer)
{
    peer.input += peer.inFlight.bytes;
    peer.inFlight = {};
}

}  // namespace

namespace fuzz {

// Replaces every field, so the clock also starts again from a default time point.
void ConnectPeer(Answer answer) { ThePeer() = Peer{std::move(answer), {}, {}, {}, {}, {}}; }

void AdvanceClock(uint32_t milliseconds) { ThePeer().now += std::chrono::milliseconds(milliseconds); }

const std::vector<std::string>& HeardLines() { return ThePeer().heard; }

}  // namespace fuzz

// The port's platform layer, talking to the peer.

bool TSerialCom::IsOpen() const { return handle_ >= 0; }

// Opening always succeeds, whatever port is asked for.
bool TSerialCom::OpenNamed(uint32_t, uint32_t timeoutMs)
{
    handle_ = 0;
    timeoutMs_ = timeoutMs;
    lastOpenError_ = OpenError::None;
    return true;
}

void TSerialCom::CloseHandleOnly() { handle_ = -1; }

bool TSerialCom::PortExists(uint8_t) const { return true; }

bool TSerialCom::SetRts() { return IsOpen(); }

bool TSerialCom::ClearRts() { return IsOpen(); }

std::chrono::steady_clock::time_point TSerialCom::Now() const { return ThePeer().now; }

// Only input that has arrived is dropped; a reply still in flight survives the purge and arrives
// later.
bool TSerialCom::Purge()
{
    ThePeer().input.clear();
    return IsOpen();
}

bool TSerialCom::SetTimeouts(uint32_t timeoutMs)
{
    timeoutMs_ = timeoutMs;
    return IsOpen();
}

bool TSerialCom::ReadCall(uint8_t* buffer, uint32_t count, uint32_t& received)
{
    if (!IsOpen())
        return false;
    Peer& peer = ThePeer();
    // A late reply makes only the first read after it come back empty and clears the flag, so the
    // reply arrives on the read after that.
    if (peer.inFlight.late) {
        peer.inFlight.late = false;
        received = 0;
    } else {
        Arrive(peer);
        received = static_cast<uint32_t>(std::min<size_t>(count, peer.input.size()));
    }
    // An empty read costs a whole timeout on the simulated clock, so a link waiting in a loop
    // reaches its deadline without real time passing.
    if (received == 0) {
        fuzz::AdvanceClock(TimeoutMs());
        return true;
    }
    std::memcpy(buffer, peer.input.data(), received);
    peer.input.erase(0, received);
    return true;
}

bool TSerialCom::Write(const uint8_t* bytes, uint32_t count)
{
    if (!IsOpen())
        return false;
    Peer& peer = ThePeer();
    for (uint32_t index = 0; index < count; ++index) {
        const char byte = static_cast<char>(bytes[index]);
        if (byte != '\r') {
            peer.partialLine += byte;
            continue;
        }
        // A reply the link never read arrives before the new command is heard, so it waits in the
        // input ahead of the next answer.
        Arrive(peer);
        peer.heard.push_back(std::move(peer.partialLine));
        // A moved-from string holds no guaranteed value, so it is cleared before the next line is
        // collected.
        peer.partialLine.clear();
        // With no answer connected every command meets silence; bytes after the last carriage
        // return stay partial until a later write completes the line.
        peer.inFlight = peer.answer ? peer.answer(peer.heard.back()) : fuzz::Reply{};
    }
    return true;
}
