#pragma once
// Start types of Windows services, their display names, and indirect resource texts.
#include <array>
#include <cstdint>
#include <string>

#include "os/registry.h"

namespace flinkolo {

inline constexpr const char* kServicesKey = "SYSTEM\\CurrentControlSet\\Services\\";

void ChangeServiceStart(const std::string& serviceName, std::int32_t newStart, bool quiet);
void DisableUnneededServices();
void DisableNonMicrosoftServices();
// Turns a command line into the path of its program, in place.
void CommandLineToPath(std::string& commandLine);
std::string GetServiceDisplayName(const std::string& serviceName);
std::string ResolveIndirectString(const std::string& text);
std::string LoadResourceString(const std::string& modulePath, std::int32_t id);
bool RegKeyExists(os::Hive hive, const std::string& key);

// The services step's list: name, new start value, and the condition on the Windows name.
enum class ServiceCondition { Always, XpHomeOnly, Not2000 };
struct UnneededService {
  const char* name;
  std::int32_t start;  // 0: 3 on a server, 4 elsewhere
  ServiceCondition condition;
};
extern const std::array<UnneededService, 30> kUnneededServices;

}  // namespace flinkolo
