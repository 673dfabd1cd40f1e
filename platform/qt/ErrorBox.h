// ErrorBox: the box in which the user learns that a command failed: the error's message under the
// program's title, with the stop icon and one OK button.
#pragma once

#include <string>

class QWidget;

namespace sorrelin {

// Shows Message (with the period rule of ErrorBoxText) in an application-modal box over Owner
// (may be null), with Place (the file, or the cue sheet line, the error concerns, as ErrorPlace
// names it; may be empty) on a line of its own below it, and returns when the user has closed
// it.
void ShowErrorBox(QWidget* Owner, const std::string& Message, const std::string& Place = {});

}  // namespace sorrelin
