#pragma once
// The program's loaded windows in the order they were loaded; windows add
// themselves when they load and leave when they unload.
#include <vector>

namespace flinkolo::os {
class Form;
}

namespace flinkolo {

void NoteFormLoaded(os::Form* form);
void NoteFormUnloaded(os::Form* form);
std::vector<os::Form*> LoadedForms();

}  // namespace flinkolo
