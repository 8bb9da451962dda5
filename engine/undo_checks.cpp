/*
 * Decides what an undo may touch and compares files byte for byte. Registry reads gate which
 * services get their start value back. Walks over file attributes gate which folders count as
 * lying below a root with no junction on the way. The shell's folder paths give the startup roots.
 * A copy back into a startup folder first looks at what is already there. Every comparison reads
 * at most kMostBytesCompared bytes plus one, so a file above that size never counts as equal.
 */
#include "engine/undo_checks.h"

#include <algorithm>
#include <string_view>

#include "core/file_system.h"
#include "core/settings.h"
#include "core/system_info.h"
#include "core/text_units.h"
#include "engine/services.h"
#include "os/platform.h"

namespace flinkolo {
namespace {

// Quarantined files are compared up to this size; a bigger one counts as different.
constexpr std::size_t kMostBytesCompared = 64u << 20;

// One byte more than the copy is read, so a target that is longer than the copy differs from it
// instead of matching on its first bytes.
bool FileHoldsBytes(const std::string& file, const std::string& bytes) {
  return bytes.size() <= kMostBytesCompared && ReadFileBytes(file, bytes.size() + 1) == bytes;
}

}  // namespace

// Keeps "C:\" and a lone "\" (size 1), so a root never becomes "C:" or empty. "C:\Temp\\" becomes
// "C:\Temp".
std::string WithoutClosingBackslash(std::string path) {
  while (path.size() > 1 && path.back() == '\\' && !(path.size() == 3 && path[1] == ':')) path.pop_back();
  return path;
}

bool IsServiceToRestore(const std::string& name) {
  // Types 1, 2, 4 and 8 are drivers; 0x10 and 0x20 a service in a process of its own or a shared one.
  constexpr std::uint32_t kDriverBits = 0x0F, kProcessBits = 0x30;
  const std::string key = kServicesKey + name;
  const auto type = static_cast<std::uint32_t>(ReadRegNumber(os::Hive::LocalMachine, key, "Type", 0));
  // A missing Type reads as 0 and fails the process test. Any driver bit refuses, even beside a
  // process bit.
  if (!(type & kProcessBits) || (type & kDriverBits)) return false;
  // A missing Start reads as -1 and lies outside 2 to 4.
  const std::int32_t start = ReadRegNumber(os::Hive::LocalMachine, key, "Start", -1);
  return start >= 2 && start <= 4;
}

bool IsPlainFileName(const std::string& name) {
  // The view is four bytes long, so an embedded NUL counts as a separator too. An empty name, or
  // one of dots and blanks only, has no other character, and find_first_not_of returns npos for
  // it.
  return name.find_first_of(std::string_view("\\/:\0", 4)) == std::string::npos &&
         name.find_first_not_of(". ") != std::string::npos;
}

bool IsFolderBelow(const std::string& folder, const std::string& root) {
  const std::string top = WithoutClosingBackslash(root);
  // Adding the backslash lets a drive root such as "C:" be tested as "C:\".
  if (top.empty() || !IsAbsoluteFolderPath(AddBackslash(top))) return false;
  const std::string base = AddBackslash(top);
  // The folder must be strictly longer than the root plus its backslash, so the root itself does
  // not lie below itself.
  if (folder.size() <= base.size() ||
      !EqualsIgnoringCase(std::string_view(folder).substr(0, base.size()), base))
    return false;
  // From the root down, one folder at a time: each a name of its own and a real folder.
  std::string path = top;
  // Example: with root "C:\Users\Anna\AppData" and folder "C:\Users\Anna\AppData\Prod\Undo\", the
  // rest is "Prod\Undo". The loop first checks "C:\Users\Anna\AppData\Prod" and then
  // "...\Prod\Undo".
  const std::string rest = WithoutClosingBackslash(folder.substr(base.size()));
  // The bound `from <= rest.size()` lets the last name, which has no backslash after it, be
  // checked too. An empty name between two backslashes fails IsPlainFileName.
  for (std::size_t from = 0; from <= rest.size();) {
    const std::size_t end = std::min(rest.find('\\', from), rest.size());
    const std::string name = rest.substr(from, end - from);
    if (!IsPlainFileName(name)) return false;
    path = AddBackslash(path) + name;
    const std::int64_t attributes = GetFileAttr(path);
    // -1 means the path is missing. A plain file or a reparse point on any step also ends the
    // walk.
    if (attributes == -1 || !(attributes & os::kAttrDirectory) || (attributes & os::kAttrReparsePoint))
      return false;
    from = end + 1;
  }
  return true;
}

std::string StartupRootOf(const std::string& quarantine) {
  auto& shell = *os::Current().shell;
  if (quarantine == "Startup") {
    const auto profile = shell.FolderPath(os::kCsidlProfile);
    return profile ? WithoutClosingBackslash(TrimAtNull(*profile)) : "";
  }
  if (quarantine != "CommonStartup") return "";
  const auto data = shell.FolderPath(os::kCsidlCommonAppData);
  if (!data) return "";
  const std::string common = WithoutClosingBackslash(TrimAtNull(*data));
  if (GetWindowsVersionNumber() >= 6) return common;
  // Before Windows 6.0 the application data and the start menu lie side by side in the profile.
  const auto slash = common.rfind('\\');
  // The parent of the application-data folder is taken. For example, "C:\Documents and
  // Settings\All Users\Application Data" gives "C:\Documents and Settings\All Users". A parent
  // that would be a drive root (backslash before index 3) gives empty instead.
  return slash == std::string::npos || slash < 3 ? "" : common.substr(0, slash);
}

bool IsUndoStoreFolderSafe(const std::string& folder) {
  // The store's own folder is never its root, because IsFolderBelow requires the folder to be
  // strictly below.
  return IsFolderBelow(WithoutClosingBackslash(folder), GetSpecialFolder(false));
}

bool IsUndoStoreFileSafe(const std::string& path) {
  const auto slash = path.rfind('\\');
  if (slash == std::string::npos || !IsUndoStoreFolderSafe(path.substr(0, slash))) return false;
  const std::int64_t attributes = GetFileAttr(path);
  // A file that is not there yet (-1) is allowed, so the store can create it. An existing reparse
  // point is refused.
  return attributes == -1 || !(attributes & os::kAttrReparsePoint);
}

CopyBackResult CopyBackIfAbsent(const std::string& source, const std::string& target) {
  auto& system = *os::Current().system;
  if (CopyFileIfAbsent(source, target)) return {CopyBackOutcome::Copied};
  // The error is saved right away, before GetFileAttr and ReadFileBytes can change the system's
  // last error.
  const std::uint32_t copyFailure = system.LastError();
  // Nothing lies there: the copy itself failed.
  if (GetFileAttr(target) == -1) return {CopyBackOutcome::Failed, copyFailure};
  // The source is read up to the limit plus one byte. A bigger source then fails the size test in
  // FileHoldsBytes and counts as another file.
  const auto copy = ReadFileBytes(source, kMostBytesCompared + 1);
  // An unreadable source gives Failed with its own read error, not the copy's.
  if (!copy) return {CopyBackOutcome::Failed, system.LastError()};
  return {FileHoldsBytes(target, *copy) ? CopyBackOutcome::SameFileThere : CopyBackOutcome::OtherFileThere};
}

bool HoldsSameBytes(const std::string& copy, const std::string& file) {
  // An unreadable copy never matches.
  const auto bytes = ReadFileBytes(copy, kMostBytesCompared + 1);
  return bytes && FileHoldsBytes(file, *bytes);
}

}  // namespace flinkolo
