#pragma once
// Restarting and switching off the computer.
#include <cstdint>
#include <string>

namespace flinkolo::os {

inline constexpr std::uint32_t kExitShutdown = 1;
inline constexpr std::uint32_t kExitReboot = 2;

class Shutdown {
 public:
  virtual ~Shutdown() = default;
  // Enables a privilege such as "SeShutdownPrivilege" in the program's own token.
  virtual bool EnablePrivilege(const std::string& name) = 0;
  virtual bool EndSession(std::uint32_t flags) = 0;
};

}  // namespace flinkolo::os
