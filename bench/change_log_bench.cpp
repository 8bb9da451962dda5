// Benchmark, run on demand: appends 100,000 lines to a real file through the change
// log and reads them back with ReadChangeLogLine; prints lines per second for both and
// the time to read the same file raw.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>

#include "core/program_state.h"
#include "engine/change_log.h"
#include "os/fake/fake_platform.h"

namespace {

using namespace flinkolo;

// The fake machine, except that its text files are one real file on this disk, written
// one line per write call as the Windows program does.
class RealFile : public os::fake::FakeFiles {
 public:
  explicit RealFile(std::string path) : path_(std::move(path)) {}
  os::FileHandle OpenForAppend(const std::string&) override {
    out_ = std::fopen(path_.c_str(), "ab");
    std::setvbuf(out_, nullptr, _IONBF, 0);
    return out_ ? 1 : 0;
  }
  os::FileHandle OpenForRead(const std::string&) override {
    in_.open(path_, std::ios::binary);
    return in_ ? 2 : 0;
  }
  os::IoResult WriteText(os::FileHandle, const std::string& text) override {
    if (std::fwrite(text.data(), 1, text.size(), out_) != text.size()) return {false, 1, "write failed"};
    return {};
  }
  std::optional<std::string> ReadLine(os::FileHandle) override {
    std::string line;
    if (!std::getline(in_, line)) return std::nullopt;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
  }
  void CloseFile(os::FileHandle handle) override {
    if (handle == 1 && out_) {
      std::fflush(out_);
      std::fclose(out_);
      out_ = nullptr;
    }
    if (handle == 2) in_.close();
  }

 private:
  std::string path_;
  std::FILE* out_ = nullptr;
  std::ifstream in_;
};

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main() {
  constexpr int kLines = 100000;
  const std::string path = (std::filesystem::temp_directory_path() / "flinkolo-bench-log.txt").string();
  std::filesystem::remove(path);
  os::fake::FakePlatform platform;
  RealFile file(path);
  os::Platform ports = os::Current();
  ports.files = &file;
  os::Install(ports);
  ResetProgramState();

  auto start = std::chrono::steady_clock::now();
  OpenChangeLog();
  for (int i = 0; i < kLines; ++i)
    AppendChangeLogEntry("RegDelete", "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run", "Value" + std::to_string(i),
                         "\"C:\\Program Files\\Vendor\\tool.exe\" /background", "AutoStartDel", "");
  CloseChangeLog();
  const double append = Seconds(start);

  start = std::chrono::steady_clock::now();
  OpenChangeLogForReading();
  int read = 0;
  while (!ChangeLogAtEnd())
    if (ReadChangeLogLine().size() == 7) ++read;
  CloseChangeLog();
  const double parse = Seconds(start);

  start = std::chrono::steady_clock::now();
  std::ifstream raw(path, std::ios::binary);
  std::string all(std::filesystem::file_size(path), '\0');
  raw.read(all.data(), static_cast<std::streamsize>(all.size()));
  const double rawRead = Seconds(start);

  std::printf("append: %d lines in %.3f s = %.0f lines/s\n", kLines, append, kLines / append);
  std::printf("read:   %d lines in %.3f s = %.0f lines/s\n", read, parse, read / parse);
  std::printf("raw:    %zu bytes in %.3f s\n", all.size(), rawRead);
  std::filesystem::remove(path);
  return read == kLines ? 0 : 1;
}
