// WarningBox: the modal warning the conversion shows about a track (the MODE2/2352 notice).
#pragma once

#include <string>

class QWidget;

namespace sorrelin {

// Shows Text in a box captioned with the program's title, as every box of the program is, with the
// exclamation icon and one "OK" button that both Enter and Esc press, word-wrapped within half the
// screen's width and centred on Owner's window (on the screen when Owner is null); modal over the
// program's windows. Returns when the user has closed it.
void ShowWarningBox(QWidget* Owner, const std::string& Text);

}  // namespace sorrelin
