#pragma once
#include <cstdint>

namespace flinkolo {

// Restarts (flags 2) or switches off (flags 1) the computer and notes that a restart
// is under way. Failures are ignored: the program then simply goes on.
void RestartWindows(std::uint32_t flags);

}  // namespace flinkolo
