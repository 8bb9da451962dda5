// Indirect resource texts from a real module.
#include <windows.h>

#include <gtest/gtest.h>

#include "core/program_state.h"
#include "engine/services.h"
#include "os/win/platform_win.h"

namespace flinkolo {
namespace {

TEST(WindowsServices, IndirectTextsAreReadWithoutRunningTheModule) {
  ResetProgramState();
  os::win::WindowsPlatform platform;
  SetEnvironmentVariableA("FLINKOLO_TESTS", "C:\\tests");
  // Removes any marker left from an earlier run, so the check at the end reflects only this run.
  DeleteFileA("C:\\tests\\strings.dll.ran");
  // The "@module,-id" form has its environment variable expanded first, then string 101 is read.
  EXPECT_EQ(ResolveIndirectString("@%FLINKOLO_TESTS%\\strings.dll,-101"), "Druckerwarteschlange für Geräte");
  EXPECT_EQ(LoadResourceString("C:\\tests\\strings.dll", 102), "Überwachung");
  // An unknown string id and a missing module both give an empty string.
  EXPECT_EQ(LoadResourceString("C:\\tests\\strings.dll", 999), "");
  EXPECT_EQ(LoadResourceString("C:\\tests\\missing.dll", 101), "");
  EXPECT_EQ(GetFileAttributesA("C:\\tests\\strings.dll.ran"), INVALID_FILE_ATTRIBUTES);  // DllMain never ran
}

}  // namespace
}  // namespace flinkolo
