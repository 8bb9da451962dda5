#pragma once
// The autostart step, and how the programs it takes out of the autostart are named.
#include <string>

namespace flinkolo {

// Takes every program out of the startup folders, the Run and RunOnce keys, the logon and
// start-up tasks and the services of other vendors; each removal goes into the undo store.
void RemoveAutostartEntries();

// The current user's startup folder, and that of all users; empty when it cannot be found.
std::string CurrentUserStartupFolder();
std::string CommonStartupFolder();

// A display name and a publisher for a command line, a path, a task name or (isService) a
// service's key name. The installed programs are searched as they were last loaded.
void GetProgramIdentity(const std::string& text, std::string& displayName, std::string& publisher,
                        bool isService);

// The program a shortcut file starts: its working folder when the target lies in the user's
// application-data folder, otherwise the target; empty when the shortcut cannot be read.
std::string GetShortcutTarget(const std::string& shortcutPath);

}  // namespace flinkolo
