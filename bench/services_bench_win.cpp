// Benchmark, run on demand (scripts/bench.sh, under Wine): switching off the services of other
// vendors (DisableNonMicrosoftServices) on a prefix seeded with thousands of them, next to
// "reg query HKLM\SYSTEM\CurrentControlSet\Services /s" over the same key, in one run. Every call
// the step makes through the registry, file, version and system ports is timed on the way, so
// the figures show what the time goes to.
// usage: services_bench_win.exe
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "core/program_state.h"
#include "core/settings.h"
#include "engine/services.h"
#include "os/platform.h"
#include "os/win/platform_win.h"
#include "os/win/unique_handle.h"

namespace {

using namespace flinkolo;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

// Sum of wall time and number of calls for one port function.
struct Tally {
  double seconds = 0;
  long calls = 0;
};
// Keyed by "Port::Method"; an entry comes into being on its first timed call.
std::map<std::string, Tally> gTallies;

// Times one call through a port and adds it to the tally of its name.
template <typename Call>
auto Timed(const char* name, Call&& call) {
  // The Add object records the call in its destructor, which runs after call() has produced its
  // result or thrown, so the time covers the whole call; the same form serves calls that return
  // void, such as CloseFile, because returning a void expression is allowed. Each record looks the
  // name up in the map, and that cost falls outside the measured span.
  const auto start = Clock::now();
  struct Add {
    const char* name;
    Clock::time_point start;
    ~Add() {
      Tally& tally = gTallies[name];
      tally.seconds += Seconds(start);
      ++tally.calls;
    }
  } add{name, start};
  return call();
}

// Forwards each of its ten overrides to the wrapped registry through Timed, under the name
// "Registry::" plus the method; it holds only a reference, so the wrapped port must outlive it.
class TimedRegistry : public os::Registry {
 public:
  explicit TimedRegistry(os::Registry& inner) : inner_(inner) {}
  os::KeyHold HoldKey(os::Hive hive, const std::string& key) override {
    return Timed("Registry::HoldKey", [&] { return inner_.HoldKey(hive, key); });
  }
  std::optional<os::RegValue> QueryValue(os::Hive hive, const std::string& key,
                                         const std::string& name) override {
    return Timed("Registry::QueryValue", [&] { return inner_.QueryValue(hive, key, name); });
  }
  bool SetValue(os::Hive hive, const std::string& key, const std::string& name,
                const os::RegValue& value) override {
    return Timed("Registry::SetValue", [&] { return inner_.SetValue(hive, key, name, value); });
  }
  std::vector<std::string> SubkeyNames(os::Hive hive, const std::string& key) override {
    return Timed("Registry::SubkeyNames", [&] { return inner_.SubkeyNames(hive, key); });
  }
  bool KeyExists(os::Hive hive, const std::string& key) override {
    return Timed("Registry::KeyExists", [&] { return inner_.KeyExists(hive, key); });
  }
  bool DeleteValue(os::Hive hive, const std::string& key, const std::string& name) override {
    return Timed("Registry::DeleteValue", [&] { return inner_.DeleteValue(hive, key, name); });
  }
  bool DeleteKey(os::Hive hive, const std::string& key) override {
    return Timed("Registry::DeleteKey", [&] { return inner_.DeleteKey(hive, key); });
  }
  std::optional<std::vector<std::string>> ValueNames(os::Hive hive, const std::string& key) override {
    return Timed("Registry::ValueNames", [&] { return inner_.ValueNames(hive, key); });
  }
  bool CanChangeValues(os::Hive hive, const std::string& key) override {
    return Timed("Registry::CanChangeValues", [&] { return inner_.CanChangeValues(hive, key); });
  }
  bool FitsAnsiCodePage(os::Hive hive, const std::string& key, const std::string& name) override {
    return Timed("Registry::FitsAnsiCodePage", [&] { return inner_.FitsAnsiCodePage(hive, key, name); });
  }

