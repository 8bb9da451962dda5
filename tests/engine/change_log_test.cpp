/*
 * Tests the change log and the undo features built on it. They cover splitting and writing quoted
 * log lines, the one log slot that appending and reading share, matching allowed programs, moving
 * startup-folder files into quarantine, deleting registry autostart values only after their line
 * is written, and emptying the undo store. Each fixture test clears global program state, points
 * the fake platform's application-data folder at kData and fixes the clock. TearDown closes the
 * log so no open slot reaches the next test. Every written line holds seven quoted fields and ends
 * in CRLF, and the last field is the date taken from the fake clock.
 */
#include <gtest/gtest.h>

#include "core/program_state.h"
#include "core/settings.h"
#include "engine/change_log.h"
#include "os/fake/fake_platform.h"

namespace flinkolo {
namespace {

// Fake application-data folder. The log lives at a fixed subfolder below it plus log.txt, and the
// quarantine folders sit beside the log, so every expected path in these tests is built from this
// prefix.
constexpr const char* kData = "C:\\Users\\Anna\\AppData\\Roaming";

class ChangeLog : public ::testing::Test {
 protected:
  // ResetProgramState runs before the globals are set, so values left by an earlier test cannot
  // leak in. The folder must both be returned by the shell lookup and exist in the fake file
  // system, or opening the log would have no place to start from.
  void SetUp() override {
    ResetProgramState();
    gblnIsNT = true;
    // AllowedPrograms relies on this default list accepting the sidebar entries and the empty
    // text; tests that need nothing allowed clear the list themselves.
    gsGreenListByDefault = settings::kDefaultGreenList;
    platform_.shell.folderPaths[os::kCsidlAppData] = kData;
    platform_.files.AddFolder(kData);
    platform_.clock.startSeconds = 1300147200;  // 2011-03-15 00:00
  }
  // Closing here also covers tests that stop with the log still open or never opened, so
  // CloseChangeLog must accept being called with nothing open.
  void TearDown() override { CloseChangeLog(); }
  // Reads the log through the fake. A log that was never created reads as an empty string, which
  // the quarantine tests use to show that nothing was logged.
  std::string Log() const { return platform_.files.Content(std::string(kData) + "\\Kestrow Software\\PC Flinkolo\\log.txt"); }
  os::fake::FakePlatform platform_;
};

// One row of the splitter table. name labels the generated test, line is the raw log line, and
// fields is the expected split.
struct SplitCase {
  const char* name;
  std::string line;
  std::vector<std::string> fields;
};
// Test names carry the case name, not the bytes of the case.
void PrintTo(const SplitCase& c, std::ostream* out) { *out << c.name; }


// Value-parameterized suite: each SplitCase becomes one test, named by its case name through the
// lambda at the end of INSTANTIATE_TEST_SUITE_P.
class SplitLines : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitLines, Split) { EXPECT_EQ(SplitChangeLogLine(GetParam().line), GetParam().fields); }

// Rules traced by the rows. Only text inside quotes forms a field, and a doubled quote inside a
// field becomes one quote: six quotes give the field "" and four give ". A field with no closing
// quote is dropped, so "c is lost. Text outside quotes, including spaces and binary bytes, is
// skipped. Embedded NULs stay in the field, which is why the last row gives an explicit length of
// 12.
INSTANTIATE_TEST_SUITE_P(
    Table, SplitLines,
    ::testing::Values(
        SplitCase{"Service", R"("ChangeService","TrkWks","2","4","","","2011-03-15")",
                  {"ChangeService", "TrkWks", "2", "4", "", "", "2011-03-15"}},
        SplitCase{"DoubledQuotes",
                  R"("RegDelete","HKCU\Run","Updater","""C:\upd.exe"" /silent","AutoStartDel","","2011-03-15")",
                  {"RegDelete", "HKCU\\Run", "Updater", "\"C:\\upd.exe\" /silent", "AutoStartDel", "", "2011-03-15"}},
        SplitCase{"SevenEmpty", R"("","","","","","","")", {"", "", "", "", "", "", ""}},
        SplitCase{"LoneQuoteField", R"("""""")", {"\"\""}},
        SplitCase{"OneQuote", R"("""")", {"\""}},
        SplitCase{"Unterminated", R"("a","b","c)", {"a", "b"}},
        SplitCase{"NoQuotes", "ChangeService,TrkWks,2", {}},
        SplitCase{"Empty", "", {}},
        SplitCase{"TextOutsideIgnored", R"(x"a" , y "b"z)", {"a", "b"}},
        SplitCase{"NulsAndBinary", std::string("\"a\0b\",\x01\xff\"c\"", 12), {std::string("a\0b", 3), "c"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ChangeLogCanCarry refuses any field holding a CR, an LF or a NUL, even a lone CR. Quotes, commas
// and multibyte UTF-8 are accepted because quoting carries them through a write and a read
// unchanged.
TEST(ChangeLogCarry, OnlyLinesThatReadBackAsWritten) {
  using Fields = std::vector<std::string>;
  struct {
    const char* name;
    Fields fields;
    bool carried;
  } cases[] = {
      {"RunValue",
       {"RegDelete", "HKCU\\Run", "Updater", "\"C:\\upd.exe\" /silent", "AutoStartDel", ""},
       true},
      {"QuotesAndCommas", {"\"", "\"\"", ",\",", "", "a\"b", "\xc3\xa4\xe2\x82\xac"}, true},
      {"CarriageReturn", {"RegDelete", "HKCU\\Run", "x", "C:\\a.exe\r", "AutoStartDel", ""}, false},
      {"LineFeed", {"RegDelete", "HKCU\\Run", "x\ny", "C:\\a.exe", "AutoStartDel", ""}, false},
      {"LineEnd", {"RegDelete", "HKCU\\Run", "x", "a\r\nb", "AutoStartDel", ""}, false},
      {"Nul", {"RegDelete", "HKCU\\Run", "x", std::string("a\0b", 3), "AutoStartDel", ""}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(ChangeLogCanCarry(c.fields), c.carried) << c.name;
}

// The sixth field of the third entry is a single quote, which is written as four quotes and read
// back as one. This checks that quote doubling also works when the quote is the whole field.
TEST_F(ChangeLog, LinesRoundTripWithQuotesEmptyFieldsAndTheDate) {
  OpenChangeLog();
  AppendChangeLogEntry("ChangeService", "TrkWks", "2", "4", "", "");
  AppendChangeLogEntry("RegDelete", "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run", "Updater",
                       "\"C:\\Program Files\\Updater\\upd.exe\" /silent", "AutoStartDel", "");
  AppendChangeLogEntry("", "", "", "", "", "\"");
  CloseChangeLog();
  EXPECT_EQ(Log(),
            "\"ChangeService\",\"TrkWks\",\"2\",\"4\",\"\",\"\",\"2011-03-15\"\r\n"
            "\"RegDelete\",\"HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\",\"Updater\","
            "\"\"\"C:\\Program Files\\Updater\\upd.exe\"\" /silent\",\"AutoStartDel\",\"\",\"2011-03-15\"\r\n"
            "\"\",\"\",\"\",\"\",\"\",\"\"\"\",\"2011-03-15\"\r\n");

  ASSERT_TRUE(OpenChangeLogForReading());
  EXPECT_EQ(ReadChangeLogLine(), (std::vector<std::string>{"ChangeService", "TrkWks", "2", "4", "", "", "2011-03-15"}));
  EXPECT_EQ(ReadChangeLogLine()[3], "\"C:\\Program Files\\Updater\\upd.exe\" /silent");
  EXPECT_FALSE(ChangeLogAtEnd());
  EXPECT_EQ(ReadChangeLogLine(), (std::vector<std::string>{"", "", "", "", "", "\"", "2011-03-15"}));
  // ChangeLogAtEnd turns true once the last line has been consumed, not after a failed read. A
  // further read then gives an empty vector and leaves the log at its end.
  EXPECT_TRUE(ChangeLogAtEnd());  // as soon as the last line is read
  EXPECT_TRUE(ReadChangeLogLine().empty());
  EXPECT_TRUE(ChangeLogAtEnd());
  CloseChangeLog();
  // No handle stays open, so CloseChangeLog also releases a log that was opened for reading.
  EXPECT_EQ(platform_.files.OpenFiles(), 0u);
}

// AppendChangeLogEntry returns false, and shows nothing, unless the log is open for appending.
// That covers never opened, already closed, and open for reading.
TEST_F(ChangeLog, LinesOutsideAnAppendingLogAreDroppedSilently) {
  EXPECT_FALSE(AppendChangeLogEntry("ChangeService", "never", "1", "2", "", ""));  // never opened
  EXPECT_TRUE(OpenChangeLog().ok);
  EXPECT_TRUE(AppendChangeLogEntry("ChangeService", "kept", "1", "2", "", ""));
  CloseChangeLog();
  EXPECT_FALSE(AppendChangeLogEntry("ChangeService", "closed", "1", "2", "", ""));
  ASSERT_TRUE(OpenChangeLogForReading());
  EXPECT_FALSE(AppendChangeLogEntry("ChangeService", "reading", "1", "2", "", ""));
  // While a reader holds the slot, changes are not marked as needing records.
  EXPECT_FALSE(ChangesNeedRecords());
  CloseChangeLog();
  EXPECT_EQ(Log(), "\"ChangeService\",\"kept\",\"1\",\"2\",\"\",\"\",\"2011-03-15\"\r\n");
  EXPECT_TRUE(platform_.ui.shown.empty());
}

// Only one slot exists. A reader cannot open while appending is under way; reads then give nothing
// and report the end, and the appending run goes on, so "after" is still written.
TEST_F(ChangeLog, AReaderCannotTakeTheSlotFromAnAppendingRun) {
  OpenChangeLog();
  AppendChangeLogEntry("ChangeService", "before", "1", "2", "", "");
  EXPECT_FALSE(OpenChangeLogForReading());
  EXPECT_TRUE(ReadChangeLogLine().empty());
  EXPECT_TRUE(ChangeLogAtEnd());
  AppendChangeLogEntry("ChangeService", "after", "1", "2", "", "");
  // The allowed-programs page ends appending itself before it reads.
  CloseChangeLog();
  ASSERT_TRUE(OpenChangeLogForReading());
  EXPECT_EQ(ReadChangeLogLine(),
            (std::vector<std::string>{"ChangeService", "before", "1", "2", "", "", "2011-03-15"}));
  EXPECT_EQ(ReadChangeLogLine(),
            (std::vector<std::string>{"ChangeService", "after", "1", "2", "", "", "2011-03-15"}));
  CloseChangeLog();
  EXPECT_EQ(platform_.files.OpenFiles(), 0u);
}

// Only kData exists at first, so the first open must create the folders down to the log. The
// second open appends to the file rather than replacing it.
TEST_F(ChangeLog, AppendingKeepsEarlierLinesAndCreatesTheFolder) {
  OpenChangeLog();
  AppendChangeLogEntry("SchTaskDeactivate", "ScheduledDefrag", "1", "0", "", "");
  CloseChangeLog();
  OpenChangeLog();
  AppendChangeLogEntry("SchTaskDeactivate", "Other", "1", "0", "", "");
  CloseChangeLog();
  EXPECT_EQ(Log(), "\"SchTaskDeactivate\",\"ScheduledDefrag\",\"1\",\"0\",\"\",\"\",\"2011-03-15\"\r\n"
                   "\"SchTaskDeactivate\",\"Other\",\"1\",\"0\",\"\",\"\",\"2011-03-15\"\r\n");
}

// The fake makes every write fail with this number and text. The append returns false and shows
// one message: the label, the bracketed number and the text, with an OK button and a stop icon. It
// does not throw.
TEST_F(ChangeLog, AWriteFailureIsReportedAndTheCallerGoesOn) {
  OpenChangeLog();
  platform_.files.writeFailure = os::IoResult{false, 112, "Auf dem Datenträger ist nicht genügend Speicherplatz."};
  EXPECT_FALSE(AppendChangeLogEntry("ChangeService", "TrkWks", "2", "4", "", ""));
  ASSERT_EQ(platform_.ui.shown.size(), 1u);
  EXPECT_EQ(platform_.ui.shown[0].text,
            "Fehler in LogRoutine: [112] Auf dem Datenträger ist nicht genügend Speicherplatz.");
  EXPECT_EQ(platform_.ui.shown[0].style, os::kMbOk | os::kMbIconStop);
}

// A read-only log cannot be opened for appending. The result carries the error number the fake
// platform reports and a text built from it. OpenChangeLog shows nothing itself, and the file
// keeps its old content.
TEST_F(ChangeLog, ALogThatCannotBeOpenedIsToldAndKeepsItsCallerRecording) {
  const std::string log = std::string(kData) + "\\Kestrow Software\\PC Flinkolo\\log.txt";
  platform_.files.AddFile(log, os::kAttrReadOnly, "alt\r\n");
  platform_.system.lastError = 5;
  const os::IoResult opened = OpenChangeLog();
  EXPECT_FALSE(opened.ok);
  EXPECT_EQ(opened.error, 5u);
  EXPECT_EQ(opened.description, "Fehler 5");
  EXPECT_FALSE(ChangeLogOpenForAppending());
  // After a failed open for appending, ChangesNeedRecords stays true until CloseChangeLog. Callers
  // therefore learn that their changes cannot be recorded, and a failed reader open does not clear
  // this.
  EXPECT_TRUE(ChangesNeedRecords());
  EXPECT_FALSE(AppendChangeLogEntry("ChangeService", "TrkWks", "2", "4", "", ""));
  // A reader does not take the slot: the caller's changes must still find that they cannot be recorded.
  EXPECT_FALSE(OpenChangeLogForReading());
  EXPECT_TRUE(ChangesNeedRecords());
  CloseChangeLog();
  EXPECT_FALSE(ChangesNeedRecords());
  EXPECT_EQ(platform_.files.Content(log), "alt\r\n");
  EXPECT_TRUE(platform_.ui.shown.empty());  // the caller tells the user
}

TEST_F(ChangeLog, AReaderLoopSeesEveryLineAndNoMore) {
  OpenChangeLog();
  AppendChangeLogEntry("SchTaskDeactivate", "eins", "1", "0", "", "");
  AppendChangeLogEntry("SchTaskDeactivate", "zwei", "1", "0", "", "");
  CloseChangeLog();
  ASSERT_TRUE(OpenChangeLogForReading());
  std::vector<std::vector<std::string>> lines;
  while (!ChangeLogAtEnd()) lines.push_back(ReadChangeLogLine());
  EXPECT_EQ(lines, (std::vector<std::vector<std::string>>{
                       {"SchTaskDeactivate", "eins", "1", "0", "", "", "2011-03-15"},
                       {"SchTaskDeactivate", "zwei", "1", "0", "", "", "2011-03-15"}}));
  CloseChangeLog();

  // An empty log is at its end from the start.
  platform_.files.AddFile(std::string(kData) + "\\Kestrow Software\\PC Flinkolo\\log.txt", os::kAttrNormal,
                          "");
  ASSERT_TRUE(OpenChangeLogForReading());
  EXPECT_TRUE(ChangeLogAtEnd());
}

TEST_F(ChangeLog, ReadingAMissingLogGivesNothing) {
  EXPECT_FALSE(OpenChangeLogForReading());
  EXPECT_TRUE(ChangeLogAtEnd());
  EXPECT_TRUE(ReadChangeLogLine().empty());
}

// Seven bytes give a quoted field holding a NUL and a 0xff byte, then CRLF. Next comes a
// 100000-character line with no quotes, and last an unterminated line ending inside a quote.
TEST_F(ChangeLog, GarbageAndAnUnterminatedLastLineReadBack) {
  const std::string garbage = std::string("\"a\0\xff\"\r\n", 7) + std::string(100000, 'x') + "\r\n\"last\",\"open";
  platform_.files.AddFile(std::string(kData) + "\\Kestrow Software\\PC Flinkolo\\log.txt", os::kAttrNormal, garbage);
  ASSERT_TRUE(OpenChangeLogForReading());
  EXPECT_EQ(ReadChangeLogLine(), (std::vector<std::string>{std::string("a\0\xff", 3)}));
  // The long line is read whole and splits to nothing; the reader still has the last line ahead,
  // so it is not at its end.
  EXPECT_TRUE(ReadChangeLogLine().empty());
  EXPECT_FALSE(ChangeLogAtEnd());
  // A last line without CRLF is still read; its unclosed "open" field is dropped, and after it the
  // log is at its end.
  EXPECT_EQ(ReadChangeLogLine(), (std::vector<std::string>{"last"}));
  EXPECT_TRUE(ChangeLogAtEnd());
}

TEST_F(ChangeLog, TunedCountAddsOne) {
  IncrementTunedCount();
  IncrementTunedCount();
  // The default of -1 would show a missing value. Two calls on a fresh state store 2, so counting
  // starts from zero.
  EXPECT_EQ(settings::ReadNumber(settings::kTunedCount, -1), 2);
}

// The program's own path set here is always allowed. It matches regardless of case and with or
// without surrounding quotes, but not when arguments follow it.
TEST_F(ChangeLog, AllowedPrograms) {
  platform_.system.programPath = "C:\\Program Files\\PC Flinkolo\\PCFlinkolo.exe";
  struct {
    std::string text;
    bool allowed;
  } cases[] = {
      {"C:\\Program Files\\Windows Sidebar\\sidebar.exe /autoRun", true},
      {"c:\\program files\\windows sidebar\\SIDEBAR.EXE", true},
      {"sidebar.exe", true},
      {"", true},
      {"\"C:\\Program Files\\Windows Sidebar\\sidebar.exe\" /autoRun", false},  // quotes are kept for the list
      {"C:\\Program Files\\PC Flinkolo\\pcflinkolo.exe", true},
      {"\"c:\\PROGRAM FILES\\pc flinkolo\\PCFLINKOLO.EXE\"", true},
      {"\"C:\\Program Files\\PC Flinkolo\\pcflinkolo.exe\" /stat", false},
      {"C:\\Program Files\\Updater\\upd.exe", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsAllowedProgram(c.text), c.allowed) << c.text;
  // With the allowed list emptied, the empty text and the sidebar entries are no longer allowed;
  // only the program's own path still is.
  gsGreenListByDefault = "";
  EXPECT_FALSE(IsAllowedProgram(""));
  EXPECT_FALSE(IsAllowedProgram("sidebar.exe"));
  EXPECT_TRUE(IsAllowedProgram("C:\\Program Files\\PC Flinkolo\\pcflinkolo.exe"));
}

// Startup files are moved into the quarantine subfolder named by the second argument, replacing an
// earlier copy of the same name. Read-only files move too. Desktop.ini in any case, files the
// allowed list names by full path, files whose copy fails, and subfolders all stay. Nothing is
// logged and no file search is left open.
TEST_F(ChangeLog, QuarantineMovesFilesButNotAllowedOnesDesktopIniOrFolders) {
  const std::string startup = "C:\\Users\\Anna\\Startup";
  const std::string quarantine = std::string(kData) + "\\Kestrow Software\\PC Flinkolo\\Quarantine\\Startup";
  platform_.files.AddFile(startup + "\\Updater.lnk", os::kAttrNormal, "link");
  platform_.files.AddFile(startup + "\\Locked.lnk", os::kAttrReadOnly, "ro");
  platform_.files.AddFile(startup + "\\Desktop.INI", os::kAttrNormal);
  platform_.files.AddFile(startup + "\\Broken.lnk", os::kAttrNormal);
  platform_.files.AddFile(startup + "\\sub\\Deep.lnk", os::kAttrNormal);
  platform_.files.AddFile(quarantine + "\\Updater.lnk", os::kAttrNormal, "from an earlier run");
  platform_.files.failCopy.insert(startup + "\\Broken.lnk");
  gsGreenListByDefault = "C:\\Users\\Anna\\Startup\\Allowed.lnk|";
  platform_.files.AddFile(startup + "\\Allowed.lnk", os::kAttrNormal);

  QuarantineStartupFolder(startup, "Startup");

  EXPECT_FALSE(platform_.files.Exists(startup + "\\Updater.lnk"));
  EXPECT_EQ(platform_.files.Content(quarantine + "\\Updater.lnk"), "link");  // replaced
  EXPECT_FALSE(platform_.files.Exists(startup + "\\Locked.lnk"));            // read-only goes too
  EXPECT_EQ(platform_.files.Content(quarantine + "\\Locked.lnk"), "ro");
  EXPECT_TRUE(platform_.files.Exists(startup + "\\Desktop.INI"));
  EXPECT_TRUE(platform_.files.Exists(startup + "\\Allowed.lnk"));
  EXPECT_TRUE(platform_.files.Exists(startup + "\\Broken.lnk"));  // no copy, so it stays
  EXPECT_FALSE(platform_.files.Exists(quarantine + "\\Broken.lnk"));
  EXPECT_TRUE(platform_.files.Exists(startup + "\\sub\\Deep.lnk"));
  EXPECT_FALSE(platform_.files.Exists(quarantine + "\\Desktop.INI"));
  EXPECT_TRUE(Log().empty());
  EXPECT_EQ(platform_.files.OpenSearches(), 0u);
}

// A startup file is deleted only after this run's own copy has arrived. A read-only copy left by
// an earlier run is still replaced, while an old copy of a file that now fails to copy proves
// nothing and stays as it was.
TEST_F(ChangeLog, QuarantineDeletesAStartupFileOnlyWhenItsOwnCopyArrived) {
  const std::string startup = "C:\\Users\\Anna\\Startup";
  const std::string quarantine = std::string(kData) + "\\Kestrow Software\\PC Flinkolo\\Quarantine\\Startup";
  // A copy keeps the read-only attribute, so an earlier run may have left a read-only copy.
  platform_.files.AddFile(quarantine + "\\Again.lnk", os::kAttrReadOnly, "alt");
  platform_.files.AddFile(startup + "\\Again.lnk", os::kAttrNormal, "neu");
  // A file that cannot be copied stays, even when an earlier copy of its name lies in quarantine.
  platform_.files.AddFile(quarantine + "\\Stuck.lnk", os::kAttrNormal, "alt");
  platform_.files.AddFile(startup + "\\Stuck.lnk", os::kAttrNormal, "neu");
  platform_.files.failCopy.insert(startup + "\\Stuck.lnk");

  QuarantineStartupFolder(startup, "Startup");

  EXPECT_FALSE(platform_.files.Exists(startup + "\\Again.lnk"));
  EXPECT_EQ(platform_.files.Content(quarantine + "\\Again.lnk"), "neu");
  EXPECT_TRUE(platform_.files.Exists(startup + "\\Stuck.lnk"));
  EXPECT_EQ(platform_.files.Content(quarantine + "\\Stuck.lnk"), "alt");
}

TEST_F(ChangeLog, QuarantineNeverWalksAFolderThatIsNotAbsolute) {
  // Each of these would name the root of the current drive.
  platform_.files.AddFile("C:\\autoexec.lnk", os::kAttrNormal, "wichtig");
  // Each source is refused before any search starts: the file at the drive root keeps its content,
  // and the search count stays at zero.
  for (const char* source : {"", "\\", "C:"}) {
    QuarantineStartupFolder(source, "Startup");
    EXPECT_EQ(platform_.files.Content("C:\\autoexec.lnk"), "wichtig") << source;
  }
  EXPECT_EQ(platform_.files.OpenSearches(), 0u);
}

// The undo store lies in the user's own folder, where any program of the user can put a junction
// in its way; the program writes it with the highest rights. The parameter is the junction's place
// below the application-data folder; it leads into a folder of the program files.
class UndoStoreLink : public ChangeLog, public ::testing::WithParamInterface<const char*> {
 protected:
  // Target of the junction: a folder outside the user's data that the test must find unchanged.
  // SetUp creates it so the junction has somewhere to point.
  static constexpr const char* kElsewhere = "C:\\Program Files\\Blauwal";
  void SetUp() override {
    ChangeLog::SetUp();
    platform_.files.AddFolder(kElsewhere);
  }
  // Where a path of the undo store lands through the junction.
  static std::string Through(const std::string& path) {
    const std::string link = std::string(kData) + "\\" + GetParam();
    return kElsewhere + path.substr(link.size());
  }
  // Tests first seed files directly in kElsewhere through Through and only then call Link, so the
  // junction covers content that already exists.
  void Link() { platform_.files.AddJunction(std::string(kData) + "\\" + GetParam(), kElsewhere); }
};

class QuarantineLink : public UndoStoreLink {};

// Wherever the junction sits between kData and the quarantine subfolder, the startup file stays.
// The file behind the junction keeps its content and its read-only attribute.
TEST_P(QuarantineLink, StartupFilesStayAndNothingIsWrittenThroughIt) {
  const std::string startup = "C:\\Users\\Anna\\Startup";
  const std::string copy =
      std::string(kData) + "\\Kestrow Software\\PC Flinkolo\\Quarantine\\Startup\\Updater.lnk";
  platform_.files.AddFile(startup + "\\Updater.lnk", os::kAttrNormal, "link");
  platform_.files.AddFile(Through(copy), os::kAttrReadOnly, "program");
  Link();
  QuarantineStartupFolder(startup, "Startup");
  EXPECT_EQ(platform_.files.Content(startup + "\\Updater.lnk"), "link");
  EXPECT_EQ(platform_.files.Content(Through(copy)), "program");
  EXPECT_EQ(platform_.files.GetAttributes(os::FileApi::Wide, Through(copy)), os::kAttrReadOnly);
  EXPECT_EQ(platform_.files.OpenSearches(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Places, QuarantineLink,
                         ::testing::Values("Kestrow Software", "Kestrow Software\\PC Flinkolo",
                                           "Kestrow Software\\PC Flinkolo\\Quarantine",
                                           "Kestrow Software\\PC Flinkolo\\Quarantine\\Startup"));

class LogLink : public UndoStoreLink {};

// With the junction at either level above the log, OpenChangeLog fails with this number and text.
// Appends are refused, changes still need records, and the file behind the junction is untouched.
TEST_P(LogLink, TheLogIsNotOpenedAndItsCallerRecordsNothing) {
  const std::string log = std::string(kData) + "\\Kestrow Software\\PC Flinkolo\\log.txt";
  platform_.files.AddFile(Through(log), os::kAttrNormal, "[Einstellungen]\r\n");
  Link();
  const os::IoResult opened = OpenChangeLog();
  EXPECT_FALSE(opened.ok);
  EXPECT_EQ(opened.error, 8029u);
  EXPECT_EQ(
      opened.description,
      "es liegt nicht im Anwendungsdaten-Ordner des Benutzers oder wird über eine Verknüpfung erreicht");
  EXPECT_TRUE(ChangesNeedRecords());
  EXPECT_FALSE(AppendChangeLogEntry("ChangeService", "TrkWks", "2", "4", "", ""));
  CloseChangeLog();
  EXPECT_EQ(platform_.files.Content(Through(log)), "[Einstellungen]\r\n");
}

INSTANTIATE_TEST_SUITE_P(Places, LogLink,
                         ::testing::Values("Kestrow Software", "Kestrow Software\\PC Flinkolo"));

// File-level reparse points are refused as well. The log link fails to open with the same error as
// a folder junction, and the linked quarantine copy keeps its data and attributes, so its startup
// file stays. A startup file with no linked copy is still moved.
TEST_F(ChangeLog, FileLinksInTheUndoStoreAreNeitherAppendedToNorReplaced) {
  const std::string data = std::string(kData) + "\\Kestrow Software\\PC Flinkolo";
  // On the fake a file link holds what its target holds.
  platform_.files.AddFile(data + "\\log.txt", os::kAttrNormal | os::kAttrReparsePoint, "Ziel");
  platform_.files.AddFile(data + "\\Quarantine\\Startup\\Updater.lnk",
                          os::kAttrReadOnly | os::kAttrReparsePoint, "Ziel");
  platform_.files.AddFile("C:\\Users\\Anna\\Startup\\Updater.lnk", os::kAttrNormal, "link");
  platform_.files.AddFile("C:\\Users\\Anna\\Startup\\Other.lnk", os::kAttrNormal, "other");

  EXPECT_EQ(OpenChangeLog().error, 8029u);
  EXPECT_FALSE(AppendChangeLogEntry("ChangeService", "TrkWks", "2", "4", "", ""));
  CloseChangeLog();
  QuarantineStartupFolder("C:\\Users\\Anna\\Startup", "Startup");

  EXPECT_EQ(Log(), "Ziel");
  EXPECT_EQ(platform_.files.Content(data + "\\Quarantine\\Startup\\Updater.lnk"), "Ziel");
  EXPECT_EQ(platform_.files.GetAttributes(os::FileApi::Wide, data + "\\Quarantine\\Startup\\Updater.lnk"),
            os::kAttrReadOnly | os::kAttrReparsePoint);
  EXPECT_EQ(platform_.files.Content("C:\\Users\\Anna\\Startup\\Updater.lnk"), "link");
  // The other files go as always.
  EXPECT_EQ(platform_.files.Content(data + "\\Quarantine\\Startup\\Other.lnk"), "other");
  EXPECT_FALSE(platform_.files.Exists("C:\\Users\\Anna\\Startup\\Other.lnk"));
}

// Each string value in the key that is not allowed is written as one RegDelete line and then
// deleted. The line holds the HKCU-prefixed key, the value name, the data, the sub-kind label, an
// empty field and the date. The empty unnamed value, the DWORD and the allowed sidebar entry stay,
// and a missing subkey changes nothing.
TEST_F(ChangeLog, RegistryValuesAreDeletedAndLoggedOnlyWhenGone) {
  const os::Hive hkcu = os::Hive::CurrentUser;
  const std::string run = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
  auto& reg = platform_.registry;
  reg.SetValue(hkcu, run, "", {os::kRegSz, ""});  // unnamed default value without data
  reg.SetValue(hkcu, run, "Updater", {os::kRegSz, "\"C:\\upd.exe\" /silent"});
  reg.SetValue(hkcu, run, "Number", {os::kRegDword, std::string(4, '\1')});
  reg.SetValue(hkcu, run, "Sidebar", {os::kRegSz, "C:\\Program Files\\Windows Sidebar\\sidebar.exe /autoRun"});
  OpenChangeLog();
  RemoveRegistryValues(hkcu, run, kSubKindAutoStartDel, "");
  RemoveRegistryValues(hkcu, run + "\\Missing", kSubKindAutoStartDel, "");
  CloseChangeLog();
  EXPECT_EQ(Log(), "\"RegDelete\",\"HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\",\"Updater\","
                   "\"\"\"C:\\upd.exe\"\" /silent\",\"AutoStartDel\",\"\",\"2011-03-15\"\r\n");
  EXPECT_EQ(EnumRegValues(hkcu, run), (std::vector<std::string>{"", "Number", "Sidebar"}));

  // Without an open log nothing goes.
  reg.SetValue(hkcu, run, "", {os::kRegSz, "C:\\default.exe"});
  gsGreenListByDefault = "";
  // With no log open, the value stays even though the emptied allowed list would no longer keep
  // it.
  RemoveRegistryValues(hkcu, run, kSubKindRunOnceDel, "");
  EXPECT_EQ(EnumRegValues(hkcu, run), (std::vector<std::string>{"", "Number", "Sidebar"}));

  // A default value with text goes; a number stays even when the allowed list is empty.
  OpenChangeLog();
  // With the log open and the list empty, the unnamed value with text and the sidebar entry both
  // go; the DWORD stays.
  RemoveRegistryValues(hkcu, run, kSubKindRunOnceDel, "");
  CloseChangeLog();
  EXPECT_EQ(EnumRegValues(hkcu, run), (std::vector<std::string>{"Number"}));
}

// A value is deleted only if ChangeLogCanCarry accepts its line and its name and data survive the
// trip. CR, LF or CRLF in the data or the name, a two-text multi-string, numbers, binary data and
// text outside the ANSI code page all stay. A one-text multi-string goes and is logged as that
// text, and the Euro value's characters survive, so it goes too.
TEST_F(ChangeLog, AValueTheLogCannotCarryStaysWhereItIs) {
  const os::Hive hkcu = os::Hive::CurrentUser;
  const std::string run = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
  auto& reg = platform_.registry;
  reg.SetValue(hkcu, run, "Zeilen", {os::kRegSz, "C:\\a.exe\r\nC:\\b.exe"});
  reg.SetValue(hkcu, run, "Wagen", {os::kRegExpandSz, "C:\\c.exe\r"});
  reg.SetValue(hkcu, run, "Name\nmit Umbruch", {os::kRegSz, "C:\\d.exe"});
  // A list of two texts would come back as its first; a list of one text comes back as that text.
  reg.SetValue(hkcu, run, "Liste", {os::kRegMultiSz, std::string("C:\\m.exe\0C:\\n.exe\0\0", 19)});
  reg.SetValue(hkcu, run, "Eine", {os::kRegMultiSz, std::string("C:\\e.exe\0\0", 10)});
  // Numbers and binary data have no text the log could hold, whatever the allowed list says.
  gsGreenListByDefault = "";
  reg.SetValue(hkcu, run, "Zahl", {os::kRegDword, std::string(4, '\1')});
  reg.SetValue(hkcu, run, "Daten", {os::kRegBinary, "C:\\b.exe"});
  // Characters outside the ANSI code page would come back as "?".
  reg.SetValue(hkcu, run, "Łódź", {os::kRegSz, "C:\\l.exe"});
  reg.SetValue(hkcu, run, "Kyrillisch", {os::kRegSz, "C:\\Программа\\p.exe"});
  reg.SetValue(hkcu, run, "Euro", {os::kRegSz, "C:\\Büro €\\b.exe"});
  OpenChangeLog();
  RemoveRegistryValues(hkcu, run, kSubKindAutoStartDel, "");
  CloseChangeLog();
  EXPECT_EQ(Log(),
            "\"RegDelete\",\"HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\",\"Eine\","
            "\"C:\\e.exe\",\"AutoStartDel\",\"\",\"2011-03-15\"\r\n"
            "\"RegDelete\",\"HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\",\"Euro\","
            "\"C:\\Büro €\\b.exe\",\"AutoStartDel\",\"\",\"2011-03-15\"\r\n");
  EXPECT_EQ(EnumRegValues(hkcu, run),
            (std::vector<std::string>{"Daten", "Kyrillisch", "Liste", "Name\nmit Umbruch", "Wagen", "Zahl",
                                      "Zeilen", "Łódź"}));
}

// %SystemRoot% is set at 463. "Erweiterbar" (expandable type with a set variable) goes, while
// "Text mit Variable" (plain type, same variable) stays. Without a set variable it is the other
// way round: the expandable value stays and the plain one goes. Text after an inner NUL keeps a
// value; trailing NULs alone do not.
TEST_F(ChangeLog, ATextThatWouldComeBackShortenedOrWithAnotherTypeStaysWhereItIs) {
  const std::string run = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
  struct Case {
    const char* name;
    os::RegValue value;
    bool goes;
  };
  using namespace std::string_literals;
  const Case cases[] = {
      {"Rest nach NUL", {os::kRegSz, "C:\\a.exe\0/still"s}, false},
      {"Abschluss-NUL", {os::kRegSz, "C:\\b.exe\0\0"s}, true},
      {"Erweiterbar mit Rest", {os::kRegExpandSz, "%SystemRoot%\\c.exe\0/still"s}, false},
      {"Erweiterbar", {os::kRegExpandSz, "%SystemRoot%\\d.exe\0"s}, true},
      {"Erweiterbar ohne Variable", {os::kRegExpandSz, "C:\\e.exe"}, false},
      {"Erweiterbar, Variable nicht gesetzt", {os::kRegExpandSz, "%Unbekannt%\\f.exe"}, false},
      {"Text mit Variable", {os::kRegSz, "%SystemRoot%\\g.exe"}, false},
      {"Text, Variable nicht gesetzt", {os::kRegSz, "C:\\50%Rabatt%\\h.exe"}, true},
  };
  platform_.system.environment["SystemRoot"] = "C:\\Windows";
  gsGreenListByDefault = "";
  for (const Case& c : cases) platform_.registry.SetValue(os::Hive::CurrentUser, run, c.name, c.value);
  OpenChangeLog();
  RemoveRegistryValues(os::Hive::CurrentUser, run, kSubKindAutoStartDel, "");
  CloseChangeLog();
  const std::string log = Log();
  for (const Case& c : cases) {
    EXPECT_EQ(platform_.registry.QueryValue(os::Hive::CurrentUser, run, c.name).has_value(), !c.goes)
        << c.name;
    // A logged value shows as its name between quote-comma delimiters. Deleted values must appear
    // there and kept ones must not.
    EXPECT_EQ(log.find(std::string(",\"") + c.name + "\",") != std::string::npos, c.goes) << c.name;
  }
}

// When the key cannot be written, nothing is logged and the value stays, so no line is written for
// a deletion that cannot happen.
TEST_F(ChangeLog, AValueOfAKeyWithoutWriteAccessGetsNoLine) {
  const std::string run = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
  platform_.registry.SetValue(os::Hive::LocalMachine, run, "Stays", {os::kRegSz, "C:\\x.exe"});
  platform_.registry.readOnlyKeys.insert(run);
  OpenChangeLog();
  RemoveRegistryValues(os::Hive::LocalMachine, run, kSubKindAutoStartDel, "");
  CloseChangeLog();
  EXPECT_EQ(Log(), "");
  EXPECT_EQ(EnumRegValues(os::Hive::LocalMachine, run), (std::vector<std::string>{"Stays"}));
}

// Deleting depends on a line reaching the log first. With no log open, both values stay and
// nothing is shown. With failing writes, the first failure shows one message and no value of the
// key is deleted.
TEST_F(ChangeLog, NoValueGoesWithoutItsLine) {
  const std::string run = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
  const std::string log = std::string(kData) + "\\Kestrow Software\\PC Flinkolo\\log.txt";
  platform_.registry.SetValue(os::Hive::CurrentUser, run, "Eins", {os::kRegSz, "C:\\eins.exe"});
  platform_.registry.SetValue(os::Hive::CurrentUser, run, "Zwei", {os::kRegSz, "C:\\zwei.exe"});

  // A log that cannot be opened.
  platform_.files.AddFile(log, os::kAttrReadOnly);
  EXPECT_FALSE(OpenChangeLog().ok);
  RemoveRegistryValues(os::Hive::CurrentUser, run, kSubKindAutoStartDel, "");
  CloseChangeLog();
  EXPECT_EQ(EnumRegValues(os::Hive::CurrentUser, run), (std::vector<std::string>{"Eins", "Zwei"}));
  EXPECT_TRUE(platform_.ui.shown.empty());

  // A line that cannot be written is reported once, and the key's other values stay as well.
  platform_.files.AddFile(log);
  ASSERT_TRUE(OpenChangeLog().ok);
  platform_.files.writeFailure =
      os::IoResult{false, 112, "Auf dem Datenträger ist nicht genügend Speicherplatz."};
  RemoveRegistryValues(os::Hive::CurrentUser, run, kSubKindAutoStartDel, "");
  CloseChangeLog();
  EXPECT_EQ(EnumRegValues(os::Hive::CurrentUser, run), (std::vector<std::string>{"Eins", "Zwei"}));
  ASSERT_EQ(platform_.ui.shown.size(), 1u);
  EXPECT_EQ(platform_.ui.shown[0].text,
            "Fehler in LogRoutine: [112] Auf dem Datenträger ist nicht genügend Speicherplatz.");
}

// afterChange throws right after the registry change, standing in for the program ending there.
// The log still holds the line, so the line was written to the file before the value was deleted.
TEST_F(ChangeLog, AProgramThatEndsRightAfterADeletionKeepsTheRecord) {
  struct ProgramEnded {};
  const std::string run = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
  platform_.registry.SetValue(os::Hive::CurrentUser, run, "Updater", {os::kRegSz, "C:\\upd.exe /silent"});
  OpenChangeLog();
  platform_.registry.afterChange = [] { throw ProgramEnded{}; };
  EXPECT_THROW(RemoveRegistryValues(os::Hive::CurrentUser, run, kSubKindAutoStartDel, ""), ProgramEnded);
  platform_.registry.afterChange = nullptr;
  CloseChangeLog();
  EXPECT_EQ(EnumRegValues(os::Hive::CurrentUser, run), std::nullopt);
  EXPECT_EQ(Log(), "\"RegDelete\",\"HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\",\"Updater\","
                   "\"C:\\upd.exe /silent\",\"AutoStartDel\",\"\",\"2011-03-15\"\r\n");
}

// On an empty store there is nothing to delete, and nothing is reported.
TEST_F(ChangeLog, EmptyingTheUndoStore) {
  subDeleteDataSave();  // nothing there: nothing happens, nothing is reported
  EXPECT_TRUE(platform_.ui.shown.empty());

  const std::string data = std::string(kData) + "\\Kestrow Software\\PC Flinkolo";
  platform_.files.AddFile(data + "\\Quarantine\\Startup\\a.lnk", os::kAttrReadOnly);
  platform_.files.AddFile(data + "\\Quarantine\\CommonStartup\\b.lnk");
  platform_.files.AddFile(data + "\\log.txt", os::kAttrReadOnly, "x");
  // Deleting removes both quarantine subtrees and the log, read-only files included, but keeps the
  // Quarantine folder itself.
  subDeleteDataSave();
  EXPECT_FALSE(platform_.files.Exists(data + "\\Quarantine\\Startup"));
  EXPECT_FALSE(platform_.files.Exists(data + "\\Quarantine\\CommonStartup"));
  EXPECT_FALSE(platform_.files.Exists(data + "\\log.txt"));
  EXPECT_TRUE(platform_.files.Exists(data + "\\Quarantine"));
  EXPECT_TRUE(platform_.ui.shown.empty());
}

// A failure in one tree shows one message with the label, number and text and no path. The other
// tree's file and the log stay in place.
TEST_F(ChangeLog, EmptyingStopsAtTheFirstFailure) {
  const std::string data = std::string(kData) + "\\Kestrow Software\\PC Flinkolo";
  platform_.files.AddFile(data + "\\Quarantine\\Startup\\a.lnk");
  platform_.files.AddFile(data + "\\Quarantine\\CommonStartup\\b.lnk");
  platform_.files.AddFile(data + "\\log.txt", os::kAttrNormal, "x");
  // A link folder that is not empty on the fake cannot be removed, so the tree stays.
  platform_.files.AddFolder(data + "\\Quarantine\\CommonStartup\\link\\inner", os::kAttrDirectory);
  platform_.files.AddFolder(data + "\\Quarantine\\CommonStartup\\link", os::kAttrDirectory | os::kAttrReparsePoint);
  subDeleteDataSave();
  ASSERT_EQ(platform_.ui.shown.size(), 1u);
  // Label, number and description: no path.
  EXPECT_EQ(platform_.ui.shown[0].text, "Fehler in *subDeleteDataSave: [5] Fehler 5");
  EXPECT_TRUE(platform_.files.Exists(data + "\\Quarantine\\Startup\\a.lnk"));  // the work ended there
  EXPECT_TRUE(platform_.files.Exists(data + "\\log.txt"));
}

}  // namespace
}  // namespace flinkolo
