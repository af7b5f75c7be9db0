#include "pty_host.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <pty.h>
#include <sched.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <system_error>
#include <utility>

#include "port_names.h"

namespace sim {
namespace {

constexpr int kCharactersPerRecord = 9;
constexpr std::chrono::milliseconds kStreamTick{4};
constexpr std::size_t kStreamBacklog = 256;
constexpr std::size_t kChunk = 256;

[[noreturn]] void ThrowErrno(const char* what) { throw std::system_error(errno, std::generic_category(), what); }

void CloseDescriptor(int& descriptor)
{
    if (descriptor >= 0)
        close(descriptor);
    descriptor = -1;
}

uint32_t BaudRate(speed_t speed)
{
    struct Rate {
        speed_t code;
        uint32_t baud;
    };
    static constexpr Rate kRates[] = {{B1200, 1200}, {B2400, 2400}, {B4800, 4800}, {B9600, 9600}, {B19200, 19200},
        {B38400, 38400}, {B57600, 57600}, {B115200, 115200}, {B230400, 230400}};
    for (const Rate& rate : kRates) {
        if (rate.code == speed)
            return rate.baud;
    }
    return 38400;
}

std::chrono::microseconds CharacterTimeAt(uint32_t baud) { return std::chrono::microseconds(10'000'000 / baud); }

const std::chrono::microseconds kBootloaderCharacterTime = CharacterTimeAt(kBootloaderBaud);

// On Linux the master reports the line settings the program made on the slave.
std::chrono::microseconds CharacterTime(int master)
{
    termios settings{};
    return CharacterTimeAt(tcgetattr(master, &settings) == 0 ? BaudRate(cfgetospeed(&settings)) : 4800);
}

// The master is in packet mode: each read begins with a status byte, TIOCPKT_DATA (0)
// before the program's bytes, or alone the slave's events, TIOCPKT_FLUSHREAD among them
// when the program purged its input. Every read of the master goes through here.
struct MasterRead {
    bool read = false;  // false: nothing was there
    bool inputPurged = false;
    std::string_view data;
};

MasterRead ReadMaster(int master, std::array<char, kChunk + 1>& buffer)
{
    const ssize_t size = read(master, buffer.data(), buffer.size());
    if (size <= 0)
        return {};
    if (buffer[0] != TIOCPKT_DATA)
        return {true, (buffer[0] & TIOCPKT_FLUSHREAD) != 0, {}};
    return {true, false, std::string_view(buffer.data() + 1, static_cast<std::size_t>(size - 1))};
}

// Bytes of the program the host has not read yet.
bool BytesWaiting(int master)
{
    int waiting = 0;
    return ioctl(master, FIONREAD, &waiting) == 0 && waiting > 0;
}

void MakeRaw(int slave)
{
    termios settings{};
    if (tcgetattr(slave, &settings) != 0)
        return;
    cfmakeraw(&settings);
    cfsetspeed(&settings, B4800);
    tcsetattr(slave, TCSANOW, &settings);
}

// The bytes up to and including the first CR, or all of them; taken from the front of `bytes`.
std::string_view TakeLine(std::string_view& bytes)
{
    std::size_t end = std::min(bytes.find('\r'), bytes.size() - 1) + 1;
    std::string_view line = bytes.substr(0, end);
    bytes.remove_prefix(end);
    return line;
}

// A sensor answers on time whatever else the computer does, and the program gives up on a
// reply after 50 ms. Where the system allows it, the host serves at the lowest real-time
// priority, so that a busy machine does not make its replies late; elsewhere it serves as
// any other thread.
void ServeOnTime()
{
    sched_param priority{};
    priority.sched_priority = sched_get_priority_min(SCHED_FIFO);
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &priority);
}

}  // namespace

DelayLine::~DelayLine() { Stop(); }

void DelayLine::Start(int descriptor)
{
    Stop();
    std::lock_guard lock(mutex_);
    descriptor_ = descriptor;
    stopping_ = false;
    thread_ = std::thread(&DelayLine::Deliver, this);
    pthread_setname_np(thread_.native_handle(), "sim-adapter");
}

void DelayLine::Stop()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        bytes_.clear();
    }
    changed_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void DelayLine::Send(char byte, std::chrono::steady_clock::time_point due)
{
    {
        std::lock_guard lock(mutex_);
        bytes_.emplace_back(due, byte);
    }
    changed_.notify_all();
}

bool DelayLine::Empty() const
{
    std::lock_guard lock(mutex_);
    return bytes_.empty();
}