 private:
  os::Registry& inner_;
};

// Each of its seventeen overrides goes through Timed to the wrapped file port, under "Files::"
// plus the method name.
class TimedFiles : public os::Files {
 public:
  explicit TimedFiles(os::Files& inner) : inner_(inner) {}
  os::SearchHandle FindFirst(os::FileApi api, const std::string& pattern, os::FindData& entry) override {
    return Timed("Files::FindFirst", [&] { return inner_.FindFirst(api, pattern, entry); });
  }
  bool FindNext(os::FileApi api, os::SearchHandle search, os::FindData& entry) override {
    return Timed("Files::FindNext", [&] { return inner_.FindNext(api, search, entry); });
  }
  bool CloseFind(os::SearchHandle search) override {
    return Timed("Files::CloseFind", [&] { return inner_.CloseFind(search); });
  }
  std::int64_t GetAttributes(os::FileApi api, const std::string& path) override {
    return Timed("Files::GetAttributes", [&] { return inner_.GetAttributes(api, path); });
  }
  bool SetAttributes(os::FileApi api, const std::string& path, std::uint32_t attributes) override {
    return Timed("Files::SetAttributes", [&] { return inner_.SetAttributes(api, path, attributes); });
  }
  std::optional<std::string> LongPathName(os::FileApi api, const std::string& path) override {
    return Timed("Files::LongPathName", [&] { return inner_.LongPathName(api, path); });
  }
  bool DeleteFileAt(os::FileApi api, const std::string& path) override {
    return Timed("Files::DeleteFileAt", [&] { return inner_.DeleteFileAt(api, path); });
  }
  bool RemoveDir(os::FileApi api, const std::string& path) override {
    return Timed("Files::RemoveDir", [&] { return inner_.RemoveDir(api, path); });
  }
  bool MakeDir(os::FileApi api, const std::string& path) override {
    return Timed("Files::MakeDir", [&] { return inner_.MakeDir(api, path); });
  }
  bool CopyFileTo(os::FileApi api, const std::string& from, const std::string& to) override {
    return Timed("Files::CopyFileTo", [&] { return inner_.CopyFileTo(api, from, to); });
  }
  bool CopyFileIfAbsent(os::FileApi api, const std::string& from, const std::string& to) override {
    return Timed("Files::CopyFileIfAbsent", [&] { return inner_.CopyFileIfAbsent(api, from, to); });
  }
  std::optional<std::string> ReadBytes(os::FileApi api, const std::string& path, std::size_t most) override {
    return Timed("Files::ReadBytes", [&] { return inner_.ReadBytes(api, path, most); });
  }
  os::FileHandle OpenForAppend(const std::string& path) override {
    return Timed("Files::OpenForAppend", [&] { return inner_.OpenForAppend(path); });
  }
  os::FileHandle OpenForRead(const std::string& path) override {
    return Timed("Files::OpenForRead", [&] { return inner_.OpenForRead(path); });
  }
  os::IoResult WriteText(os::FileHandle file, const std::string& text) override {
    return Timed("Files::WriteText", [&] { return inner_.WriteText(file, text); });
  }
  std::optional<std::string> ReadLine(os::FileHandle file) override {
    return Timed("Files::ReadLine", [&] { return inner_.ReadLine(file); });
  }
  void CloseFile(os::FileHandle file) override {
    Timed("Files::CloseFile", [&] { inner_.CloseFile(file); });
  }

 private:
  os::Files& inner_;
};

// All four version-resource calls go through Timed to the wrapped port.
class TimedVersions : public os::VersionResources {
 public:
  explicit TimedVersions(os::VersionResources& inner) : inner_(inner) {}
  std::optional<std::string> Load(const std::string& path) override {
    return Timed("VersionResources::Load", [&] { return inner_.Load(path); });
  }
  std::optional<std::string> QueryBytes(const std::string& block, const std::string& subBlock) override {
    return Timed("VersionResources::QueryBytes", [&] { return inner_.QueryBytes(block, subBlock); });
  }
  std::optional<std::string> QueryText(const std::string& block, const std::string& subBlock) override {
    return Timed("VersionResources::QueryText", [&] { return inner_.QueryText(block, subBlock); });
  }
  std::optional<std::string> LoadStringResource(const std::string& module, int id, int bufferChars) override {
    return Timed("VersionResources::LoadStringResource",
                 [&] { return inner_.LoadStringResource(module, id, bufferChars); });
  }

 private:
  os::VersionResources& inner_;
};

// Only ReadVersion, EnvironmentVariable and IsUnbrandedSystemFile are timed; the other eight calls
// are forwarded without a tally, so any time they take counts as "outside the ports".
class TimedSystem : public os::System {
 public:
  explicit TimedSystem(os::System& inner) : inner_(inner) {}
  std::optional<os::OsVersion> ReadVersion(bool extended) override {
    return Timed("System::ReadVersion", [&] { return inner_.ReadVersion(extended); });
  }
  std::optional<std::string> EnvironmentVariable(const std::string& name) override {
    return Timed("System::EnvironmentVariable", [&] { return inner_.EnvironmentVariable(name); });
  }
  std::string CommandLineArguments() override { return inner_.CommandLineArguments(); }
  std::string ProgramPath() override { return inner_.ProgramPath(); }
  bool IsUnbrandedSystemFile(const std::string& path) override {
    return Timed("System::IsUnbrandedSystemFile", [&] { return inner_.IsUnbrandedSystemFile(path); });
  }
  std::string SortKey(const std::string& text) override { return inner_.SortKey(text); }
  std::string ComputerName() override { return inner_.ComputerName(); }
  std::string UserName() override { return inner_.UserName(); }
  std::uint32_t LastError() override { return inner_.LastError(); }
  std::string ErrorDescription(std::uint32_t error) override { return inner_.ErrorDescription(error); }
  void ExitProcess(int exitCode) override { inner_.ExitProcess(exitCode); }

