#pragma once
// The version resource of a program file, found in the file's own bytes: loading the file as a
// module only to copy out this one resource costs far more, under Wine most of all.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace flinkolo::os {

// Up to size bytes of the file from offset on; fewer at its end, none when it cannot be read.
using ReadFileBytes = std::function<std::string(std::uint64_t offset, std::uint32_t size)>;

enum class PeVersionSearch {
  Found,     // the bytes of the resource
  NotThere,  // a well-formed PE file without a version resource
  Unsure,    // anything else: not a PE file, an odd layout, several languages, a short read
};

struct PeVersionResource {
  PeVersionSearch search = PeVersionSearch::Unsure;
  std::string bytes;
};

// The version resource (type 16, id 1) of a PE file when its one language can be told for sure.
PeVersionResource FindPeVersionResource(const ReadFileBytes& read);

// The block GetFileVersionInfo gives for the resource: the resource in a buffer of twice its
// size and four bytes more, "FE2X" after the resource's own length, zeros after that (the room
// the ANSI queries convert into). Empty when the resource is not of the 32-bit kind
// or its sizes do not fit together.
std::optional<std::string> VersionBlockOfResource(const std::string& resource);

}  // namespace flinkolo::os
