/*
 * Runs single transactions of the link against the simulated sensor: a query and its reply,
 * retries on damaged or late replies, the waits around each command, the wake-up burst, the
 * bootloader command, raw writes and reopening the port. Each test sends through `link`, then
 * checks the bytes the host received, the commands it logged, the waits on the fixture's clock and
 * the elements in `link.Parameter`. Several tests set registers on the host first, so the expected
 * values can be traced from those register strings.
 */
#include <algorithm>

#include "sensor_fixture.h"
#include "wire_format.h"

using Commands = std::vector<std::string>;

TEST_F(SensorLink, QueryReadsTheReplyWithoutItsCr)
{
    host->SetRegister('D', "000519");
    ASSERT_TRUE(link.SendCommand("DA"));
    link.Sleep(25);
    std::string reply;
    // Seven bytes is room for the six digits and the carriage return, yet the reply comes back as
    // the six digits alone.
    EXPECT_TRUE(link.ReceiveReply(reply, 7));
    EXPECT_EQ(reply, "000519");
    EXPECT_EQ(host->ReceivedBytes(), "DA\r");
}

TEST_F(SensorLink, DamagedRepliesFailEveryAttempt)
{
    // Each kind of damage is tried on its own, with the log cleared, so the five DA commands
    // counted below belong to that damage alone.
    for (sim::ReplyDamage damage :
        {sim::ReplyDamage::NoFinalCr, sim::ReplyDamage::NulInside, sim::ReplyDamage::Short}) {
        host->ClearLog();
        host->SetFaults({.damage = damage});
        link.Parameter.BitWidth.Value = 17;
        EXPECT_FALSE(link.ReadBitWidth());
        // A failed read clears Valid but leaves the old Value of 17 in place.
        EXPECT_EQ(link.Parameter.BitWidth.Valid, 0);
        EXPECT_EQ(link.Parameter.BitWidth.Value, 17);
        // Five attempts, each a DA, then the read gives up.
        EXPECT_EQ(Sent(), Commands(5, "DA"));
    }
    // With the faults cleared the same read succeeds, so the failures came from the damage alone.
    host->SetFaults({});
    EXPECT_TRUE(link.ReadBitWidth());
    EXPECT_EQ(link.Parameter.BitWidth.Valid, 1);
}

TEST_F(SensorLink, QueryWaitsTwentyFiveMsBetweenCommandAndReply)
{
    ASSERT_TRUE(link.ReadFilter());
    // Purge, the rest of the command time, then the wait for the reply.
    EXPECT_EQ(clock.Waits(), (std::vector<uint32_t>{10, 15, 25}));
    clock.Clear();
    ASSERT_TRUE(link.ReadOperatingTime());
    // This read has no 25 ms wait for its reply.
    EXPECT_EQ(clock.Waits(), (std::vector<uint32_t>{10, 15}));
}

// An adapter that passes every reply on 250 ms late, in order, while the sensor hears each
// command at once: the retries find the replies, each read gives its own register, and the
// write changes only its field.
TEST_F(SensorLink, BehindASlowAdapterEveryReadIsTrueAndAWriteKeepsTheOtherFields)
{
    link.SetSleep({});
    // A 50 ms timeout is far shorter than the adapter's 250 ms latency.
    link.SetTimeouts(50);
    host->SetRegister('D', "C2AB19");
    host->SetRegister('N', "FFFFFB");
    host->SetLatency(std::chrono::milliseconds(250));
    ASSERT_TRUE(link.ReadFirmwareVersion());
    ASSERT_TRUE(link.ReadLength());
    ASSERT_TRUE(link.ReadOffset());
    ASSERT_TRUE(link.ReadModel());
    ASSERT_TRUE(link.ReadFilter());
    const TSSICom::ParameterStruct& p = link.Parameter;
    EXPECT_EQ(p.FirmwareVersion.Value, 3960105);
    EXPECT_EQ(p.Length.Value, 500);
    // FFFFFB is read as a 24-bit two's complement number: 0x1000000 − 5.
    EXPECT_EQ(p.Offset.Value, -5);
    EXPECT_EQ(ModelLetters(p.Model.Value), "KH");
    EXPECT_EQ(p.Filter.Value, 3);

    link.Parameter.BitWidth.Value = 24;
    EXPECT_TRUE(link.WriteBitWidth());
    // Bit width 24 is 0x18 in the low byte of C2AB19; the other four digits stay as they were.
    EXPECT_EQ(Register('D'), "C2AB18");
}

