#include <exdisp.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <windows.h>

#include <vector>

#include "os/win/com.h"
#include "os/win/platform_win.h"
#include "os/win/text_win.h"

namespace flinkolo::os::win {
namespace {
std::string FromBuffer(const char* buffer, std::size_t size) {
  return FromAnsi(buffer, strnlen(buffer, size));
}

// A shortcut may name a path past MAX_PATH.
constexpr int kShortcutPathChars = 32768;

std::string FromWideBuffer(const std::vector<wchar_t>& buffer) {
  return Narrow(buffer.data(), wcsnlen(buffer.data(), buffer.size()));
}
}  // namespace

std::optional<std::string> WinShell::FolderPath(int csidl) {
  char buffer[MAX_PATH + 1] = {};
  if (FAILED(SHGetFolderPathA(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buffer))) return std::nullopt;
  return FromBuffer(buffer, sizeof buffer);
}

std::optional<std::string> WinShell::SpecialFolderPath(int csidl) {
  char buffer[MAX_PATH + 1] = {};
  if (!SHGetSpecialFolderPathA(nullptr, buffer, csidl, FALSE)) return std::nullopt;
  return FromBuffer(buffer, sizeof buffer);
}

// Downloads has no CSIDL; its known-folder call exists from Vista on and is looked up, so the
// program still starts on XP, where the folder is simply unknown.
std::optional<std::string> WinShell::UserFolderPath(UserFolder folder) {
  int csidl = 0;
  switch (folder) {
    case UserFolder::Documents:
      csidl = CSIDL_PERSONAL;
      break;
    case UserFolder::Desktop:
      csidl = CSIDL_DESKTOPDIRECTORY;
      break;
    case UserFolder::Pictures:
      csidl = CSIDL_MYPICTURES;
      break;
    case UserFolder::Music:
      csidl = CSIDL_MYMUSIC;
      break;
    case UserFolder::Videos:
      csidl = CSIDL_MYVIDEO;
      break;
    case UserFolder::Downloads: {
      using KnownFolderPathFn = HRESULT(WINAPI*)(REFKNOWNFOLDERID, DWORD, HANDLE, PWSTR*);
      HMODULE shell32 = GetModuleHandleW(L"shell32.dll");
      if (!shell32) return std::nullopt;
      const auto knownFolderPath = reinterpret_cast<KnownFolderPathFn>(
          reinterpret_cast<void*>(GetProcAddress(shell32, "SHGetKnownFolderPath")));
      if (!knownFolderPath) return std::nullopt;
      // FOLDERID_Downloads
      static const GUID kDownloads = {
          0x374DE290, 0x123F, 0x4565, {0x91, 0x64, 0x39, 0xC4, 0x92, 0x5E, 0x46, 0x7B}};
      PWSTR path = nullptr;
      const HRESULT result = knownFolderPath(kDownloads, 0, nullptr, &path);
      std::optional<std::string> found;
      if (SUCCEEDED(result) && path) found = Narrow(path, wcslen(path));
      CoTaskMemFree(path);
      return found;
    }
  }
  wchar_t buffer[MAX_PATH + 1] = {};
  if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buffer))) return std::nullopt;
  return Narrow(buffer, wcsnlen(buffer, MAX_PATH + 1));
}

// Read through the shell's own link object: the scripting host's shortcut object cannot load
// a shortcut everywhere (Wine leaves it empty), the link object can.
std::optional<Shortcut> WinShell::ReadShortcut(const std::string& path) {
  ComApartment apartment;
  ComPtr<IShellLinkW> link;
  if (FAILED(
          CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.put_void())))
    return std::nullopt;
  ComPtr<IPersistFile> file;
  if (FAILED(link->QueryInterface(IID_IPersistFile, file.put_void()))) return std::nullopt;
  if (FAILED(file->Load(Widen(path).c_str(), STGM_READ))) return std::nullopt;

  Shortcut shortcut;
  std::vector<wchar_t> buffer(kShortcutPathChars, L'\0');
  WIN32_FIND_DATAW found{};
  // S_FALSE: the shortcut points to something that is no file; its target stays empty.
  if (link->GetPath(buffer.data(), kShortcutPathChars, &found, 0) == S_OK)
    shortcut.targetPath = FromWideBuffer(buffer);
  std::fill(buffer.begin(), buffer.end(), L'\0');
  if (SUCCEEDED(link->GetWorkingDirectory(buffer.data(), kShortcutPathChars)))
    shortcut.workingDirectory = FromWideBuffer(buffer);
  return shortcut;
}

bool WinShell::OpenWithShell(const std::string& address) {
  // Values above 32 tell success.
  return reinterpret_cast<INT_PTR>(
             ShellExecuteA(nullptr, nullptr, ToAnsi(address).c_str(), nullptr, nullptr, SW_SHOWNORMAL)) > 32;
}

// The browser runs in a process of its own, which goes on when the object here is released.
bool WinShell::OpenInBrowserObject(const std::string& address) {
  ComApartment apartment;
  CLSID browserClass{};
  if (FAILED(CLSIDFromProgID(L"InternetExplorer.Application", &browserClass))) return false;
  ComPtr<IWebBrowser2> browser;
  if (FAILED(
          CoCreateInstance(browserClass, nullptr, CLSCTX_LOCAL_SERVER, IID_IWebBrowser2, browser.put_void())))
    return false;
  Variant url(Widen(address));
  Variant none;
  if (FAILED(browser->Navigate2(const_cast<VARIANT*>(&url.get()), none.put(), none.put(), none.put(),
                                none.put())))
    return false;
  browser->put_Visible(VARIANT_TRUE);
  SHANDLE_PTR window = 0;
  if (SUCCEEDED(browser->get_HWND(&window)) && window != 0)
    BringWindowToTop(reinterpret_cast<HWND>(static_cast<LONG_PTR>(window)));
  return true;
}

}  // namespace flinkolo::os::win
