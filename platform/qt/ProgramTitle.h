// ProgramTitle: the program's title, shown on the task bar and as the error box's caption. It is
// derived from the executable's file name, so a renamed executable carries its new name.
#pragma once

#include <string>

namespace sorrelin {

// The title for an executable at ExecutablePath: its file name (after the last "/"), cut before
// its first ".", with the first character kept and every other one turned to lower case
// ("/usr/bin/SORRELIN.bin" gives "Sorrelin").
std::string ProgramTitleFromPath(const std::string& ExecutablePath);

// The title of this process's executable. Needs the application object.
std::string ProgramTitle();

}  // namespace sorrelin
