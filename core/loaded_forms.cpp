/*
 * Keeps one static list of form pointers, each added once in load order; LoadedForms returns a
 * copy, so callers can loop over it while forms unload.
 */
#include "core/loaded_forms.h"

#include <algorithm>

namespace flinkolo {
namespace {
std::vector<os::Form*>& Forms() {
  static std::vector<os::Form*> forms;
  return forms;
}
}  // namespace

void NoteFormLoaded(os::Form* form) {
  auto& forms = Forms();
  if (std::find(forms.begin(), forms.end(), form) == forms.end()) forms.push_back(form);
}

void NoteFormUnloaded(os::Form* form) { std::erase(Forms(), form); }

std::vector<os::Form*> LoadedForms() { return Forms(); }

}  // namespace flinkolo
