#include "os/column_widths.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

namespace flinkolo::os {
namespace {

struct Case {
  const char* name;
  std::vector<ColumnNeeds> columns;
  int available;
  std::vector<int> widths;
};

class FitColumnWidthsTest : public ::testing::TestWithParam<Case> {};

TEST_P(FitColumnWidthsTest, SharesTheListsWidth) {
  const Case& c = GetParam();
  const std::vector<int> widths = FitColumnWidths(c.columns, c.available);
  EXPECT_EQ(widths, c.widths);
  if (c.available > 0 && !c.columns.empty()) {
    EXPECT_EQ(std::accumulate(widths.begin(), widths.end(), 0), c.available);
  }
}

// An element, its publisher and the date of the change, as the restore list has them: the names
// give way first, one at a time, and the publishers and dates stay whole.
const std::vector<ColumnNeeds> kRestoreLike = {
    {60, {326, 280, 270, 240, 200, 180}}, {70, {146, 146, 145, 120, 90}}, {61, {66, 66, 66, 66, 66, 66}}};
// A program, its publisher and the module that tells two entries of it apart, as on page 130.
const std::vector<ColumnNeeds> kProgramsLike = {
    {70, {219, 190, 150, 120}}, {80, {146, 145, 120}}, {50, {164, 150, 90, 60}}};

INSTANTIATE_TEST_SUITE_P(
    Lists, FitColumnWidthsTest,
    ::testing::Values(
        Case{"EveryTextFitsTheLastTakesTheRest",
             {{60, {100, 80}}, {50, {70}}, {40, {30}}},
             300,
             {100, 70, 130}},
        Case{"AWideHeaderKeepsItsWidth", {{90, {40}}, {50, {70}}}, 300, {90, 210}},
        Case{"ExactlyFull", {{60, {120}}, {50, {90}}, {40, {60}}}, 270, {120, 90, 60}},
        Case{"EmptyListsShowTheirHeaders", {{60, {}}, {50, {}}}, 300, {60, 240}},
        Case{"TheNamesGiveWayFirst", kRestoreLike, 468, {256, 146, 66}},
        Case{"TheFewestTextsAreCut", kProgramsLike, 420, {110, 146, 164}},
        Case{"AColumnGoesDownToItsHeaderAtMost", {{100, {400}}, {50, {300}}}, 200, {100, 100}},
        Case{"HeadersWiderThanTheListShareIt", {{200, {10}}, {150, {10}}, {40, {10}}}, 300, {130, 130, 40}},
        Case{"NoColumns", {}, 300, {}}, Case{"NoRoom", {{60, {120}}, {50, {90}}}, 0, {0, 0}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace flinkolo::os
