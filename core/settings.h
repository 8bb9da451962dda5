#pragma once
// The program's settings and the plain registry reads and writes everything else
// uses. None of these reports a failure: a read gives its default, a write that
// fails changes nothing.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "os/registry.h"

namespace flinkolo {

using os::Hive;

std::int32_t ReadRegNumber(Hive hive, const std::string& key, const std::string& name, std::int32_t defaultValue);
std::string ReadRegString(Hive hive, const std::string& key, const std::string& name,
                          const std::string& defaultValue = "");
void WriteRegNumber(Hive hive, const std::string& key, const std::string& name, std::int32_t value);
void WriteRegString(Hive hive, const std::string& key, const std::string& name, const std::string& text);
std::vector<std::string> EnumRegSubkeys(Hive hive, const std::string& key);

// The decisions of the two reads on a value as stored, apart from the registry.
std::int32_t DecodeRegNumber(const std::optional<os::RegValue>& value, std::int32_t defaultValue);
std::string DecodeRegString(const std::optional<os::RegValue>& value, const std::string& defaultValue);

// The program's own settings, all under one key of the current user.
namespace settings {

inline constexpr Hive kHive = Hive::CurrentUser;
inline constexpr const char* kKey = "Software\\Kestrow Software\\PC Flinkolo";

inline constexpr const char* kGreenListByDefault = "GreenListByDefault";  // text
inline constexpr const char* kGreenList = "GreenList";                    // text
inline constexpr const char* kDeinstallPrograms = "DeinstallPrograms";    // text
inline constexpr const char* kLastOptimize = "lastoptimize";              // text, "yyyy-mm-dd"
inline constexpr const char* kTunedCount = "tunedcount";                  // number
inline constexpr const char* kPreviousProcessCount = "PreviousProcessCount";  // number
inline constexpr const char* kMaxProcesses = "MaxProcesses";              // number

inline constexpr const char* kDefaultGreenList = "C:\\Program Files\\Windows Sidebar\\sidebar.exe /autoRun|";

// Reads and writes of the settings key.
std::string ReadText(const char* name, const std::string& defaultValue = "");
std::int32_t ReadNumber(const char* name, std::int32_t defaultValue);
void WriteText(const char* name, const std::string& text);
void WriteNumber(const char* name, std::int32_t value);

}  // namespace settings
}  // namespace flinkolo
