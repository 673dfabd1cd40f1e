// ErrorText: how an error's message is shown to the user, in the error box of the window and on
// the command line alike.
#pragma once

#include <exception>
#include <string>

namespace sorrelin {

// The message with a period added when it is not empty and its last character's code is above
// that of "." (so a message ending in a letter or digit gets one; ".", " " or ")" get none).
std::string ErrorBoxText(const std::string& Message);

// The place Error concerns, as the program names it beside the message: "PATH:LINE" for a cue
// sheet line, "PATH" for a file, empty when the error names no place (or is none of the
// program's own). Control bytes are shown as "?".
std::string ErrorPlace(const std::exception& Error);

// Text with every control byte (codes 0 to 31 and 127) shown as "?": for a user's text quoted in
// a message, which must neither end early at a NUL nor steer a terminal. With KeepTabs, for the
// lines of the run log, a tab stays.
std::string PrintableText(const std::string& Text, bool KeepTabs = false);

}  // namespace sorrelin
