#pragma once
// The add-ons step: every extension of Internet Explorer registered for the machine is taken
// out, its values logged so that they can be written back.
#include <string>

#include "os/registry.h"

namespace flinkolo {

// Each subkey is one add-on: a toolbar button or an entry of the Tools menu.
inline constexpr const char* kIEExtensionsKey = "SOFTWARE\\Microsoft\\Internet Explorer\\Extensions";

void DisableIEAddOns();
// Deletes the key with its values; a key that still has subkeys stays.
void DeleteRegKey(os::Hive hive, const std::string& key);

}  // namespace flinkolo
