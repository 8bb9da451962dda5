/*
 * Tests the wizard page that lists what earlier optimization runs switched off (services,
 * scheduled tasks, Run values and quarantined startup files), lets the user tick rows, appends the
 * ticked keys to the green-list setting and switches the ticked elements back on. A fake platform
 * supplies the registry, files, shell folders, version resources, tasks and message boxes. Global
 * program state is reset before and after each test. Each test writes the change log as a file
 * first, then calls Build, which reads the log and then the quarantine folders. Parameterized
 * suites cover green-list matching, refusals on redirected folders, stopping at the first failure
 * and marker-text extraction. A last fixture drives the whole wizard to check when ticks are saved
 * and when elements come back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "core/program_state.h"
#include "core/progress.h"
#include "core/settings.h"
#include "engine/change_log.h"
#include "engine/installed_programs.h"
#include "engine/services.h"
#include "os/fake/fake_platform.h"
#include "tests/wizard/fake_pages.h"
#include "tests/wizard/fake_wizard_view.h"
#include "wizard/allowed_programs.h"
#include "wizard/optimization_run.h"

namespace flinkolo {
namespace {

constexpr const char* kAppData = "C:\\Users\\Anna\\AppData\\Roaming";
constexpr const char* kStartup =
    "C:\\Users\\Anna\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Startup";
constexpr const char* kCommonStartup = "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Startup";
// The quarantine lives under the user's application data folder; its Startup and CommonStartup
// subfolders hold the files taken out of the user's and all users' startup folders.
constexpr const char* kQuarantine =
    "C:\\Users\\Anna\\AppData\\Roaming\\Kestrow Software\\PC Flinkolo\\Quarantine";
constexpr const char* kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const char* kFlotteExe = "C:\\Program Files\\Flotte\\tray.exe";
// A Run value's command line, quoted path plus argument. A listed Run entry is keyed by this whole
// string, while its program and provider come from the version resource of kFlotteExe.
constexpr const char* kFlotteRun = "\"C:\\Program Files\\Flotte\\tray.exe\" /min";

// A test name made of a case's name, and the case printed by its name.
template <class Suite>
std::string CaseName(const ::testing::TestParamInfo<typename Suite::ParamType>& info) {
  // Google Test accepts only letters, digits and underscores in parameter names, so each other
  // character becomes '_', e.g. "the key itself" gives "the_key_itself". The cast to unsigned char
  // keeps isalnum defined for bytes above 127.
  std::string name;
  for (char ch : std::string(info.param.name))
    name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return name;
}

// Every log line ends in CRLF, so the expected log content in the taking-back test can be rebuilt
// from the same helpers.
std::string Line(const std::vector<std::string>& fields) { return FormatChangeLogLine(fields) + "\r\n"; }
// The fields are kind, service, start value before, start value after (4 by default), two empty
// fields and a date. The "before" value is what taking back restores: ServiceLine("BlauwalDienst",
// 2) yields the extra text "Service=BlauwalDienst;OriginalValue=2" and a Start of 2 afterwards.
std::string ServiceLine(const std::string& service, int before, int after = 4) {
  return Line(
      {kLogChangeService, service, std::to_string(before), std::to_string(after), "", "", "2011-03-14"});
}
std::string TaskLine(const std::string& task) {
  return Line({kLogSchTaskDeactivate, task, "1", "0", "", "", "2011-03-14"});
}
// The second field joins the hive and the Run key path, the third is the value name and the fourth
// the command. Only the default subkind is listed: the RunOnce lines in the tests never appear in
// the list.
std::string RunLine(const std::string& hive, const std::string& name, const std::string& command,
                    const std::string& subKind = kSubKindAutoStartDel) {
  return Line({kLogRegDelete, hive + "\\" + kRunKey, name, command, subKind, "", "2011-03-14"});
}

// A Windows 7 machine on which earlier runs switched things off.
class AllowedProgramsTest : public ::testing::Test {
 protected:
  // A Windows machine: the services below all have Start 4, the disabled value, as left by earlier
  // runs.
  void SetUp() override {
    // Program state is global, so the fixture clears it before each test and again in TearDown.
    ResetProgramState();
    gblnIsNT = true;
    gsGreenListByDefault = settings::kDefaultGreenList;
    platform_.system.environment = {{"SystemRoot", "C:\\Windows"}, {"ProgramFiles", "C:\\Program Files"}};
    platform_.clock.startSeconds = 1300147200;  // 2011-03-15
    auto& shell = platform_.shell;
    shell.folderPaths[os::kCsidlAppData] = kAppData;
    shell.folderPaths[os::kCsidlProfile] = "C:\\Users\\Anna";
    shell.folderPaths[os::kCsidlCommonAppData] = "C:\\ProgramData";
    shell.folderPaths[os::kCsidlStartup] = kStartup;
    shell.folderPaths[os::kCsidlCommonStartup] = kCommonStartup;
    // Both startup folders and both quarantine subfolders exist from the start. The empty-list
    // test removes the quarantine subfolders to show that missing folders raise no message.
    platform_.files.AddFolder(kStartup);
    platform_.files.AddFolder(kCommonStartup);
    platform_.files.AddFolder(std::string(kQuarantine) + "\\Startup");
    platform_.files.AddFolder(std::string(kQuarantine) + "\\CommonStartup");

    Service("BlauwalDienst", "C:\\Program Files\\Blauwal\\svc.exe", "Blauwal Software GmbH", "Blauwal Dienst",
            4);
    Service("MsDienst", "C:\\Windows\\System32\\msdienst.exe", "MICROSOFT Corporation", "Ms Dienst", 4);
    Service("SunDienst", "C:\\Program Files\\Sun\\sun.exe", "Sonnenschein Media", "Sonnenschein", 4);
    // A system program that names no vendor, as Wine's own do.
    Service("WineDienst", "C:\\Windows\\System32\\winedienst.exe", "", "Wine Dienst", 4);
    // In the first test this service's log line is left out of the list, as is that of the service
    // whose company resource is set.
    platform_.system.unbrandedSystemFiles.insert("C:\\Windows\\System32\\winedienst.exe");
    Version(kFlotteExe, "Flotte Drucker AG", "Flotte Agent 2.5");
    // The quarantined shortcut points to kFlotteExe, so the listed shortcut takes its provider and
    // description from that file's version resource.
    platform_.shell.shortcuts[std::string(kQuarantine) + "\\CommonStartup\\Flotte.lnk"] = {
        kFlotteExe, "C:\\Program Files\\Flotte"};
  }
  // The log is closed before the state reset, so a test that opened it for appending leaves
  // nothing open for the next one.
  void TearDown() override {
    CloseChangeLog();
    ResetProgramState();
  }
  // The page reads the company and description back from these two StringFileInfo entries.
  void Version(const std::string& path, const std::string& company, const std::string& description) {
    auto& resource = platform_.versions.files[path];
    resource.translation = std::string("\x07\x04\xb0\x04", 4);
    resource.texts["\\StringFileInfo\\040704B0\\CompanyName"] = company;
    resource.texts["\\StringFileInfo\\040704B0\\FileDescription"] = description;
  }
  // Type 0x10 is a service in its own process, a type the page will switch back on; the driver
  // case below changes it to 1 and is refused. A service with an empty company gets no version
  // resource at all.
  void Service(const std::string& name, const std::string& path, const std::string& company,
               const std::string& displayName, int start) {
    const std::string key = kServicesKey + name;
    WriteRegNumber(Hive::LocalMachine, key, "Start", start);
    WriteRegNumber(Hive::LocalMachine, key, "Type", 0x10);
    WriteRegString(Hive::LocalMachine, key, "ImagePath", path);
    WriteRegString(Hive::LocalMachine, key, "DisplayName", displayName);
    platform_.files.AddFile(path);
    if (!company.empty()) Version(path, company, "");
  }
  // A missing Start value reads as -1, so a test can tell "never written" from 4.
  std::int32_t Start(const std::string& service) {
    return ReadRegNumber(Hive::LocalMachine, kServicesKey + service, "Start", -1);
  }
  void Log(const std::string& content) { platform_.files.AddFile(ChangeLogPath(), os::kAttrNormal, content); }
  // The file's content is its own name, so a copy made by taking back can be told from a user's
  // own file of the same name (content "alt").
  void Quarantined(const std::string& quarantine, const std::string& file) {
    platform_.files.AddFile(std::string(kQuarantine) + "\\" + quarantine + "\\" + file, os::kAttrNormal,
                            file);
  }
  // Builds the list and ticks the rows of these keys.
  void Build() { page_.subAutoStartProgrammListeAufbereiten(); }
  // As the user ticks a row: the list takes the focus, which selects "Ja, diese Programme:".
  void Tick(const std::string& key, bool tick = true) {
    // The list takes focus first, as a real click does; that selects the programs option. With the
    // option unselected, ticked rows are neither saved nor switched on (see the "Nein, keine"
    // test).
    page_.ListGotFocus(nullptr);
    // Every row whose element has this key is set, so a key present twice would be ticked twice.
    for (std::size_t row = 0; row < page_.elements().size(); ++row)
      if (page_.elements()[row].key == key) view_.list.SetChecked(row, tick);
  }
  std::vector<std::string> Keys() {
    std::vector<std::string> keys;
    // Order() gives element indices in the order the list shows them. Keys therefore follow a
    // header sort, not the order of elements().
    for (std::size_t row : view_.list.Order()) keys.push_back(page_.elements()[row].key);
    return keys;
  }
  std::vector<std::string> TickedKeys() {
    std::vector<std::string> keys;
    for (std::size_t row : view_.list.Order())
      if (view_.list.IsChecked(row)) keys.push_back(page_.elements()[row].key);
    return keys;
  }
  std::vector<std::string> Messages() {
    std::vector<std::string> texts;
    for (const auto& shown : platform_.ui.shown) texts.push_back(shown.text);
    return texts;
  }

  // page_ takes a reference to view_, so view_ must be declared first; members are built in
  // declaration order.
  os::fake::FakePlatform platform_;
  FakeProgramsView view_;
  AllowedPrograms page_{view_};
};

// Duplicates are dropped case-insensitively and the first line wins: "blauwaldienst" and the
// second task line add nothing. The service keeps OriginalValue=2 from its first line.
TEST_F(AllowedProgramsTest, ListsTheLogInItsOrderThenTheShortcutsOfAllUsersThenThoseOfTheUser) {
  // Among the lines left out are the vendor-less system service, the RunOnce value, the Internet
  // Explorer add-on, the Run value with an empty command and the three-field SunDienst line.
  // SunDienst is listed from the entry appended below, with value 3.
  Log(ServiceLine("BlauwalDienst", 2) + ServiceLine("MsDienst", 2) + RunLine("HKLM", "Flotte", kFlotteRun) +
      RunLine("HKCU", "Einmal", "C:\\Temp\\setup.exe", kSubKindRunOnceDel) + TaskLine("Blauwal Updater") +
      ServiceLine("WineDienst", 3) +
      Line({kLogRegDelete, "HKLM\\SOFTWARE\\Microsoft\\Internet Explorer\\Extensions\\{1}", "ButtonText",
            "Research", kSubKindDeactIEaddon, "Internet Explorer Add-On 'Research'", "2011-03-14"}) +
      RunLine("HKCU", "Leer", "") + "\"ChangeService\",\"SunDienst\",\"2\"\r\n" +
      // A later run switched the same service off once more, and the same task.
      ServiceLine("blauwaldienst", 3) + TaskLine("Blauwal Updater"));
  Quarantined("CommonStartup", "Flotte.lnk");
  Quarantined("CommonStartup", "Kaputt.lnk");
  // The subfolder in the quarantine is not listed; only files become rows.
  platform_.files.AddFolder(std::string(kQuarantine) + "\\CommonStartup\\Unterordner");
  Quarantined("Startup", "flotte.lnk");  // the key of a shortcut of all users
  Quarantined("Startup", "Notiz.txt");
  // The run that builds the list still appends to the log.
  OpenChangeLog();
  AppendChangeLogEntry(kLogChangeService, "SunDienst", "3", "4", "", "");

  Build();

  // A Run value of the machine shows the current user's Run key as its place, since taking back
  // writes it there. Kaputt.lnk resolves to no target, so its provider stays empty.
  const std::vector<SwitchedOffElement> expected = {
      {"BlauwalDienst", "Blauwal Dienst", "Blauwal Software GmbH", "",
       "Service=BlauwalDienst;OriginalValue=2"},
      {kFlotteRun, "Flotte Agent 2.5", "Flotte Drucker AG", "Flotte",
       "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run"},
      {"Blauwal Updater", "Blauwal Updater", "Unbekannt", "", "SchedTask=Blauwal Updater"},
      {"SunDienst", "Sonnenschein", "Sonnenschein Media", "", "Service=SunDienst;OriginalValue=3"},
      // A shortcut's display name loses what follows its last dot.
      {"Flotte.lnk", "Flotte Agent 2", "Flotte Drucker AG", "Flotte.lnk", "CommonStartup"},
      {"Kaputt.lnk", "Kaputt", "", "Kaputt.lnk", "CommonStartup"},
      {"Notiz.txt", "Notiz", "", "Notiz.txt", "Startup"},
  };
  EXPECT_EQ(page_.elements(), expected);
  // The rows show the program, the provider and the element, in the same order.
  ASSERT_EQ(view_.list.Order(), (std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 6}));
  for (std::size_t row = 0; row < expected.size(); ++row)
    EXPECT_EQ(view_.list.cells[row], (std::vector<std::string>{expected[row].program, expected[row].provider,
                                                               expected[row].element}));
  ASSERT_EQ(view_.list.columns.size(), 3u);
  EXPECT_EQ(view_.list.columns[0].header, "Programm");
  EXPECT_EQ(view_.list.columns[0].width, 2840);
  EXPECT_EQ(view_.list.columns[1].header, "Hersteller");
  EXPECT_EQ(view_.list.columns[1].width, 2250);
  EXPECT_EQ(view_.list.columns[2].header, "Modul");
  EXPECT_EQ(view_.list.columns[2].width, 1200);
  // No row matched the green list, so nothing is ticked and the programs option stays unselected.
  EXPECT_TRUE(view_.list.checked.empty());
  EXPECT_FALSE(view_.programsOption);
  // The view is set busy for the build and released afterwards, in that order.
  EXPECT_EQ(view_.busyCalls, (std::vector<bool>{true, false}));

  // The run's appending ended, and the log is closed again.
  EXPECT_FALSE(ChangeLogOpenForAppending());
  EXPECT_EQ(platform_.files.OpenFiles(), 0u);
  EXPECT_EQ(platform_.files.OpenSearches(), 0u);
}

TEST_F(AllowedProgramsTest, ARunValueOfThe32BitViewIsListedAndNamedByItsUninstallEntry) {
  const std::string uninstall32 =
      "SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{K-Kranich}";
  WriteRegString(Hive::LocalMachine, uninstall32, "DisplayName", "Kranich Monitor");
  WriteRegString(Hive::LocalMachine, uninstall32, "Publisher", "Kranich AG");
  WriteRegString(Hive::LocalMachine, uninstall32, "InstallLocation", "C:\\Program Files (x86)\\Kranich");
  // The installed programs must be loaded after the uninstall values are written. The Run
  // command's path lies under InstallLocation, which is how the row gets "Kranich Monitor" and its
  // publisher.
  LoadInstalledPrograms();
  const std::string command = "\"C:\\Program Files (x86)\\Kranich\\monitor.exe\" -tray";
  Log(Line({kLogRegDelete, "HKLM\\SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Run", "Kranich",
            command, kSubKindAutoStartDel, "", "2011-03-14"}) +
      Line({kLogRegDelete, "HKLM\\SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\RunOnce",
            "Einmal", "C:\\Program Files (x86)\\Kranich\\first.exe", kSubKindRunOnceDel, "", "2011-03-14"}));
  Build();
  // Only the Run value is listed; the RunOnce value of the same 32-bit view is not.
  EXPECT_EQ(page_.elements(),
            (std::vector<SwitchedOffElement>{{command, "Kranich Monitor", "Kranich AG", "Kranich",
                                              "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run"}}));
}

TEST_F(AllowedProgramsTest, ABuildReplacesTheListOfTheBuildBefore) {
  Log(ServiceLine("BlauwalDienst", 2));
  Build();
  Quarantined("Startup", "Notiz.txt");
  // The second build sees the newly quarantined file and replaces the rows rather than adding to
  // them: two resets and no duplicate BlauwalDienst.
  Build();
  EXPECT_EQ(Keys(), (std::vector<std::string>{"BlauwalDienst", "Notiz.txt"}));
  EXPECT_EQ(view_.list.resets, 2);
}

TEST_F(AllowedProgramsTest, WithoutLogAndQuarantineTheListIsEmpty) {
  // With no log file and no quarantine folders, Build still resets the list once and shows no
  // error.
  platform_.files.RemoveDir(os::FileApi::Wide, std::string(kQuarantine) + "\\Startup");
  platform_.files.RemoveDir(os::FileApi::Wide, std::string(kQuarantine) + "\\CommonStartup");
  Build();
  EXPECT_TRUE(page_.elements().empty());
  EXPECT_EQ(view_.list.resets, 1);
  EXPECT_TRUE(Messages().empty());
}

struct TickCase {
  const char* name;
  friend void PrintTo(const TickCase& c, std::ostream* out) { *out << c.name; }
  std::string greenList;
  // Each listed name becomes a ServiceLine with start value 2, in this order.
  std::vector<std::string> listed;  // the services the log holds, in order
  std::vector<std::string> ticked;
};

// Matching is a case-insensitive search for the whole key inside the green-list text: "Wks", "Trk"
// and "rkW" all occur in "|TrkWks", but "TrkWksX" does not.
const TickCase kTickCases[] = {
    {"the key itself", "|TrkWks", {"TrkWks", "WerSvc"}, {"TrkWks"}},
    {"the key in other letter case", "|TrkWks", {"trkwks"}, {"trkwks"}},
    {"a key that is a part of the text", "|TrkWks", {"Wks", "Trk", "rkW"}, {"Wks", "Trk", "rkW"}},
    {"a key that is longer than what the text holds", "|TrkWks", {"TrkWksX"}, {}},
    {"several keys, wherever they stand",
     "|WerSvc|TrkWks",
     {"TrkWks", "Dnscache", "WerSvc"},
     {"TrkWks", "WerSvc"}},
    {"an empty green list", "", {"TrkWks"}, {}},
};

class GreenListTicks : public AllowedProgramsTest, public ::testing::WithParamInterface<TickCase> {};

TEST_P(GreenListTicks, TicksEveryItemWhoseKeyOccursInTheGreenList) {
  const TickCase& c = GetParam();
  std::string log;
  for (const std::string& service : c.listed) log += ServiceLine(service, 2);
  Log(log);
  // The empty case writes nothing, so the setting stays unwritten instead of holding an empty
  // string.
  if (!c.greenList.empty()) settings::WriteText(settings::kGreenList, c.greenList);
  Build();
  EXPECT_EQ(Keys(), c.listed);
  EXPECT_EQ(TickedKeys(), c.ticked);
  // "Ja, diese Programme:" is selected when something was ticked.
  EXPECT_EQ(view_.programsOption, !c.ticked.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, GreenListTicks, ::testing::ValuesIn(kTickCases), CaseName<GreenListTicks>);

// A Run entry is matched by its full command and a shortcut by its file name, ignoring case
// ("notiz.TXT"). Ticked rows follow list order, not green-list order.
TEST_F(AllowedProgramsTest, AGreenListTicksRunEntriesAndShortcutsByTheirKeys) {
  Log(RunLine("HKLM", "Flotte", kFlotteRun) + ServiceLine("BlauwalDienst", 2));
  Quarantined("Startup", "Notiz.txt");
  settings::WriteText(settings::kGreenList, std::string("|notiz.TXT|") + kFlotteRun);
  Build();
  EXPECT_EQ(TickedKeys(), (std::vector<std::string>{kFlotteRun, "Notiz.txt"}));
}

// Saving appends "|key" for each ticked key not already found in the text. "|Alt" from outside the
// list is kept.
TEST_F(AllowedProgramsTest, SavingAppendsEachTickedKeyOnceAndNeverRemovesOne) {
  Log(ServiceLine("BlauwalDienst", 2) + TaskLine("Blauwal Updater") + ServiceLine("SunDienst", 3));
  settings::WriteText(settings::kGreenList, "|Alt");
  Build();
  Tick("BlauwalDienst");
  page_.subSaveGreenList();
  EXPECT_EQ(settings::ReadText(settings::kGreenList), "|Alt|BlauwalDienst");

  // The next run ticks it in advance; ticked again, it is not appended again.
  Build();
  EXPECT_EQ(TickedKeys(), (std::vector<std::string>{"BlauwalDienst"}));
  Tick("SunDienst");
  page_.subSaveGreenList();
  EXPECT_EQ(settings::ReadText(settings::kGreenList), "|Alt|BlauwalDienst|SunDienst");

  // Unticking removes nothing.
  Build();
  // Unticked rows only stop adding; the saved text is never shortened.
  Tick("BlauwalDienst", false);
  Tick("SunDienst", false);
  page_.subSaveGreenList();
  EXPECT_EQ(settings::ReadText(settings::kGreenList), "|Alt|BlauwalDienst|SunDienst");
}

TEST_F(AllowedProgramsTest, SavingFollowsTheOrderTheListShows) {
  Log(ServiceLine("BlauwalDienst", 2) + TaskLine("Blauwal Updater") + ServiceLine("SunDienst", 3));
  Build();
  Tick("BlauwalDienst");
  Tick("SunDienst");
  // Ascending by program: "Blauwal Dienst", "Blauwal Updater", "Sonnenschein". Reversed, SunDienst
  // comes first, so it is appended first.
  page_.HeaderClicked(0);  // by program: Blauwal Dienst, Blauwal Updater, Sonnenschein
  page_.HeaderClicked(0);  // reversed
  page_.subSaveGreenList();
  EXPECT_EQ(settings::ReadText(settings::kGreenList), "|SunDienst|BlauwalDienst");
}

// A first click sorts by that column ascending and a repeat click reverses it. A click on another
// column keeps the current direction.
TEST_F(AllowedProgramsTest, ASortColumnClickedAgainReversesTheOrder) {
  Log(ServiceLine("SunDienst", 3) + ServiceLine("BlauwalDienst", 2) + TaskLine("Blauwal Updater"));
  Build();
  const auto keys = [&] { return Keys(); };
  page_.HeaderClicked(1);  // provider: Blauwal Software GmbH, Sonnenschein Media, Unbekannt
  EXPECT_EQ(keys(), (std::vector<std::string>{"BlauwalDienst", "SunDienst", "Blauwal Updater"}));
  page_.HeaderClicked(1);
  EXPECT_EQ(keys(), (std::vector<std::string>{"Blauwal Updater", "SunDienst", "BlauwalDienst"}));
  // Descending by program: "Sonnenschein" > "Blauwal Updater" > "Blauwal Dienst", giving
  // SunDienst, then the task, then BlauwalDienst.
  page_.HeaderClicked(0);  // another column keeps the order: descending by program
  EXPECT_EQ(keys(), (std::vector<std::string>{"SunDienst", "Blauwal Updater", "BlauwalDienst"}));
}

// Everything the earlier runs switched off, all of it still off.
class TakingBackTest : public AllowedProgramsTest {
 protected:
  void SetUp() override {
    AllowedProgramsTest::SetUp();
    os::TaskDefinition task;
    task.settings.enabled = false;
    task.triggers = {{os::kTriggerLogon, "", ""}};
    // Two disabled tasks of the same name, one in the root folder and one in a subfolder; the log
    // line names the task only by its name.
    platform_.tasks.AddTask("\\", "Blauwal Updater", task);
    platform_.tasks.AddTask("\\Blauwal", "Blauwal Updater", task);
    Log(ServiceLine("BlauwalDienst", 2) + RunLine("HKLM", "Flotte", kFlotteRun) +
        TaskLine("Blauwal Updater") + ServiceLine("SunDienst", 3));
    Quarantined("CommonStartup", "Flotte.lnk");
    Quarantined("Startup", "Notiz.txt");
    // The list is built once here, so each test starts with rows for both services, the Run value,
    // the task and both quarantined files.
    Build();
  }
  bool TaskEnabled(const std::string& path) {
    // at() throws for a task path the fake does not hold.
    return platform_.tasks.tasks.at(path).definition.settings.enabled;
  }
  bool InStartup(const char* folder, const std::string& file) {
    return platform_.files.Exists(std::string(folder) + "\\" + file);
  }
};

TEST_F(TakingBackTest, EveryTickedElementIsSwitchedOnAgainAndTheOthersStayOff) {
  for (const char* key : {"BlauwalDienst", kFlotteRun, "Blauwal Updater", "Flotte.lnk", "Notiz.txt"})
    Tick(key);
  page_.subGetTheProgramsBack();

  EXPECT_TRUE(Messages().empty());
  // The service's Start returns to the log's "before" value, and a service that is not ticked
  // stays disabled.
  EXPECT_EQ(Start("BlauwalDienst"), 2);  // the start value before the first switch-off
  EXPECT_EQ(Start("SunDienst"), 4);      // not ticked
  // A Run entry of the machine comes back for the current user.
  EXPECT_EQ(ReadRegString(Hive::CurrentUser, kRunKey, "Flotte", "(none)"), kFlotteRun);
  EXPECT_EQ(ReadRegString(Hive::LocalMachine, kRunKey, "Flotte", "(none)"), "(none)");
  // Both tasks of the logged name are enabled again, the one in the subfolder too.
  EXPECT_TRUE(TaskEnabled("\\Blauwal Updater"));
  EXPECT_TRUE(TaskEnabled("\\Blauwal\\Blauwal Updater"));
  EXPECT_TRUE(InStartup(kCommonStartup, "Flotte.lnk"));
  // The copy carries the quarantined content. The common shortcut goes back only to the all-users
  // folder, not to the user's.
  EXPECT_EQ(platform_.files.Content(std::string(kStartup) + "\\Notiz.txt"), "Notiz.txt");
  EXPECT_FALSE(InStartup(kStartup, "Flotte.lnk"));
  // The quarantined copies stay, and nothing is logged: the log is closed.
  EXPECT_TRUE(platform_.files.Exists(std::string(kQuarantine) + "\\CommonStartup\\Flotte.lnk"));
  EXPECT_TRUE(platform_.files.Exists(std::string(kQuarantine) + "\\Startup\\Notiz.txt"));
  // Taking back appends nothing to the log; the file is byte for byte what the fixture wrote.
  EXPECT_EQ(platform_.files.Content(ChangeLogPath()),
            ServiceLine("BlauwalDienst", 2) + RunLine("HKLM", "Flotte", kFlotteRun) +
                TaskLine("Blauwal Updater") + ServiceLine("SunDienst", 3));
  EXPECT_EQ(view_.busyCalls.back(), false);
}

// Both Run values share the name "Kranich" but have different commands, so both rows are listed
// and ticked.
TEST_F(AllowedProgramsTest, TwoRunValuesOfOneNameFromBothViewsBothStartAgain) {
  // A program registered in both views under one name, each view with its own program file.
  const std::string run64 = "C:\\Program Files\\Kranich\\monitor.exe";
  const std::string run32 = "\"C:\\Program Files (x86)\\Kranich\\monitor.exe\" -tray";
  Log(RunLine("HKLM", "Kranich", run64) +
      Line({kLogRegDelete, "HKLM\\SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Run", "Kranich",
            run32, kSubKindAutoStartDel, "", "2011-03-14"}));
  Build();
  ASSERT_EQ(Keys(), (std::vector<std::string>{run64, run32}));
  Tick(run64);
  Tick(run32);
  // The user has since used the name for a program of their own.
  const std::string own = "C:\\Tools\\eigenes.exe";
  // The name is now taken in the current user's Run key by an unrelated command.
  WriteRegString(Hive::CurrentUser, kRunKey, "Kranich", own);
  page_.subGetTheProgramsBack();
  EXPECT_TRUE(Messages().empty());
  // Both programs start at the user's next logon again, and the user's own value stays.
  std::vector<std::string> back;
  for (const std::string& name :
       EnumRegValues(Hive::CurrentUser, kRunKey).value_or(std::vector<std::string>{}))
    back.push_back(name + "=" + ReadRegString(Hive::CurrentUser, kRunKey, name, ""));
  // Sorted, because the order of the enumerated values is not part of what is checked.
  std::sort(back.begin(), back.end());
  // The user's value stays under the plain name; the two restored commands get " (2)" and " (3)".
  EXPECT_EQ(back,
            (std::vector<std::string>{"Kranich (2)=" + run64, "Kranich (3)=" + run32, "Kranich=" + own}));
  // Switched on once more, nothing is added: each command line is there already.
  page_.subGetTheProgramsBack();
  EXPECT_EQ(EnumRegValues(Hive::CurrentUser, kRunKey).value_or(std::vector<std::string>{}).size(), 3u);
}

TEST_F(TakingBackTest, NothingTickedChangesNothing) {
  page_.subGetTheProgramsBack();
  EXPECT_EQ(Start("BlauwalDienst"), 4);
  EXPECT_FALSE(TaskEnabled("\\Blauwal Updater"));
  EXPECT_EQ(ReadRegString(Hive::CurrentUser, kRunKey, "Flotte", "(none)"), "(none)");
  EXPECT_FALSE(InStartup(kCommonStartup, "Flotte.lnk"));
  // Without ticks the task scheduler is not even called.
  EXPECT_TRUE(platform_.tasks.registerEnabledCalls.empty());
}

TEST_F(TakingBackTest, WithNoProgramsChosenTheRowsStillTickedAreNeitherSwitchedOnNorSaved) {
  for (const char* key : {"BlauwalDienst", kFlotteRun, "Flotte.lnk"}) Tick(key);
  settings::WriteText(settings::kGreenList, "|Alt");
  // Unselecting the option after ticking makes both saving and taking back ignore the rows.
  view_.programsOption = false;  // the user chose "Nein, keine" after ticking
  page_.subSaveGreenList();
  page_.subGetTheProgramsBack();
  EXPECT_EQ(settings::ReadText(settings::kGreenList, ""), "|Alt");
  EXPECT_EQ(Start("BlauwalDienst"), 4);
  EXPECT_EQ(ReadRegString(Hive::CurrentUser, kRunKey, "Flotte", "(none)"), "(none)");
  EXPECT_FALSE(InStartup(kCommonStartup, "Flotte.lnk"));
}

TEST_F(TakingBackTest, AFileOfTheSameNameInTheStartupFolderIsNeverReplaced) {
  // The user's own file stays, read-only or not, and is named; the same file counts as back.
  platform_.files.AddFile(std::string(kStartup) + "\\Notiz.txt", os::kAttrReadOnly, "alt");
  // This file's content equals the quarantined copy, so it counts as already back and raises no
  // message; exactly one message is expected.
  platform_.files.AddFile(std::string(kCommonStartup) + "\\Flotte.lnk", os::kAttrReadOnly, "Flotte.lnk");
  Tick("Notiz.txt");
  Tick("Flotte.lnk");
  page_.subGetTheProgramsBack();
  EXPECT_EQ(platform_.files.Content(std::string(kStartup) + "\\Notiz.txt"), "alt");
  EXPECT_EQ(platform_.files.GetAttributes(os::FileApi::Wide, std::string(kStartup) + "\\Notiz.txt"),
            os::kAttrReadOnly);
  EXPECT_EQ(Messages(),
            std::vector<std::string>{"Fehler in subGetTheProgramsBack: [58] Im Autostart-Ordner liegt "
                                     "schon eine andere Datei namens 'Notiz.txt'. Sie bleibt, wie sie ist."});
}

// What the undo store names is the user's to change; the program switches on with the highest rights.
struct ForeignCase {
  const char* name;
  friend void PrintTo(const ForeignCase& c, std::ostream* out) { *out << c.name; }
  // Runs after the fixture's Build, so the list already holds the rows and only taking back meets
  // the changed machine.
  void (*tamper)(os::fake::FakePlatform&);
  const char* key;
  std::string message;
};

// In each case a place the page would write to or read from lies outside the expected folder, or a
// log line names a service type the page does not switch off. One message with the given code is
// expected and nothing changes.
const ForeignCase kForeignCases[] = {
    {"the user's startup folder points to System32",
     [](os::fake::FakePlatform& p) {
       p.files.AddFolder("C:\\Windows\\System32");
       p.shell.folderPaths[os::kCsidlStartup] = "C:\\Windows\\System32";
     },
     "Notiz.txt",
     "Fehler in subGetTheProgramsBack: [8029] Der Autostart-Ordner 'C:\\Windows\\System32' liegt nicht an "
     "seinem "
     "Platz im Benutzerprofil oder wird über eine Verknüpfung erreicht. Es wird nichts hineinkopiert."},
    {"the user's startup folder is reached through a junction",
     [](os::fake::FakePlatform& p) {
       // The reparse-point attribute on the parent folder makes the startup folder count as
       // reached through a junction.
       p.files.AddFolder("C:\\Users\\Anna\\Link", os::kAttrDirectory | os::kAttrReparsePoint);
       p.files.AddFolder("C:\\Users\\Anna\\Link\\Startup");
       p.shell.folderPaths[os::kCsidlStartup] = "C:\\Users\\Anna\\Link\\Startup";
     },
     "Notiz.txt",
     "Fehler in subGetTheProgramsBack: [8029] Der Autostart-Ordner 'C:\\Users\\Anna\\Link\\Startup' liegt "
     "nicht an "
     "seinem Platz im Benutzerprofil oder wird über eine Verknüpfung erreicht. Es wird nichts "
     "hineinkopiert."},
    {"the quarantine is reached through a junction",
     [](os::fake::FakePlatform& p) {
       p.files.AddFile("C:\\Geheim\\Notiz.txt", os::kAttrNormal, "geheim");
       // The junction leads to a folder with a file of the same name; it must not be copied into
       // the startup folder.
       p.files.AddJunction(std::string(kQuarantine) + "\\Startup", "C:\\Geheim");
     },
     "Notiz.txt",
     "Fehler in subGetTheProgramsBack: [8029] Die Quarantäne '" + std::string(kQuarantine) +
         "\\Startup' liegt nicht im Anwendungsdaten-Ordner des Benutzers oder wird über eine Verknüpfung "
         "erreicht. Es wird nichts daraus zurückgelegt."},
    {"a service line names a driver",
     [](os::fake::FakePlatform&) {
       // Type 1 is a kernel driver, so the BlauwalDienst line is refused with 8028.
       WriteRegNumber(Hive::LocalMachine, kServicesKey + std::string("BlauwalDienst"), "Type", 1);
     },
     "BlauwalDienst",
     "Fehler in subGetTheProgramsBack: [8028] Der Dienst 'BlauwalDienst' wird nicht wieder eingeschaltet: "
     "sein "
     "Eintrag im Änderungsprotokoll nennt keinen Dienst, den das Programm abschaltet."},
};

class TakingBackForeign : public TakingBackTest, public ::testing::WithParamInterface<ForeignCase> {};

TEST_P(TakingBackForeign, NothingIsSwitchedOnAndTheUserIsTold) {
  GetParam().tamper(platform_);
  Tick(GetParam().key);
  page_.subGetTheProgramsBack();
  // None of the possible destinations of Notiz.txt may exist, and the service keeps Start 4.
  EXPECT_FALSE(platform_.files.Exists("C:\\Windows\\System32\\Notiz.txt"));
  EXPECT_FALSE(platform_.files.Exists("C:\\Users\\Anna\\Link\\Startup\\Notiz.txt"));
  EXPECT_FALSE(platform_.files.Exists(std::string(kStartup) + "\\Notiz.txt"));
  EXPECT_EQ(Start("BlauwalDienst"), 4);
  EXPECT_EQ(Messages(), std::vector<std::string>{GetParam().message});
}

INSTANTIATE_TEST_SUITE_P(Cases, TakingBackForeign, ::testing::ValuesIn(kForeignCases),
                         CaseName<TakingBackForeign>);

TEST_F(TakingBackTest, AServiceLineWithAStartValueOfItsOwnIsNotFollowed) {
  // A boot or system start written into the log would make any service start with Windows.
  Log(ServiceLine("BlauwalDienst", 0));
  Build();
  Tick("BlauwalDienst");
  page_.subGetTheProgramsBack();
  EXPECT_EQ(Start("BlauwalDienst"), 4);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find("[8028]"), std::string::npos);
}

struct FailureCase {
  const char* name;
  friend void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }
  // What goes wrong on the machine.
  void (*breakMachine)(os::fake::FakePlatform&);
  std::string message;
  // True only when the failure hits a row shown after BlauwalDienst, so the service is already
  // back by then.
  bool serviceBack;  // BlauwalDienst lies before the failing item
};

// The messages carry the fake's error codes as the page formats them. The task case shows one
// 32-bit value signed in brackets and unsigned after the word.
const FailureCase kFailureCases[] = {
    {"the startup folder of all users is gone",
     [](os::fake::FakePlatform& p) { p.files.RemoveDir(os::FileApi::Wide, kCommonStartup); },
     "Fehler in subGetTheProgramsBack: [3] Fehler 3", false},
    {"the startup folder of all users cannot be found",
     [](os::fake::FakePlatform& p) { p.shell.folderPaths.erase(os::kCsidlCommonStartup); },
     "Fehler in subGetTheProgramsBack: [3] Fehler 3", false},
    {"the quarantined copy is gone",
     [](os::fake::FakePlatform& p) {
       p.files.DeleteFileAt(os::FileApi::Wide, std::string(kQuarantine) + "\\CommonStartup\\Flotte.lnk");
     },
     "Fehler in subGetTheProgramsBack: [5] Fehler 5", false},
    {"the task scheduler cannot be reached",
     [](os::fake::FakePlatform& p) { p.tasks.unavailable = static_cast<os::TaskResult>(0x80070005u); },
     "Fehler in subGetTheProgramsBack: [-2147024891] Fehler 2147942405", true},
};

class TakingBackFails : public TakingBackTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(TakingBackFails, TheFirstFailureInTheListsOrderIsReportedAndTheLaterItemsStayOff) {
  GetParam().breakMachine(platform_);
  for (const char* key : {"BlauwalDienst", "Blauwal Updater", "SunDienst", "Flotte.lnk", "Notiz.txt"})
    Tick(key);
  // The element texts are "Notiz.txt", "Flotte.lnk", "Flotte" and three empty ones. Descending
  // gives those three first, and the empty ones keep their log order.
  page_.HeaderClicked(2);
  page_.HeaderClicked(2);  // by element, descending
  ASSERT_EQ(Keys(), (std::vector<std::string>{"Notiz.txt", "Flotte.lnk", kFlotteRun, "BlauwalDienst",
                                              "Blauwal Updater", "SunDienst"}));
  page_.subGetTheProgramsBack();

  ASSERT_EQ(Messages(), std::vector<std::string>{GetParam().message});
  // Failures are shown in an OK box with the stop icon.
  EXPECT_EQ(platform_.ui.shown[0].style, os::kMbOk | os::kMbIconStop);
  // Rows are handled in the order shown. Notiz.txt comes first and is back in every case, and
  // handling stops at the first failure. The shortcut cases fail on Flotte.lnk, before
  // BlauwalDienst. The task case fails after BlauwalDienst is back, so its Start is 2. SunDienst,
  // last, stays 4.
  EXPECT_TRUE(InStartup(kStartup, "Notiz.txt"));  // first in the list
  EXPECT_EQ(Start("BlauwalDienst"), GetParam().serviceBack ? 2 : 4);
  EXPECT_EQ(Start("SunDienst"), 4);  // last in the list
  EXPECT_EQ(view_.busyCalls.back(), false);
}

INSTANTIATE_TEST_SUITE_P(Cases, TakingBackFails, ::testing::ValuesIn(kFailureCases),
                         CaseName<TakingBackFails>);

struct BetweenCase {
  const char* name;
  friend void PrintTo(const BetweenCase& c, std::ostream* out) { *out << c.name; }
  std::string text, startMarker, endMarker;
  Compare compare;
  std::string expected;
};

// GetTextBetween takes the text after the first start marker, up to the first end marker that
// follows it, or to the end when there is none or the end marker is empty. Text ignores case and
// Binary does not; a missing start marker gives "". Example: "=a=b;" with "=" and ";" gives "a=b".
const BetweenCase kBetweenCases[] = {
    {"the start value runs to the end", "Service=TrkWks;OriginalValue=2", "OriginalValue=", ";",
     Compare::Text, "2"},
    {"the service name ends at the semicolon", "Service=TrkWks;OriginalValue=2", "Service=", ";",
     Compare::Text, "TrkWks"},
    {"a task name without end marker", "SchedTask=Blauwal Updater", "SchedTask=", ";", Compare::Text,
     "Blauwal Updater"},
    {"text compare ignores letter case", "service=TrkWks;x", "SERVICE=", ";", Compare::Text, "TrkWks"},
    {"exact compare regards it", "service=TrkWks;x", "SERVICE=", ";", Compare::Binary, ""},
    {"no start marker", "Service=TrkWks", "SchedTask=", ";", Compare::Text, ""},
    {"an empty end marker", "Service=TrkWks;OriginalValue=2", "Service=", "", Compare::Text,
     "TrkWks;OriginalValue=2"},
    {"an end marker before the start marker does not count", "a;Service=X", "Service=", ";", Compare::Text,
     "X"},
    {"an end marker right after the start marker", "Service=;OriginalValue=3", "Service=", ";", Compare::Text,
     ""},
    {"the first start marker", "=a=b;", "=", ";", Compare::Text, "a=b"},
};

class TextBetween : public ::testing::TestWithParam<BetweenCase> {};

TEST_P(TextBetween, GivesTheTextBetweenTheMarkers) {
  const BetweenCase& c = GetParam();
  EXPECT_EQ(GetTextBetween(c.text, c.startMarker, c.endMarker, c.compare), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, TextBetween, ::testing::ValuesIn(kBetweenCases), CaseName<TextBetween>);

// The page inside the wizard, with the run's own work behind it.
class AutostartStageStub : public RunStages {
 public:
  // What the autostart step leaves in the log: a Run entry of a program that only the
  // installed programs can name.
  void RemoveAutostartEntries() override {
    // Appended during the run, before the page's list is built, so the list shows it and names it
    // from the uninstall entry whose InstallLocation holds the command.
    AppendChangeLogEntry(kLogRegDelete, std::string("HKCU\\") + kRunKey, "Wolke", "C:\\Wolke\\wolke.exe -s",
                         kSubKindAutoStartDel, "");
  }
  void DisableScheduledDefrag() override {}
};

class AllowedProgramsPageTest : public AllowedProgramsTest {
 protected:
  // Runs the full wizard on the same view and page as the base fixture, so Tick, Keys and the
  // settings helpers still apply.
  void SetUp() override {
    AllowedProgramsTest::SetUp();
    intLastLine = 0;
    platform_.files.AddFolder(kAppData);
    platform_.processes.users = std::vector<os::LoggedOnUser>{{"Anna", "PC", "", ""}};
    const std::string wolke = std::string(kUninstallKey) + "Wolke";
    WriteRegString(Hive::LocalMachine, wolke, "DisplayName", "Wolkenspeicher");
    WriteRegString(Hive::LocalMachine, wolke, "Publisher", "Wolke AG");
    WriteRegString(Hive::LocalMachine, wolke, "InstallLocation", "C:\\Wolke");
    // The work object needs the wizard, its view and the form, and the page attached, before the
    // form loads.
    work_.Attach(wizard_, wizardView_, form_);
    work_.AttachAllowedPrograms(page_);
    form_.onLoad = [this] { wizard_.Load(); };
    // Closing goes through QueryUnload and then Unload. The tests below show that the ticked
    // elements are switched on there, not when Next is clicked.
    form_.canClose = [this] {
      if (!wizard_.QueryUnload(CloseSource::CloseButton)) return false;
      wizard_.Unload();
      return true;
    };
  }
  // Next until the page is shown.
  void NextTo(int page) {
    // At most ten clicks, so a page that is never reached fails the ASSERT instead of looping
    // forever.
    for (int i = 0; i < 10 && wizard_.miAktStep != page; ++i) wizard_.cmdNext_Click();
    ASSERT_EQ(wizard_.miAktStep, page);
  }

  // wizard_ is declared last because it holds references to wizardView_, work_ and form_; work_ in
  // turn needs stages_.
  FakeView wizardView_;
  AutostartStageStub stages_;
  OptimizationWork work_{stages_};
  os::fake::FakeForm form_{"frmAssistentOptimizer"};
  OptimizerWizard wizard_{wizardView_, work_, form_};
};

TEST_F(AllowedProgramsPageTest, TheRunBuildsTheListAfterTheInstalledProgramsAreRead) {
  Log(ServiceLine("BlauwalDienst", 2));
  form_.Load();
  NextTo(kPageAllowedPrograms);
  // The logged service comes first, then the entry the stub stage appended during the run.
  EXPECT_EQ(Keys(), (std::vector<std::string>{"BlauwalDienst", "C:\\Wolke\\wolke.exe -s"}));
  EXPECT_EQ(page_.elements()[1].program, "Wolkenspeicher");
  EXPECT_EQ(page_.elements()[1].provider, "Wolke AG");
  EXPECT_EQ(page_.elements()[1].element, "Wolke");
}

TEST_F(AllowedProgramsPageTest, TheListLooksSwitchedOnWhileTheProgramsOptionIsSelected) {
  form_.Load();
  NextTo(kPageAllowedPrograms);
  // The list looks disabled ("button face") until it gets the focus, while the focus starts on the
  // options.
  EXPECT_EQ(view_.background, "button face");
  EXPECT_TRUE(wizardView_.buttons[static_cast<int>(WizardButton::Next)].enabled);
  EXPECT_EQ(wizardView_.focus, "optPrograms");
  // The list gets the focus: "Ja, diese Programme:" is selected, and the list looks so.
  page_.ListGotFocus([this] { wizard_.subArrangeStep(); });
  EXPECT_TRUE(view_.programsOption);
  EXPECT_EQ(view_.background, "window");
}

TEST_F(AllowedProgramsPageTest, NextOnThePageSavesTheTicksAndClosingSwitchesTheElementsOn) {
  Log(ServiceLine("BlauwalDienst", 2) + ServiceLine("SunDienst", 3));
  form_.Load();
  NextTo(kPageAllowedPrograms);
  Tick("SunDienst");
  wizard_.cmdNext_Click();
  EXPECT_EQ(wizard_.miAktStep, kPageUninstall);
  EXPECT_EQ(settings::ReadText(settings::kGreenList), "|SunDienst");
  // Next saves the ticks at once, but the service is switched on only when the form closes; the
  // unticked BlauwalDienst stays off.
  EXPECT_EQ(Start("SunDienst"), 4);  // not before the wizard closes
  form_.Close();
  EXPECT_FALSE(form_.loaded);
  EXPECT_EQ(Start("SunDienst"), 3);
  EXPECT_EQ(Start("BlauwalDienst"), 4);
}

TEST_F(AllowedProgramsPageTest, ClosingOnThePageSavesTheTicksToo) {
  Log(ServiceLine("BlauwalDienst", 2));
  form_.Load();
  NextTo(kPageAllowedPrograms);
  Tick("BlauwalDienst");
  // Closing on the page both saves the ticks and switches the ticked service on.
  form_.Close();
  EXPECT_EQ(settings::ReadText(settings::kGreenList), "|BlauwalDienst");
  EXPECT_EQ(Start("BlauwalDienst"), 2);
}

TEST_F(AllowedProgramsPageTest, ElementsTickedInAdvanceAreSwitchedOnAlsoWhenThePageIsNeverShown) {
  Log(ServiceLine("BlauwalDienst", 2) + ServiceLine("SunDienst", 3));
  settings::WriteText(settings::kGreenList, "|BlauwalDienst");
  wizard_.subStartInManualMode();
  // With this choice the wizard goes straight to the last page, so the list page is never shown.
  wizardView_.ticked = {"detf"};  // the autostart step and its page are not chosen
  wizard_.cmdNext_Click();
  EXPECT_EQ(wizard_.miAktStep, kPageFinished);
  form_.Close();
  // The element whose key is in the green list still comes back on close, while the saved setting
  // is left as it was.
  EXPECT_EQ(Start("BlauwalDienst"), 2);
  EXPECT_EQ(Start("SunDienst"), 4);
  EXPECT_EQ(settings::ReadText(settings::kGreenList), "|BlauwalDienst");  // not shown: not saved
}

}  // namespace
}  // namespace flinkolo