// A byte the program side has no room for is lost, as on a wire.
void DelayLine::Deliver()
{
    ServeOnTime();
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (bytes_.empty()) {
            changed_.wait(lock);
            continue;
        }
        const auto [due, byte] = bytes_.front();
        if (changed_.wait_until(lock, due, [this] { return stopping_; }))
            return;
        bytes_.pop_front();
        lock.unlock();
        [[maybe_unused]] ssize_t written = write(descriptor_, &byte, 1);
        lock.lock();
    }
}

PtyHost::PtyHost(const SensorSettings& settings) :
    model_(settings), replyDelay_(settings.replyDelay), latency_(settings.latency)
{
}

PtyHost::~PtyHost() { Stop(); }

void PtyHost::Start()
{
    if (server_.joinable())
        return;
    OpenPty();
    StartServing();
}

void PtyHost::Stop()
{
    StopServing();
    RemoveLink();
    link_.clear();
    ClosePty();
}

std::function<void()> PtyHost::OpenListener()
{
    return [this] { WaitUntilOpenFollowed(); };
}

std::string PtyHost::DevicePath() const
{
    std::lock_guard lock(mutex_);
    return devicePath_;
}

std::filesystem::path PtyHost::LinkAsPort(int portNumber)
{
    RemoveLink();
    link_ = std::filesystem::path(PortFolder()) / ("COM" + std::to_string(portNumber));
    CreateLink();
    return link_;
}

void PtyHost::Unplug()
{
    StopServing();
    RemoveLink();
    ClosePty();
}

void PtyHost::Replug()
{
    {
        std::lock_guard lock(mutex_);
        model_.PowerUp();
    }
    Start();
    if (!link_.empty())
        CreateLink();
}

std::string PtyHost::Register(char letter, Bank bank) const
{
    std::lock_guard lock(mutex_);
    return model_.Register(letter, bank);
}

bool PtyHost::SetRegister(char letter, const std::string& text, Bank bank)
{
    std::lock_guard lock(mutex_);
    return model_.SetRegister(letter, text, bank);
}

void PtyHost::SetFaults(const Faults& faults)
{
    std::lock_guard lock(mutex_);
    model_.SetFaults(faults);
}

void PtyHost::SetMagnet(std::optional<uint32_t> position)
{
    std::lock_guard lock(mutex_);
    model_.SetMagnet(position);
}

void PtyHost::SetReplyDelay(std::chrono::milliseconds delay)
{
    std::lock_guard lock(mutex_);
    replyDelay_ = delay;
}

void PtyHost::SetLatency(std::chrono::milliseconds latency)
{
    std::lock_guard lock(mutex_);
    latency_ = latency;
}

EventCounts PtyHost::Counts() const
{
    std::lock_guard lock(mutex_);
    return model_.Counts();
}

SensorMode PtyHost::Mode() const
{
    std::lock_guard lock(mutex_);
    return model_.Mode();
}

std::vector<uint8_t> PtyHost::Flash() const
{
    std::lock_guard lock(mutex_);
    return model_.BootloaderState().Flash();
}

std::vector<ReceivedLine> PtyHost::ReceivedLines() const
{
    std::lock_guard lock(mutex_);
    return lines_;
}

std::vector<std::string> PtyHost::ReceivedCommands() const
{
    std::lock_guard lock(mutex_);
    std::vector<std::string> commands;
    for (const ReceivedLine& line : lines_)
        commands.push_back(line.text);
    return commands;
}

std::string PtyHost::ReceivedBytes() const
{
    std::lock_guard lock(mutex_);
    return bytes_;
}

void PtyHost::ClearLog()
{
    std::lock_guard lock(mutex_);
    lines_.clear();
    bytes_.clear();
}

bool PtyHost::WaitForLines(std::size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(mutex_);
    return linesArrived_.wait_for(lock, timeout, [&] { return lines_.size() >= count; });
}

void PtyHost::OpenPty()
{
    if (openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0)
        ThrowErrno("openpty");
    char path[PATH_MAX];
    int named = ptsname_r(master_, path, sizeof path);
    MakeRaw(slave_);
    fcntl(slave_, F_SETFD, FD_CLOEXEC);
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(master_, F_SETFL, O_NONBLOCK);
    int packetMode = 1;
    inotify_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (named != 0 || ioctl(master_, TIOCPKT, &packetMode) != 0 || inotify_ < 0
        || inotify_add_watch(inotify_, path, IN_OPEN | IN_CLOSE) < 0 || pipe2(wakePipe_, O_NONBLOCK | O_CLOEXEC) != 0
        || pipe2(catchUpPipe_, O_NONBLOCK | O_CLOEXEC) != 0) {
        int error = errno;
        ClosePty();
        errno = error;
        ThrowErrno("pty set-up");
    }
    std::lock_guard lock(mutex_);
    devicePath_ = path;
}

