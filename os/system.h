#pragma once
// The Windows version, the environment and the running program itself.
#include <cstdint>
#include <optional>
#include <string>

namespace flinkolo::os {

inline constexpr std::uint32_t kPlatformWin32s = 0;
inline constexpr std::uint32_t kPlatformWin9x = 1;
inline constexpr std::uint32_t kPlatformNT = 2;

// What GetVersionEx fills in. The short record leaves suite mask and product type 0.
struct OsVersion {
  std::uint32_t platformId = 0;
  std::uint32_t major = 0;
  std::uint32_t minor = 0;
  std::uint32_t build = 0;
  std::string csdVersion;  // service-pack text
  std::uint16_t suiteMask = 0;
  std::uint8_t productType = 0;
};

class System {
 public:
  virtual ~System() = default;
  // extended: ask with the extended record (OSVERSIONINFOEX); empty when the call fails.
  virtual std::optional<OsVersion> ReadVersion(bool extended) = 0;
  // Empty when the variable is not set; the value otherwise, whatever its length.
  virtual std::optional<std::string> EnvironmentVariable(const std::string& name) = 0;
  // The program's arguments: the text of the command line after the program's path.
  virtual std::string CommandLineArguments() = 0;
  // Full path of the running program file.
  virtual std::string ProgramPath() = 0;
  // Whether the file is a part of the operating system that carries no vendor name of its
  // own. Windows' own programs name Microsoft; this asks for the programs of a system that
  // stands in for Windows with programs of its own making, which count as Windows' own.
  virtual bool IsUnbrandedSystemFile(const std::string& path) = 0;
  // A key whose byte order is the order of the texts in the user's language, without regard to
  // case: "Überwachung" sorts with the words in "U" in German, not after "Z".
  virtual std::string SortKey(const std::string& text) = 0;
  // GetComputerName and GetUserName; empty when they fail.
  virtual std::string ComputerName() = 0;
  virtual std::string UserName() = 0;
  // The error of the last failing system call, with its text.
  virtual std::uint32_t LastError() = 0;
  virtual std::string ErrorDescription(std::uint32_t error) = 0;
  // Writes the text to the console of whoever started the program: its standard output when that
  // is a file or a pipe, else the console of the command prompt it was started from; nothing
  // without either. Line ends are "\n".
  virtual void PrintToConsole(const std::string& text) = 0;
  // Ends the process. The fake records the code and returns.
  virtual void ExitProcess(int exitCode) = 0;
};

}  // namespace flinkolo::os
