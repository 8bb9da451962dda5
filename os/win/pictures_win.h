#pragma once
// Pictures from PNG (or BMP) files, drawn over a background colour.
#include <windows.h>

#include <string>

#include "os/win/unique_handle.h"

namespace flinkolo::os::win {

// Empty when the file is missing or no picture.
UniqueHbitmap LoadPicture(const std::string& path, COLORREF background);

}  // namespace flinkolo::os::win
