#pragma once
// Every text the user sees passes through FormatText.
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace flinkolo::os {
class Form;
}

namespace flinkolo {

// One argument for a "%n" placeholder: a text or a number in plain decimal form.
struct TextArg {
  std::string text;
  TextArg(std::string s) : text(std::move(s)) {}       // NOLINT(google-explicit-constructor)
  TextArg(const char* s) : text(s) {}                   // NOLINT(google-explicit-constructor)
  template <std::integral T>
  TextArg(T n) : text(std::to_string(n)) {}             // NOLINT(google-explicit-constructor)
};

std::string FormatText(const std::string& text, const std::vector<TextArg>& args = {});
std::string FormatText(const std::string& text, std::initializer_list<TextArg> args);

void FormatFormCaption(os::Form& form);

// Shows "Fehler in <label>: [<number>] <description>" with the stop icon.
void ShowErrorReport(const std::string& label, std::int32_t number, const std::string& description);

// A message box with the product title as caption; the text passes through FormatText.
int ShowMessage(const std::string& text, std::uint32_t style, const std::vector<TextArg>& args = {});

enum class Compare { Binary, Text };
// How many characters all occurrences of search take up in text.
std::size_t CountInText(const std::string& text, const std::string& search, Compare compare = Compare::Binary);

// Upper-cases the first character and every character after a blank; changes text and returns it.
std::string& CapitalizeWords(std::string& text);

}  // namespace flinkolo
