/*
 * Tests the link's commands for the linearization memory, the start and end points, the second
 * error value and the blanking and init-delay registers against the simulated sensor. Each test
 * checks the exact commands the host received, the parameter values the link keeps and, for the
 * linearization memory, the link's mirrored LinTable.
 */
#include <algorithm>

#include "sensor_fixture.h"

using Commands = std::vector<std::string>;

TEST_F(SensorLink, LinearizationByteIsReadWithItsAddressEcho)
{
    host->WithModel([](sim::SensorModel& sensor) { sensor.Registers(sim::Bank::Working).linMemory[200] = 42; });
    EXPECT_TRUE(link.ReadLinValue(200));
    // Addresses go out as four hex digits: 200 is 0x00C8.
    EXPECT_EQ(Sent(), Commands{"XA00C800"});
    EXPECT_EQ(link.Parameter.LinAddress.Value, 200);
    EXPECT_EQ(link.Parameter.LinValue.Value, 42);
    // The mirror starts at address 200, so that address lands in LinTable[0].
    EXPECT_EQ(link.LinTable[0], 42);

    host->ClearLog();
    host->SetFaults({.wrongLinAddressEcho = true});
    link.LinTable[1] = 9;
    EXPECT_FALSE(link.ReadLinValue(201));
    // A wrong address echo fails the read at once, and the mirrored entry keeps its old value.
    EXPECT_EQ(Sent(), Commands{"XA00C900"});  // no further attempt
    EXPECT_EQ(link.LinTable[1], 9);
}

TEST_F(SensorLink, ByteBeyondTheMirroredRangeIsReadButNotMirrored)
{
    host->WithModel([](sim::SensorModel& sensor) { sensor.Registers(sim::Bank::Working).linMemory[511] = 5; });
    const std::array<uint8_t, TSSICom::LinTableSize> before = link.LinTable;
    EXPECT_TRUE(link.ReadLinValue(511));
    EXPECT_EQ(link.Parameter.LinValue.Value, 5);
    EXPECT_EQ(link.LinTable, before);
}

TEST_F(SensorLink, LinearizationWritesAreVerified)
{
    link.Parameter.LinValue.Value = 7;
    EXPECT_TRUE(link.WriteLinValue(501));
    // A write is followed by a read-back of the same address, 501 = 0x01F5; the mirror index is
    // 501 − 200 = 301.
    EXPECT_EQ(Sent(), (Commands{"XN01F50007", "XA01F500"}));
    EXPECT_EQ(link.LinTable[301], 7);

    host->ClearLog();
    link.Parameter.LinStartValue.Value = -2;
    EXPECT_TRUE(link.WriteLinStartValue());
    // −2 goes out as the 32-bit two's complement 0xFFFFFFFE and is checked by reading address
    // 0x01F6, which is 502.
    EXPECT_EQ(Sent(), (Commands{"XN33FFFFFE", "XA01F600"}));
    EXPECT_EQ(link.Parameter.LinStartValue.Value, -2);
}

TEST_F(SensorLink, RangePointActionNeedsTheAcknowledgement)
{
    EXPECT_TRUE(link.WriteStartPoint("40000000"));
    EXPECT_EQ(Sent(), Commands{"YN40000000"});
    const std::vector<uint32_t> waits = clock.Waits();
    // The 250 ms wait after the command appears among the recorded waits.
    EXPECT_NE(std::find(waits.begin(), waits.end(), 250u), waits.end());
    EXPECT_EQ(link.Parameter.StartPoint.Valid, 1);

    host->ClearLog();
    host->SetMagnet(std::nullopt);  // the sensor answers 15
    EXPECT_FALSE(link.WriteEndPoint("80000000"));
    // Without a magnet the sensor refuses, and the command is sent five times in all before the
    // point stays invalid.
    EXPECT_EQ(Sent(), Commands(5, "YN80000000"));
    EXPECT_EQ(link.Parameter.EndPoint.Valid, 0);
}

TEST_F(SensorLink, RangePointsAndSecondErrorValueAreReadBySelector)
{
    host->SetMagnet(5 * 0x1234);  // at the resolution of 5 µm
    ASSERT_TRUE(link.WriteStartPoint("00000000"));
    ASSERT_TRUE(link.ReadStartPoint());
    ASSERT_TRUE(link.ReadEndPoint());
    EXPECT_EQ(link.Parameter.StartPoint.Value, 0x1234);
    EXPECT_EQ(link.Parameter.EndPoint.Value, 0x1FFFFFF);

    host->ClearLog();
    link.Parameter.SecErrorValue.Value = 1;
    EXPECT_TRUE(link.WriteSecErrorValue());
    EXPECT_EQ(Sent(), (Commands{"YN30000000", "YA30000000"}));
    EXPECT_EQ(link.Parameter.SecErrorValue.Value, 1);
    link.Parameter.SecErrorValue.Value = 0;
    EXPECT_TRUE(link.WriteSecErrorValue());
    EXPECT_EQ(link.Parameter.SecErrorValue.Value, 0);
}

TEST_F(SensorLink, BlankingExistsOnlyOnNewerFirmware)
{
    EXPECT_FALSE(link.ReadBlanking());
    // The default firmware does not answer the query, which goes out six times before the read
    // fails.
    EXPECT_EQ(Sent(), Commands(6, "WA"));

    TearDown();
    Connect({.firmwareVersion = 3960610});
    link.Parameter.InitDelay.Value = 0x20;
    EXPECT_TRUE(link.WriteInitDelay());
    EXPECT_EQ(Sent(), (Commands{"iA", "iN00000020", "iA"}));
    EXPECT_EQ(link.Parameter.InitDelay.Value, 0x20);
}
