#pragma once
// The main window's process gauge and its "last optimized" line, apart from the window.
#include <cstdint>
#include <string>

#include "core/dates.h"

namespace flinkolo {

// The number of processes a tuned machine of this Windows version runs (bar 2).
std::int32_t fctGetBalken2Size(float windowsVersion);

struct GaugeFigures {
  std::int32_t count = 0;      // bar 1's number
  std::int32_t bar1Height = 0;  // twips
  std::int32_t reference = 0;  // bar 2's number
  std::int32_t bar2Height = 0;
  bool living = true;  // the state symbol: "living" or "sleeping"
};

// One tick: the figures for `count` processes on a gauge `height` twips tall. maxProcesses is the
// full scale; it grows to the count rounded up to ten (the caller stores it) and never shrinks.
GaugeFigures ComputeGauge(std::int32_t count, std::int32_t& maxProcesses, std::int32_t height, float windowsVersion);

// "Zuletzt optimiert: ..." for the stored "yyyy-mm-dd" date and today.
std::string LastOptimizedText(const std::string& stored, const CivilDate& today);

}  // namespace flinkolo
