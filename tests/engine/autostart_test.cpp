/*
 * Tests the autostart step and the program naming it uses, on a fake Windows 7 platform. The
 * AutostartTest fixture fills every autostart place and installs a recording page on the current
 * wizard. Run wraps the step between opening and closing the change log, whose lines LogLines
 * splits into fields. The tests check the page lines, quarantined files, the remaining registry
 * values, service start values and the log. ProgramIdentityTest runs GetProgramIdentity over a
 * table against version resources, service keys and installed entries; a last test checks
 * GetShortcutTarget.
 */
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <utility>

#include "core/program_state.h"
#include "core/progress.h"
#include "core/settings.h"
#include "engine/autostart.h"
#include "engine/change_log.h"
#include "engine/installed_programs.h"
#include "engine/services.h"
#include "os/fake/fake_platform.h"

namespace flinkolo {
namespace {

// Paths of the fake profile: the roaming application-data folder, the two startup folders and the
// quarantine below application data that startup files are moved into.
constexpr const char* kAppData = "C:\\Users\\Anna\\AppData\\Roaming";
constexpr const char* kStartup =
    "C:\\Users\\Anna\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Startup";
constexpr const char* kCommonStartup = "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Startup";
constexpr const char* kQuarantine =
    "C:\\Users\\Anna\\AppData\\Roaming\\Kestrow Software\\PC Flinkolo\\Quarantine";
// Key paths, relative to a hive, of the Run and RunOnce lists; each is used under both the user's
// and the machine's hive.
constexpr const char* kRun = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const char* kRunOnce = "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";

// The progress page as the lines of text it was given, in order.
class RecordingPage : public ProgressPage {
 public:
  RecordingPage() : detail(6135, 100) {}
  void SetTaskDescription(const std::string& text) override { title = text; }
  // 1 until the step creates a line, then the largest number created, so the step sees only the
  // lines it made itself.
  int HighestLine() const override { return created.empty() ? 1 : *created.rbegin(); }
  bool HasLine(int n) const override { return n == 1 || created.count(n) != 0; }
  void CreateLine(int n) override { created.insert(n); }
  int LineTop(int n) const override { return 2040 + 375 * n; }
  int LineHeight(int) const override { return 375; }
  void PlaceAndShowLine(int, int) override {}
  // An empty text is a line being cleared and is not kept; every other text is kept with its line
  // number, repeats included.
  void SetLineText(int n, const std::string& text) override {
    if (!text.empty()) lines.emplace_back(n, text);
  }
  void SetLineIcon(int, StatusIcon) override {}
  void PlaceDetail(int) override {}
  void ShowDetail(bool) override {}
  os::Label& Detail() override { return detail; }
  void ShowBar(bool) override {}