void PtyHost::ClosePty()
{
    for (int* descriptor : {&master_, &slave_, &inotify_, &wakePipe_[0], &wakePipe_[1], &catchUpPipe_[0], &catchUpPipe_[1]})
        CloseDescriptor(*descriptor);
    std::lock_guard lock(mutex_);
    devicePath_.clear();
}

void PtyHost::StartServing()
{
    pendingLine_.clear();
    adapter_.Start(master_);
    {
        std::lock_guard lock(mutex_);
        serving_ = true;
    }
    server_ = std::thread(&PtyHost::Serve, this);
    // Named, so that a measurement of the program's own time can leave the sensor's out.
    pthread_setname_np(server_.native_handle(), "sim-serve");
}

void PtyHost::StopServing()
{
    if (!server_.joinable())
        return;
    {
        std::unique_lock lock(mutex_);
        serving_ = false;
        caughtUp_.notify_all();
        caughtUp_.wait(lock, [this] { return openWaiters_ == 0; });
    }
    [[maybe_unused]] ssize_t written = write(wakePipe_[1], "x", 1);
    server_.join();
    adapter_.Stop();
}

// A program waiting for its open to be followed must not wait for a host that has stopped.
void PtyHost::Serve()
{
    ServeUntilStopped();
    {
        std::lock_guard lock(mutex_);
        serving_ = false;
    }
    caughtUp_.notify_all();
}

// The master is watched only while the program has the slave open, so that its open, the
// RTS pulse, is taken before the commands that follow it.
void PtyHost::ServeUntilStopped()
{
    ServeOnTime();
    int slaveOpenCount = 0;
    int timeoutMs = -1;
    for (;;) {
        pollfd watched[]
            = {{wakePipe_[0], POLLIN, 0}, {catchUpPipe_[0], POLLIN, 0}, {inotify_, POLLIN, 0}, {master_, POLLIN, 0}};
        nfds_t count = slaveOpenCount > 0 ? 4 : 3;
        if (poll(watched, count, timeoutMs) < 0 && errno != EINTR)
            return;
        if (watched[0].revents != 0)
            return;
        if ((watched[1].revents & POLLIN) != 0)
            CatchUpWithOpen(slaveOpenCount);
        if (count == 4 && (watched[3].revents & POLLIN) != 0)
            ReadAndAnswer();
        if ((watched[2].revents & POLLIN) != 0)
            FollowSlaveOpens(slaveOpenCount);
        timeoutMs = Stream(slaveOpenCount > 0);
    }
}

// The open's inotify event is queued before the program calls here, so the host's next
// catch-up sees it.
void PtyHost::WaitUntilOpenFollowed()
{
    std::unique_lock lock(mutex_);
    if (!serving_)
        return;
    const uint64_t ticket = ++catchUpsAsked_;
    [[maybe_unused]] ssize_t written = write(catchUpPipe_[1], "o", 1);
    ++openWaiters_;
    caughtUp_.wait(lock, [&] { return catchUpsDone_ >= ticket || !serving_; });
    --openWaiters_;
    caughtUp_.notify_all();
}

// The program waits in its open: every byte on the master came before it.
void PtyHost::CatchUpWithOpen(int& openCount)
{
    std::array<char, 64> signals;
    while (read(catchUpPipe_[0], signals.data(), signals.size()) > 0) {
    }
    uint64_t asked = 0;
    {
        std::lock_guard lock(mutex_);
        asked = catchUpsAsked_;
    }
    ReadAndAnswer();
    FollowSlaveOpens(openCount);
    {
        std::lock_guard lock(mutex_);
        catchUpsDone_ = asked;
    }
    caughtUp_.notify_all();
}

// Record i of the schedule leaves when its last character would have left the wire.
int PtyHost::Stream(bool slaveOpen)
{
    const auto now = Clock::now();
    const std::chrono::microseconds characterTime = slaveOpen ? CharacterTime(master_) : std::chrono::microseconds{};
    {
        std::lock_guard lock(mutex_);
        if (!slaveOpen || model_.Mode() != SensorMode::Stream) {
            stream_.reset();
            streamBacklog_.clear();
            backlogRecordSizes_.clear();
            return -1;
        }
        if (!stream_ || stream_->characterTime != characterTime)
            stream_ = StreamSchedule{now, characterTime};
        const auto recordTime = characterTime * kCharactersPerRecord;
        const auto due = static_cast<uint64_t>((now - stream_->start) / recordTime);
        for (; stream_->records < due; ++stream_->records) {
            std::optional<std::string> record
                = model_.NextStreamRecord(stream_->start + recordTime * static_cast<int64_t>(stream_->records + 1));
            if (!record)
                continue;
            if (streamBacklog_.size() >= kStreamBacklog)
                WriteStreamBacklog();  // catching up after the thread was held up
            if (streamBacklog_.size() >= kStreamBacklog) {
                ++streamRecordsLost_;
                continue;
            }
            streamBacklog_ += *record;
            backlogRecordSizes_.push_back(record->size());
        }
    }
    WriteStreamBacklog();
    const auto nextDue
        = stream_->start + characterTime * kCharactersPerRecord * static_cast<int64_t>(stream_->records + 1);
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(nextDue - Clock::now());
    return static_cast<int>(std::max(wait, kStreamTick).count());
}

