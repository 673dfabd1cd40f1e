// CommandGuard: the edge between a command handler and Qt's event loop. An exception must never
// cross that edge; the guard catches it, shows the error box, and the program carries on.
#pragma once

#include <functional>

class QWidget;

namespace sorrelin {

// Runs Handler. When it throws, shows the error box over Owner with the exception's message and
// the place it names, and returns normally once the box is closed.
void RunCommand(QWidget* Owner, const std::function<void()>& Handler) noexcept;

}  // namespace sorrelin
