#pragma once
// How the program finds its own arguments in the command line it was started with.
#include <string>
#include <string_view>

namespace flinkolo::os {

// The text after the program's own path, without the blanks that separate it. The path may
// stand in quotes or bare (a RunOnce value starts "C:\Program Files\..." unquoted) and may
// differ in letter case from the path of the program file. A command line that starts
// otherwise (a short or relative name) ends its first word at the closing quote or the
// first blank.
std::string ArgumentsAfterProgramPath(std::string_view commandLine, std::string_view programPath);

}  // namespace flinkolo::os
