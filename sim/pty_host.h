#pragma once

// Serves a SensorModel on a pseudo-terminal, from one thread (Linux).
//
//   sim::PtyHost host{settings};
//   host.Start();                          // DevicePath() is now "/dev/pts/N"
//   host.LinkAsPort(97);                   // <port folder>/COM97 -> /dev/pts/N, until Stop()
//   ... the program opens COM97 at 4800 baud and talks ...
//   host.ReceivedCommands();               // {"DA", "DN800519", "DA"}
//   host.SetFaults({.unanswered = {"LA"}});
//   host.WithModel([](sim::SensorModel& sensor) { return sensor.Register('D'); });
//
// A reply leaves replyDelay after the CR of its command, one character per 10 bit times of
// the baud rate the program set on the slave, and reaches the program `latency` later: a
// slow adapter passes the replies on in order while the sensor goes on hearing commands.
// Like a real sensor, it hears nothing while it answers: every byte that arrives from a
// command's CR until just before the last character of its reply is written is dropped, and
// a line left half received with it. Dropped bytes (ReceivedBytes) and lines (ReceivedLines)
// are still logged, only never carried out. A command that gets no reply keeps the sensor
// busy for no time. A program that waits for the reply's CR before its next command loses
// nothing: the dropping ends before that CR leaves.
// The host keeps a descriptor of the slave for itself, so that it can clear the exclusive
// mode a program set when that program goes without clearing it (killed, say), as the last
// close of a real port does. A pty has no RTS line: each time the program side of the slave
// goes from closed to open counts as an RTS pulse (SensorModel::PortOpened). Opens are
// followed with inotify, so that a close quickly followed by an open is never missed.
// In the measurement stream the host sends the sensor's records while the program holds the
// slave open, one record per 9 character times of the slave's current baud rate, counted from
// the open (or from the last change of the baud rate). It wakes a few hundred times a second
// and writes the records due by then in one piece. Like the adapter's small buffer, it keeps
// at most kStreamBacklog bytes the program has no room for; a record due beyond them is lost,
// as on a wire, and counted as lost, never as sent.
// The bootloader: a pty has no RTS line either, so the program's first purge of its input
// after the open stands for the RTS release at which the bootloader announces itself. The
// master runs in packet mode, where the slave's input flushes show. The identification is
// sent only when no byte of the program has come since the open (a download's first page may
// follow the purge at once; its own purge then clears the late identification away). The
// bootloader hears the records at 38400 baud, one character time after another, and answers
// at that rate once the record is heard (and its page programmed); the program at another
// rate hears nothing from it and is not heard. Unlike the command path, it drops nothing.
// Opens seen through inotify come late when the host's thread does: a program that reopens
// and writes at once could be heard before its reopen. A program in this process therefore
// hands its port OpenListener(): right after each open it waits there until the host has
// taken every byte written before the open and then the open, so that both are followed in
// the order the program made them (another process is followed through inotify alone).
// Unplug() closes the master: the program's reads fail and the device and the port link
// vanish. Replug() makes a new pty, renews the link and powers the sensor up again.
// Every member may be called from any thread; WithModel runs its action under the lock.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "sensor_model.h"

namespace sim {

// The adapter's way back to the computer: each byte handed in is written to the
// descriptor at the time given with it, in the order handed in, from a thread of its own.
class DelayLine {
public:
    DelayLine() = default;
    ~DelayLine();
    DelayLine(const DelayLine&) = delete;
    DelayLine& operator=(const DelayLine&) = delete;

    void Start(int descriptor);
    // Drops what is still on its way.
    void Stop();
    void Send(char byte, std::chrono::steady_clock::time_point due);
    bool Empty() const;

private:
    void Deliver();

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::pair<std::chrono::steady_clock::time_point, char>> bytes_;
    bool stopping_ = false;
    int descriptor_ = -1;
    std::thread thread_;
};

struct ReceivedLine {
    std::string text;  // without the CR
    std::chrono::steady_clock::time_point arrival;
};

class PtyHost {
public:
    explicit PtyHost(const SensorSettings& settings = {});
    ~PtyHost();
    PtyHost(const PtyHost&) = delete;
    PtyHost& operator=(const PtyHost&) = delete;

    // Start throws std::system_error when no pty can be made.
    void Start();
    void Stop();
    std::string DevicePath() const;  // empty while stopped or unplugged
    // Creates the link COM<n> in the port folder (and the folder) and returns its path.
    std::filesystem::path LinkAsPort(int portNumber);
    // For TSerialCom::SetOpenListener of a program in this process; valid while the host lives.
    std::function<void()> OpenListener();
    void Unplug();
    void Replug();

