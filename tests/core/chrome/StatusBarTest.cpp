/*
 * Tests the status-bar formatting helpers and the parsers for network-counter and memory text. It
 * also tests StatusReadings' refresh timing against a fake clock and the choice of reachable IPv4
 * addresses. FakeSources returns whatever optional value a test sets and counts each call. That
 * shows when Update actually read a source and when it reused the last reading.
 */
#include "chrome/StatusBar.h"

#include <gtest/gtest.h>

#include "fakes/FakeClock.h"

namespace tavi::chrome {
namespace {

TEST(StatusFormat, ReceiveRateTable) {
  struct Case {
    double rate;
    const char* text;
  };
  // Up to 1024, the rate shows as a whole number right-aligned in four characters. Above 1024 it
  // shows in K with three significant digits, so 2048 gives 2.00K and 20480 gives 20.0K. Zero and
  // negative rates show nothing, while 0.4 rounds to 0 and still shows.
  const Case cases[] = {
      {2048, "2.00K"}, {20480, "20.0K"}, {500, " 500"}, {1024, "1024"}, {1025, "1.00K"},
      {10240, "10.0K"}, {0, ""},       {-999, ""},     {0.4, "   0"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatReceiveRate(c.rate), c.text) << c.rate;
}

TEST(StatusFormat, MemoryProgressMessage) {
  // Memory is shown in whole mebibytes, truncated, so 300 MiB plus 1000 bytes still shows 300M.
  EXPECT_EQ(FormatMemory(300ull << 20), "300M");
  EXPECT_EQ(FormatMemory((300ull << 20) + 1000), "300M");
  EXPECT_EQ(FormatMemory(0), "0M");
  // Negative progress gives the default display, and values above 100 are clamped to 100.
  EXPECT_EQ(ProgressFor(-1), ProgressDisplay{});
  EXPECT_EQ(ProgressFor(-10), ProgressDisplay{});
  EXPECT_EQ(ProgressFor(0), (ProgressDisplay{true, 0, "0%"}));
  EXPECT_EQ(ProgressFor(57), (ProgressDisplay{true, 57, "57%"}));
  EXPECT_EQ(ProgressFor(250), (ProgressDisplay{true, 100, "100%"}));
  // A leading line break is removed from the text and sets the display's first field.
  EXPECT_EQ(MessageFor("\nOpen in a new window"), (MessageDisplay{true, "Open in a new window"}));
  EXPECT_EQ(MessageFor("Done"), (MessageDisplay{false, "Done"}));
  EXPECT_EQ(MessageFor(""), (MessageDisplay{false, ""}));
}

TEST(StatusFormat, ProcFiles) {
  const std::string netDev =
      "Inter-|   Receive                                                |  Transmit\n"
      " face |bytes    packets errs drop fifo frame compressed multicast|bytes\n"
      "    lo: 5000 10 0 0 0 0 0 0 5000 10 0 0 0 0 0 0\n"
      "  eth0: 123456 100 0 0 0 0 0 0 999 9 0 0 0 0 0 0\n"
      " wlan0:1000 3 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
  // Received bytes are summed over every interface, loopback included: 5000 + 123456 + 1000 =
  // 124456. The wlan0 value, written straight after the colon, still parses.
  EXPECT_EQ(ParseReceivedBytes(netDev), 124456u);
  EXPECT_FALSE(ParseReceivedBytes("garbage"));
  EXPECT_EQ(ParseMemAvailable("MemTotal: 1000 kB\nMemAvailable:  307200 kB\n"), 307200ull * 1024);
  EXPECT_FALSE(ParseMemAvailable("MemTotal: 1000 kB\n"));
}

class FakeSources : public StatusSources {
 public:
  std::optional<std::vector<std::array<uint8_t, 4>>> addresses;
  std::optional<uint64_t> bytes;
  std::optional<uint64_t> memory;
  int lookups = 0, byteReads = 0, memoryReads = 0;
  std::optional<std::vector<std::array<uint8_t, 4>>> LookupHostAddresses() override {
    ++lookups;
    return addresses;
  }
  std::optional<uint64_t> ReceivedBytes() override {
    ++byteReads;
    return bytes;
  }
  std::optional<uint64_t> AvailableMemory() override {
    ++memoryReads;
    return memory;
  }
};

class StatusReadingsTest : public ::testing::Test {
 protected:
  FakeSources sources;
  fakes::FakeClock clock;
  // Declared after sources and clock, which it is built from.
  StatusReadings readings{sources, clock};
};

TEST_F(StatusReadingsTest, IpOffMeansNoLookupAndEmptyText) {
  sources.addresses = std::vector<std::array<uint8_t, 4>>{{10, 0, 0, 1}};
  readings.Update(false, false, false);
  EXPECT_EQ(sources.lookups, 0);
  EXPECT_EQ(readings.IpText(), "");
}

TEST_F(StatusReadingsTest, IpShowsTheLastAddressAndLoopbackIsLookedUpEveryTwentySeconds) {
  sources.addresses = std::vector<std::array<uint8_t, 4>>{{10, 0, 0, 1}, {127, 0, 0, 1}};
  readings.Update(true, false, false);
  EXPECT_EQ(readings.IpText(), "127.0.0.1");
  clock.AdvanceSeconds(6);
  readings.Update(true, false, false);
  EXPECT_EQ(sources.lookups, 1);
  clock.AdvanceSeconds(15);
  readings.Update(true, false, false);
  EXPECT_EQ(sources.lookups, 2);

  sources.addresses = std::vector<std::array<uint8_t, 4>>{{192, 168, 1, 20}};
  clock.AdvanceSeconds(21);
  readings.Update(true, false, false);
  EXPECT_EQ(readings.IpText(), "192.168.1.20");
  clock.AdvanceSeconds(4);
  readings.Update(true, false, false);
  EXPECT_EQ(sources.lookups, 3);
  sources.addresses.reset();
  clock.AdvanceSeconds(5);
  readings.Update(true, false, false);
  EXPECT_EQ(sources.lookups, 4);
  EXPECT_EQ(readings.IpText(), "192.168.1.20") << "a failed lookup keeps the old text";
}

// The rate is the byte difference over the elapsed time: (12048-10000)/1 s = 2048, shown as 2.00K.
// At 0.5 s no read happens. At the full second (33028-32528)/1 = 500, shown as " 500". After a
// failed read, the next read waits five seconds: none at +2 s, one at +5 s.
TEST_F(StatusReadingsTest, ReceiveRateFromTheByteCounter) {
  sources.bytes = 10000;
  readings.Update(false, true, false);
  EXPECT_EQ(readings.SpeedText(), "") << "the first reading only sets the base";
  sources.bytes = 12048;
  clock.AdvanceSeconds(1);
  readings.Update(false, true, false);
  EXPECT_EQ(readings.SpeedText(), "2.00K");
  sources.bytes = 32528;
  clock.AdvanceSeconds(1);
  readings.Update(false, true, false);
  EXPECT_EQ(readings.SpeedText(), "20.0K");
  sources.bytes = 33028;
  clock.AdvanceSeconds(0.5);
  readings.Update(false, true, false);
  EXPECT_EQ(sources.byteReads, 3) << "at most every second";
  clock.AdvanceSeconds(0.5);
  readings.Update(false, true, false);
  EXPECT_EQ(readings.SpeedText(), " 500");

  sources.bytes.reset();
  clock.AdvanceSeconds(1);
  readings.Update(false, true, false);
  EXPECT_EQ(readings.SpeedText(), "");
  clock.AdvanceSeconds(2);
  readings.Update(false, true, false);
  EXPECT_EQ(sources.byteReads, 5) << "every five seconds after a failed read";
  clock.AdvanceSeconds(3);
  readings.Update(false, true, false);
  EXPECT_EQ(sources.byteReads, 6);
}

TEST_F(StatusReadingsTest, MemoryEveryFiveSeconds) {
  // Memory is read at 0 s, not at 4 s, and again at 5 s. Turning the memory display off clears its
  // text.
  sources.memory = 300ull << 20;
  readings.Update(false, false, true);
  EXPECT_EQ(readings.MemoryText(), "300M");
  sources.memory = 200ull << 20;
  clock.AdvanceSeconds(4);
  readings.Update(false, false, true);
  EXPECT_EQ(readings.MemoryText(), "300M");
  clock.AdvanceSeconds(1);
  readings.Update(false, false, true);
  EXPECT_EQ(readings.MemoryText(), "200M");
  readings.Update(false, false, false);
  EXPECT_EQ(readings.MemoryText(), "");
}

// Resolver answers in 127.x are dropped. If a non-loopback answer remains, it is used alone.
// Otherwise the non-loopback interface addresses are used in their given order, and with only
// loopback anywhere the list is empty.
TEST(ReachableAddressesTest, LoopbackAddressesGiveWayToTheInterfaces) {
  using A = std::array<uint8_t, 4>;
  const A loop1{127, 0, 1, 1}, loop{127, 0, 0, 1}, lan{192, 168, 1, 20}, other{10, 0, 0, 5};
  struct Case {
    std::vector<A> resolved, interfaces, expected;
  };
  const Case cases[] = {
      {{loop1}, {loop, lan}, {lan}},            // the usual Debian host name
      {{lan, loop1}, {loop, other}, {lan}},     // a resolving name wins
      {{}, {loop, other, lan}, {other, lan}},   // no answer from the resolver
      {{loop1}, {loop}, {}},                    // a machine without a network
  };
  for (const Case& c : cases) EXPECT_EQ(ReachableAddresses(c.resolved, c.interfaces), c.expected);
}

}  // namespace
}  // namespace tavi::chrome
