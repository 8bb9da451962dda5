#pragma once
// Local dates as the program writes them.
#include <cstdint>
#include <string>

namespace flinkolo {

struct CivilDate {
  int year = 1970;
  int month = 1;
  int day = 1;
};

// The date of a local time given in seconds since 1970-01-01 00:00.
CivilDate DateOfLocalSeconds(std::int64_t localSeconds);
// The local time in seconds since 1970-01-01 00:00 at the start of the date.
std::int64_t LocalSecondsOfDate(const CivilDate& date);
// "yyyy-mm-dd".
std::string FormatIsoDate(const CivilDate& date);
// Today's local date, "yyyy-mm-dd".
std::string TodayIso();

}  // namespace flinkolo