 private:
  os::System& inner_;
};

// Runs the command line with its output thrown away and waits for its end; false when it
// cannot be started.
bool RunQuietly(std::wstring commandLine) {
  // bInheritHandle TRUE lets the NUL handle below pass into the child, which CreateProcessW does
  // because its bInheritHandles argument is TRUE as well.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  // The wrapper closes the NUL handle when the function returns, on every path.
  os::win::UniqueFileHandle nul(CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                            &inherit, OPEN_EXISTING, 0, nullptr));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  // With STARTF_USESTDHANDLES the child writes its output and errors to NUL; hStdInput stays null.
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = nul.get();
  startup.hStdError = nul.get();
  PROCESS_INFORMATION process{};
  // CreateProcessW may write into the command line buffer, which is why the string is taken by
  // value and its writable data() is passed.
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                      &process))
    return false;
  // Both handles are wrapped so they are closed on return; only the process handle is waited on.
  os::win::UniqueKernelHandle thread(process.hThread), child(process.hProcess);
  // The child's exit code is not read: true means the command was started and has ended, not that
  // it succeeded.
  WaitForSingleObject(child.get(), INFINITE);
  return true;
}

// Services whose start value is 4.
long DisabledServices() {
  long count = 0;
  const std::string services(kServicesKey);
  // The enumeration uses kServicesKey without its last character, while each read appends the
  // subkey name to the whole kServicesKey.
  for (const std::string& name : EnumRegSubkeys(Hive::LocalMachine, services.substr(0, services.size() - 1)))
    count += ReadRegNumber(Hive::LocalMachine, kServicesKey + name, "Start", 0) == 4;
  return count;
}

// Wall time of one reg.exe query; the process exits with 1 if reg.exe cannot be started.
double TimeRegQuery() {
  const auto start = Clock::now();
  if (!RunQuietly(L"reg.exe query HKLM\\SYSTEM\\CurrentControlSet\\Services /s")) {
    std::fprintf(stderr, "reg.exe could not be started\n");
    std::exit(1);
  }
  return Seconds(start);
}

}  // namespace

int main() {
  os::win::WindowsPlatform platform;
  gblnIsNT = true;
  // Counted through the untimed ports before any change, so the difference after the step is what
  // the step switched off.
  const long disabledBefore = DisabledServices();

  // In the order reg query, the step, reg query, so that a load that grows or shrinks
  // meanwhile weighs on both alike.
  const double query1 = TimeRegQuery();
  std::printf("%-60s %8.2f s\n", "reg query HKLM\\SYSTEM\\CurrentControlSet\\Services /s", query1);

  // A copy of the installed ports; the four wrappers wrap the real ports it holds and then replace
  // them in the copy.
  os::Platform timed = os::Current();
  TimedRegistry registry(*timed.registry);
  TimedFiles files(*timed.files);
  TimedVersions versions(*timed.versions);
  TimedSystem system(*timed.system);
  timed.registry = &registry;
  timed.files = &files;
  timed.versions = &versions;
  timed.system = &system;
  // Taken before Install, so the untimed ports can be put back once the step is done.
  const os::Platform untimed = os::Current();
  os::Install(timed);
  const auto start = Clock::now();
  // Only this call runs on the timed ports; the counts before and after go untimed and add nothing
  // to the tallies.
  DisableNonMicrosoftServices();
  const double step = Seconds(start);
  os::Install(untimed);
  std::printf("%-60s %8.2f s\n", "DisableNonMicrosoftServices", step);

  const double query2 = TimeRegQuery();
  std::printf("%-60s %8.2f s\n", "reg query HKLM\\SYSTEM\\CurrentControlSet\\Services /s", query2);

  // The map keeps names in order; the copy is sorted so the port that took the longest comes
  // first.
  std::vector<std::pair<std::string, Tally>> tallies(gTallies.begin(), gTallies.end());
  std::sort(tallies.begin(), tallies.end(),
            [](const auto& a, const auto& b) { return a.second.seconds > b.second.seconds; });
  std::printf("\nwhere the step's time went (calls through the ports):\n");
  double ported = 0;
  for (const auto& [name, tally] : tallies) {
    ported += tally.seconds;
    std::printf("  %-40s %7ld calls %8.3f s %8.1f us per call\n", name.c_str(), tally.calls, tally.seconds,
                tally.calls ? tally.seconds * 1e6 / static_cast<double>(tally.calls) : 0.0);
  }
  // Step time less the sum of all tallies: the step's own work plus the Timed bookkeeping, e.g. a
  // step of 10 s with 7.5 s in the ports leaves 2.5 s.
  std::printf("  %-40s %22.3f s\n", "outside the ports", step - ported);

  const long switched = DisabledServices() - disabledBefore;
  // Divides by the mean of the two queries: with queries of 2 s and 3 s and a step of 10 s, it
  // prints 4.00 x.
  std::printf("\n%ld services switched off; the step took %.2f x the time of reg query\n", switched,
              step / ((query1 + query2) / 2));
  return 0;
}
