#include "core/texts.h"

#include <limits>
#include <string_view>

#include "core/program_state.h"
#include "core/text_units.h"
#include "os/forms.h"
#include "os/platform.h"

namespace flinkolo {
namespace {

constexpr const char* kProductPlaceholder = "%Productname%";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Built anew in one walk: replacing in place would move the rest of the text once per occurrence.
void ReplaceAllExact(std::string& text, const std::string& what, const std::string& with) {
  std::size_t at = text.find(what);
  if (at == std::string::npos) return;
  std::string result;
  std::size_t from = 0;
  for (; at != std::string::npos; at = text.find(what, from)) {
    result.append(text, from, at - from).append(with);
    from = at + what.size();
  }
  result.append(text, from, std::string::npos);
  text = std::move(result);
}

// Whether the text holds the marker (lower-case ASCII) at the position, in any letter case. The
// case mapping of the program's texts turns no other byte into an ASCII letter.
bool MarkerAt(const std::string& text, std::size_t at, std::string_view marker) {
  if (text.size() - at < marker.size()) return false;
  for (std::size_t i = 0; i < marker.size(); ++i) {
    char c = text[at + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
    if (c != marker[i]) return false;
  }
  return true;
}

// "[newline]" and "[tab]" in any letter case, in one walk over the text: neither marker can
// overlap the other, and neither replacement forms a new marker.
void ReplaceLineMarkers(std::string& text) {
  static constexpr std::string_view kNewline = "[newline]", kTab = "[tab]";
  std::size_t at = text.find('[');
  if (at == std::string::npos) return;
  std::string result = text.substr(0, at);
  while (at < text.size()) {
    if (MarkerAt(text, at, kNewline)) {
      result += "\r\n";
      at += kNewline.size();
    } else if (MarkerAt(text, at, kTab)) {
      result += '\t';
      at += kTab.size();
    } else {
      const std::size_t next = text.find('[', at + 1);
      const std::size_t end = next == std::string::npos ? text.size() : next;
      result.append(text, at, end - at);
      at = end;
    }
  }
  text = std::move(result);
}

std::size_t DecimalDigits(std::size_t n) {
  std::size_t digits = 1;
  while (n >= 10) {
    n /= 10;
    ++digits;
  }
  return digits;
}

void ReplaceNumberedArguments(std::string& text, const std::vector<TextArg>& args) {
  std::size_t p = 0;
  while (p < text.size()) {
    if (text[p] != '%') {
      ++p;
      continue;
    }
    // The digits after "%" as one number; saturating, so a long run of digits names no argument.
    std::size_t n = 0;
    for (std::size_t q = p + 1; q < text.size() && IsDigit(text[q]); ++q) {
      const auto digit = static_cast<std::size_t>(text[q] - '0');
      n = n > (std::numeric_limits<std::size_t>::max() - digit) / 10 ? std::numeric_limits<std::size_t>::max()
                                                                     : n * 10 + digit;
    }
    if (n < 1 || n > args.size()) {
      ++p;
      continue;
    }
    const std::string& inserted = args[n - 1].text;
    text.replace(p, 1 + DecimalDigits(n), inserted);
    // The scan goes on behind the inserted text: an argument holding its own placeholder
    // would otherwise be inserted without end.
    p += inserted.size();
  }
}

}  // namespace

std::string FormatText(const std::string& text, const std::vector<TextArg>& args) {
  std::string result = text;
  if (!args.empty()) ReplaceNumberedArguments(result, args);
  if (result.find(kProductPlaceholder) != std::string::npos) {
    // The title itself could hold the placeholder; it is formatted once, never again.
    std::string title = gsAppTitle;
    ReplaceAllExact(title, kProductPlaceholder, "");
    ReplaceAllExact(result, kProductPlaceholder, FormatText(title));
  }
  ReplaceLineMarkers(result);
  return result;
}

std::string FormatText(const std::string& text, std::initializer_list<TextArg> args) {
  return FormatText(text, std::vector<TextArg>(args));
}

void FormatFormCaption(os::Form& form) {
  std::string caption = form.Caption();
  std::string title = gsAppTitle;
  ReplaceAllExact(title, kProductPlaceholder, "");
  ReplaceAllExact(caption, kProductPlaceholder, FormatText(title));
  form.SetCaption(caption);
}

void ShowErrorReport(const std::string& label, std::int32_t number, const std::string& description) {
  auto& ui = *os::Current().ui;
  ui.ReleaseWindowUpdateLock();
  ui.ResetMousePointer();
  ui.ShowMessageBox("Fehler in " + label + ": [" + std::to_string(number) + "] " + description, gsAppTitle,
                os::kMbOk | os::kMbIconStop);
}

int ShowMessage(const std::string& text, std::uint32_t style, const std::vector<TextArg>& args) {
  return os::Current().ui->ShowMessageBox(FormatText(text, args), gsAppTitle, style);
}

std::size_t CountInText(const std::string& text, const std::string& search, Compare compare) {
  if (search.empty()) return 0;
  const std::string haystack = compare == Compare::Text ? ToLowerText(text) : text;
  const std::string needle = compare == Compare::Text ? ToLowerText(search) : search;
  std::size_t removed = 0;
  for (std::size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + needle.size()))
    removed += CharacterCount(needle);
  return removed;
}

std::string& CapitalizeWords(std::string& text) {
  if (text.empty()) return text;
  // Upper-cases the character starting at byte i (one or two bytes for the letters concerned).
  auto upperAt = [&text](std::size_t i) {
    std::size_t len = 1;
    while (i + len < text.size() && (static_cast<unsigned char>(text[i + len]) & 0xC0) == 0x80) ++len;
    text.replace(i, len, ToUpperText(text.substr(i, len)));
  };
  upperAt(0);
  for (std::size_t i = 0; i + 1 < text.size(); ++i)
    if (text[i] == ' ') upperAt(i + 1);
  return text;
}

}  // namespace flinkolo
