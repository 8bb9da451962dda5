#pragma once
// The machine's software keys in both registry views. The program is 64-bit; on 64-bit Windows the
// 32-bit programs of other makers keep their machine-wide software keys (autostart values,
// uninstall entries, the add-ons of the 32-bit browser) in a view of their own. This program
// reaches that view by the path Windows gives it within the program's own view, so that a key
// of either view is named by one path: in the change log, in the restore and in every read.
#include <string>
#include <string_view>
#include <vector>

namespace flinkolo {

// A key below HKLM\SOFTWARE ("Software\\Microsoft\\..."), as the 32-bit programs see it, by its
// path in this program's view ("SOFTWARE\\Wow6432Node\\Microsoft\\..."). A trailing backslash stays.
std::string ThirtyTwoBitViewKey(std::string_view softwareKey);

// The key below HKLM\SOFTWARE in this program's view first, then in the 32-bit programs' view.
std::vector<std::string> MachineKeysOfBothViews(std::string_view softwareKey);

}  // namespace flinkolo
