#pragma once
// The figures of the statistics window: the two bars of the running processes before the last
// optimization and now, and the counts of removed processes, other changed elements and their total.
#include <cstdint>

namespace flinkolo {

struct StatisticsFigures {
  std::int32_t maxProcesses = 0;  // the chart's full scale, as it is to be kept
  std::int32_t before = 0;        // the count before the run, on bar 1
  std::int32_t now = 0;           // the count now, on bar 2
  std::int32_t beforeHeight = 0;  // the bars' heights, in the unit of the chart's height
  std::int32_t nowHeight = 0;
  std::int32_t removed = 0;  // processes fewer than before, never below 0
  std::int32_t other = 0;    // the other elements the run changed
  std::int32_t total = 0;
};

// previous: the count before the run; now: the count now; maxProcesses: the full scale kept so far (0
// when there is none); tuned: the other changed elements; chartHeight: from the base line to the full
// scale. The scale grows to the count before the run rounded up to ten; the heights are rounded to
// the nearest whole number, a half to the even one. A scale of 0 (no count yet) draws empty bars,
// and a bar never reaches above the full scale. The count now is shown as it is. The scale and the
// total stop at the largest 32-bit number.
StatisticsFigures ComputeStatisticsFigures(std::int32_t previous, std::int32_t now, std::int32_t maxProcesses,
                                           std::int32_t tuned, std::int32_t chartHeight);

// The figures of the machine as it is now: the full scale is read from MaxProcesses while
// maxProcesses is 0 and written back when it grew; the count before the run is
// PreviousProcessCount, or the count now when there is none; the other elements are tunedcount.
StatisticsFigures LoadStatisticsFigures(std::int32_t& maxProcesses, std::int32_t chartHeight);

}  // namespace flinkolo
