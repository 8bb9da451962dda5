#pragma once
// The undo store: the change log log.txt, the two quarantine folders, and what the
// engine shares around them.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "os/files.h"
#include "os/registry.h"

namespace flinkolo {

inline constexpr const char* kLogChangeService = "ChangeService";
inline constexpr const char* kLogSchTaskDeactivate = "SchTaskDeactivate";
inline constexpr const char* kLogRegDelete = "RegDelete";
inline constexpr const char* kSubKindAutoStartDel = "AutoStartDel";
inline constexpr const char* kSubKindRunOnceDel = "RunOnceDel";
inline constexpr const char* kSubKindDeactIEaddon = "deactIEaddon";

// The user's application-data folder followed by "Kestrow Software\PC Flinkolo", no closing backslash.
std::string ProductDataFolder();
std::string ChangeLogPath();
// A quarantine folder of the product data folder ("Startup" or "CommonStartup"), no closing backslash.
std::string QuarantineFolder(const std::string& name);

// Opens log.txt for appending into the slot. When it cannot be opened, the slot keeps that the
// caller records its changes until CloseChangeLog: the changes that need a line are then not made.
// The result carries the system's error number and text of a failure.
os::IoResult OpenChangeLog();
void CloseChangeLog();
// Whether the slot holds the log open for appending, as while the optimization run records.
bool ChangeLogOpenForAppending();
// Whether a caller opened the log to record its changes and has not closed it yet, also when the
// file could not be opened: a change made now needs its line. Undoing runs without.
bool ChangesNeedRecords();
// True when the line reached the file. Outside a log open for appending the line is dropped
// silently; a failing write is reported ("LogRoutine"). The caller makes its change only on true.
bool AppendChangeLogEntry(const std::string& kind, const std::string& object, const std::string& field2,
                          const std::string& field3, const std::string& field4, const std::string& field5);

// Readers open the log for reading into the same slot, read until the end, and close it.
// False while the slot holds the log open for appending: a reader that may end the appending
// closes the slot itself first.
bool OpenChangeLogForReading();
// The fields of the next line; empty at the end of the file (and for a line without fields).
std::vector<std::string> ReadChangeLogLine();
bool ChangeLogAtEnd();

// One line as written to the file, without its CR LF.
std::string FormatChangeLogLine(const std::vector<std::string>& fields);
// The complete quoted fields of one line.
std::vector<std::string> SplitChangeLogLine(std::string_view line);
// Whether a line of these fields reads back exactly as written. CR, LF and NUL never do: the
// first two end a line, the last must not reach the file.
bool ChangeLogCanCarry(const std::vector<std::string>& fields);

void IncrementTunedCount();
bool IsAllowedProgram(const std::string& pathOrCommand);
void QuarantineStartupFolder(const std::string& sourceFolder, const std::string& quarantineName);
void RemoveRegistryValues(os::Hive hive, const std::string& key, const std::string& subKind,
                          const std::string& description);
std::optional<std::vector<std::string>> EnumRegValues(os::Hive hive, const std::string& key);
void DeleteRegValue(os::Hive hive, const std::string& key, const std::string& name);
void subDeleteDataSave();

// "HKCU", "HKLM", "HKCR" or "HKCC".
std::string HiveWord(os::Hive hive);

}  // namespace flinkolo
