#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The far end of the link's serial port in the fuzz programs: a function that answers each
// command line, in place of a device. scripted_peer.cpp takes the place of the port's
// platform layer, so the link runs its real transactions, with no device and no waiting.
//
// Timing as on the wire: a purge right after a command cannot throw its reply away, a reply
// nobody read is still in the input when the next command goes out, and a read takes what
// has arrived, up to the count it asks for, or nothing while a late reply is on its way.
// Time is the peer's own: a read that gets nothing lasts the port's time-out, and a sleep of
// the link lasts what it asks, so waits cost no real time.
namespace fuzz {

// What comes back for one command line: its bytes, none for silence. A late reply arrives
// only once the first read for it has given up, as through an adapter with a long latency.
struct Reply {
    std::string bytes;
    bool late = false;
};

// Answers one command line, given without its CR.
using Answer = std::function<Reply(std::string_view line)>;

// Every port opened from now on talks to this peer; nothing heard or pending is kept.
void ConnectPeer(Answer answer);

// The link's sleep on the peer's clock.
void AdvanceClock(uint32_t milliseconds);

// The command lines the peer has heard since it was connected, without their CR.
const std::vector<std::string>& HeardLines();

}  // namespace fuzz
