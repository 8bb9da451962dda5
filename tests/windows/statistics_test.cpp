#include <gtest/gtest.h>

#include <optional>

#include "core/settings.h"
#include "os/fake/fake_platform.h"
#include "windows/statistics.h"

namespace flinkolo {
namespace {

struct Case {
  const char* name;
  std::int32_t previous, now, maxProcesses, tuned;
  StatisticsFigures expected;  // scale, before, now, heights, removed, other, total
};

void ExpectFigures(const Case& c) {
  SCOPED_TRACE(c.name);
  const StatisticsFigures f = ComputeStatisticsFigures(c.previous, c.now, c.maxProcesses, c.tuned, 1560);
  EXPECT_EQ(f.maxProcesses, c.expected.maxProcesses);
  EXPECT_EQ(f.before, c.expected.before);
  EXPECT_EQ(f.now, c.expected.now);
  EXPECT_EQ(f.beforeHeight, c.expected.beforeHeight);
  EXPECT_EQ(f.nowHeight, c.expected.nowHeight);
  EXPECT_EQ(f.removed, c.expected.removed);
  EXPECT_EQ(f.other, c.expected.other);
  EXPECT_EQ(f.total, c.expected.total);
}

TEST(StatisticsFigures, BarsAndCountsOfTheLastRun) {
  const Case cases[] = {
      {"the design's figures", 89, 43, 0, 12, {90, 89, 43, 1543, 745, 46, 12, 58}},
      {"a scale kept from an earlier run", 40, 30, 120, 3, {120, 40, 30, 520, 390, 10, 3, 13}},
      {"the scale grows to the count before, rounded up to ten",
       101,
       50,
       100,
       0,
       {110, 101, 50, 1432, 709, 51, 0, 51}},
      // Where the count now is as high as before, it is shown as it is: no removed process is invented.
      {"as many now as before", 50, 50, 0, 4, {50, 50, 50, 1560, 1560, 0, 4, 4}},
      {"more now than before", 50, 57, 0, 0, {50, 50, 57, 1560, 1560, 0, 0, 0}},
      {"no count yet: empty bars", 0, 0, 0, 5, {0, 0, 0, 0, 0, 0, 5, 5}},
      {"a count that could not be read", 30, 0, 0, 1, {30, 30, 0, 1560, 0, 30, 1, 31}},
      // 75 × 1560 / 80 = 1462.5 and 3 × 1560 / 80 = 58.5: halves, to the even 1462 and 58.
      {"a half goes to the even neighbour", 75, 3, 80, 0, {80, 75, 3, 1462, 58, 72, 0, 72}},
  };
  for (const Case& c : cases) ExpectFigures(c);
}

// The counts come from settings that anyone may change: numbers near the largest there is neither
// overflow nor turn negative; the scale and the total stop at the largest number.
TEST(StatisticsFigures, HugeCountsFromTheSettingsStayInRange) {
  constexpr std::int32_t kLargest = 2147483647;
  const Case cases[] = {
      {"a count before the run too large to round up to ten",
       kLargest - 3,
       50,
       0,
       0,
       {kLargest, kLargest - 3, 50, 1560, 0, kLargest - 53, 0, kLargest - 53}},
      {"other elements that make the total too large",
       60,
       10,
       60,
       kLargest,
       {60, 60, 10, 1560, 260, 50, kLargest, kLargest}},
  };
  for (const Case& c : cases) ExpectFigures(c);
}

TEST(StatisticsFigures, ReadFromTheSettingsAndTheRunningProcesses) {
  struct Case {
    const char* name;
    std::optional<std::int32_t> previous, tuned, storedMax;  // the settings; none: missing
    std::int32_t keptMax;  // the window's scale so far, 0 before the first read
    int running;           // processes now; -1: they cannot be counted
    std::int32_t before, now, removed, other, total, nowHeight;
    std::optional<std::int32_t> maxAfter;  // MaxProcesses afterwards
    std::int32_t keptAfter;
  };
  const Case cases[] = {
      {"a run that removed processes; the scale grows and is written", 60, 12, 50, 0, 35, 60, 35, 25, 12, 37,
       910, 60, 60},
      {"more processes now than before: shown as they are", 60, 0, 60, 0, 64, 60, 64, 0, 0, 0, 1560, 60, 60},
      {"no count from before the run: the count now", std::nullopt, 3, 100, 0, 42, 42, 42, 0, 3, 3, 655, 100,
       100},
      {"no tunedcount: the total is the removed processes", 50, std::nullopt, 50, 0, 40, 50, 40, 10, 0, 10,
       1248, 50, 50},
      {"no scale yet: it is made from the count before and written", 47, 0, std::nullopt, 0, 47, 47, 47, 0, 0,
       0, 1466, 50, 50},
      // The scale is read once; later it is the window's own, which the setting does not shrink.
      {"the window's scale is not read again", 30, 0, 40, 80, 20, 30, 20, 10, 0, 10, 390, 40, 80},
      {"processes that cannot be counted", 30, 2, 30, 0, -1, 30, 0, 30, 2, 32, 0, 30, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    os::fake::FakePlatform platform;
    const auto set = [](const char* name, const std::optional<std::int32_t>& value) {
      if (value) settings::WriteNumber(name, *value);
    };
    set(settings::kPreviousProcessCount, c.previous);
    set(settings::kTunedCount, c.tuned);
    set(settings::kMaxProcesses, c.storedMax);
    for (int i = 0; i < c.running; ++i) platform.processes.Start("C:\\Windows\\system32\\svchost.exe");
    platform.processes.snapshotFails = c.running < 0;

    std::int32_t kept = c.keptMax;
    const StatisticsFigures f = LoadStatisticsFigures(kept, 1560);
    EXPECT_EQ(f.before, c.before);
    EXPECT_EQ(f.now, c.now);
    EXPECT_EQ(f.removed, c.removed);
    EXPECT_EQ(f.other, c.other);
    EXPECT_EQ(f.total, c.total);
    EXPECT_EQ(f.nowHeight, c.nowHeight);
    EXPECT_EQ(kept, c.keptAfter);
    EXPECT_EQ(settings::ReadNumber(settings::kMaxProcesses, -1), c.maxAfter.value_or(-1));
  }
}

}  // namespace
}  // namespace flinkolo
