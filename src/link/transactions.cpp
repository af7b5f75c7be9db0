#include "sensor_link.h"

namespace {

using Clock = OwedReplies::Clock;

constexpr uint32_t CommandBaudRate = 4800;
constexpr uint32_t CommandTimeoutMs = 50;
constexpr uint8_t CR = 0x0D;
constexpr uint8_t WakeUpPacket[] = {'P', 'R', 'O', 'G', CR};
constexpr int WakeUpPackets = 35;

}  // namespace

bool TSSICom::OpenSensorPort(uint8_t portNumber)
{
    owedReplies_.ForgetDelay();
    return Open(portNumber, CommandBaudRate, CommandTimeoutMs);
}

bool TSSICom::OpenSensorDevice(const std::string& device)
{
    owedReplies_.ForgetDelay();
    return OpenDevice(device, CommandBaudRate, CommandTimeoutMs);
}

TSSICom::~TSSICom() { SettleOwedReplies(); }

// The purge right after the write empties the receive buffer of anything that came
// before the command, so that a sensor's answer on time is the next thing to read. Replies
// that a slow adapter still owes to earlier queries may come after the purge: before a
// different command goes out, they are waited for.
bool TSSICom::SendCommand(const std::string& command)
{
    if (IsDemo())
        return true;
    if (command != lastCommand_) {
        SettleOwedReplies();
        lastCommand_ = command;
    }
    const std::string line = command + static_cast<char>(CR);
    const bool written = Write(reinterpret_cast<const uint8_t*>(line.data()), static_cast<uint32_t>(line.size()));
    const Clock::time_point sent = Now();
    Purge();
    owedReplies_.ForgetDueBefore(sent);
    unawaitedSend_ = sent;
    if (!written)
        return false;
    Sleep(15);
    return true;
}

// A reply is exactly length characters: the payload and a final CR.
bool TSSICom::ReceiveReply(std::string& reply, uint32_t length)
{
    if (IsDemo())
        return true;
    reply.clear();
    if (unawaitedSend_) {
        owedReplies_.Expect(*unawaitedSend_);
        unawaitedSend_.reset();
    }
    return owedReplies_.Count() > 1 ? ReceiveBehindOwedReplies(reply, length) : ReceiveOnTime(reply, length);
}

// Nothing else is owed, so the next length characters are this query's reply. Characters
// that do not complete it may be followed by the rest: the reply stays owed.
bool TSSICom::ReceiveOnTime(std::string& reply, uint32_t length)
{
    std::string bytes(length, '\0');
    uint32_t received = 0;
    const bool complete = Read(reinterpret_cast<uint8_t*>(bytes.data()), length, received);
    if (complete || bytes.find(static_cast<char>(CR)) < received)
        owedReplies_.Took(Now());
    if (complete)
        reply = bytes.substr(0, bytes.find('\0'));
    if (!complete || reply.size() < length || static_cast<uint8_t>(reply.back()) != CR)
        return false;
    reply.pop_back();
    return true;
}

// Earlier attempts of the same command are owed replies, and nothing else went out since:
// whichever of them comes first answers this query as well, when it is well-formed. A
// reply is told from the next by its CR, since a purge may have cut off its beginning.
bool TSSICom::ReceiveBehindOwedReplies(std::string& reply, uint32_t length)
{
    const Clock::time_point until = Now() + std::chrono::milliseconds(TimeoutMs()) * owedReplies_.Count();
    std::string line;
    while (ReadLine(line, until, true)) {
        owedReplies_.Took(Now());
        if (line.size() + 1 == length && line.find('\0') == std::string::npos) {
            reply = line;
            return true;
        }
    }
    return false;
}

// The characters up to the next CR, which is not kept. False when no CR came by `until`,
// or, when quiet ends the line, after T ms without a character; what came is dropped.
bool TSSICom::ReadLine(std::string& line, Clock::time_point until, bool quietEnds)
{
    line.clear();
    while (Now() < until) {
        uint8_t byte = 0;
        uint32_t received = 0;
        if (!ReadCall(&byte, 1, received) || (received == 0 && quietEnds))
            return false;
        if (received == 1 && byte == CR)
            return true;
        if (received == 1)
            line.push_back(static_cast<char>(byte));
    }
    return false;
}

// Reads and drops the owed replies until every one has come or can no longer come.
void TSSICom::SettleOwedReplies()
{
    std::string line;
    while (!owedReplies_.Empty() && ReadLine(line, owedReplies_.LastDue(), false))
        owedReplies_.Took(Now());
    owedReplies_.Clear();
}

// Bytes other than the last command end its run of attempts, as a different command does.
bool TSSICom::WriteRaw(const uint8_t* bytes, uint32_t count)
{
    if (IsDemo())
        return true;
    SettleOwedReplies();
    lastCommand_.clear();
    const bool written = Write(bytes, count);
    Purge();
    return written;
}

bool TSSICom::WakeUp()
{
    SetRts();
    Sleep(100);
    ClearRts();
    Purge();
    bool written = false;
    for (int packet = 0; packet < WakeUpPackets && !Abandoned(); ++packet) {
        written = Write(WakeUpPacket, sizeof WakeUpPacket);
        Sleep(20);
    }
    return written;
}

bool TSSICom::CheckPort()
{
    uint8_t byte = 0;
    uint32_t received = 0;
    if (ReadCall(&byte, 1, received))
        return true;
    return ReopenForCommands();
}

bool TSSICom::ReopenAt(uint32_t baudRate, uint32_t timeoutMs)
{
    Close();
    return OpenedByPath() ? OpenDevice(DeviceName(), baudRate, timeoutMs) : Open(PortNumber(), baudRate, timeoutMs);
}

bool TSSICom::ReopenForCommands()
{
    Close();
    return OpenedByPath() ? OpenSensorDevice(DeviceName()) : OpenSensorPort(PortNumber());
}

void TSSICom::PulseRts(uint32_t milliseconds)
{
    SetRts();
    Sleep(milliseconds);
    ClearRts();
}

// The command already ends in CR; SendCommand adds a second one.
bool TSSICom::EnterBootloader() { return SendCommand("BN\r"); }

bool TSSICom::RunQuery(DataElement& element, const Query& query, const Parse& parse)
{
    for (int attempt = 0; attempt < query.attempts && !Abandoned(); ++attempt) {
        SendCommand(query.command);
        if (query.demoShortcut && IsDemo()) {
            element.Valid = 1;
            return true;
        }
        if (query.waitBeforeReply)
            Sleep(25);
        if (ReceiveReply(element.Reply, query.length)) {
            element.Valid = 1;
            return parse(element);
        }
    }
    element.Valid = 0;
    return false;
}
