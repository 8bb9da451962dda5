/*
 * Works out the two gauge bars and the state symbol from a process count, and the "last optimized"
 * caption from a stored ISO date, without touching any window. The main window calls ComputeGauge
 * on each timer tick and stores the full scale once it has grown. Dates are compared as day
 * counts, so month and year boundaries need no special cases.
 */
#include "windows/gauge.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/texts.h"

namespace flinkolo {
namespace {

// Rounding to the nearest whole number, a half to the even neighbour; false when it fails.
bool RoundHalfEven(double value, std::int32_t& result) {
  // The range check keeps the cast defined; under the default rounding mode nearbyint rounds 2.5
  // to 2 and 3.5 to 4.
  if (!std::isfinite(value) || std::fabs(value) > 2147483647.0) return false;
  result = static_cast<std::int32_t>(std::nearbyint(value));
  return true;
}

std::int64_t DaysFromCivil(int year, int month, int day) {
  // Counting the year from March puts the leap day at its end. Only differences of two results are
  // used, so the fixed offset cancels: 2012-02-28 to 2012-03-01 gives 2.
  year -= month <= 2;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t yearOfEra = year - era * 400;
  const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  return era * 146097 + yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear - 719468;
}

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

bool ParseIsoDate(const std::string& text, CivilDate& date) {
  int year = 0, month = 0, day = 0;
  char tail = 0;
  // A fourth conversion succeeds only when text follows the day, so "2011-02-03x" is rejected.
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &year, &month, &day, &tail) != 3) return false;
  // A day the calendar does not have (2011-02-30) is no date.
  if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return false;
  date = {year, month, day};
  return true;
}

}  // namespace

std::int32_t fctGetBalken2Size(float windowsVersion) {
  if (windowsVersion >= 6.1f) return 41;
  if (windowsVersion == 6.0f) return 35;
  if (windowsVersion >= 5.0f) return 30;
  return 26;
}

GaugeFigures ComputeGauge(std::int32_t count, std::int32_t& maxProcesses, std::int32_t height, float windowsVersion) {
  GaugeFigures figures;
  figures.count = count;
  // Example: 47 processes round up to a scale of 50; with a height of 1755, bar 1 is 47*1755/50 =
  // 1649.7, stored as 1650.
  const std::int32_t roundedUp = ((count + 9) / 10) * 10;
  if (maxProcesses < roundedUp) maxProcesses = roundedUp;
  if (maxProcesses == 0 || !RoundHalfEven(static_cast<double>(count) * height / maxProcesses, figures.bar1Height))
    figures.bar1Height = 0;
  figures.reference = fctGetBalken2Size(windowsVersion);
  // The reference stays below the count: 30 processes against a reference of 41 show 28.
  if (figures.reference >= count) figures.reference = count - 2;
  // A reference height that cannot be rounded takes bar 1's height instead.
  if (maxProcesses == 0 ||
      !RoundHalfEven(static_cast<double>(height) * figures.reference / maxProcesses, figures.bar2Height))
    figures.bar2Height = figures.bar1Height;
  figures.living = std::abs(count - figures.reference) <= 10;
  return figures;
}

std::string LastOptimizedText(const std::string& stored, const CivilDate& today) {
  std::string when;
  if (stored.empty()) {
    when = FormatText("Noch nie");
  } else {
    CivilDate date;
    const std::int64_t days =
        ParseIsoDate(stored, date)
            ? DaysFromCivil(today.year, today.month, today.day) - DaysFromCivil(date.year, date.month, date.day)
            : 0;
    if (days == 0) when = FormatText("heute");
    else if (days == 1) when = FormatText("gestern");
    else when = FormatText("vor %1 Tagen", {days});
  }
  return FormatText("Zuletzt optimiert:") + " " + when;
}

}  // namespace flinkolo
