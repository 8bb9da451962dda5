#pragma once
// Shell folders and shortcut files.
#include <optional>
#include <string>

namespace flinkolo::os {

inline constexpr int kCsidlStartup = 0x07;
inline constexpr int kCsidlAppData = 0x1A;
inline constexpr int kCsidlCommonStartup = 0x18;
inline constexpr int kCsidlAltStartup = 0x1D;
inline constexpr int kCsidlCommonAppData = 0x23;
inline constexpr int kCsidlProfile = 0x28;

// The folders of the user's own files.
enum class UserFolder { Documents, Desktop, Pictures, Music, Videos, Downloads };
inline constexpr UserFolder kUserFolders[] = {UserFolder::Documents, UserFolder::Desktop,
                                              UserFolder::Pictures,  UserFolder::Music,
                                              UserFolder::Videos,    UserFolder::Downloads};

// What a shortcut file (.lnk) points to.
struct Shortcut {
  std::string targetPath;
  std::string workingDirectory;
  friend bool operator==(const Shortcut&, const Shortcut&) = default;
};

class Shell {
 public:
  virtual ~Shell() = default;
  // SHGetFolderPath for the current folder; empty when the call fails or is missing.
  virtual std::optional<std::string> FolderPath(int csidl) = 0;
  // SHGetSpecialFolderPath without creating the folder; empty when it fails.
  virtual std::optional<std::string> SpecialFolderPath(int csidl) = 0;
  // Where one of the user's own folders is now (read with the wide functions); empty when the
  // system does not know that folder or cannot tell.
  virtual std::optional<std::string> UserFolderPath(UserFolder folder) = 0;
  // The target (environment references expanded) and working folder of a shortcut file; empty
  // when the file cannot be read as a shortcut. A shortcut to something that is no file has an
  // empty target.
  virtual std::optional<Shortcut> ReadShortcut(const std::string& path) = 0;
  // Opens a document or a web address with the shell's default verb in a normal window; false
  // when the shell refuses.
  virtual bool OpenWithShell(const std::string& address) = 0;
  // Opens a web address in a new window of the system's browser object ("InternetExplorer.Application")
  // and brings that window to the top; false when the object cannot be created or does not go there.
  virtual bool OpenInBrowserObject(const std::string& address) = 0;
};

}  // namespace flinkolo::os
