/*
 * Changes the start type of services, each change first recorded in the change log, and resolves
 * the texts shown for services. DisableUnneededServices walks the fixed table and skips entries
 * whose Windows condition fails. DisableNonMicrosoftServices walks every service key and disables
 * those whose image file exists and is neither from a company named Microsoft nor an unbranded
 * system file. Both end in ChangeServiceStart, which counts a change only when the Start value
 * read back differs from the old one. Indirect "@module,-id" texts are loaded from the module's
 * string resources.
 */
#include "engine/services.h"

#include "core/file_system.h"
#include "core/progress.h"
#include "core/settings.h"
#include "core/system_info.h"
#include "core/text_units.h"
#include "core/texts.h"
#include "engine/change_log.h"
#include "engine/processes.h"
#include "os/platform.h"

namespace flinkolo {

// Start 4 disables a service and 3 sets it to manual; 0 leaves the choice to the run, by the
// Windows name (see DisableUnneededServices).
const std::array<UnneededService, 30> kUnneededServices = {{
    {"ClipSrv", 4, ServiceCondition::Always},         {"WmdmPmSN", 3, ServiceCondition::Always},
    {"MSDTC", 4, ServiceCondition::Always},           {"Browser", 3, ServiceCondition::XpHomeOnly},
    {"Dnscache", 4, ServiceCondition::Not2000},       {"ERSvc", 4, ServiceCondition::Always},
    {"helpsvc", 3, ServiceCondition::Always},         {"HTTPFilter", 0, ServiceCondition::Always},
    {"ImapiService", 4, ServiceCondition::Always},    {"Irmon", 4, ServiceCondition::Always},
    {"PolicyAgent", 4, ServiceCondition::Always},     {"CryptSvc", 3, ServiceCondition::Always},
    {"pla", 4, ServiceCondition::Always},             {"seclogon", 3, ServiceCondition::Always},
    {"LanmanServer", 3, ServiceCondition::Always},    {"SCardSvr", 4, ServiceCondition::Always},
    {"SSDPSRV", 3, ServiceCondition::Always},         {"lmhosts", 4, ServiceCondition::Always},
    {"TapiSrv", 3, ServiceCondition::Always},         {"TermService", 3, ServiceCondition::Always},
    {"TrkWks", 4, ServiceCondition::Always},          {"upnphost", 4, ServiceCondition::Always},
    {"RasAuto", 3, ServiceCondition::Always},         {"VSS", 3, ServiceCondition::Always},
    {"WebClient", 3, ServiceCondition::Always},       {"wmiApSrv", 4, ServiceCondition::Always},
    {"WPDBusEnum", 3, ServiceCondition::Always},      {"TabletInputService", 4, ServiceCondition::Always},
    {"WerSvc", 4, ServiceCondition::Always},          {"SLsvc", 3, ServiceCondition::Always},
}};

bool RegKeyExists(os::Hive hive, const std::string& key) { return os::Current().registry->KeyExists(hive, key); }

void ChangeServiceStart(const std::string& serviceName, std::int32_t newStart, bool quiet) {
  const std::string key = kServicesKey + serviceName;
  // A service without a key is skipped; a missing Start value reads as 0 and is logged as that old
  // value.
  if (!RegKeyExists(Hive::LocalMachine, key)) return;
  const std::int32_t oldStart = ReadRegNumber(Hive::LocalMachine, key, "Start", 0);
  // An unchanged value gets neither a line nor a count.
  if (oldStart == newStart) return;
  // Quiet runs, as in the non-Microsoft pass, show no progress line for each service.
  if (!quiet && (newStart == 4 || newStart == 3))
    ReportProgress("", 1, newStart == 4 ? "Beenden und deaktivieren:" : "Beenden und auf manuell setzen:",
                   GetServiceDisplayName(serviceName), false);
  // A value that cannot be written gets no line: the restore would list a change never made.
  if (!os::Current().registry->CanChangeValues(Hive::LocalMachine, key)) return;
  // The line comes first: a program that ends between the two keeps the record of the change.
  // When the value does not change after all, its line does no harm: undoing it writes the
  // value the service still has. Undoing records nothing; any other change without its line stays undone.
  if (ChangesNeedRecords() && !AppendChangeLogEntry(kLogChangeService, serviceName, std::to_string(oldStart),
                                                    std::to_string(newStart), "", ""))
    return;
  WriteRegNumber(Hive::LocalMachine, key, "Start", newStart);
  // The read-back shows whether the write took: an unchanged value is not counted, but its line
  // stays in the log.
  if (ReadRegNumber(Hive::LocalMachine, key, "Start", 0) == oldStart) return;
  IncrementTunedCount();
}

void DisableUnneededServices() {
  ReportProgress(FormatText("Unnötige Windows-Dienste deaktivieren"), 0, "", "", false);
  for (const UnneededService& service : kUnneededServices) {
    // A local copy, since a table start of 0 is resolved below.
    std::int32_t start = service.start;
    switch (service.condition) {
      case ServiceCondition::XpHomeOnly:
        // The Windows name is matched with case here; a failing condition skips the entry.
        if (GetWindowsName().find("Windows XP Home Edition") == std::string::npos) continue;
        break;
      case ServiceCondition::Not2000:
        if (GetWindowsName().find("2000") != std::string::npos) continue;
        break;
      case ServiceCondition::Always:
        break;
    }
    // Here the match ignores case: HTTPFilter becomes 3 on a name containing "server" and 4
    // elsewhere.
    if (start == 0) start = FindIgnoringCase(GetWindowsName(), "Server") != std::string::npos ? 3 : 4;
    ChangeServiceStart(service.name, start, false);
  }
}

void DisableNonMicrosoftServices() {
  const std::string services(kServicesKey);
  // The last character, the key's closing backslash, is dropped for the enumeration; each subkey
  // is then joined back onto the full key.
  for (const std::string& name : EnumRegSubkeys(Hive::LocalMachine, services.substr(0, services.size() - 1))) {
    const std::string key = kServicesKey + name;
    // Thousands of services: each key is opened once for all its reads and its write.
    const os::KeyHold hold = os::Current().registry->HoldKey(Hive::LocalMachine, key);
    std::string path = ReadRegString(Hive::LocalMachine, key, "ImagePath", "");
    if (path.empty()) continue;
    CommandLineToPath(path);
    const auto type = static_cast<std::uint32_t>(ReadRegNumber(Hive::LocalMachine, key, "Type", 0));
    // Only entries with one of the Windows process-service type bits (0x10, 0x20, 0x100) go on;
    // kernel and file-system drivers have none of them.
    if (!(type & (0x10 | 0x20 | 0x100))) continue;
    // The conversion can leave the path empty, and a path that names no file is skipped.
    if (path.empty() || !FileExists(path)) continue;
    // The company name only has to contain "Microsoft", without regard to case.
    if (FindIgnoringCase(GetFileCompanyName(path), "Microsoft") != std::string::npos ||
        os::Current().system->IsUnbrandedSystemFile(path))
      continue;
    ChangeServiceStart(name, 4, true);
  }
}

void CommandLineToPath(std::string& commandLine) {
  if (commandLine.empty()) return;
  ExpandEnvironmentText(commandLine);
  commandLine = NormalizeImagePath(commandLine);
  // A quoted path is the text up to the next quote: "\"C:\Program Files\x.exe\" -k" gives
  // C:\Program Files\x.exe; a missing closing quote keeps the rest.
  if (commandLine.starts_with("\"")) {
    commandLine.erase(0, 1);
    const auto quote = commandLine.find('"');
    if (quote != std::string::npos) commandLine.erase(quote);
    return;
  }
  // An unquoted text that names an existing file stays whole; otherwise it is cut at the first
  // blank, so "C:\Windows\x.exe -k" gives C:\Windows\x.exe.
  if (FileExists(commandLine)) return;
  const auto blank = commandLine.find(' ');
  if (blank != std::string::npos) commandLine.erase(blank);
}

std::string GetServiceDisplayName(const std::string& serviceName) {
  const std::string shown =
      ResolveIndirectString(ReadRegString(Hive::LocalMachine, kServicesKey + serviceName, "DisplayName", ""));
  // An empty or unresolvable display name falls back to the service name.
  return shown.empty() ? serviceName : shown;
}

std::string ResolveIndirectString(const std::string& text) {
  // Only texts that start with "@" and contain ",-" are loaded; any other text is returned as it
  // is.
  if (!text.starts_with("@") || text.find(",-") == std::string::npos) return text;
  const std::string rest = text.substr(1);
  // The last ",-" separates the id, so a module path that itself contains ",-" stays whole.
  const auto marker = rest.rfind(",-");
  // At most eight digits are read, so the id always fits.
  constexpr int kMaxIdDigits = 8;
  std::int32_t id = 0;
  int digits = 0;
  for (std::size_t i = marker + 2;
       i < rest.size() && digits < kMaxIdDigits && rest[i] >= '0' && rest[i] <= '9'; ++i, ++digits)
    id = id * 10 + (rest[i] - '0');
  // The module is the text without its last (digits of the id + 2) characters.
  const std::size_t idDigits = std::to_string(id).size();
  // Example: "@%SystemRoot%\x.dll,-101" reads id 101 (3 digits), drops the last 5 characters
  // ",-101", and expands the remaining module path.
  std::string module = rest.size() >= idDigits + 2 ? rest.substr(0, rest.size() - (idDigits + 2)) : "";
  ExpandEnvironmentText(module);
  return LoadResourceString(module, id);
}

std::string LoadResourceString(const std::string& modulePath, std::int32_t id) {
  // At most 255 characters are asked for; a failed load gives an empty text.
  const auto loaded = os::Current().versions->LoadStringResource(modulePath, id, 255);
  if (!loaded) return "";
  // The text is cut at its first NUL and every '&' is removed, so "&Open" becomes "Open".
  std::string text = TrimAtNull(*loaded);
  std::erase(text, '&');
  return text;
}

}  // namespace flinkolo
