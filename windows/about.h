#pragma once
// What the about box does apart from its window: its version line, the maker's web address, and
// the system information program.
#include <string>

#include "os/registry.h"

namespace flinkolo {

inline constexpr const char* kMakerAddress = "https://www.example.com/pcflinkolo";
inline constexpr const char* kMakerNotice = "Ein Programm von Kestrow Software.";
inline constexpr const char* kDisclaimer =
    "Warnung: Der Entwickler übernimmt keine Verant- wortung für Datenverluste, die durch die Verwendung "
    "dieser Software oder trotz dessen entstehen. Jegliche Gewährleistung ist ausgeschlossen.";
inline constexpr const char* kSysInfoMissing = "Systeminformationen sind momentan nicht verfügbar";

// "Version " and the first three numbers of the program file's own version; "Version 0.0.0" when
// the file has no version resource.
std::string AboutVersionText();

// Opens a web address or document: with `shell`, or for a "file" address, through the shell;
// otherwise in a new window of the system's browser object, or through the shell where that
// object cannot be had. The hourglass shows meanwhile; failures are ignored.
void OpenWebAddress(const std::string& address, bool shell);

// A text value of the registry, without its closing NUL; false (and KeyVal "") when the key or
// value is missing, is no REG_SZ, or is longer than the 1024 characters the about box reads.
bool GetKeyValue(os::Hive KeyRoot, const std::string& KeyName, const std::string& SubKeyRef,
                 std::string& KeyVal);

// Starts the system information program where the registry says it is; says so when it cannot.
void StartSysInfo();

}  // namespace flinkolo
