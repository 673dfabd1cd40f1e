// ErrorText: how an error's message is shown to the user, in the error box of the window and on
// the command line alike.
#pragma once

#include <string>

namespace sorrelin {

// The message with a period added when it is not empty and its last character's code is above
// that of "." (so a message ending in a letter or digit gets one; ".", " " or ")" get none).
std::string ErrorBoxText(const std::string& Message);

}  // namespace sorrelin
