/*
 * Tests the gauge figures and the "last optimized" line. ComputeGauge scales a count and a
 * reference count, picked by Windows version, to bar heights against a full scale that it raises
 * but never lowers. LastOptimizedText turns a stored date into words relative to a given day.
 */
#include <gtest/gtest.h>

#include "core/program_state.h"
#include "os/fake/fake_platform.h"
#include "windows/gauge.h"

namespace flinkolo {
namespace {

constexpr std::int32_t kHeight = 4515 - 2760;  // 1755 twips in the design

// Traced for count 43 with height 1755: the scale rises to 50, so bar1 is 43 × 1755 / 50 = 1509.3,
// giving 1509. The reference bar is 41 × 1755 / 50 = 1439.1, giving 1439. The scale goes up in
// steps of ten (43 → 50, 51 → 60, 30 → 30).
TEST(Gauge, FiguresOfAWindows7Machine) {
  struct {
    std::int32_t count, maxBefore, maxAfter, bar1, reference, bar2;
    bool living;
  } cases[] = {
      {43, 0, 50, 1509, 41, 1439, true},
      {52, 0, 60, 1521, 41, 1199, false},
      {51, 0, 60, 1492, 41, 1199, true},
      {30, 0, 30, 1755, 28, 1638, true},
      {43, 120, 120, 629, 41, 600, true},  // the full scale never shrinks
      {0, 0, 0, 0, -2, 0, true},           // no count: no scale, no bars
  };
  for (const auto& c : cases) {
    std::int32_t max = c.maxBefore;
    // max is passed by reference and comes back holding the scale used for these figures.
    const GaugeFigures f = ComputeGauge(c.count, max, kHeight, 6.1f);
    EXPECT_EQ(max, c.maxAfter) << c.count;
    EXPECT_EQ(f.bar1Height, c.bar1) << c.count;
    EXPECT_EQ(f.reference, c.reference) << c.count;
    EXPECT_EQ(f.bar2Height, c.bar2) << c.count;
    EXPECT_EQ(f.living, c.living) << c.count;
  }
}

TEST(Gauge, HalvesRoundToEven) {
  std::int32_t max = 40;
  // 1 x 100 / 40 = 2.5 -> 2; 3 x 100 / 40 = 7.5 -> 8
  EXPECT_EQ(ComputeGauge(1, max, 100, 6.1f).bar1Height, 2);
  EXPECT_EQ(ComputeGauge(3, max, 100, 6.1f).bar1Height, 8);
}

// From 6.1 upward 41, 6.0 gives 35, 5.x gives 30, and anything below 5 gives 26.
TEST(Gauge, ReferenceCountsByVersion) {
  EXPECT_EQ(fctGetBalken2Size(6.1f), 41);
  EXPECT_EQ(fctGetBalken2Size(6.2f), 41);
  EXPECT_EQ(fctGetBalken2Size(6.0f), 35);
  EXPECT_EQ(fctGetBalken2Size(5.1f), 30);
  EXPECT_EQ(fctGetBalken2Size(5.0f), 30);
  EXPECT_EQ(fctGetBalken2Size(4.0f), 26);
  EXPECT_EQ(fctGetBalken2Size(0.0f), 26);
}

TEST(Gauge, LastOptimizedLine) {
  ResetProgramState();
  os::fake::FakePlatform platform;
  const CivilDate today{2011, 3, 15};
  // Example: 2010-12-31 to 2011-03-15 is 31 + 28 + 15 = 74 days. A future date gives a negative
  // count, and text that is not a date shows "heute".
  EXPECT_EQ(LastOptimizedText("", today), "Zuletzt optimiert: Noch nie");
  EXPECT_EQ(LastOptimizedText("2011-03-15", today), "Zuletzt optimiert: heute");
  EXPECT_EQ(LastOptimizedText("2011-03-14", today), "Zuletzt optimiert: gestern");
  EXPECT_EQ(LastOptimizedText("2011-03-12", today), "Zuletzt optimiert: vor 3 Tagen");
  EXPECT_EQ(LastOptimizedText("2010-12-31", today), "Zuletzt optimiert: vor 74 Tagen");
  EXPECT_EQ(LastOptimizedText("2011-03-17", today), "Zuletzt optimiert: vor -2 Tagen");
  EXPECT_EQ(LastOptimizedText("kein Datum", today), "Zuletzt optimiert: heute");
}

// A day that does not exist in its month is treated like text that is not a date and shows
// "heute".
TEST(Gauge, OnlyRealCalendarDaysAreDates) {
  ResetProgramState();
  os::fake::FakePlatform platform;
  const CivilDate today{2012, 3, 1};
  struct {
    const char* stored;
    const char* shown;
  } cases[] = {
      {"2012-02-29", "gestern"},         // a leap year
      {"2000-02-29", "vor 4384 Tagen"},  // divisible by 400
      {"2011-02-30", "heute"},           // no such day: not a date
      {"2011-02-29", "heute"},           // no leap year
      {"1900-02-29", "heute"},           // divisible by 100 only
      {"2011-04-31", "heute"},           // April has 30 days
      {"2011-12-31", "vor 61 Tagen"},    // across the year's end
  };
  for (const auto& c : cases)
    EXPECT_EQ(LastOptimizedText(c.stored, today), std::string("Zuletzt optimiert: ") + c.shown) << c.stored;
}

}  // namespace
}  // namespace flinkolo
