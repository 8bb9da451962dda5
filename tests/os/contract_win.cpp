/*
 * Backs the contract suites with the real Windows registry and file system. Each environment gets
 * a key and a folder in the temp directory, both named after the process id and a running count,
 * so instances never share scratch places. The destructor deletes both trees whatever they hold.
 * Keys and values go through the wide registry functions, so characters outside the ANSI code page
 * are kept, while files are opened through ToLongPath.
 */
#include <windows.h>

#include <atomic>
#include <filesystem>

#include "core/file_system.h"
#include "os/win/platform_win.h"
#include "os/win/text_win.h"
#include "tests/os/contract.h"

namespace flinkolo::test {
namespace {

std::atomic<int> counter{0};

class WinContractEnv : public ContractEnv {
 public:
  WinContractEnv() {
    // The process id plus the counter, e.g. "1234-1" and then "1234-2", keeps names apart across
    // instances and across processes.
    const std::string id = std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter);
    key_ = "Software\\FlinkoloTests\\" + id;
    char temp[MAX_PATH + 1] = {};
    GetTempPathA(sizeof temp, temp);
    // GetTempPathA returns the folder with a trailing backslash, so the name is appended directly.
    folder_ = os::win::FromAnsi(temp, strlen(temp)) + "flinkolo-" + id;
    CreateDirectoryW(os::win::Widen(folder_).c_str(), nullptr);
  }
  ~WinContractEnv() override {
    RegDeleteTreeA(HKEY_CURRENT_USER, key_.c_str());
    std::error_code ignored;
    std::filesystem::remove_all(L"\\\\?\\" + os::win::Widen(folder_), ignored);
  }
  std::string ScratchKey() override { return key_; }
  std::string ScratchFolder() override { return folder_; }
  bool IsReal() const override { return true; }
  void CreateKey(const std::string& key) override {
    os::win::UniqueHkey handle;
    RegCreateKeyExW(HKEY_CURRENT_USER, os::win::Widen(key).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                    handle.put(), nullptr);
  }
  void StoreText(const std::string& key, const std::string& name, const std::string& text) override {
    os::win::UniqueHkey handle;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, os::win::Widen(key).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                        nullptr, handle.put(), nullptr) != ERROR_SUCCESS)
      return;
    const std::wstring data = os::win::Widen(text);
    // The size is in bytes and counts the terminating wide NUL: "ab" is stored as 3 * 2 = 6 bytes.
    RegSetValueExW(handle.get(), os::win::Widen(name).c_str(), 0, REG_SZ,
                   reinterpret_cast<const BYTE*>(data.c_str()),
                   static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
  }
  bool MakeEmptyFile(const std::string& path) override {
    // CREATE_NEW fails when the path already exists, so a second call for the same path returns
    // false.
    os::win::UniqueFileHandle file(CreateFileW(os::win::Widen(ToLongPath(path)).c_str(), GENERIC_WRITE, 0, nullptr,
                                               CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    return static_cast<bool>(file);
  }
  std::shared_ptr<void> HoldOpen(const std::string& path) override {
    const HANDLE file = CreateFileW(os::win::Widen(ToLongPath(path)).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return nullptr;
    // Sharing only reading, without FILE_SHARE_DELETE, makes any deletion of the file fail for as
    // long as this handle is open.
    return std::shared_ptr<void>(file, [](HANDLE held) { CloseHandle(held); });
  }

 private:
  os::win::WindowsPlatform platform_;
  std::string key_;
  std::string folder_;
};

}  // namespace

std::unique_ptr<ContractEnv> MakeContractEnv() { return std::make_unique<WinContractEnv>(); }

}  // namespace flinkolo::test
