/*
 * Converts local seconds since 1970 to civil dates and back in whole days, and writes them as
 * yyyy-mm-dd, with today's date taken from the platform clock.
 */
#include "core/dates.h"

#include <cstdio>

#include "os/platform.h"

namespace flinkolo {

CivilDate DateOfLocalSeconds(std::int64_t localSeconds) {
  // Days to civil date in the proleptic Gregorian calendar (H. Hinnant's algorithm).
  std::int64_t days = localSeconds >= 0 ? localSeconds / 86400 : (localSeconds - 86399) / 86400;
  // Counting from 0000-03-01 instead of 1970-01-01 puts each leap day at the end of a year;
  // 1970-01-01 becomes day 719468.
  days += 719468;
  // An era is 400 years of 146097 days; the subtraction makes the division round down for negative
  // days.
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t dayOfEra = days - era * 146097;
  const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;
  const int day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
  // Month indexes start at March, so 10 and 11 are January and February of the next year; for
  // 1970-01-01, dayOfYear 306 gives index 10, day 1, month 1 and year 369 + 1600 + 1.
  const int month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
  const int year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
  return {year, month, day};
}

std::int64_t LocalSecondsOfDate(const CivilDate& date) {
  // Civil date to days (H. Hinnant's algorithm), the inverse of the one above.
  const std::int64_t year = date.year - (date.month <= 2 ? 1 : 0);
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t yearOfEra = year - era * 400;
  const std::int64_t dayOfYear =
      (153 * (date.month > 2 ? date.month - 3 : date.month + 9) + 2) / 5 + date.day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return (era * 146097 + dayOfEra - 719468) * 86400;
}

std::string FormatIsoDate(const CivilDate& date) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year % 10000, date.month, date.day);
  return text;
}

std::string TodayIso() { return FormatIsoDate(DateOfLocalSeconds(os::Current().clock->LocalSeconds())); }

}  // namespace flinkolo
