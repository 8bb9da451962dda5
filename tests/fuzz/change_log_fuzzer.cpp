// libFuzzer target: any bytes as a change log must read back without crash or hang,
// and any fields written must read back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/program_state.h"
#include "engine/change_log.h"
#include "os/fake/fake_platform.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace flinkolo;
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  // Split as one line: never more fields than quote pairs.
  const auto fields = SplitChangeLogLine(bytes);
  std::size_t quotes = 0;
  for (char c : bytes) quotes += c == '"';
  if (fields.size() > quotes / 2) std::abort();

  // Round trip: the input cut at NULs into fields, written and read back.
  std::vector<std::string> written;
  std::size_t from = 0;
  for (std::size_t at; (at = bytes.find('\0', from)) != std::string::npos; from = at + 1)
    written.push_back(bytes.substr(from, at - from));
  written.push_back(bytes.substr(from));
  std::string line = FormatChangeLogLine(written);
  if (line.find("\r\n") == std::string::npos && SplitChangeLogLine(line) != written) std::abort();

  // The whole file through the reader.
  ResetProgramState();
  os::fake::FakePlatform platform;
  platform.files.AddFile("C:\\Kestrow Software\\PC Flinkolo\\log.txt", os::kAttrNormal, bytes);
  if (!OpenChangeLogForReading()) std::abort();
  std::size_t lines = 0;
  while (!ChangeLogAtEnd()) {
    ReadChangeLogLine();
    if (++lines > size + 2) std::abort();
  }
  CloseChangeLog();
  return 0;
}