// A record counts as sent once its last byte is written.
void PtyHost::WriteStreamBacklog()
{
    if (streamBacklog_.empty())
        return;
    const ssize_t written = write(master_, streamBacklog_.data(), streamBacklog_.size());
    if (written <= 0)
        return;
    streamBacklog_.erase(0, static_cast<std::size_t>(written));
    auto left = static_cast<std::size_t>(written);
    while (!backlogRecordSizes_.empty() && backlogRecordSizes_.front() <= left) {
        left -= backlogRecordSizes_.front();
        backlogRecordSizes_.pop_front();
        ++streamRecordsSent_;
    }
    if (!backlogRecordSizes_.empty())
        backlogRecordSizes_.front() -= left;
}

// The program's last close leaves the port free. A close that an open follows at once, as
// when the program reopens the port at another baud rate, comes in the same batch of events.
void PtyHost::FollowSlaveOpens(int& openCount)
{
    alignas(inotify_event) char buffer[4096];
    bool closed = false;
    for (ssize_t size = read(inotify_, buffer, sizeof buffer); size > 0; size = read(inotify_, buffer, sizeof buffer))
        closed = FollowOpenEvents(buffer, static_cast<std::size_t>(size), openCount) || closed;
    if (closed && openCount == 0)
        ioctl(slave_, TIOCNXCL);
}

// True when a close was among them.
bool PtyHost::FollowOpenEvents(const char* buffer, std::size_t size, int& openCount)
{
    bool closed = false;
    for (std::size_t offset = 0; offset < size;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
        if ((event->mask & IN_OPEN) != 0 && openCount++ == 0) {
            DropStatusBeforeOpen();
            std::lock_guard lock(mutex_);
            model_.PortOpened();
        }
        if ((event->mask & IN_CLOSE) != 0) {
            openCount = std::max(0, openCount - 1);
            closed = true;
        }
        offset += sizeof(inotify_event) + event->len;
    }
    return closed;
}

// A purge from before the open must not pass for the RTS release of the bootloader that the
// open may start. A pending status shows as POLLPRI, and a read then returns it alone,
// leaving the program's bytes for after the open, as before.
void PtyHost::DropStatusBeforeOpen()
{
    std::array<char, kChunk + 1> buffer;
    pollfd status{master_, POLLPRI, 0};
    while (poll(&status, 1, 0) == 1 && (status.revents & POLLPRI) != 0)
        ReadMaster(master_, buffer);
}

// A status is read before the bytes the program wrote ahead of it, so the reading goes on
// until nothing is left: every byte that came before a reopen of the port is heard before
// the reopen is followed (a store sent just before the RTS pulse decides what it starts).
void PtyHost::ReadAndAnswer()
{
    std::array<char, kChunk + 1> buffer;
    for (MasterRead input = ReadMaster(master_, buffer); input.read; input = ReadMaster(master_, buffer)) {
        const auto arrival = Clock::now();
        if (input.inputPurged)
            AnnounceBootloader();
        Answer(input.data, arrival);
    }
}

// The identification leaves at once, at the bootloader's rate; a program at another rate
// could not read it, so it gets nothing.
void PtyHost::AnnounceBootloader()
{
    const bool bytesWaiting = BytesWaiting(master_);
    const bool atBootloaderRate = CharacterTime(master_) == kBootloaderCharacterTime;
    OutgoingReply identification{.characterTime = kBootloaderCharacterTime};
    {
        std::lock_guard lock(mutex_);
        identification.bytes = model_.InputPurged(bytesWaiting).value_or("");
        identification.start = Clock::now();
        identification.latency = latency_;
    }
    if (atBootloaderRate)
        SendPaced(identification);
}

