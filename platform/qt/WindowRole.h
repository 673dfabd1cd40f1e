// WindowRole: what the accessibility bus (at-spi) is told a second window is. Qt describes a
// plain widget made a window as a "filler", a part of something else, so that a screen reader
// announces neither the window nor its title; the Options window is a dialog and the help window
// a frame, each named by its title.
#pragma once

#include <QAccessible>

class QWidget;

namespace sorrelin {

// From now on Window (a top-level widget) is described to assistive technology with Role
// (QAccessible::Dialog or QAccessible::Window), named by its window title. Call before the
// window is first shown: the description is made once, at the first question about it.
void SetAccessibleRole(QWidget* Window, QAccessible::Role Role);

}  // namespace sorrelin
