#include "windows/about.h"

#include "core/file_system.h"
#include "core/system_info.h"
#include "core/text_units.h"
#include "core/texts.h"
#include "os/platform.h"

namespace flinkolo {
namespace {

constexpr std::size_t kValueChars = 1024;
constexpr const char* kMsInfoKey = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
constexpr const char* kSharedToolsKey = "SOFTWARE\\Microsoft\\Shared Tools Location";

// The number of characters of a UTF-8 text, as the ANSI code page holds them: one per character.
std::size_t CharacterCount(const std::string& text) {
  std::size_t count = 0;
  for (const char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  return count;
}

// A program file named with blanks in its path goes in quotes, so that no shorter path in front
// of it ("C:\Program.exe") is started in its place. So does the program of a command line, up to its
// ".exe", when its path has blanks: also one that is missing, which Windows would otherwise look
// for in those shorter paths. Another command line is started as it is.
std::string CommandFor(const std::string& commandOrFile) {
  if (commandOrFile.find(' ') == std::string::npos || commandOrFile.starts_with("\"")) return commandOrFile;
  if (FileExists(commandOrFile)) return "\"" + commandOrFile + "\"";
  const std::string lower = ToLowerText(commandOrFile);  // as long as the text, byte for byte
  for (auto exe = lower.find(".exe"); exe != std::string::npos; exe = lower.find(".exe", exe + 1)) {
    const std::size_t end = exe + 4;
    if (end < lower.size() && lower[end] != ' ') continue;
    const std::string program = commandOrFile.substr(0, end);
    if (program.find(' ') == std::string::npos) break;
    return "\"" + program + "\"" + commandOrFile.substr(end);
  }
  return commandOrFile;
}

bool Start(const std::string& commandOrFile) {
  return os::Current().processes->StartShown(CommandFor(commandOrFile)) != 0;
}

}  // namespace

std::string AboutVersionText() {
  const FileVersionNumbers version =
      GetFileVersionNumbers(os::Current().system->ProgramPath()).value_or(FileVersionNumbers{});
  return "Version " + std::to_string(version.major) + "." + std::to_string(version.minor) + "." +
         std::to_string(version.third);
}

void OpenWebAddress(const std::string& address, bool shell) {
  auto& platform = os::Current();
  platform.ui->ShowBusyPointer();
  if (shell || ToLowerText(address.substr(0, 4)) == "file") {
    platform.shell->OpenWithShell(address);
  } else if (!platform.shell->OpenInBrowserObject(address)) {
    // A system without the browser object opens the address with the browser the user chose.
    platform.shell->OpenWithShell(address);
  }
  platform.ui->ResetMousePointer();
}

// Read with the rights of a reader: a user without administrator rights may read these keys but
// not change them.
bool GetKeyValue(os::Hive KeyRoot, const std::string& KeyName, const std::string& SubKeyRef,
                 std::string& KeyVal) {
  KeyVal.clear();
  const auto value = os::Current().registry->QueryValue(KeyRoot, KeyName, SubKeyRef);
  if (!value || value->type != os::kRegSz || CharacterCount(value->data) > kValueChars) return false;
  KeyVal = value->data;
  if (!KeyVal.empty() && KeyVal.back() == '\0') KeyVal.pop_back();
  return true;
}

void StartSysInfo() {
  std::string path;
  if (GetKeyValue(os::Hive::LocalMachine, kMsInfoKey, "PATH", path)) {
    if (Start(path)) return;
  } else if (GetKeyValue(os::Hive::LocalMachine, kSharedToolsKey, "MSINFO", path)) {
    const std::string file = path + "\\MSINFO32.EXE";
    if (FileExists(file) && Start(file)) return;
  }
  ShowMessage(kSysInfoMissing, os::kMbOk);
}

}  // namespace flinkolo
