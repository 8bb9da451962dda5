#include "windows/statistics.h"

#include <algorithm>
#include <limits>

#include "core/settings.h"
#include "engine/processes.h"

namespace flinkolo {
namespace {

// count × height / scale, rounded to the nearest whole number and a half to the even one, within
// 0 and the height; 0 without a scale.
std::int32_t BarHeight(std::int32_t count, std::int32_t height, std::int32_t scale) {
  if (scale <= 0 || count <= 0 || height <= 0) return 0;
  const std::int64_t product = static_cast<std::int64_t>(count) * height;
  std::int64_t quotient = product / scale;
  const std::int64_t twiceRest = 2 * (product % scale);
  if (twiceRest > scale || (twiceRest == scale && quotient % 2 != 0)) ++quotient;
  return static_cast<std::int32_t>(std::min<std::int64_t>(quotient, height));
}

}  // namespace

StatisticsFigures ComputeStatisticsFigures(std::int32_t previous, std::int32_t now, std::int32_t maxProcesses,
                                           std::int32_t tuned, std::int32_t chartHeight) {
  StatisticsFigures figures;
  figures.before = std::max(previous, 0);
  figures.now = std::max(now, 0);
  // The settings are the user's to change: a count near the largest number cannot be rounded up
  // within it, and the scale stops there.
  constexpr std::int64_t kLargest = std::numeric_limits<std::int32_t>::max();
  const std::int64_t roundedUp = (static_cast<std::int64_t>(figures.before) + 9) / 10 * 10;
  figures.maxProcesses =
      static_cast<std::int32_t>(std::min(std::max<std::int64_t>(maxProcesses, roundedUp), kLargest));
  figures.beforeHeight = BarHeight(figures.before, chartHeight, figures.maxProcesses);
  figures.nowHeight = BarHeight(figures.now, chartHeight, figures.maxProcesses);
  figures.removed = std::max(figures.before - figures.now, 0);
  figures.other = std::max(tuned, 0);
  figures.total = static_cast<std::int32_t>(
      std::min(static_cast<std::int64_t>(figures.removed) + figures.other, kLargest));
  return figures;
}

StatisticsFigures LoadStatisticsFigures(std::int32_t& maxProcesses, std::int32_t chartHeight) {
  if (maxProcesses == 0) maxProcesses = settings::ReadNumber(settings::kMaxProcesses, 0);
  const std::int32_t now = CountProcesses();
  const std::int32_t previous = settings::ReadNumber(settings::kPreviousProcessCount, now);
  const StatisticsFigures figures = ComputeStatisticsFigures(
      previous, now, maxProcesses, settings::ReadNumber(settings::kTunedCount, 0), chartHeight);
  if (figures.maxProcesses > maxProcesses) {
    settings::WriteNumber(settings::kMaxProcesses, figures.maxProcesses);
    maxProcesses = figures.maxProcesses;
  }
  return figures;
}

}  // namespace flinkolo