  std::string title;
  std::vector<std::pair<int, std::string>> lines;
  std::set<int> created;
  os::fake::FakeLabel detail;
};

// The wizard that SetUp makes current; the step reports its progress through this form's page.
class Wizard : public os::fake::FakeForm, public ProgressHost {
 public:
  Wizard() : FakeForm("frmAssistentOptimizer") {}
  ProgressPage& progressPage() override { return page; }
  RecordingPage page;
};

using Lines = std::vector<std::pair<int, std::string>>;

const Lines kWindows7Lines = {
    {1, "Autostart-Ordner für Anna"},
    {2, "Autostart-Ordner für alle Benutzer"},
    {3, "Registry-Startrampe \"Run\" für Anna"},
    {3, "Registry-Startrampe \"Run Once\" für Anna"},
    {4, "Registry-Startrampe \"Run\" für alle Benutzer"},
    {4, "Registry-Startrampe \"Run Once\" für alle Benutzer"},
    {5, "Geplante Tasks bei Benutzeranmeldung und Systemstart"},
    {6, "Automatisch startende Dienste"},
};

// A Windows 7 machine with something in every autostart place.
class AutostartTest : public ::testing::Test {
 protected:
  // Each test starts with no line shown, on NT and with the default allowed list. The fake clock
  // starts at a fixed second, so every log line carries a known date.
  void SetUp() override {
    ResetProgramState();
    // The step numbers new lines after the last one used; tests that run it twice reset this
    // before the second run.
    intLastLine = 0;
    gblnIsNT = true;
    gsGreenListByDefault = settings::kDefaultGreenList;
    gfrmCurrentWizard = &wizard_;
    platform_.system.environment = {{"SystemRoot", "C:\\Windows"}, {"ProgramFiles", "C:\\Program Files"}};
    platform_.clock.startSeconds = 1300147200;  // 2011-03-15
    auto& shell = platform_.shell;
    shell.folderPaths[os::kCsidlAppData] = kAppData;
    shell.folderPaths[os::kCsidlCommonAppData] = "C:\\ProgramData";
    shell.folderPaths[os::kCsidlProfile] = "C:\\Users\\Anna";
    shell.folderPaths[os::kCsidlStartup] = kStartup;
    shell.folderPaths[os::kCsidlCommonStartup] = kCommonStartup;
    auto& files = platform_.files;
    files.AddFolder(kAppData);
    files.AddFile(std::string(kStartup) + "\\Blauwal.lnk");
    // desktop.ini sits beside the shortcut in the user's startup folder and must stay there.
    files.AddFile(std::string(kStartup) + "\\desktop.ini");
    files.AddFile(std::string(kCommonStartup) + "\\Flotte.lnk");

    Value(Hive::CurrentUser, kRun, "Blauwal", "\"C:\\Program Files\\Blauwal\\upd.exe\" /tray");
    // This value's program is on the default allowed list, so it must survive; every other Run and
    // RunOnce value is to be removed.
    Value(Hive::CurrentUser, kRun, "Sidebar", "C:\\Program Files\\Windows Sidebar\\sidebar.exe /autoRun");
    Value(Hive::CurrentUser, kRunOnce, "Einmal", "C:\\Temp\\setup.exe /fertig");
    Value(Hive::LocalMachine, kRun, "Flotte", "C:\\Program Files\\Flotte\\tray.exe");
    Value(Hive::LocalMachine, kRunOnce, "Nachlauf", "C:\\Nachlauf.exe");

    // Two automatic services whose programs carry a company name. Only the first is expected to
    // change, from Start 2 to 4.
    Service("BlauwalDienst", "C:\\Program Files\\Blauwal\\svc.exe", "Blauwal Software");
    Service("MsDienst", "C:\\Windows\\System32\\msdienst.exe", "Microsoft Corporation");
  }
  // The log is closed even after a failed expectation, so no test leaves it open.
  void TearDown() override {
    CloseChangeLog();
    ResetProgramState();
  }
  void Value(Hive hive, const std::string& key, const std::string& name, const std::string& data) {
    WriteRegString(hive, key, name, data);
  }
  bool HasValue(Hive hive, const std::string& key, const std::string& name) {
    return platform_.registry.QueryValue(hive, key, name).has_value();
  }
  // A service here is a key under the services key with Start 2 and Type 0x10. Its image path
  // names a file that exists and has a version resource holding only the company name.
  void Service(const std::string& name, const std::string& path, const std::string& company) {
    const std::string key = kServicesKey + name;
    WriteRegNumber(Hive::LocalMachine, key, "Start", 2);
    WriteRegNumber(Hive::LocalMachine, key, "Type", 0x10);
    WriteRegString(Hive::LocalMachine, key, "ImagePath", path);
    platform_.files.AddFile(path);
    auto& resource = platform_.versions.files[path];
    resource.translation = std::string("\x07\x04\xb0\x04", 4);
    resource.texts["\\StringFileInfo\\040704B0\\CompanyName"] = company;
  }
  // Returns -1 when the key or its Start value is missing.
  std::int32_t Start(const std::string& name) {
    return ReadRegNumber(Hive::LocalMachine, kServicesKey + name, "Start", -1);
  }
  // The fields of every line of the change log, without the date.
  std::vector<std::vector<std::string>> LogLines() {
    std::vector<std::vector<std::string>> lines;
    const std::string log = platform_.files.Content(ChangeLogPath());
    // Splits on CRLF and ignores any text after the last one. Each line must have seven fields
    // ending in the date of the fake clock, and that last field is dropped.
    for (std::size_t from = 0, end; (end = log.find("\r\n", from)) != std::string::npos; from = end + 2) {
      auto fields = SplitChangeLogLine(log.substr(from, end - from));
      EXPECT_EQ(fields.size(), 7u);
      EXPECT_EQ(fields.back(), "2011-03-15");
      fields.pop_back();
      lines.push_back(fields);
    }
    return lines;
  }
  // The step records into the change log, so the log is opened before it and closed after it.
  void Run() {
    OpenChangeLog();
    RemoveAutostartEntries();
    CloseChangeLog();
  }

