#include "engine/change_log.h"

#include <exception>
#include <utility>

#include "core/dates.h"
#include "core/file_system.h"
#include "core/program.h"
#include "core/program_state.h"
#include "core/settings.h"
#include "core/system_info.h"
#include "core/text_units.h"
#include "core/texts.h"
#include "engine/undo_checks.h"
#include "os/platform.h"

namespace flinkolo {
namespace {

// The one slot for an open change log: empty, appending, or reading. A reader's slot holds
// the next line already read, so the end is known as soon as the last line is taken. An
// appending slot whose file could not be opened stays appending without a file: its caller
// records its changes, and none of them can be made.
struct LogSlot {
  os::FileHandle file = 0;
  bool append = false;
  std::optional<std::string> next;
};
LogSlot gLogSlot;

os::Files& Fs() { return *os::Current().files; }

std::string Quote(const std::string& field) {
  std::string quoted = "\"";
  for (char c : field) {
    quoted += c;
    if (c == '"') quoted += '"';
  }
  return quoted + '"';
}

// The data of a value as its "RegDelete" line carries it, without its closing NULs; empty when
// the restore could not write it back as it was from there.
std::optional<std::string> LoggableText(const std::optional<os::RegValue>& value) {
  // A number or binary data has no text to write back.
  if (!value || !os::IsTextType(value->type)) return std::nullopt;
  // The line ends the text at its first NUL: what follows it would be lost. A list of one text
  // is that text; the strings after the first would be lost.
  const std::size_t end = value->data.find_last_not_of('\0');
  if (end != std::string::npos && value->data.find('\0') < end) return std::nullopt;
  std::string text = TrimAtNull(value->data);
  // The restore writes a text back as expandable exactly when it names a variable that is set:
  // a value of the other type would come back changed.
  if (value->type == os::kRegSz && ReferencesEnvironmentVariable(text)) return std::nullopt;
  if (value->type == os::kRegExpandSz && !ReferencesEnvironmentVariable(text)) return std::nullopt;
  return text;
}

// The next line of the reading slot's file; none at its end, and none where the file cannot be read
// further (a line too long for the memory left): the reading ends there as at the end of the file,
// and no line is made up in its place, which would shift the numbers of the lines after it.
std::optional<std::string> NextLineOfSlot() {
  try {
    return Fs().ReadLine(gLogSlot.file);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

std::string QuarantineFolder(const std::string& name) { return ProductDataFolder() + "\\Quarantine\\" + name; }

std::string ProductDataFolder() { return GetSpecialFolder(false) + "Kestrow Software\\PC Flinkolo"; }

std::string ChangeLogPath() { return ProductDataFolder() + "\\log.txt"; }

os::IoResult OpenChangeLog() {
  CloseChangeLog();
  try {
    MakeFolderTree(ProductDataFolder());
  } catch (const std::exception&) {
  }
  // A log reached through a link would let the user's programs append the lines to any file.
  if (!IsUndoStoreFileSafe(ChangeLogPath())) {
    gLogSlot = {0, true, std::nullopt};
    return {
        false, static_cast<std::uint32_t>(kErrorForeignFolder),
        "es liegt nicht im Anwendungsdaten-Ordner des Benutzers oder wird über eine Verknüpfung erreicht"};
  }
  gLogSlot = {Fs().OpenForAppend(ToLongPath(ChangeLogPath())), true, std::nullopt};
  if (gLogSlot.file != 0) return {};
  auto& system = *os::Current().system;
  const std::uint32_t error = system.LastError();
  return {false, error, system.ErrorDescription(error)};
}

void CloseChangeLog() {
  if (gLogSlot.file != 0) Fs().CloseFile(gLogSlot.file);
  gLogSlot = {};
}

bool ChangeLogOpenForAppending() { return gLogSlot.file != 0 && gLogSlot.append; }

bool ChangesNeedRecords() { return gLogSlot.append; }

bool AppendChangeLogEntry(const std::string& kind, const std::string& object, const std::string& field2,
                          const std::string& field3, const std::string& field4, const std::string& field5) {
  if (gLogSlot.file == 0 || !gLogSlot.append) return false;
  const std::string line = FormatChangeLogLine({kind, object, field2, field3, field4, field5, TodayIso()}) + "\r\n";
  const os::IoResult result = Fs().WriteText(gLogSlot.file, line);
  if (!result.ok) ShowErrorReport("LogRoutine", static_cast<std::int32_t>(result.error), result.description);
  return result.ok;
}

bool OpenChangeLogForReading() {
  // A run that appends keeps its log: the lines of its remaining changes must still reach the
  // file. One whose log could not be opened keeps the slot as well, so that its changes still
  // find that they cannot be recorded.
  if (gLogSlot.append) return false;
  CloseChangeLog();
  gLogSlot = {Fs().OpenForRead(ToLongPath(ChangeLogPath())), false, std::nullopt};
  if (gLogSlot.file == 0) return false;
  gLogSlot.next = NextLineOfSlot();
  return true;
}

std::vector<std::string> ReadChangeLogLine() {
  if (gLogSlot.file == 0 || gLogSlot.append || !gLogSlot.next) return {};
  const std::string line = std::move(*gLogSlot.next);
  gLogSlot.next = NextLineOfSlot();
  return SplitChangeLogLine(line);
}

bool ChangeLogAtEnd() { return !gLogSlot.next; }

std::string FormatChangeLogLine(const std::vector<std::string>& fields) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) line += (i ? "," : "") + Quote(fields[i]);
  return line;
}

std::vector<std::string> SplitChangeLogLine(std::string_view line) {
  std::vector<std::string> fields;
  bool open = false;
  std::string field;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (!open) {
      if (c == '"') {
        open = true;
        field.clear();
      }
    } else if (c != '"') {
      field += c;
    } else if (i + 1 < line.size() && line[i + 1] == '"') {
      field += '"';
      ++i;
    } else {
      fields.push_back(field);
      open = false;
    }
  }
  return fields;  // a field still open at the end is dropped
}

bool ChangeLogCanCarry(const std::vector<std::string>& fields) {
  const std::string line = FormatChangeLogLine(fields);
  if (line.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) return false;
  return SplitChangeLogLine(line) == fields;
}

void IncrementTunedCount() {
  settings::WriteNumber(settings::kTunedCount, settings::ReadNumber(settings::kTunedCount, 0) + 1);
}

bool IsAllowedProgram(const std::string& pathOrCommand) {
  std::string bare;
  for (char c : ToLowerText(pathOrCommand))
    if (c != '"') bare += c;
  const std::string self = AddBackslash(ProgramFolder()) + ProgramFileTitle() + ".exe";
  if (bare == ToLowerText(self)) return true;
  if (gsGreenListByDefault.empty()) return false;
  return FindIgnoringCase(gsGreenListByDefault, pathOrCommand) != std::string::npos;
}

void QuarantineStartupFolder(const std::string& sourceFolder, const std::string& quarantineName) {
  // An empty or relative folder would be walked from the root of the current drive.
  if (!IsAbsoluteFolderPath(sourceFolder)) return;
  const std::string target = AddBackslash(QuarantineFolder(quarantineName));
  try {
    MakeFolderTree(target);
  } catch (const std::exception&) {
  }
  // The copies are made with the highest rights: never into a quarantine reached through a link.
  if (!IsUndoStoreFolderSafe(target)) return;
  const std::string source = AddBackslash(sourceFolder);
  const os::FileApi api = gblnIsNT ? os::FileApi::Wide : os::FileApi::Ansi;
  SearchHandle search = 0;
  for (std::string name = KS_FindNextFile(search, kFindFiles, source, "*.*"); !name.empty();
       name = KS_FindNextFile(search, kFindFiles, "", "")) {
    const std::string path = source + name;
    if (IsAllowedProgram(path) || ToLowerText(name) == "desktop.ini") continue;
    const std::string copy = target + name;
    const std::int64_t earlier = GetFileAttr(copy);
    // A link of that name would lead the copy elsewhere: the file stays where it is.
    if (earlier != -1 && (earlier & os::kAttrReparsePoint)) continue;
    // Copies keep the read-only attribute, and a read-only copy of an earlier run refuses to be replaced.
    if (earlier != -1) SetFileAttr(copy, os::kAttrNormal);
    const bool copied =
        Fs().CopyFileTo(api, gblnIsNT ? ToLongPath(path) : path, gblnIsNT ? ToLongPath(copy) : copy);
    // The copy of an earlier run does not count: the file goes only when its own copy is there.
    if (copied && FileExists(copy)) RemoveFile(path, true);
  }
  KS_FindClose(search);
}

std::optional<std::vector<std::string>> EnumRegValues(os::Hive hive, const std::string& key) {
  auto names = os::Current().registry->ValueNames(hive, key);
  if (!names || names->empty()) return std::nullopt;
  return names;
}

void DeleteRegValue(os::Hive hive, const std::string& key, const std::string& name) {
  os::Current().registry->DeleteValue(hive, key, name);
}

std::string HiveWord(os::Hive hive) {
  switch (hive) {
    case os::Hive::CurrentUser:
      return "HKCU";
    case os::Hive::ClassesRoot:
      return "HKCR";
    case os::Hive::CurrentConfig:
      return "HKCC";
    default:
      return "HKLM";
  }
}

void RemoveRegistryValues(os::Hive hive, const std::string& key, const std::string& subKind,
                          const std::string& description) {
  const auto names = EnumRegValues(hive, key);
  if (!names) return;
  auto& registry = *os::Current().registry;
  for (const std::string& name : *names) {
    // Only what the restore can write back exactly as it was may go: a value that the log
    // cannot carry stays where it is.
    const auto data = LoggableText(registry.QueryValue(hive, key, name));
    if (!data) continue;
    if (name.empty() && data->empty()) continue;
    if (IsAllowedProgram(*data)) continue;
    const std::vector<std::string> line{kLogRegDelete, HiveWord(hive) + "\\" + key, name, *data, subKind,
                                        description};
    if (!ChangeLogCanCarry(line) || !registry.FitsAnsiCodePage(hive, key, name)) continue;
    // A value that cannot be deleted gets no line: the lists of removed programs would show it.
    if (!registry.CanChangeValues(hive, key)) continue;
    // The line comes first: a program that ends between the two keeps the record of the
    // deletion. Without the line the value stays; a log that refuses lines refuses the rest.
    if (!AppendChangeLogEntry(line[0], line[1], line[2], line[3], line[4], line[5])) return;
    DeleteRegValue(hive, key, name);
  }
}

void subDeleteDataSave() {
  // Each part that is there must go; the first that cannot be removed is reported and ends the work.
  const auto fail = [] {
    auto& system = *os::Current().system;
    const std::uint32_t error = system.LastError();
    ShowErrorReport("*subDeleteDataSave", static_cast<std::int32_t>(error), system.ErrorDescription(error));
  };
  for (const char* name : {"CommonStartup", "Startup"}) {
    const std::string folder = QuarantineFolder(name);
    if (FolderExists(folder) && !DeleteFolderTree(folder)) return fail();
  }
  const std::string log = ChangeLogPath();
  if (FileExists(log) && !RemoveFile(log, true)) fail();
}

}  // namespace flinkolo
