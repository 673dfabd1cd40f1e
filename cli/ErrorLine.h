// ErrorLine: how sorrelin-cli reports the error that ended a run, as compilers do:
// "sorrelin-cli: disc.cue:7: '0X' is not a valid integer value."
#pragma once

#include <exception>
#include <string>

namespace sorrelin {

// The line (without its line end) for Error: the program's name, then the file the error
// concerns and the cue sheet line it comes from where it names them, then its message as the
// window's error box shows it; a message that begins with the file's name has the path in the
// name's place instead. Control bytes are shown as "?".
std::string ErrorLine(const std::exception& Error);

}  // namespace sorrelin