    template <class Action> auto WithModel(Action&& action)
    {
        std::lock_guard lock(mutex_);
        return action(model_);
    }
    std::string Register(char letter, Bank bank = Bank::Working) const;
    bool SetRegister(char letter, const std::string& text, Bank bank = Bank::Working);
    void SetFaults(const Faults& faults);
    void SetMagnet(std::optional<uint32_t> position);
    void SetReplyDelay(std::chrono::milliseconds delay);
    void SetLatency(std::chrono::milliseconds latency);
    EventCounts Counts() const;
    SensorMode Mode() const;
    // The bootloader's flash: 128 pages, 0xFF where nothing was written.
    std::vector<uint8_t> Flash() const;
    // Stream records written whole to the program's side, and those lost for want of room,
    // since the host was made.
    uint64_t StreamRecordsSent() const { return streamRecordsSent_; }
    uint64_t StreamRecordsLost() const { return streamRecordsLost_; }

    std::vector<ReceivedLine> ReceivedLines() const;
    std::vector<std::string> ReceivedCommands() const;
    std::string ReceivedBytes() const;
    void ClearLog();
    // True once at least `count` lines have arrived since the last ClearLog.
    bool WaitForLines(std::size_t count, std::chrono::milliseconds timeout) const;

private:
    void OpenPty();
    void ClosePty();
    void StartServing();
    void StopServing();
    void Serve();
    void ServeUntilStopped();
    void FollowSlaveOpens(int& openCount);
    bool FollowOpenEvents(const char* buffer, std::size_t size, int& openCount);
    // The program side of OpenListener, and the host's side of it.
    void WaitUntilOpenFollowed();
    void CatchUpWithOpen(int& openCount);
    // A reply on its way to the program; none when bytes is empty.
    struct OutgoingReply {
        std::string bytes;
        Clock::time_point start;
        std::chrono::milliseconds latency{0};
        std::chrono::microseconds characterTime{0};
        bool deafUntilSent = false;  // what arrives until the last character is dropped
    };

    void DropStatusBeforeOpen();
    void ReadAndAnswer();
    void AnnounceBootloader();
    void Answer(std::string_view bytes, Clock::time_point arrival);
    // Need the lock; take bytes from the front of `bytes`.
    OutgoingReply HearLine(std::string_view& bytes, Clock::time_point arrival);
    OutgoingReply HearRecordBytes(std::string_view& bytes, Clock::time_point arrival);
    void Overhear(std::string_view bytes, std::chrono::steady_clock::time_point arrival);
    // Needs the lock; returns the line that a final CR completes.
    std::optional<std::string> Log(std::string_view bytes, std::chrono::steady_clock::time_point arrival);
    void SendPaced(const OutgoingReply& reply);
    void DropWhatArrivedWhileBusy();
    // Sends the records due; returns the poll time-out in ms until the next are due, -1 when
    // the sensor does not stream.
    int Stream(bool slaveOpen);
    void WriteStreamBacklog();
    void CreateLink();
    void RemoveLink();

    mutable std::mutex mutex_;
    mutable std::condition_variable linesArrived_;
    SensorModel model_;
    std::chrono::milliseconds replyDelay_;
    std::chrono::milliseconds latency_;
    std::vector<ReceivedLine> lines_;
    std::string bytes_;
    std::string devicePath_;

    // Owned by the control side; the serving thread only uses the descriptors while it runs.
    int master_ = -1;
    int slave_ = -1;
    int inotify_ = -1;
    int wakePipe_[2] = {-1, -1};
    int catchUpPipe_[2] = {-1, -1};
    // Guarded by mutex_: the serving thread runs, and the catch-ups asked for and done.
    bool serving_ = false;
    uint64_t catchUpsAsked_ = 0;
    uint64_t catchUpsDone_ = 0;
    int openWaiters_ = 0;  // Stop waits until none is left
    std::condition_variable caughtUp_;
    std::thread server_;
    DelayLine adapter_;
    std::filesystem::path link_;
    std::string pendingLine_;             // serving thread only
    Clock::time_point recordHeardUntil_;  // the bootloader's last byte heard; serving thread only

    // The stream's schedule and the bytes due but not yet taken by the program; serving
    // thread only.
    struct StreamSchedule {
        Clock::time_point start;
        std::chrono::microseconds characterTime{};
        uint64_t records = 0;  // taken from the model since start
    };
    std::optional<StreamSchedule> stream_;
    std::string streamBacklog_;
    std::deque<std::size_t> backlogRecordSizes_;
    std::atomic<uint64_t> streamRecordsSent_ = 0;
    std::atomic<uint64_t> streamRecordsLost_ = 0;
};

}  // namespace sim
