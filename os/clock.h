#pragma once
// Time, pauses and the window-event pump. Every pause of the program goes through
// here, so tests run them on a virtual clock.
#include <cstdint>

namespace flinkolo::os {

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since the system started (GetTickCount); wraps after 49 days.
  virtual std::uint32_t TickCount() = 0;
  virtual void Sleep(std::uint32_t milliseconds) = 0;
  // Local date and time in whole seconds since 1970-01-01 00:00 local time.
  virtual std::int64_t LocalSeconds() = 0;
  // Lets the queued window events run.
  virtual void DoEvents() = 0;
};

}  // namespace flinkolo::os
