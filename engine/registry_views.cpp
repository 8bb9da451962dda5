/*
 * Names a key below HKLM\SOFTWARE in both registry views.
 */
#include "engine/registry_views.h"

namespace flinkolo {

std::string ThirtyTwoBitViewKey(std::string_view softwareKey) {
  // Everything from the first backslash is kept: "Software\Microsoft\X" becomes
  // "SOFTWARE\Wow6432Node\Microsoft\X".
  const auto slash = softwareKey.find('\\');
  const std::string_view below =
      slash == std::string_view::npos ? std::string_view() : softwareKey.substr(slash);
  return "SOFTWARE\\Wow6432Node" + std::string(below);
}

std::vector<std::string> MachineKeysOfBothViews(std::string_view softwareKey) {
  return {std::string(softwareKey), ThirtyTwoBitViewKey(softwareKey)};
}

}  // namespace flinkolo
