// Seeds a startup folder of the demo machine the way installers do: through the shell's own
// link object, so the shortcut is one that Windows (and the program) reads like any other.
//   make_shortcut FOLDER                          prints the folder's Windows path
//   make_shortcut FOLDER NAME TARGET [ARGUMENTS]  saves the shortcut NAME there, working in
//                                                 the target's folder
// FOLDER is "user" (the current user's startup folder) or "common" (that of all users); the
// folder is made when it is not there. Exit code 0 on success, 1 when the shell refused, 2 on
// a wrong command line.
#include <windows.h>
// After windows.h, which they need.
#include <shlobj.h>

#include <cstdio>
#include <string>

#include "os/win/com.h"

namespace {

using flinkolo::os::win::ComApartment;
using flinkolo::os::win::ComPtr;

std::wstring StartupFolder(const std::wstring& which) {
  int csidl = 0;
  if (which == L"user")
    csidl = CSIDL_STARTUP;
  else if (which == L"common")
    csidl = CSIDL_COMMON_STARTUP;
  else
    return L"";
  wchar_t folder[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, csidl | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, folder)))
    return L"";
  return folder;
}

bool SaveShortcut(const std::wstring& path, const std::wstring& target, const std::wstring& arguments) {
  ComApartment apartment;
  ComPtr<IShellLinkW> link;
  if (FAILED(
          CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.put_void())))
    return false;
  const std::wstring workingFolder = target.substr(0, target.find_last_of(L'\\'));
  if (FAILED(link->SetPath(target.c_str())) || FAILED(link->SetArguments(arguments.c_str())) ||
      FAILED(link->SetWorkingDirectory(workingFolder.c_str())))
    return false;
  ComPtr<IPersistFile> file;
  if (FAILED(link->QueryInterface(IID_IPersistFile, file.put_void()))) return false;
  return SUCCEEDED(file->Save(path.c_str(), TRUE));
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2 && argc != 4 && argc != 5) return 2;
  const std::wstring folder = StartupFolder(argv[1]);
  if (folder.empty()) return argc == 2 ? 1 : 2;
  if (argc == 2) {
    // The path goes out in the console's code page, as the Windows tools print theirs.
    const int size = WideCharToMultiByte(CP_OEMCP, 0, folder.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(size > 0 ? size : 1), '\0');
    WideCharToMultiByte(CP_OEMCP, 0, folder.c_str(), -1, text.data(), size, nullptr, nullptr);
    std::printf("%s\n", text.c_str());
    return 0;
  }
  return SaveShortcut(folder + L"\\" + argv[2], argv[3], argc == 5 ? argv[4] : L"") ? 0 : 1;
}
