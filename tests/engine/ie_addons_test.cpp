/*
 * Exercises DisableIEAddOns against a fake platform. Each test seeds add-on keys under the
 * Internet Explorer extensions key or its 32-bit view and runs the routine once. It then checks
 * the change log text, the registry that remains, the recording wizard's progress page, the tuned
 * counter and the fake clock. The fixture resets global program state, fixes the environment, the
 * app-data folder and the clock, and opens the change log before every test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/program_state.h"
#include "core/progress.h"
#include "core/settings.h"
#include "engine/change_log.h"
#include "engine/ie_addons.h"
#include "os/fake/fake_platform.h"
#include "tests/core/recording_progress.h"

namespace flinkolo {
namespace {

constexpr const char* kAppData = "C:\\Users\\Anna\\AppData\\Roaming";
const std::string kToolbar = "{0B1F2C44-7A3E-4C1B-9D1A-3C2B0E6F4A11}";
const std::string kMenuEntry = "{6D9E0A7B-25C8-4F3A-B1E2-7F4C9A0D5E22}";
const std::string kResearch = "{92780B25-18CC-41C8-B9BE-3C9C571A8263}";

// Builds a key path relative to HKLM, for example the extensions key, a backslash, then the
// add-on's braced name; Exists and SetText rely on it.
std::string AddOnKey(const std::string& name) { return std::string(kIEExtensionsKey) + "\\" + name; }

// Builds one expected change-log record, ended by CRLF. It holds quoted, comma-separated fields:
// the action, the HKLM-qualified key, the value name, its data, the deactIEaddon tag, the
// description and the date that matches the fake clock's start. The extensions argument lets the
// 32-bit view's records be built the same way.
std::string Line(const std::string& addOn, const std::string& value, const std::string& data,
                 const std::string& description, const std::string& extensions = kIEExtensionsKey) {
  return "\"RegDelete\",\"HKLM\\" + extensions + "\\" + addOn + "\",\"" + value + "\",\"" + data +
         "\",\"deactIEaddon\",\"" + description + "\",\"2011-03-15\"\r\n";
}

class IEAddOns : public ::testing::Test {
 protected:
  // Pointing gfrmCurrentWizard at wizard_ routes all progress output into its recording page. The
  // extensions key exists by default, so an unseeded test sees an empty add-on list rather than a
  // missing key.
  void SetUp() override {
    ResetProgramState();
    intLastLine = 0;
    gblnIsNT = true;
    gsGreenListByDefault = settings::kDefaultGreenList;
    gfrmCurrentWizard = &wizard_;
    platform_.system.environment = {{"ProgramFiles", "C:\\Program Files"}};
    platform_.shell.folderPaths[os::kCsidlAppData] = kAppData;
    platform_.files.AddFolder(kAppData);
    platform_.clock.startSeconds = 1300147200;  // 2011-03-15 00:00:00
    platform_.registry.CreateKey(Hive::LocalMachine, kIEExtensionsKey);
    // Opened last, once the app-data folder that the log lives below is in place.
    OpenChangeLog();
  }
  void TearDown() override {
    // The log is closed before the state reset, so no open log is carried into the next test.
    CloseChangeLog();
    ResetProgramState();
  }
  void SetText(const std::string& addOn, const std::string& name, const std::string& text) {
    WriteRegString(Hive::LocalMachine, AddOnKey(addOn), name, text);
  }
  bool Exists(const std::string& addOn) {
    return platform_.registry.KeyExists(Hive::LocalMachine, AddOnKey(addOn));
  }
  // Closes the log first so the file holds every record written so far. Calling it twice, as one
  // test does, only closes an already closed log again.
  std::string Log() {
    CloseChangeLog();
    return platform_.files.Content(std::string(kAppData) + "\\Kestrow Software\\PC Flinkolo\\log.txt");
  }
  // Zero when the routine never wrote the counter.
  std::int32_t TunedCount() { return settings::ReadNumber(settings::kTunedCount, 0); }

  os::fake::FakePlatform platform_;
  test::RecordingWizard wizard_;
};

TEST_F(IEAddOns, EachIsLoggedByItsResolvedNameShownByItsStoredTextAndRemoved) {
  // A toolbar button named by a text of its own module, a menu entry without a name, and an add-on
  // with a plain name and a value that the allowed-program test keeps.
  const std::string indirect = "@%ProgramFiles%\\Blauwal Software\\BlauwalToolbar.dll,-101";
  // Resource 101 of the module, after expanding %ProgramFiles%. The ampersand marks a mnemonic and
  // is dropped from the logged name.
  platform_.versions.strings[{"C:\\Program Files\\Blauwal Software\\BlauwalToolbar.dll", 101}] =
      "Blauwal &Suche";
  // Expandable, as it names a variable: as plain text it would come back with another type.
  platform_.registry.SetValue(Hive::LocalMachine, AddOnKey(kToolbar), "ButtonText",
                              {os::kRegExpandSz, indirect});
  SetText(kToolbar, "Exec", "C:\\Program Files\\Blauwal Software\\suche.exe");
  SetText(kMenuEntry, "MenuText", "Flotte Drucker");
  SetText(kMenuEntry, "Script", "C:\\Program Files\\Flotte Drucker\\druck.htm");
  SetText(kResearch, "ButtonText", "Research");
  SetText(kResearch, "Exec", "C:\\Program Files\\Windows Sidebar\\sidebar.exe /autoRun");
  WriteRegNumber(Hive::LocalMachine, AddOnKey(kResearch), "Flags", 1);

  DisableIEAddOns();

  // The registry lists the add-ons sorted by name, each add-on's values likewise.
  const std::string toolbar = "Internet Explorer Add-On 'Blauwal Suche'";
  // The menu entry has MenuText but no ButtonText, so it gets the generic unnamed description;
  // only ButtonText names an add-on.
  const std::string unknown = "Unbekanntes Internet Explorer Add-On";
  const std::string research = "Internet Explorer Add-On 'Research'";
  // The logged name is the resolved resource text, while the logged data stays the raw indirect
  // string.
  EXPECT_EQ(Log(), Line(kToolbar, "ButtonText", indirect, toolbar) +
                       Line(kToolbar, "Exec", "C:\\Program Files\\Blauwal Software\\suche.exe", toolbar) +
                       Line(kMenuEntry, "MenuText", "Flotte Drucker", unknown) +
                       Line(kMenuEntry, "Script", "C:\\Program Files\\Flotte Drucker\\druck.htm", unknown) +
                       Line(kResearch, "ButtonText", "Research", research));
  for (const std::string& addOn : {kToolbar, kMenuEntry}) EXPECT_FALSE(Exists(addOn)) << addOn;
  // The values that were not recorded keep their key.
  EXPECT_EQ(platform_.registry.ValueNames(Hive::LocalMachine, AddOnKey(kResearch)),
            (std::vector<std::string>{"Exec", "Flags"}));
  EXPECT_TRUE(platform_.registry.KeyExists(Hive::LocalMachine, kIEExtensionsKey));

  const test::RecordingProgressPage& page = wizard_.page;
  // A single title for the whole run.
  EXPECT_EQ(page.titles, std::vector<std::string>{"Unnötige Internet Explorer Add-Ons deaktivieren"});
  // One line text per add-on, three here, including the add-on whose key stays.
  EXPECT_EQ(page.lineTexts, (std::vector<std::string>{"Add-On:", "Add-On:", "Add-On:"}));
  // The detail shows the stored ButtonText unresolved, and a shorter unnamed text than the log's
  // description.
  EXPECT_EQ(page.detail.shown, (std::vector<std::string>{indirect, "Unbekanntes Add-On", "Research"}));
  EXPECT_FALSE(page.bar);
  // Counted per add-on key touched, whether or not the key itself went.
  EXPECT_EQ(TunedCount(), 3);
  // One second for the progress line, then one second of waiting per add-on.
  EXPECT_EQ(platform_.clock.nowMs, 4000u);
  // No message was shown to the user.
  EXPECT_TRUE(platform_.ui.shown.empty());
}

TEST_F(IEAddOns, TheAddOnsOfThe32BitBrowserGoToo) {
  // Its extensions key, as this program sees the 32-bit programs' view.
  const std::string extensions32 = "SOFTWARE\\Wow6432Node\\Microsoft\\Internet Explorer\\Extensions";
  SetText(kToolbar, "ButtonText", "Blauwal Suche");
  // The same add-on registered for both browsers, and one only in the 32-bit one.
  WriteRegString(Hive::LocalMachine, extensions32 + "\\" + kToolbar, "ButtonText", "Blauwal Suche 32");
  WriteRegString(Hive::LocalMachine, extensions32 + "\\" + kMenuEntry, "MenuText", "Flotte Drucker");

  DisableIEAddOns();

  // Native view first, then the 32-bit view. The same braced name in both yields two separate
  // records, each under its own extensions path and named by its own text.
  EXPECT_EQ(Log(), Line(kToolbar, "ButtonText", "Blauwal Suche", "Internet Explorer Add-On 'Blauwal Suche'") +
                       Line(kToolbar, "ButtonText", "Blauwal Suche 32",
                            "Internet Explorer Add-On 'Blauwal Suche 32'", extensions32) +
                       Line(kMenuEntry, "MenuText", "Flotte Drucker", "Unbekanntes Internet Explorer Add-On",
                            extensions32));
  EXPECT_FALSE(Exists(kToolbar));
  for (const std::string& addOn : {kToolbar, kMenuEntry})
    EXPECT_FALSE(platform_.registry.KeyExists(Hive::LocalMachine, extensions32 + "\\" + addOn)) << addOn;
  // Only add-on keys go; the 32-bit view's extensions key itself stays.
  EXPECT_TRUE(platform_.registry.KeyExists(Hive::LocalMachine, extensions32));
  // Each view's key is an add-on of its browser: shown, counted and waited for as one.
  EXPECT_EQ(wizard_.page.detail.shown,
            (std::vector<std::string>{"Blauwal Suche", "Blauwal Suche 32", "Unbekanntes Add-On"}));
  EXPECT_EQ(TunedCount(), 3);
  // 1000 ms for the progress line plus 3 × 1000 ms for the three add-on keys.
  EXPECT_EQ(platform_.clock.nowMs, 4000u);
}

TEST_F(IEAddOns, AnAddOnIsCountedAlsoWhenNothingOfItCouldBeRemoved) {
  SetText(kToolbar, "ButtonText", "Blauwal Suche");
  SetText(kToolbar, "Exec", "C:\\Program Files\\Blauwal Software\\suche.exe");
  // With the key read-only, no value delete and no key delete succeeds.
  platform_.registry.readOnlyKeys.insert(AddOnKey(kToolbar));
  // A key with a key below it cannot be deleted; its values go all the same.
  SetText(kResearch, "ButtonText", "Research");
  platform_.registry.CreateKey(Hive::LocalMachine, AddOnKey(kResearch) + "\\Settings");

  DisableIEAddOns();

  // Records are written only for values that were actually removed.
  EXPECT_EQ(Log().find(kToolbar), std::string::npos);  // nothing of it could go, so nothing of it is logged
  EXPECT_TRUE(Exists(kToolbar));
  EXPECT_EQ(ReadRegString(Hive::LocalMachine, AddOnKey(kToolbar), "ButtonText", "gone"), "Blauwal Suche");
  EXPECT_EQ(ReadRegString(Hive::LocalMachine, AddOnKey(kToolbar), "Exec", "gone"),
            "C:\\Program Files\\Blauwal Software\\suche.exe");
  EXPECT_TRUE(Exists(kResearch));
  // The value was removed although its key survives because of the subkey.
  EXPECT_EQ(ReadRegString(Hive::LocalMachine, AddOnKey(kResearch), "ButtonText", "gone"), "gone");
  // Both add-ons are counted, even the read-only one that lost nothing.
  EXPECT_EQ(TunedCount(), 2);
  EXPECT_NE(Log().find(Line(kResearch, "ButtonText", "Research", "Internet Explorer Add-On 'Research'")),
            std::string::npos);
}

TEST_F(IEAddOns, TheKeyStaysWithTheValuesTheLogDidNotTake) {
  SetText(kToolbar, "ButtonText", "Blauwal Suche");
  // Data spanning two lines and the multi-string value below get no record, so they are not
  // removed and keep the key alive.
  SetText(kToolbar, "Befehl", "C:\\blau.exe\r\n/zweite Zeile");
  platform_.registry.SetValue(Hive::LocalMachine, AddOnKey(kToolbar), "Liste",
                              {os::kRegMultiSz, std::string("a\0b\0\0", 5)});
  SetText(kMenuEntry, "MenuText", "Flotte Drucker");

  DisableIEAddOns();

  EXPECT_EQ(Log(),
            Line(kToolbar, "ButtonText", "Blauwal Suche", "Internet Explorer Add-On 'Blauwal Suche'") +
                Line(kMenuEntry, "MenuText", "Flotte Drucker", "Unbekanntes Internet Explorer Add-On"));
  EXPECT_EQ(platform_.registry.ValueNames(Hive::LocalMachine, AddOnKey(kToolbar)),
            (std::vector<std::string>{"Befehl", "Liste"}));
  EXPECT_FALSE(Exists(kMenuEntry));
}

// Only the unnamed default value is left after ButtonText goes. It counts as empty when its data
// is empty or only NULs, whatever its string type, and then the key may go. Text after a leading
// NUL, or a DWORD even if zero, keeps the key.
TEST_F(IEAddOns, AnUnnamedDefaultWithoutTextDoesNotKeepTheKey) {
  using namespace std::string_literals;
  struct Case {
    const char* addOn;
    os::RegValue defaultValue;
    bool keyGoes;
  };
  const Case cases[] = {
      {"{Leer}", {os::kRegSz, ""}, true},
      {"{Nur NUL}", {os::kRegSz, "\0"s}, true},
      {"{Erweiterbar leer}", {os::kRegExpandSz, "\0"s}, true},
      {"{Liste leer}", {os::kRegMultiSz, "\0\0"s}, true},
      {"{Text nach NUL}", {os::kRegSz, "\0C:\\x.exe"s}, false},
      {"{Zahl}", {os::kRegDword, std::string(4, '\0')}, false},
  };
  for (const Case& c : cases) {
    SetText(c.addOn, "ButtonText", "Suche");
    platform_.registry.SetValue(Hive::LocalMachine, AddOnKey(c.addOn), "", c.defaultValue);
  }

  DisableIEAddOns();

  for (const Case& c : cases) {
    EXPECT_EQ(Exists(c.addOn), !c.keyGoes) << c.addOn;
    if (!c.keyGoes) {
      // The ButtonText was still removed; only the default value survives.
      EXPECT_EQ(platform_.registry.ValueNames(Hive::LocalMachine, AddOnKey(c.addOn)),
                (std::vector<std::string>{""}))
          << c.addOn;
    }
  }
}

TEST_F(IEAddOns, WithoutItsLogNothingOfAnAddOnGoes) {
  // The log file is made read-only so reopening fails, as the next check confirms.
  CloseChangeLog();
  platform_.files.AddFile(std::string(kAppData) + "\\Kestrow Software\\PC Flinkolo\\log.txt",
                          os::kAttrReadOnly);
  EXPECT_FALSE(OpenChangeLog().ok);
  SetText(kToolbar, "ButtonText", "Blauwal Suche");
  // Even a key with no values to record stays when no log is open.
  platform_.registry.CreateKey(Hive::LocalMachine, AddOnKey(kMenuEntry));  // a key without values

  DisableIEAddOns();

  EXPECT_EQ(ReadRegString(Hive::LocalMachine, AddOnKey(kToolbar), "ButtonText", "gone"), "Blauwal Suche");
  EXPECT_TRUE(Exists(kMenuEntry));
  // The failure is silent: no message is shown.
  EXPECT_TRUE(platform_.ui.shown.empty());
}

TEST_F(IEAddOns, AnAddOnOfThe32BitBrowserThatCannotGoOrBeRecordedStaysWhole) {
  const std::string extensions32 = "SOFTWARE\\Wow6432Node\\Microsoft\\Internet Explorer\\Extensions";
  const std::string toolbar32 = extensions32 + "\\" + kToolbar;
  const std::string empty32 = extensions32 + "\\" + kMenuEntry;  // a key without values
  struct Case {
    const char* name;
    bool readOnly;    // the 32-bit browser's add-on keys refuse changes
    bool logBlocked;  // the log cannot be opened
  };
  // Each pass restores the seed state: the value is rewritten, the empty key recreated, read-only
  // marks cleared and the log file deleted before reopening. This keeps the passes independent.
  for (const Case& c : {Case{"read-only", true, false}, Case{"no log", false, true}}) {
    SCOPED_TRACE(c.name);
    WriteRegString(Hive::LocalMachine, toolbar32, "ButtonText", "Blauwal Suche 32");
    platform_.registry.CreateKey(Hive::LocalMachine, empty32);
    platform_.registry.readOnlyKeys.clear();
    // Marks both 32-bit add-on keys read-only, so neither their values nor the keys can be
    // removed.
    if (c.readOnly) platform_.registry.readOnlyKeys = {toolbar32, empty32};
    const std::string log = std::string(kAppData) + "\\Kestrow Software\\PC Flinkolo\\log.txt";
    CloseChangeLog();
    platform_.files.DeleteFileAt(os::FileApi::Wide, log);
    if (c.logBlocked) platform_.files.AddFile(log, os::kAttrReadOnly);
    OpenChangeLog();

    DisableIEAddOns();

    // In both cases the 32-bit toolbar keeps its value and the empty key stays. In the read-only
    // case nothing is logged because nothing was removed.
    EXPECT_EQ(ReadRegString(Hive::LocalMachine, toolbar32, "ButtonText", "gone"), "Blauwal Suche 32");
    EXPECT_TRUE(platform_.registry.KeyExists(Hive::LocalMachine, empty32));
    EXPECT_EQ(Log(), "");
  }
}

TEST_F(IEAddOns, AButtonTextWhoseModuleIsMissingNamesTheAddOnEmpty) {
  // The module does not exist, so the resource lookup yields an empty name.
  SetText(kToolbar, "ButtonText", "@C:\\Program Files\\Weg\\weg.dll,-7");
  DisableIEAddOns();
  EXPECT_EQ(Log(), Line(kToolbar, "ButtonText", "@C:\\Program Files\\Weg\\weg.dll,-7",
                        "Internet Explorer Add-On ''"));
  // The detail still shows the raw stored text.
  EXPECT_EQ(wizard_.page.detail.shown, std::vector<std::string>{"@C:\\Program Files\\Weg\\weg.dll,-7"});
}

TEST_F(IEAddOns, WithoutExtensionsOnlyTheTitleIsShown) {
  // Runs once with an empty extensions key and once with no key; both must behave alike.
  for (bool keyExists : {true, false}) {
    if (!keyExists) platform_.registry.DeleteKey(Hive::LocalMachine, kIEExtensionsKey);
    DisableIEAddOns();
    EXPECT_EQ(Log(), "") << keyExists;
    EXPECT_EQ(TunedCount(), 0) << keyExists;
    EXPECT_TRUE(wizard_.page.lineTexts.empty()) << keyExists;
    // No add-on, so neither the progress-line second nor any per-add-on wait is spent.
    EXPECT_EQ(platform_.clock.nowMs, 0u) << keyExists;
  }
  // The title is still shown on each of the two runs.
  EXPECT_EQ(wizard_.page.titles.size(), 2u);
}

}  // namespace
}  // namespace flinkolo