void PtyHost::Answer(std::string_view bytes, Clock::time_point arrival)
{
    while (!bytes.empty()) {
        OutgoingReply reply;
        {
            std::lock_guard lock(mutex_);
            reply
                = model_.Mode() == SensorMode::Bootloader ? HearRecordBytes(bytes, arrival) : HearLine(bytes, arrival);
        }
        linesArrived_.notify_all();
        if (reply.deafUntilSent && !reply.bytes.empty()) {
            Overhear(bytes, arrival);
            SendPaced(reply);
            return;
        }
        SendPaced(reply);
    }
}

PtyHost::OutgoingReply PtyHost::HearLine(std::string_view& bytes, Clock::time_point arrival)
{
    std::optional<std::string> line = Log(TakeLine(bytes), arrival);
    std::optional<std::string> reply = line ? model_.HandleLine(*line) : std::nullopt;
    return OutgoingReply{reply.value_or(""), arrival + replyDelay_, latency_, CharacterTime(master_), true};
}

// The bootloader hears each byte one character time of its rate after the one before, and
// hears nothing at another rate. It goes on hearing while it programs and answers. Like a
// command's reply, its answer leaves no sooner than the reply delay after the record: the
// program purges its input right after each record, and a pty, unlike a wire, lets that
// purge come late when the program's thread is held up.
PtyHost::OutgoingReply PtyHost::HearRecordBytes(std::string_view& bytes, Clock::time_point arrival)
{
    const std::string_view offered = bytes;
    if (CharacterTime(master_) != kBootloaderCharacterTime) {
        bytes_ += std::exchange(bytes, {});
        return {};
    }
    std::optional<BootloaderReply> reply = model_.HearBootloaderBytes(bytes, arrival);
    const std::size_t taken = offered.size() - bytes.size();
    bytes_ += offered.substr(0, taken);
    recordHeardUntil_ = std::max(recordHeardUntil_, arrival) + kBootloaderCharacterTime * static_cast<int64_t>(taken);
    if (!reply)
        return {};
    return {reply->bytes, recordHeardUntil_ + std::max<Clock::duration>(reply->delay, replyDelay_), latency_,
        kBootloaderCharacterTime, false};
}

// Bytes that arrive while the sensor is busy with a reply are logged but never carried out.
void PtyHost::Overhear(std::string_view bytes, std::chrono::steady_clock::time_point arrival)
{
    {
        std::lock_guard lock(mutex_);
        while (!bytes.empty())
            Log(TakeLine(bytes), arrival);
    }
    linesArrived_.notify_all();
}

std::optional<std::string> PtyHost::Log(std::string_view bytes, std::chrono::steady_clock::time_point arrival)
{
    bytes_ += bytes;
    if (!bytes.ends_with('\r')) {
        pendingLine_ += bytes;
        return std::nullopt;
    }
    pendingLine_ += bytes.substr(0, bytes.size() - 1);
    lines_.push_back({pendingLine_, arrival});
    return std::exchange(pendingLine_, {});
}

// Each character is handed over when its last bit would have arrived on the wire, the
// first one character time after the start or, when that has passed, after now. A sensor
// deaf until its final character leaves drops what came in by then. An adapter with a
// latency passes the characters on that much later.
void PtyHost::SendPaced(const OutgoingReply& reply)
{
    const auto start = std::max(reply.start, Clock::now());
    for (std::size_t i = 0; i < reply.bytes.size(); ++i) {
        const auto handedOver = start + reply.characterTime * static_cast<int64_t>(i + 1);
        std::this_thread::sleep_until(handedOver);
        if (reply.deafUntilSent && i + 1 == reply.bytes.size())
            DropWhatArrivedWhileBusy();
        if (reply.latency.count() > 0 || !adapter_.Empty())
            adapter_.Send(reply.bytes[i], handedOver + reply.latency);
        else if (write(master_, &reply.bytes[i], 1) != 1)
            return;
    }
}

// A purge meanwhile is of no interest: the sensor is answering a command, not starting its
// bootloader.
void PtyHost::DropWhatArrivedWhileBusy()
{
    std::array<char, kChunk + 1> buffer;
    for (MasterRead input = ReadMaster(master_, buffer); input.read; input = ReadMaster(master_, buffer))
        Overhear(input.data, Clock::now());
    pendingLine_.clear();
}

void PtyHost::CreateLink()
{
    std::filesystem::create_directories(link_.parent_path());
    std::error_code ignored;
    std::filesystem::remove(link_, ignored);
    std::filesystem::create_symlink(DevicePath(), link_);
}

void PtyHost::RemoveLink()
{
    std::error_code ignored;
    if (!link_.empty() && std::filesystem::is_symlink(link_, ignored))
        std::filesystem::remove(link_, ignored);
}

}  // namespace sim