  os::fake::FakePlatform platform_;
  Wizard wizard_;
};

TEST_F(AutostartTest, OnWindows7EveryPlaceIsEmptiedAndEveryRemovalRecorded) {
  Run();
  EXPECT_EQ(wizard_.page.title, "Programme und Prozesse, die beim Systemstart automatisch geladen werden.");
  EXPECT_EQ(wizard_.page.lines, kWindows7Lines);

  // The startup folders go into quarantine; desktop.ini stays.
  EXPECT_FALSE(platform_.files.Exists(std::string(kStartup) + "\\Blauwal.lnk"));
  EXPECT_TRUE(platform_.files.Exists(std::string(kQuarantine) + "\\Startup\\Blauwal.lnk"));
  EXPECT_TRUE(platform_.files.Exists(std::string(kStartup) + "\\desktop.ini"));
  EXPECT_FALSE(platform_.files.Exists(std::string(kCommonStartup) + "\\Flotte.lnk"));
  EXPECT_TRUE(platform_.files.Exists(std::string(kQuarantine) + "\\CommonStartup\\Flotte.lnk"));

  using Fields = std::vector<std::string>;
  const std::string hkcu = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\";
  const std::string hklm = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\";
  // The log order follows the phases: user Run, user RunOnce, machine Run, machine RunOnce,
  // services. The moves from the startup folders and the value that is kept leave no line.
  EXPECT_EQ(
      LogLines(),
      (std::vector<Fields>{
          {"RegDelete", hkcu + "Run", "Blauwal", "\"C:\\Program Files\\Blauwal\\upd.exe\" /tray",
           "AutoStartDel", ""},
          {"RegDelete", hkcu + "RunOnce", "Einmal", "C:\\Temp\\setup.exe /fertig", "RunOnceDel", ""},
          {"RegDelete", hklm + "Run", "Flotte", "C:\\Program Files\\Flotte\\tray.exe", "AutoStartDel", ""},
          {"RegDelete", hklm + "RunOnce", "Nachlauf", "C:\\Nachlauf.exe", "RunOnceDel", ""},
          {"ChangeService", "BlauwalDienst", "2", "4", "", ""},
      }));
  EXPECT_FALSE(HasValue(Hive::CurrentUser, kRun, "Blauwal"));
  EXPECT_TRUE(HasValue(Hive::CurrentUser, kRun, "Sidebar"));  // the default allowed list keeps it
  EXPECT_FALSE(HasValue(Hive::LocalMachine, kRunOnce, "Nachlauf"));
  EXPECT_EQ(Start("BlauwalDienst"), 4);
  // The second service keeps its automatic start and gets no log line.
  EXPECT_EQ(Start("MsDienst"), 2);
  // Of all these only the service counts as a change.
  EXPECT_EQ(settings::ReadNumber(settings::kTunedCount, 0), 1);
  // One second for each new line number.
  EXPECT_EQ(platform_.clock.nowMs, 6000u);
}

// The machine's Run and RunOnce lists are emptied in both views, and each value is logged under
// its own key path. A value placed under the same path in the user's hive is left alone.
TEST_F(AutostartTest, TheMachinesValuesOfBothViewsGoAndTheUsersAreReadOnce) {
  // The 32-bit programs' view, as this program sees it; the user's keys have no view of their own.
  const std::string run32 = "SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Run";
  const std::string runOnce32 = "SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
  Value(Hive::LocalMachine, run32, "Flotte",
        "C:\\Program Files (x86)\\Flotte\\tray.exe");  // a name of both views
  Value(Hive::LocalMachine, run32, "Kranich", "\"C:\\Program Files (x86)\\Kranich\\monitor.exe\" -tray");
  Value(Hive::LocalMachine, runOnce32, "Erstscan", "C:\\Program Files (x86)\\Eichhorn\\guard.exe /erstscan");
  Value(Hive::CurrentUser, run32, "NurImBenutzer", "C:\\Tools\\x.exe");
  Run();
  EXPECT_EQ(wizard_.page.lines, kWindows7Lines);  // each view's values under the phase's one line

  using Fields = std::vector<std::string>;
  const std::string hklm = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\";
  const std::string hklm32 = "HKLM\\SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\";
  std::vector<Fields> machineLines;
  // Only the machine's lines are compared. Within each list the program's own view comes first,
  // and a name found in both views gets a line for each.
  for (const Fields& line : LogLines())
    if (line[1].starts_with("HKLM")) machineLines.push_back(line);
  EXPECT_EQ(
      machineLines,
      (std::vector<Fields>{
          {"RegDelete", hklm + "Run", "Flotte", "C:\\Program Files\\Flotte\\tray.exe", "AutoStartDel", ""},
          {"RegDelete", hklm32 + "Run", "Flotte", "C:\\Program Files (x86)\\Flotte\\tray.exe", "AutoStartDel",
           ""},
          {"RegDelete", hklm32 + "Run", "Kranich", "\"C:\\Program Files (x86)\\Kranich\\monitor.exe\" -tray",
           "AutoStartDel", ""},
          {"RegDelete", hklm + "RunOnce", "Nachlauf", "C:\\Nachlauf.exe", "RunOnceDel", ""},
          {"RegDelete", hklm32 + "RunOnce", "Erstscan",
           "C:\\Program Files (x86)\\Eichhorn\\guard.exe /erstscan", "RunOnceDel", ""},
      }));
  EXPECT_FALSE(HasValue(Hive::LocalMachine, run32, "Flotte"));
  EXPECT_FALSE(HasValue(Hive::LocalMachine, run32, "Kranich"));
  EXPECT_FALSE(HasValue(Hive::LocalMachine, runOnce32, "Erstscan"));
  EXPECT_TRUE(HasValue(Hive::CurrentUser, run32, "NurImBenutzer"));
}

// A 32-bit value whose name differs only in letter case and whose command line is the same is not
// taken for the same entry. It is removed and logged separately.
TEST_F(AutostartTest, OneNameAndCommandLineInBothViewsGivesTwoLinesAndBothGo) {
  const std::string run32 = "SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Run";
  Value(Hive::LocalMachine, run32, "flotte", "C:\\Program Files\\Flotte\\tray.exe");
  Run();
  std::vector<std::vector<std::string>> runLines;
  for (const auto& line : LogLines())
    if (line[2] == "Flotte" || line[2] == "flotte") runLines.push_back(line);
  EXPECT_EQ(runLines,
            (std::vector<std::vector<std::string>>{
                {"RegDelete", "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Run", "Flotte",
                 "C:\\Program Files\\Flotte\\tray.exe", "AutoStartDel", ""},
                {"RegDelete", "HKLM\\SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Run",
                 "flotte", "C:\\Program Files\\Flotte\\tray.exe", "AutoStartDel", ""}}));
  EXPECT_FALSE(HasValue(Hive::LocalMachine, kRun, "Flotte"));
  EXPECT_FALSE(HasValue(Hive::LocalMachine, run32, "flotte"));
}

TEST_F(AutostartTest, ValuesOfThe32BitViewThatCannotGoOrCannotBeRecordedStayWithoutLines) {
  const std::string run32 = "SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Run";
  const std::string runOnce32 = "SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
  struct Case {
    const char* name;
    bool readOnly;    // the 32-bit view's keys refuse changes
    bool logBlocked;  // the log cannot be opened
  };
  // Each case writes the 32-bit values again, resets the read-only keys and the log file, and
  // zeroes the line counter, so both cases run the step from a fresh start.
  for (const Case& c : {Case{"read-only", true, false}, Case{"no log", false, true}}) {
    SCOPED_TRACE(c.name);
    Value(Hive::LocalMachine, run32, "Kranich", "C:\\Program Files (x86)\\Kranich\\monitor.exe");
    Value(Hive::LocalMachine, runOnce32, "Erstscan", "C:\\Program Files (x86)\\Eichhorn\\guard.exe");
    platform_.registry.readOnlyKeys.clear();
    // Here deleting the 32-bit values fails, so they stay and no line names them.
    if (c.readOnly) platform_.registry.readOnlyKeys = {run32, runOnce32};
    platform_.files.DeleteFileAt(os::FileApi::Wide, ChangeLogPath());
    // A read-only log cannot be written. The own view's Run value then stays as well, because its
    // removal could not be recorded.
    if (c.logBlocked) platform_.files.AddFile(ChangeLogPath(), os::kAttrReadOnly);
    intLastLine = 0;
    Run();
    EXPECT_TRUE(HasValue(Hive::LocalMachine, run32, "Kranich"));
    EXPECT_TRUE(HasValue(Hive::LocalMachine, runOnce32, "Erstscan"));
    const std::string log = platform_.files.Content(ChangeLogPath());
    EXPECT_EQ(log.find("Wow6432Node"), std::string::npos) << log;
    // The program's own view goes as ever where it can be recorded.
    EXPECT_EQ(HasValue(Hive::LocalMachine, kRun, "Flotte"), c.logBlocked);
    // Put back for the next case, since the first case removed it.
    Value(Hive::LocalMachine, kRun, "Flotte", "C:\\Program Files\\Flotte\\tray.exe");
  }
}

// A task with a logon trigger is switched off and logged as SchTaskDeactivate from 1 to 0.
TEST_F(AutostartTest, TheTaskPhaseSwitchesOffLogonTasksAndAnUnreachableSchedulerLeavesTheRestRunning) {
  os::TaskDefinition logon;
  logon.triggers.push_back({os::kTriggerLogon, "", ""});
  logon.actions.push_back({os::kActionExec, "", "C:\\Program Files\\Blauwal\\upd.exe", ""});
  platform_.tasks.AddTask("\\Blauwal", "BlauwalUpdate", logon);
  platform_.registry.CreateKey(Hive::LocalMachine, kRun);
  // An existing but empty machine Run key still gets its page line but no log line. That leaves
  // five log lines, with the task as the fourth.
  platform_.registry.DeleteValue(Hive::LocalMachine, kRun,
                                 "Flotte");  // an empty Run key: its line, no record
  Run();
  EXPECT_EQ(wizard_.page.lines, kWindows7Lines);
  const auto lines = LogLines();
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[3], (std::vector<std::string>{"SchTaskDeactivate", "BlauwalUpdate", "1", "0", "", ""}));
  EXPECT_FALSE(platform_.tasks.tasks.at("\\Blauwal\\BlauwalUpdate").definition.settings.enabled);

