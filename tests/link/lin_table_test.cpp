/*
 * Tests ReadLinTable, which reads the linearization entries from LinTableFirstEntry to
 * LinTableLastEntry one address at a time, reports each address to a callback, repeats a failed
 * read, and can be stopped between addresses; when cached is true it uses the link's LinTable and
 * sends nothing. The fixture fills each address with address × 7 cut to a byte, and the sensor
 * answers with no reply delay.
 */
#include <gtest/gtest.h>

#include <vector>

#include "linearization_table.h"
#include "sensor_fixture.h"

namespace {

using Commands = std::vector<std::string>;

class LinTableRead : public SensorLink {
protected:
    void SetUp() override
    {
        // Replaces the base SetUp so the host starts with no reply delay; the waits stay purely
        // virtual.
        clock.Attach(link);
        Connect({.replyDelay = std::chrono::milliseconds(0)});
        host->WithModel([](sim::SensorModel& sensor) {
            auto& memory = sensor.Registers(sim::Bank::Working).linMemory;
            // Each value is cut to its low byte: 200 × 7 = 1400 gives 120.
            for (int address = LinTableFirstEntry; address <= LinTableLastEntry; ++address)
                memory[static_cast<size_t>(address)] = static_cast<uint8_t>(address * 7);
        });
    }

    LinTableOutcome Read(
        bool cached, std::function<bool()> stop = [] { return false; })
    {
        return ReadLinTable(
            link, cached, [this](int address) { entries.push_back(address); }, stop);
    }

    std::vector<int> entries;
};

TEST_F(LinTableRead, ReadsEveryAddressInOrderAndRepeatsAFailedRead)
{
    host->SetFaults({.wrongLinAddressEcho = true, .hitEvery = 50});
    EXPECT_EQ(Read(false), LinTableOutcome::Complete);
    ASSERT_EQ(entries.size(), static_cast<size_t>(LinTableEntries));
    for (int address = LinTableFirstEntry; address <= LinTableLastEntry; ++address) {
        EXPECT_EQ(entries[static_cast<size_t>(address - LinTableFirstEntry)], address);
        // Entries read back as signed bytes.
        EXPECT_EQ(LinEntry(link, address), static_cast<int8_t>(address * 7)) << address;
    }
    // Every 50th answer echoes the wrong address and that address is read once more; a busy
    // machine may add a repeat of its own.
    const Commands sent = Sent();
    EXPECT_GE(sent.size(), static_cast<size_t>(LinTableEntries + LinTableEntries / 50));
    // The 50th answer echoes the wrong address, so commands 50 and 51, at indices 49 and 50, ask
    // for the same address.
    EXPECT_EQ(sent[49], sent[50]);
}

TEST_F(LinTableRead, SixthFailureOfOneAddressEndsTheRead)
{
    host->SetFaults({.wrongLinAddressEcho = true});
    EXPECT_EQ(Read(false), LinTableOutcome::Failed);
    // The same address is tried six times before the whole read fails, and no address is reported.
    EXPECT_EQ(Sent(), Commands(6, "XA00C800"));
    EXPECT_TRUE(entries.empty());
}

TEST_F(LinTableRead, CachedTableIsNotReadAgain)
{
    link.LinTable[0] = 0xF6;
    link.LinTable[301] = 0x80;
    EXPECT_EQ(Read(true), LinTableOutcome::Complete);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(entries.size(), static_cast<size_t>(LinTableEntries));
    // The cached bytes read as signed: 0xF6 is −10 and 0x80, at index 301 for address 501, is
    // −128.
    EXPECT_EQ(LinEntry(link, 200), -10);
    EXPECT_EQ(LinEntry(link, 501), -128);
}

TEST_F(LinTableRead, StopIsAskedBetweenTwoAddresses)
{
    int asked = 0;
    // The stop is asked after each address, so the second ask ends the read after two addresses.
    EXPECT_EQ(Read(false, [&asked] { return ++asked == 2; }), LinTableOutcome::Stopped);
    EXPECT_EQ(Sent(), (Commands{"XA00C800", "XA00C900"}));
    EXPECT_EQ(entries, (std::vector<int>{200, 201}));
}

}  // namespace
