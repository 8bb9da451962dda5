// Page 120 of the real wizard window under Wine: its buttons switch the services in the
// registry and say what a click will do.
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "core/dates.h"
#include "core/settings.h"
#include "engine/change_log.h"
#include "engine/services.h"
#include "os/win/text_win.h"
#include "tests/wizard/win/wizard_pages_win.h"

namespace flinkolo {
namespace {

using wintest::ReadAll;
using wintest::WizardPages;

class WindowsFunctionsPage : public WizardPages {};

// The services of the page: their start values before the test, to be put back after it.
class SavedServices {
 public:
  // For each of the five services, the Start value is noted, or nullopt when the key is absent.
  // The destructor writes the value back, or deletes a key that did not exist before.
  SavedServices() {
    for (const char* service : {"AeLookupSvc", "UxSms", "WPCSvc", "Wsearch", "W32Time"}) {
      const std::string key = kServicesKey + std::string(service);
      saved_[key] = RegKeyExists(Hive::LocalMachine, key)
                        ? std::optional<std::int32_t>(ReadRegNumber(Hive::LocalMachine, key, "Start", 0))
                        : std::nullopt;
    }
  }
  ~SavedServices() {
    for (const auto& [key, start] : saved_)
      if (start)
        WriteRegNumber(Hive::LocalMachine, key, "Start", *start);
      else
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, os::win::Widen(key).c_str());
  }

 private:
  std::map<std::string, std::optional<std::int32_t>> saved_;
};

// Returns -1 when the key or value is absent.
std::int32_t StartOf(const char* service) {
  return ReadRegNumber(Hive::LocalMachine, kServicesKey + std::string(service), "Start", -1);
}

TEST_F(WindowsFunctionsPage, TheButtonsSwitchTheServicesAndSayWhatTheyWillDo) {
  SavedServices saved;
  // Removing WPCSvc means parental controls are not on this system.
  RegDeleteKeyW(HKEY_LOCAL_MACHINE, os::win::Widen(kServicesKey + std::string("WPCSvc")).c_str());
  // With Start set to 4, the Aero services show "Aktivieren". The others show "Deaktivieren", even
  // the absent WPCSvc.
  for (const auto& [service, start] :
       std::map<std::string, std::int32_t>{{"AeLookupSvc", 4}, {"UxSms", 4}, {"Wsearch", 3}, {"W32Time", 2}})
    WriteRegNumber(Hive::LocalMachine, kServicesKey + service, "Start", start);
  // The change log is deleted first, so its content afterwards comes only from this test.
  DeleteFileW(os::win::Widen(ChangeLogPath()).c_str());
  WindowsFunctionsPageWin& page = wizard_.windowsFunctionsPage();
  const auto caption = [&](WindowsFunction function) { return os::win::WindowText(page.button(function)); };

  wizard_.Show(nullptr);
  ShowPage(kPageWindowsFunctions);
  EXPECT_EQ(VisiblePage(), kPageWindowsFunctions);
  EXPECT_EQ(caption(WindowsFunction::Aero), "Aktivieren");
  EXPECT_EQ(caption(WindowsFunction::Jugendschutz), "Deaktivieren");
  EXPECT_EQ(caption(WindowsFunction::IndexedSearch), "Deaktivieren");
  EXPECT_EQ(caption(WindowsFunction::TimeSynchronisation), "Deaktivieren");

  Click(page.button(WindowsFunction::Aero));
  // One click sets both Aero services to 2.
  EXPECT_EQ(StartOf("AeLookupSvc"), 2);
  EXPECT_EQ(StartOf("UxSms"), 2);
  EXPECT_EQ(caption(WindowsFunction::Aero), "Deaktivieren");
  EXPECT_TRUE(IsWindowEnabled(page.button(WindowsFunction::Aero)));
  EXPECT_EQ(ReadAll(os::win::Widen(ChangeLogPath())), "");  // switching on is not recorded

  Click(page.button(WindowsFunction::TimeSynchronisation));
  Click(page.button(WindowsFunction::Jugendschutz));  // not on this system: nothing happens
  EXPECT_EQ(StartOf("W32Time"), 4);
  EXPECT_FALSE(RegKeyExists(Hive::LocalMachine, kServicesKey + std::string("WPCSvc")));
  EXPECT_EQ(caption(WindowsFunction::TimeSynchronisation), "Aktivieren");
  // One line records W32Time going from 2 to 4, with today's date.
  EXPECT_EQ(ReadAll(os::win::Widen(ChangeLogPath())),
            "\"ChangeService\",\"W32Time\",\"2\",\"4\",\"\",\"\",\"" + TodayIso() + "\"\r\n");
  // The log is not left open after the change is written.
  EXPECT_FALSE(ChangeLogOpenForAppending());
}

TEST_F(WindowsFunctionsPage, RowsOneAndThreeLieOnTheColouredBand) {
  wizard_.Show(nullptr);
  ShowPage(kPageWindowsFunctions);
  WindowsFunctionsPageWin& page = wizard_.windowsFunctionsPage();
  const HDC dc = GetDC(wizard_.hwnd());
  for (int row = 0; row < 4; ++row) {
    // A marker colour is set before each row, so the check sees only what the handler set.
    SetBkColor(dc, RGB(1, 2, 3));
    SetBkMode(dc, OPAQUE);
    // The band receives the message as the parent of the row's description.
    SendMessageW(page.band(row), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                 reinterpret_cast<LPARAM>(page.description(row)));
    // Even indices 0 and 2 are rows one and three, which get the band colour.
    if (row % 2 == 0) {
      EXPECT_EQ(GetBkColor(dc), WindowsFunctionsPageWin::kBandColour) << "row " << row + 1;
    } else {  // on the page's background, which shows through the text
      EXPECT_EQ(GetBkMode(dc), TRANSPARENT) << "row " << row + 1;
    }
    EXPECT_TRUE(IsWindowVisible(page.description(row))) << "row " << row + 1;
  }
  ReleaseDC(wizard_.hwnd(), dc);
}

}  // namespace
}  // namespace flinkolo
