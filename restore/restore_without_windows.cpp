#include "restore/restore_without_windows.h"

#include <exception>
#include <numeric>
#include <vector>

#include "core/dates.h"
#include "core/file_system.h"
#include "core/program_state.h"
#include "core/texts.h"
#include "engine/change_log.h"
#include "engine/undo_checks.h"
#include "os/platform.h"
#include "restore/restore_list.h"
#include "restore/restore_report.h"
#include "restore/restore_run.h"

namespace flinkolo {
namespace {

// Messages are kept for the report instead of opening windows; a question gets the answer that
// changes nothing.
class KeptMessages : public os::UserInterface {
 public:
  int ShowMessageBox(const std::string& text, const std::string&, std::uint32_t style) override {
    texts.push_back(text);
    switch (style & 0xF) {
      case os::kMbYesNo:
        return os::kIdNo;
      case os::kMbOk:
        return os::kIdOk;
      default:
        return os::kIdCancel;
    }
  }
  void ReleaseWindowUpdateLock() override {}
  void ResetMousePointer() override {}
  void ShowHelp(const std::string&, int) override {}
  void ShowHelpFile(const std::string&) override {}
  void ShowBusyPointer() override {}
  std::uint32_t DoubleClickTime() override { return 500; }

  std::vector<std::string> texts;
};

// Puts the kept messages in place of the user interface for as long as it lives.
class WithoutWindows {
 public:
  WithoutWindows() : saved_(os::Current()) {
    os::Platform platform = saved_;
    platform.ui = &messages_;
    os::Install(platform);
  }
  ~WithoutWindows() { os::Install(saved_); }
  WithoutWindows(const WithoutWindows&) = delete;
  WithoutWindows& operator=(const WithoutWindows&) = delete;
  const std::vector<std::string>& messages() const { return messages_.texts; }

 private:
  os::Platform saved_;
  KeptMessages messages_;
};

// Why the undo store cannot be read; empty when it can. A store that is not there is not read either:
// started by another user than the one who optimized (as Safe Mode's administrator is), the program
// would otherwise say that everything is back. A change log is read when it is missing (nothing was
// changed, or only startup shortcuts) or when one of its lines is one the program writes: a log
// saved in another encoding, or other bytes in its place, give no rows and would undo nothing.
std::string UndoStoreProblem() {
  if (GetFileAttr(ProductDataFolder()) == -1)
    return FormatText(
        "Hier ist kein Rückgängig-Speicher: '%1' fehlt. Starten Sie den Befehl als der Benutzer, "
        "der die Optimierung gemacht hat.",
        {ProductDataFolder()});
  if (GetFileAttr(ChangeLogPath()) == -1) return "";
  if (!OpenChangeLogForReading()) {
    auto& system = *os::Current().system;
    const std::uint32_t error = system.LastError();
    return FormatText("Das Änderungsprotokoll '%1' lässt sich nicht lesen: [%2] %3",
                      {ChangeLogPath(), std::to_string(error), system.ErrorDescription(error)});
  }
  bool known = false;
  while (!known && !ChangeLogAtEnd()) {
    const std::vector<std::string> fields = ReadChangeLogLine();
    const std::string& kind = FieldOf(fields, 0);
    known = kind == kLogChangeService || kind == kLogSchTaskDeactivate || kind == kLogRegDelete;
  }
  CloseChangeLog();
  // An empty log, or one of blank lines, names nothing to undo.
  constexpr std::size_t kMostRead = 1 << 20;
  const auto bytes = ReadFileBytes(ChangeLogPath(), kMostRead);
  if (known || (bytes && bytes->find_first_not_of(" \t\r\n") == std::string::npos)) return "";
  return FormatText("Das Änderungsprotokoll '%1' enthält keine Zeile, die das Programm geschrieben hat.",
                    {ChangeLogPath()});
}

// Writes the report into the undo store's folder, which the user's programs can change: never
// through a link, and never over anything but an earlier report. Empty when written, else why not.
std::string WriteReport(const std::string& report) {
  const std::string path = RestoreReportPath();
  if (!IsUndoStoreFileSafe(path))
    return FormatText(
        "Der Ordner liegt nicht im Anwendungsdaten-Ordner des Benutzers oder wird über eine "
        "Verknüpfung erreicht.");
  auto& files = *os::Current().files;
  auto& system = *os::Current().system;
  const auto failure = [&] {
    const std::uint32_t error = system.LastError();
    return "[" + std::to_string(error) + "] " + system.ErrorDescription(error);
  };
  if (GetFileAttr(path) != -1 && !RemoveFile(path, true)) return failure();
  const os::FileHandle file = files.OpenForAppend(ToLongPath(path));
  if (file == 0) return failure();
  const os::IoResult written = files.WriteText(file, report);
  files.CloseFile(file);
  return written.ok ? "" : "[" + std::to_string(written.error) + "] " + written.description;
}

}  // namespace

std::string RestoreReportPath() { return ProductDataFolder() + "\\restore-report.txt"; }

int RestoreWithoutWindows(bool othersRunning) {
  auto& system = *os::Current().system;
  if (othersRunning) {
    system.PrintToConsole(FormatText("%Productname% läuft noch. Schließen Sie es, und starten Sie den Befehl dann "
                                     "noch einmal. Es wurde nichts rückgängig gemacht.") +
                          "\n");
    return kRestoreExitStoreUnreadable;
  }
  WithoutWindows quiet;
  const std::string title = FormatText("%Productname%: Alles rückgängig machen, ohne Fenster, am %1",
                                       {FormatDayNumber(DayNumberOf(TodayIso()))}) +
                            "\r\n\r\n";
  int exitCode = kRestoreExitAllBack;
  std::string report;
  gblnRestoreMode = true;
  try {
    if (const std::string problem = UndoStoreProblem(); !problem.empty()) {
      report = title + problem + "\r\n" + FormatText("Es wurde nichts rückgängig gemacht.") + "\r\n";
      exitCode = kRestoreExitStoreUnreadable;
    } else {
      const std::vector<RestoreRow> rows = ReadRestoreRows();
      std::vector<std::size_t> order(rows.size());
      std::iota(order.begin(), order.end(), std::size_t{0});
      const std::vector<RowUndoResult> results = UndoRows(rows, order, UndoMode::WithoutWindows);
      report = title + RestoreReport(results, rows);
      for (const RowUndoResult& result : results)
        if (result.state != RowState::Back) exitCode = kRestoreExitNotAllBack;
    }
  } catch (const std::exception& error) {
    // Each operation keeps its own failure; what ends the run early (no memory left) is said.
    report = title + RunEndedEarly(error.what()) + "\r\n";
    exitCode = kRestoreExitNotAllBack;
  }
  gblnRestoreMode = false;
  for (const std::string& message : quiet.messages())
    report += FormatText("Meldung:") + " " + message + "\r\n";
  // Without the store's folder there is no place for the report: it is only printed.
  const bool folder = GetFileAttr(ProductDataFolder()) != -1;
  const std::string notWritten = folder ? WriteReport(report) : "";
  std::string printed = report;
  if (folder && notWritten.empty())
    printed += FormatText("Bericht: %1", {RestoreReportPath()}) + "\r\n";
  else if (folder)
    printed +=
        FormatText("Der Bericht '%1' ließ sich nicht schreiben: %2", {RestoreReportPath(), notWritten}) +
        "\r\n";
  std::string lines;
  for (char c : printed)
    if (c != '\r') lines += c;
  system.PrintToConsole(lines);
  return exitCode;
}

}  // namespace flinkolo
