#include "engine/ie_addons.h"

#include <string>
#include <vector>

#include "core/progress.h"
#include "core/settings.h"
#include "core/system_info.h"
#include "core/texts.h"
#include "engine/change_log.h"
#include "engine/registry_views.h"
#include "engine/services.h"
#include "os/platform.h"

namespace flinkolo {

void DeleteRegKey(os::Hive hive, const std::string& key) { os::Current().registry->DeleteKey(hive, key); }

namespace {

// Whether the values left in an add-on's key are none, or only an unnamed default without text:
// the removal passes that over, as it carries nothing, and it goes with the key.
bool NothingLeftToKeep(const std::string& key) {
  auto& registry = *os::Current().registry;
  const auto left = registry.ValueNames(Hive::LocalMachine, key);
  if (!left) return false;
  for (const std::string& name : *left) {
    if (!name.empty()) return false;
    const auto value = registry.QueryValue(Hive::LocalMachine, key, name);
    if (!value || !os::IsTextType(value->type) || value->data.find_first_not_of('\0') != std::string::npos)
      return false;
  }
  return true;
}

}  // namespace

void DisableIEAddOns() {
  ReportProgress(FormatText("Unnötige Internet Explorer Add-Ons deaktivieren"), 0, "", "", false);
  // The extensions of both registry views: the 32-bit browser has its own.
  std::vector<std::string> keys;
  for (const std::string& extensions : MachineKeysOfBothViews(kIEExtensionsKey))
    for (const std::string& name : EnumRegSubkeys(Hive::LocalMachine, extensions))
      keys.push_back(extensions + "\\" + name);
  for (const std::string& key : keys) {
    const std::string buttonText = ReadRegString(Hive::LocalMachine, key, "ButtonText", "");
    std::string description;
    // The log names the add-on as the user knows it; the progress page shows the text as stored.
    if (!buttonText.empty()) {
      description = FormatText("Internet Explorer Add-On '%1'", {ResolveIndirectString(buttonText)});
      ReportProgress("", 1, "Add-On:", buttonText, false);
    } else {
      description = FormatText("Unbekanntes Internet Explorer Add-On");
      ReportProgress("", 1, "Add-On:", "Unbekanntes Add-On", false);
    }
    RemoveRegistryValues(Hive::LocalMachine, key, kSubKindDeactIEaddon, description);
    // The key goes only once every value of it was recorded and removed: a value that stayed
    // (kept by the allowed-program test, or one the log cannot carry) would go unrecorded with it.
    if (NothingLeftToKeep(key) && ChangeLogOpenForAppending()) DeleteRegKey(Hive::LocalMachine, key);
    IncrementTunedCount();
    WaitSeconds(1);
  }
}

}  // namespace flinkolo
