/*
 * Tests TSerialCom, and one exchange through TSSICom, over a bare pseudo-terminal pair. The test
 * reads and writes the master side as the adapter, and the slave's name is linked as port 150 in a
 * private port folder. The tests cover opening by number and by path, reads that end at the
 * time-out, writes, the purge, holding the port exclusively and RTS on a pseudo-terminal, and the
 * last test checks that late replies to one command are never taken as the reply to the next.
 */
#include <fcntl.h>
#include <pthread.h>
#include <pty.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "../support/port_folder.h"
#include "../support/virtual_clock.h"
#include "sensor_link.h"
#include "serial_port.h"
#include "wire_format.h"

// A bare pseudo-terminal pair; the test plays the adapter on the master side.
class SerialPort : public ::testing::Test {
protected:
    void SetUp() override
    {
        // openpty writes the slave's device name here, which the port folder links as PortNumber.
        char name[256] = {};
        ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
        ports.Link(PortNumber, name);
        close(slave);  // the port under test opens its own
    }
    void TearDown() override { close(master); }

    // Blocks until count bytes have come or read returns 0 or an error, and then returns only the
    // bytes it got.
    std::string ReadFromMaster(size_t count)
    {
        std::string bytes(count, '\0');
        size_t done = 0;
        while (done < count) {
            const ssize_t got = read(master, bytes.data() + done, count - done);
            if (got <= 0)
                break;
            done += static_cast<size_t>(got);
        }
        bytes.resize(done);
        return bytes;
    }

    static constexpr uint8_t PortNumber = 150;
    PrivatePortFolder ports;
    int master = -1;
    int slave = -1;
    TSerialCom port;
};

TEST_F(SerialPort, OpenOfAMissingPortFailsButKeepsItsNumber)
{
    // Even a failed open keeps the port number it was given; 0 is refused as well.
    EXPECT_FALSE(port.Open(151, 4800, 50));
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(port.PortNumber(), 151);

    EXPECT_FALSE(port.Open(0, 4800, 50));
    EXPECT_EQ(port.PortNumber(), 0);
}

TEST_F(SerialPort, ClosedPortRefusesEveryOperationWithoutWaiting)
{
    VirtualClock clock;
    clock.Attach(port);
    uint8_t buffer[4] = {};
    // The nonzero start values show that a refused read leaves received untouched.
    uint32_t received = 99;
    EXPECT_FALSE(port.Read(buffer, 4, received));
    EXPECT_EQ(received, 99u);
    EXPECT_FALSE(port.Write(buffer, 4));
    EXPECT_FALSE(port.Purge());
    EXPECT_FALSE(port.SetRts());
    EXPECT_FALSE(port.ClearRts());
    EXPECT_FALSE(port.SetTimeouts(50));
    EXPECT_TRUE(clock.Waits().empty());
    // Closing a port that is not open succeeds, every time it is called.
    EXPECT_TRUE(port.Close());
    EXPECT_TRUE(port.Close());
}

TEST_F(SerialPort, ReadReturnsWhatArrivedWhenTheTimeOutEnds)
{
    ASSERT_TRUE(port.Open(PortNumber, 4800, 50));
    ASSERT_EQ(write(master, "abc", 3), 3);
    uint8_t buffer[7] = {};
    uint32_t received = 0;
    // With only 3 of 7 bytes there after the 50 ms time-out, the read fails but still hands over
    // what arrived.
    EXPECT_FALSE(port.Read(buffer, 7, received));
    EXPECT_EQ(received, 3u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 3), "abc");

    ASSERT_EQ(write(master, "1234567", 7), 7);
    EXPECT_TRUE(port.Read(buffer, 7, received));
    EXPECT_EQ(received, 7u);
}

TEST_F(SerialPort, WriteDeliversEveryByteBeforeThePurge)
{
    ASSERT_TRUE(port.Open(PortNumber, 4800, 50));
    const std::string command = "DN800519\r";
    EXPECT_TRUE(port.Write(reinterpret_cast<const uint8_t*>(command.data()), static_cast<uint32_t>(command.size())));
    EXPECT_TRUE(port.Purge());
    // The purge after the write still lets every written byte reach the master.
    EXPECT_EQ(ReadFromMaster(command.size()), command);
}

TEST_F(SerialPort, PurgeDiscardsReceivedBytesAndWaits)
{
    VirtualClock clock;
    clock.Attach(port);
    ASSERT_TRUE(port.Open(PortNumber, 4800, 50));
    ASSERT_EQ(write(master, "stale", 5), 5);
    // Gives "stale" time to arrive at the slave before the purge, so that the purge has input to
    // discard.
    usleep(20000);
    EXPECT_TRUE(port.Purge());
    EXPECT_EQ(clock.Waits(), std::vector<uint32_t>{10});
    uint8_t byte = 0;
    uint32_t received = 0;
    EXPECT_FALSE(port.Read(&byte, 1, received));
    EXPECT_EQ(received, 0u);
}

TEST_F(SerialPort, PortIsHeldWithoutSharing)
{
    EXPECT_TRUE(port.PortExists(PortNumber));
    ASSERT_TRUE(port.Open(PortNumber, 4800, 50));
    // While this process holds the port it does not count as existing, and a second object cannot
    // open it.
    EXPECT_FALSE(port.PortExists(PortNumber));
    TSerialCom second;
    EXPECT_FALSE(second.Open(PortNumber, 4800, 50));

    ASSERT_EQ(write(master, "x", 1), 1);
    uint8_t byte = 0;
    uint32_t received = 0;
    EXPECT_TRUE(port.Read(&byte, 1, received));
    EXPECT_EQ(byte, 'x');
    port.Close();
    EXPECT_TRUE(port.PortExists(PortNumber));
    // Port 151 has no link in the folder.
    EXPECT_FALSE(port.PortExists(151));
}