TEST_F(SensorLink, WakeUpSendsThirtyFivePacketsAfterOnePulse)
{
    EXPECT_TRUE(link.WakeUp());
    std::string burst;
    for (int packet = 0; packet < 35; ++packet)
        burst += "PROG\r";
    ASSERT_TRUE(host->WaitForLines(35, std::chrono::seconds(2)));
    EXPECT_EQ(host->ReceivedBytes(), burst);
    // One 100 ms wait, then one of 10 ms, then one of 20 ms for each of the 35 packets.
    std::vector<uint32_t> waits{100, 10};
    waits.insert(waits.end(), 35, 20);
    EXPECT_EQ(clock.Waits(), waits);
}

TEST_F(SensorLink, EnterBootloaderSendsBnAndTwoCarriageReturns)
{
    EXPECT_TRUE(link.EnterBootloader());
    ASSERT_TRUE(host->WaitForLines(1, std::chrono::seconds(1)));
    EXPECT_EQ(host->ReceivedBytes(), std::string("BN\r\r"));
}

TEST_F(SensorLink, WriteRawPutsTheBytesOnTheWire)
{
    const uint8_t record[] = {':', '0', '0', '\r'};
    EXPECT_TRUE(link.WriteRaw(record, sizeof record));
    ASSERT_TRUE(host->WaitForLines(1, std::chrono::seconds(1)));
    EXPECT_EQ(host->ReceivedBytes(), ":00\r");
}

TEST_F(SensorLink, CheckPortReopensAVanishedAdapter)
{
    EXPECT_TRUE(link.CheckPort());
    host->Unplug();
    EXPECT_FALSE(link.CheckPort());
    // After the failed check the port is closed, but its number is kept for the next check.
    EXPECT_FALSE(link.IsOpen());
    EXPECT_EQ(link.PortNumber(), Port);
    // While the adapter is unplugged, every further check fails as well.
    EXPECT_FALSE(link.CheckPort());

    host->Replug();
    // The device is made reachable again under the same port number, so the check can reopen it.
    host->LinkAsPort(Port);
    EXPECT_TRUE(link.CheckPort());
    EXPECT_TRUE(link.IsOpen());
    EXPECT_TRUE(link.ReadFirmwareVersion());
}

TEST_F(SensorLink, ReadingAnElementTakesItsFieldOutOfTheRegister)
{
    host->SetRegister('D', "C2AB19");
    host->SetRegister('N', "FFFFFB");
    host->SetRegister('U', "277695");
    host->SetRegister('F', "0000AB12");
    ASSERT_TRUE(link.ReadFilter());
    ASSERT_TRUE(link.ReadSyncStart());
    ASSERT_TRUE(link.ReadOutputCode());
    ASSERT_TRUE(link.ReadIndicationCounter());
    ASSERT_TRUE(link.ReadBitWidth());
    ASSERT_TRUE(link.ReadOffset());
    ASSERT_TRUE(link.ReadUltrasonicSpeed());
    ASSERT_TRUE(link.ReadFactoryNumber());
    ASSERT_TRUE(link.ReadFirmwareVersion());
    const TSSICom::ParameterStruct& p = link.Parameter;
    EXPECT_EQ(p.Filter.Value, 3);
    EXPECT_EQ(p.SyncStart.Value, 0);
    EXPECT_EQ(p.OutputCode.Value, 1);
    // The indication counter is the middle byte AB of C2AB19, and the bit width the low byte 0x19.
    EXPECT_EQ(p.IndicationCounter.Value, 0xAB);
    EXPECT_EQ(p.BitWidth.Value, 0x19);
    EXPECT_EQ(p.Offset.Value, -5);
    // 277695 is taken as decimal digits, not as hex.
    EXPECT_EQ(p.UltrasonicSpeed.Value, 277695);
    EXPECT_EQ(p.FactoryNumber.Reply, "0000AB12");
    // The reply 0000AB12 is kept as text, but it holds hex letters and gives no number, so Value
    // is −1.
    EXPECT_EQ(p.FactoryNumber.Value, -1);
    EXPECT_EQ(p.FirmwareVersion.Value, 3960105);
}

TEST_F(SensorLink, LengthAndModelComeFromRegisterL)
{
    host->SetRegister('L', "KH123C");
    ASSERT_TRUE(link.ReadLength());
    ASSERT_TRUE(link.ReadModel());
    EXPECT_EQ(link.Parameter.Length.Value, 12350);
    // The model packs the first two letters of L, the first letter in the high byte.
    EXPECT_EQ(link.Parameter.Model.Value, 'K' * 256 + 'H');
    host->SetRegister('L', "WB0500");
    ASSERT_TRUE(link.ReadLength());
    EXPECT_EQ(link.Parameter.Length.Value, 500);
}
