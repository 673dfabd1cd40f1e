// OwnedWindow: the window kind of the program's second windows (Options, help). X11 window
// managers keep a window with the main window, above it and without a task-bar entry of its own,
// only when it is transient for it, and Qt marks only dialog-type windows so. These are such
// dialogs, not modal, with the usual title-bar buttons of an ordinary window.
#pragma once

#include <Qt>

namespace sorrelin {

inline constexpr Qt::WindowFlags kOwnedWindow =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
    Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;

}  // namespace sorrelin
