// ProgramIcon: the picture of the program's windows and task-bar entries, in every size it is
// drawn in, so that the desktop never scales a small one up (Alt+Tab, HiDPI screens).
#pragma once

#include <QIcon>

namespace sorrelin {

// Pictures of 16 to 256 pixels: each from the desktop theme's icon "sorrelin" (as installed
// beside the desktop entry) where the theme has that size, else the built-in one.
QIcon ProgramIcon();

// The built-in pictures alone.
QIcon BuiltInProgramIcon();

}  // namespace sorrelin