  // Without a scheduler the task phase does nothing, and the services still follow.
  CloseChangeLog();
  // A fresh log and a new service give the second run something to record, because the first
  // service and the registry values were already handled in the first run.
  platform_.files.DeleteFileAt(os::FileApi::Wide, ChangeLogPath());
  Service("ZweiterDienst", "C:\\Program Files\\Zwei\\svc.exe", "Zwei GmbH");
  // From here every scheduler call fails with this result.
  platform_.tasks.unavailable = static_cast<os::TaskResult>(0x80070005u);
  intLastLine = 0;
  Run();
  EXPECT_EQ(LogLines(),
            (std::vector<std::vector<std::string>>{{"ChangeService", "ZweiterDienst", "2", "4", "", ""}}));
}

TEST_F(AutostartTest, OnWindowsXpTheTaskPhaseIsLeftOut) {
  platform_.system.version = os::OsVersion{os::kPlatformNT, 5, 1, 2600, "Service Pack 3", 0x100, 1};
  Run();
  Lines expected = kWindows7Lines;
  std::erase_if(expected, [](const auto& line) { return line.first == 5; });
  EXPECT_EQ(wizard_.page.lines, expected);
  EXPECT_EQ(LogLines().size(), 5u);  // everything else as on Windows 7
  EXPECT_EQ(platform_.clock.nowMs, 5000u);
}

TEST_F(AutostartTest, ACancelStopsTheStepBeforeTheNextPhase) {
  // The user cancels while the line of the current user's Run key is shown: that phase is finished.
  platform_.clock.onDoEvents = [this] {
    if (!wizard_.page.lines.empty() && wizard_.page.lines.back().second == kWindows7Lines[2].second)
      gblnCancel = true;
  };
  Run();
  // The user's Run value is gone, but the user's RunOnce list, the machine's lists and the service
  // are untouched, leaving one log line.
  EXPECT_EQ(wizard_.page.lines, Lines(kWindows7Lines.begin(), kWindows7Lines.begin() + 3));
  EXPECT_FALSE(HasValue(Hive::CurrentUser, kRun, "Blauwal"));
  EXPECT_TRUE(HasValue(Hive::CurrentUser, kRunOnce, "Einmal"));
  EXPECT_TRUE(HasValue(Hive::LocalMachine, kRun, "Flotte"));
  EXPECT_EQ(Start("BlauwalDienst"), 2);
  EXPECT_EQ(LogLines().size(), 1u);
}

TEST_F(AutostartTest, TheFirstPhaseRunsEvenWhenTheCancelCameBefore) {
  // A cancel set before the start still lets the first phase run. The user's shortcut reaches
  // quarantine, the common folder is kept, and the folder move adds no log line.
  gblnCancel = true;
  Run();
  EXPECT_EQ(wizard_.page.lines, Lines(kWindows7Lines.begin(), kWindows7Lines.begin() + 1));
  EXPECT_TRUE(platform_.files.Exists(std::string(kQuarantine) + "\\Startup\\Blauwal.lnk"));
  EXPECT_TRUE(platform_.files.Exists(std::string(kCommonStartup) + "\\Flotte.lnk"));
  EXPECT_TRUE(LogLines().empty());
}

TEST_F(AutostartTest, APhaseThatFailsAsAWholeIsLeftAndTheNextOnesRun) {
  Value(Hive::CurrentUser, kRun, "Zweiter", "C:\\Zweiter\\z.exe");
  // The registry stops answering after the first deletion in the current user's Run key.
  bool failed = false;
  // Fires after each registry change and throws only on the first one.
  platform_.registry.afterChange = [&] {
    if (!failed) {
      failed = true;
      throw std::runtime_error("Die Registrierung ist nicht erreichbar.");
    }
  };
  Run();
  EXPECT_EQ(wizard_.page.lines, kWindows7Lines);
  EXPECT_FALSE(HasValue(Hive::CurrentUser, kRun, "Blauwal"));
  // The machine's values and the service still change, and the page still shows every line.
  EXPECT_TRUE(HasValue(Hive::CurrentUser, kRun, "Zweiter"));  // the rest of that phase is left
  EXPECT_FALSE(HasValue(Hive::CurrentUser, kRunOnce, "Einmal"));
  EXPECT_FALSE(HasValue(Hive::LocalMachine, kRunOnce, "Nachlauf"));
  EXPECT_EQ(Start("BlauwalDienst"), 4);
}

TEST_F(AutostartTest, AStartupFolderElsewhereThanBelowItsProfileIsNotEmptied) {
  // The shell folders are the user's to change; the run moves files with the highest rights.
  platform_.files.AddFile("C:\\Windows\\System32\\kernel32.dll");
  platform_.files.AddFolder("C:\\Users\\Anna\\Link", os::kAttrDirectory | os::kAttrReparsePoint);
  platform_.files.AddFile("C:\\Users\\Anna\\Link\\Startup\\Wolke.lnk");
  // The user's startup folder points at a system folder, and the common one at a folder under a
  // reparse point in the profile. Neither is emptied, and nothing from them reaches quarantine.
  platform_.shell.folderPaths[os::kCsidlStartup] = "C:\\Windows\\System32";
  platform_.shell.folderPaths[os::kCsidlCommonStartup] = "C:\\Users\\Anna\\Link\\Startup";
  Run();
  EXPECT_TRUE(platform_.files.Exists("C:\\Windows\\System32\\kernel32.dll"));
  EXPECT_TRUE(platform_.files.Exists("C:\\Users\\Anna\\Link\\Startup\\Wolke.lnk"));
  EXPECT_FALSE(platform_.files.Exists(std::string(kQuarantine) + "\\Startup\\kernel32.dll"));
  EXPECT_FALSE(HasValue(Hive::CurrentUser, kRun, "Blauwal"));  // the other phases still run
}

TEST_F(AutostartTest, StartupFoldersThatCannotBeFound) {
  // The current user's folder under its other name; the all-users folder not at all. Nothing
  // is taken from the root of the drive, and no quarantine folder is made for the missing one.
  platform_.shell.folderPaths.erase(os::kCsidlStartup);
  platform_.shell.folderPaths.erase(os::kCsidlCommonStartup);
  // Only the alternate startup folder's special path is set, and it serves as the user's startup
  // folder.
  platform_.shell.specialFolderPaths[os::kCsidlAltStartup] = "C:\\Users\\Anna\\Autostart";
  platform_.files.AddFile("C:\\Users\\Anna\\Autostart\\Wolke.lnk");
  // A file in the drive root, where GetSpecialFolder falls back when nothing is found; the step
  // must not empty that root.
  platform_.files.AddFile("C:\\wichtig.exe");
  Run();
  EXPECT_EQ(wizard_.page.lines, kWindows7Lines);  // each phase still shows its line
  EXPECT_TRUE(platform_.files.Exists(std::string(kQuarantine) + "\\Startup\\Wolke.lnk"));
  EXPECT_FALSE(platform_.files.Exists("C:\\Users\\Anna\\Autostart\\Wolke.lnk"));
  EXPECT_TRUE(platform_.files.Exists(std::string(kCommonStartup) + "\\Flotte.lnk"));
  EXPECT_FALSE(platform_.files.Exists(std::string(kQuarantine) + "\\CommonStartup"));
  EXPECT_TRUE(platform_.files.Exists("C:\\wichtig.exe"));

  // Neither name of the current user's folder: that phase takes nothing either.
  platform_.shell.specialFolderPaths.clear();
  platform_.files.AddFile("C:\\Users\\Anna\\Autostart\\Neu.lnk");
  // Reset so the second run numbers its lines from the start again.
  intLastLine = 0;
  Run();
  EXPECT_TRUE(platform_.files.Exists("C:\\Users\\Anna\\Autostart\\Neu.lnk"));
  EXPECT_TRUE(platform_.files.Exists("C:\\wichtig.exe"));
  EXPECT_FALSE(platform_.files.Exists(std::string(kQuarantine) + "\\Startup\\wichtig.exe"));
}

// ---- naming the programs ----

struct IdentityCase {
  // One GetProgramIdentity row: the command line or service name, whether it is a service, and the
  // display name and publisher expected.
  const char* name;
  const char* text;
  bool isService;
  const char* displayName;
  const char* publisher;
};

// Lets gtest print a row by its case name.
std::ostream& operator<<(std::ostream& out, const IdentityCase& c) { return out << c.name; }

// Only a lower-case ".exe" ends an unquoted path, and a path that cannot be named gets its file
// name with "Unbekannt". Folder guesses compare letter case and give capitalised names. An
// installed entry matches by its install folder, case-blind but exact, or by a display name of at
// least four characters ending in the guessed product or company. Of several matches the first
// listed entry wins.
const IdentityCase kIdentityCases[] = {
    // Services: the display name from the service key, the vendor from its program; never "Unbekannt".
    {"ServiceWithVersion", "BlauwalDienst", true, "Blauwal Aktualisierung", "Blauwal Software GmbH"},
    {"ServiceWithoutVersion", "FlotteDruck", true, "Flotte Druckdienst", ""},
    {"UnknownService", "Fehlt", true, "", ""},
    // The version resource first.
    {"QuotedCommandLine", "\"C:\\Tools\\app.exe\" -x", false, "App-Werkzeug", "Werkzeug AG"},
    {"CutAfterExe", "C:\\Tools\\app.exe -x", false, "App-Werkzeug", "Werkzeug AG"},
    {"ExeInCapitalsIsNotCut", "C:\\Tools\\APP.EXE -x", false, "APP", "Unbekannt"},
    {"UnterminatedQuote", "\"C:\\Tools\\app.exe -x", false, "app", "Unbekannt"},
    {"DescriptionWithoutCompany", "C:\\Tools\\ohne.exe", false, "Ohne Firma", ""},
    // The folders.
    {"ProgramFilesFolders", "C:\\Program Files\\Vendor Name\\product tool\\tool.exe", false, "Product Tool",
     "Vendor Name"},
    {"ApplicationData", "C:\\Users\\Anna\\AppData\\Roaming\\Wolke\\Sync\\sync.exe /min", false, "AppData",
     "Anna"},
    {"CommonApplicationData", "C:\\ProgramData\\Wolke\\Dienst\\helfer.exe", false, "Dienst", "Wolke"},
    {"ApplicationDataTooShallow", "C:\\Users\\Anna\\AppData\\Roaming\\Wolke\\sync.exe", false, "sync",
     "Unbekannt"},
    {"FolderGuessRegardsCase", "C:\\PROGRAM FILES\\Vendor\\App\\app.exe", false, "app", "Unbekannt"},
    {"ProgramFilesOneFolderDeep", "C:\\Program Files\\vendor name\\tool.exe", false, "Tool.exe",
     "Vendor Name"},
    // The program-files folder followed by "*\*": also its sibling of 32-bit programs on a 64-bit Windows.
    {"ProgramFilesOfThirtyTwoBitPrograms", "C:\\Program Files (x86)\\Maker\\Product\\x.exe", false, "Product",
     "Maker"},
    {"ProgramFilesSiblingOneFolderDeep", "C:\\Program Files (x86)\\maker\\x.exe", false, "X.exe", "Maker"},
    {"TheFolderGuessReplacesACompanyWithoutDescription", "C:\\Program Files\\Neu Ware\\Neu\\neu.exe", false,
     "Neu", "Neu Ware"},
    // The installed programs.
    {"InstallFolder", "C:\\Tools\\Sync\\sync.exe", false, "Flotte Sync", "Flotte"},
    {"InstallFolderInAnyCase", "c:\\TOOLS\\sync\\sync.exe", false, "Flotte Sync", "Flotte"},
    {"BelowTheInstallFolder", "C:\\Tools\\Sync\\bin\\sync.exe", false, "sync", "Unbekannt"},
    {"NameEndsWithTheGuessedProduct", "C:\\Program Files\\Blauwal\\Updater\\upd.exe", false,
     "Blauwal Updater", "Blauwal Software"},
    {"NameEndsWithTheCompany", "C:\\Tools\\sun.exe", false, "Player von Sonnenschein Media",
     "Sonnenschein Media GmbH"},
    {"ShortNamesNeverMatch", "C:\\Program Files\\Kurz\\Upd\\run.exe", false, "Upd", "Kurz"},
    {"FourCharactersMatch", "C:\\Program Files\\Vier\\Wolk\\run.exe", false, "Wolk", "Wolk AG"},
    {"TheFirstMatchingProgramWins", "C:\\Tools\\Order\\ord.exe", false, "Werkzeug Ordnung", "Erster"},
    {"AMatchWithoutNames", "C:\\Leer\\leer.exe", false, "leer", "Unbekannt"},
    // A 32-bit program's entry names the programs in its install folder.
    {"InstallFolderOfA32BitEntry", "\"C:\\Program Files (x86)\\Kranich\\monitor.exe\" -tray", false,
     "Kranich Monitor", "Kranich AG"},
    // A task's name.
    {"TaskName", "ScheduledDefrag", false, "ScheduledDefrag", "Unbekannt"},
};

class ProgramIdentityTest : public ::testing::TestWithParam<IdentityCase> {
 protected:
  // Sets up what the lookup reads. There is the environment for %ProgramFiles%, the
  // application-data folders and two service keys. One service has an indirect display name taken
  // from a string table, with its "&" dropped. Version resources and installed entries follow.
  // LoadInstalledPrograms reads the entries once at the end, so later additions stay unseen until
  // it runs again.
  void SetUp() override {
    ResetProgramState();
    platform_.system.environment = {{"SystemRoot", "C:\\Windows"}, {"ProgramFiles", "C:\\Program Files"}};
    platform_.shell.folderPaths[os::kCsidlAppData] = kAppData;
    platform_.shell.folderPaths[os::kCsidlCommonAppData] = "C:\\ProgramData";

    const std::string blauwal = kServicesKey + std::string("BlauwalDienst");
    WriteRegString(Hive::LocalMachine, blauwal, "ImagePath", "\"%ProgramFiles%\\Blauwal\\svc.exe\" -dienst");
    WriteRegString(Hive::LocalMachine, blauwal, "DisplayName", "@%ProgramFiles%\\Blauwal\\texte.dll,-5");
    platform_.versions.strings[{"C:\\Program Files\\Blauwal\\texte.dll", 5}] = "Blauwal &Aktualisierung";
    Version("C:\\Program Files\\Blauwal\\svc.exe", "Blauwal Software GmbH", "Dienst");
    const std::string flotte = kServicesKey + std::string("FlotteDruck");
    WriteRegString(Hive::LocalMachine, flotte, "ImagePath", "C:\\Flotte\\druck.exe");
    WriteRegString(Hive::LocalMachine, flotte, "DisplayName", "Flotte Druckdienst");

    Version("C:\\Tools\\app.exe", "Werkzeug AG", "App-Werkzeug");
    Version("C:\\Tools\\ohne.exe", "", "Ohne Firma");
    Version("C:\\Tools\\sun.exe", "Sonnenschein Media", "");
    Version("C:\\Tools\\Order\\ord.exe", "Ordnung", "");
    Version("C:\\Program Files\\Neu Ware\\Neu\\neu.exe", "Neu-Firma", "");

    // Listed in this order.
    Installed("0-Ordnung", "Werkzeug Ordnung", "Erster", "");
    Installed("A-Kurz", "Upd", "Kurz GmbH", "");
    Installed("A-Vier", "Wolk", "Wolk AG", "");
    Installed("B-Player", "Player von Sonnenschein Media", "Sonnenschein Media GmbH", "");
    Installed("C-Updater", "Blauwal Updater", "Blauwal Software", "");
    Installed("D-Sync", "Flotte Sync", "Flotte", "C:\\Tools\\Sync");
    Installed("E-Order", "Order Tool", "Zweiter", "C:\\Tools\\Order");
    // An entry with an install folder but no names: a match on it brings no names, so the file
    // name and "Unbekannt" are used.
    Installed("F-Leer", "", "", "C:\\Leer");
    // A 32-bit program's entry, in its view.
    Installed("SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\", "{K-Kranich}",
              "Kranich Monitor", "Kranich AG", "C:\\Program Files (x86)\\Kranich\\");
    LoadInstalledPrograms();
  }
  // A version resource with only company and description, under the same translation the services
  // use.
  void Version(const std::string& path, const std::string& company, const std::string& description) {
    auto& resource = platform_.versions.files[path];
    resource.translation = std::string("\x07\x04\xb0\x04", 4);
    resource.texts["\\StringFileInfo\\040704B0\\CompanyName"] = company;
    resource.texts["\\StringFileInfo\\040704B0\\FileDescription"] = description;
  }
  void Installed(const std::string& entry, const std::string& name, const std::string& publisher,
                 const std::string& location) {
    // Entries go under the machine's uninstall key unless another key is given. An empty text is
    // left out, not written as an empty value.
    Installed(kUninstallKey, entry, name, publisher, location);
  }
  void Installed(const std::string& uninstallKey, const std::string& entry, const std::string& name,
                 const std::string& publisher, const std::string& location) {
    const std::string key = uninstallKey + entry;
    platform_.registry.CreateKey(Hive::LocalMachine, key);
    if (!name.empty()) WriteRegString(Hive::LocalMachine, key, "DisplayName", name);
    if (!publisher.empty()) WriteRegString(Hive::LocalMachine, key, "Publisher", publisher);
    if (!location.empty()) WriteRegString(Hive::LocalMachine, key, "InstallLocation", location);
  }
  os::fake::FakePlatform platform_;
};

TEST_P(ProgramIdentityTest, NamesTheProgram) {
  const IdentityCase& c = GetParam();
  // Both outputs start as "alt", so a row expecting empty text proves that the call cleared them.
  std::string displayName = "alt", publisher = "alt";
  GetProgramIdentity(c.text, displayName, publisher, c.isService);
  EXPECT_EQ(displayName, c.displayName);
  EXPECT_EQ(publisher, c.publisher);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgramIdentityTest, ::testing::ValuesIn(kIdentityCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The names found follow the installed programs as the last loading read them.
TEST_F(ProgramIdentityTest, AProgramInstalledSinceTheLastLoadingIsFoundAfterTheNext) {
  std::string displayName, publisher;
  GetProgramIdentity("C:\\Neu\\neu.exe", displayName, publisher, false);
  EXPECT_EQ(displayName, "neu");
  Installed("G-Neu", "Neues Werkzeug", "Neu AG", "C:\\Neu");
  GetProgramIdentity("C:\\Neu\\neu.exe", displayName, publisher, false);
  EXPECT_EQ(displayName, "neu");  // not loaded yet
  LoadInstalledPrograms();
  GetProgramIdentity("C:\\Neu\\neu.exe", displayName, publisher, false);
  EXPECT_EQ(displayName, "Neues Werkzeug");
  EXPECT_EQ(publisher, "Neu AG");
}

// The shortcut's working folder replaces the target only when the target lies strictly inside the
// application-data folder, compared with letter case. Any other target comes back unchanged, and a
// missing shortcut gives empty text.
TEST(ShortcutTarget, TheWorkingFolderForTargetsInTheApplicationDataFolder) {
  ResetProgramState();
  os::fake::FakePlatform platform;
  platform.shell.folderPaths[os::kCsidlAppData] = kAppData;
  auto& shortcuts = platform.shell.shortcuts;
  shortcuts["C:\\Start\\Wolke.lnk"] = {"C:\\Users\\Anna\\AppData\\Roaming\\Wolke\\Update.exe",
                                       "C:\\Users\\Anna\\AppData\\Roaming\\Wolke\\app-2.1"};
  shortcuts["C:\\Start\\Blauwal.lnk"] = {"C:\\Program Files\\Blauwal\\upd.exe", "C:\\Program Files\\Blauwal"};
  shortcuts["C:\\Start\\Klein.lnk"] = {"c:\\users\\anna\\appdata\\roaming\\klein\\klein.exe", "C:\\Klein"};
  shortcuts["C:\\Start\\Daneben.lnk"] = {"C:\\Users\\Anna\\AppData\\RoamingAlt\\x.exe", "C:\\Daneben"};
  shortcuts["C:\\Start\\Ordner.lnk"] = {"C:\\Users\\Anna\\AppData\\Roaming", "C:\\Ordner"};
  EXPECT_EQ(GetShortcutTarget("C:\\Start\\Wolke.lnk"), "C:\\Users\\Anna\\AppData\\Roaming\\Wolke\\app-2.1");
  EXPECT_EQ(GetShortcutTarget("C:\\Start\\Blauwal.lnk"), "C:\\Program Files\\Blauwal\\upd.exe");
  // Letter case regarded; the folder itself and a folder whose name only begins the same are not in it.
  EXPECT_EQ(GetShortcutTarget("C:\\Start\\Klein.lnk"), "c:\\users\\anna\\appdata\\roaming\\klein\\klein.exe");
  EXPECT_EQ(GetShortcutTarget("C:\\Start\\Daneben.lnk"), "C:\\Users\\Anna\\AppData\\RoamingAlt\\x.exe");
  EXPECT_EQ(GetShortcutTarget("C:\\Start\\Ordner.lnk"), "C:\\Users\\Anna\\AppData\\Roaming");
  EXPECT_EQ(GetShortcutTarget("C:\\Start\\Fehlt.lnk"), "");
}

}  // namespace
}  // namespace flinkolo
