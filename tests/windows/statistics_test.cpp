#include <gtest/gtest.h>

#include "windows/statistics.h"

namespace flinkolo {
namespace {

TEST(StatisticsFigures, BarsAndCountsOfTheLastRun) {
  struct Case {
    const char* name;
    std::int32_t previous, now, maxProcesses, tuned;
    StatisticsFigures expected;  // scale, before, now, heights, removed, other, total
  };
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
  for (const Case& c : cases) {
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
}

}  // namespace
}  // namespace flinkolo