TEST_F(SerialPort, RtsOnAPseudoTerminalFailsQuietly)
{
    ASSERT_TRUE(port.Open(PortNumber, 4800, 50));
    // A pseudo-terminal has no modem lines; the failure leaves the port open.
    EXPECT_FALSE(port.SetRts());
    EXPECT_FALSE(port.ClearRts());
    EXPECT_TRUE(port.IsOpen());
}

TEST_F(SerialPort, VanishedDeviceFailsTheRead)
{
    ASSERT_TRUE(port.Open(PortNumber, 4800, 50));
    close(master);
    // Closing the master makes the slave's read fail; the descriptor is replaced so that TearDown
    // has one to close.
    master = open("/dev/null", O_RDONLY);  // keeps TearDown's close harmless
    uint8_t byte = 0;
    uint32_t received = 77;
    EXPECT_FALSE(port.Read(&byte, 1, received));
    EXPECT_EQ(received, 77u);
}

TEST_F(SerialPort, ClosingLeavesNoExclusiveModeBehind)
{
    const auto exclusiveModeLeft = [this] {
        // Opens the slave by name and asks TIOCGEXCL whether exclusive mode is still set on it.
        const int fd = open(ptsname(master), O_RDWR | O_NOCTTY);
        int exclusive = -1;
        EXPECT_EQ(ioctl(fd, TIOCGEXCL, &exclusive), 0);
        close(fd);
        return exclusive != 0;
    };
    ASSERT_TRUE(port.Open(PortNumber, 4800, 50));
    EXPECT_TRUE(exclusiveModeLeft());
    port.Close();
    EXPECT_FALSE(exclusiveModeLeft());
    // Checking that the port exists must not leave exclusive mode behind either.
    EXPECT_TRUE(port.PortExists(PortNumber));
    EXPECT_FALSE(exclusiveModeLeft());
}

TEST_F(SerialPort, OpenByPathSaysWhyItFailed)
{
    using Error = TSerialCom::OpenError;
    char folderPattern[] = "/tmp/ssi-open-XXXXXX";
    const std::string folder = mkdtemp(folderPattern);
    std::ofstream(folder + "/plain") << "x";
    ASSERT_EQ(mkfifo((folder + "/fifo").c_str(), 0600), 0);
    TSerialCom holder;
    ASSERT_TRUE(holder.OpenDevice(ptsname(master), 4800, 50));
    // A regular file, a directory, a FIFO and /dev/null are refused as not serial; a missing path
    // has no device; the slave held by holder is in use.
    const std::pair<std::string, Error> cases[] = {
        {folder + "/plain", Error::NotSerialDevice},
        {folder, Error::NotSerialDevice},
        {folder + "/fifo", Error::NotSerialDevice},
        {"/dev/null", Error::NotSerialDevice},
        {folder + "/missing", Error::NoSuchDevice},
        {ptsname(master), Error::InUse},
    };
    for (const auto& [path, error] : cases) {
        EXPECT_FALSE(port.OpenDevice(path, 4800, 50)) << path;
        EXPECT_EQ(port.LastOpenError(), error) << path;
        EXPECT_FALSE(port.IsOpen());
    }
    holder.Close();
    // Once holder lets go, the path opens; a port opened by path has number 0.
    EXPECT_TRUE(port.OpenDevice(ptsname(master), 4800, 50));
    EXPECT_EQ(port.LastOpenError(), Error::None);
    EXPECT_TRUE(port.OpenedByPath());
    EXPECT_EQ(port.PortNumber(), 0);
    std::filesystem::remove_all(folder);
}

// The test plays an adapter that passes the replies to all five firmware attempts on after
// the query has given up, 50 ms apart as the attempts went out: the model query goes out
// only after them and reads its own reply. The replies are timed from the first one, so
// that a late reply delays no later one; and the adapter keeps its time as the simulated
// sensor does, at real-time priority where the system allows it, so that the other tests
// running beside this one do not make its replies late.
TEST_F(SerialPort, LateRepliesToAnotherCommandAreWaitedForAndNeverTaken)
{
    VirtualClock clock;
    TSSICom link;
    clock.Attach(link);
    // Opens the slave by path; with no adapter answering yet, the firmware query fails after five
    // attempts of 3 bytes each, which are read off the master so the next read sees only the model
    // query.
    ASSERT_TRUE(link.OpenDevice(ptsname(master), 4800, 50));
    EXPECT_FALSE(link.ReadFirmwareVersion());
    ReadFromMaster(5 * 3);

    std::thread adapter([this] {
        sched_param priority{};
        priority.sched_priority = sched_get_priority_min(SCHED_FIFO);
        // Asks for the lowest real-time priority; without permission the call fails and the thread
        // keeps its normal priority.
        pthread_setschedparam(pthread_self(), SCHED_FIFO, &priority);
        usleep(20000);
        const auto first = std::chrono::steady_clock::now();
        for (int reply = 0; reply < 5; ++reply) {
            // Timed from the first reply, so one late reply does not push the later ones back.
            std::this_thread::sleep_until(first + std::chrono::milliseconds(50) * reply);
            ASSERT_EQ(write(master, "3C6D29\r", 7), 7);
        }
        EXPECT_EQ(ReadFromMaster(3), "LA\r");
        usleep(5000);  // a sensor answers after its reply delay, never before the link's purge
        ASSERT_EQ(write(master, "KH0500\r", 7), 7);
    });
    // ReadModel must let the five late firmware replies pass and take only the reply to its own
    // query.
    EXPECT_TRUE(link.ReadModel());
    adapter.join();
    EXPECT_EQ(ModelLetters(link.Parameter.Model.Value), "KH");
}
