#pragma once
// An error that a routine raises to its caller, with the number and German text the
// user may be shown.
#include <cstdint>
#include <stdexcept>
#include <string>

namespace flinkolo {

class ProgramError : public std::runtime_error {
 public:
  ProgramError(std::int32_t number, const std::string& description)
      : std::runtime_error(description), number_(number) {}
  std::int32_t number() const { return number_; }

 private:
  std::int32_t number_;
};

}  // namespace flinkolo
