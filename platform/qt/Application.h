// Application: the program's application object. It starts the windowing library, lets pending
// window messages run during a conversion, and runs the message loop until the main window is
// closed.
#pragma once

#include <QApplication>

namespace sorrelin {

namespace detail {
// Turns a fatal failure of the windowing library while it starts (a display that cannot be
// opened) into a one-line message and exit code 1 instead of an abort.
struct StartupFailureGuard {
  StartupFailureGuard();
};
}  // namespace detail

// No Q_OBJECT: the guard must be the first base, so that it is in place before QApplication.
class Application : private detail::StartupFailureGuard, public QApplication {
 public:
  // Initialises the windowing library with the program's arguments (kept alive by the caller).
  // Ask MissingDisplay() first; a display that fails to open ends the process with exit code 1.
  Application(int& Argc, char** Argv);

  // Handles every queued input, timer and paint event, then returns. Called after each sector
  // of a conversion, so it costs little when nothing is queued.
  static void ProcessMessages();

  // Runs the message loop until the program is told to end (the main window closed); returns
  // the process's exit code.
  int Run();
};

}  // namespace sorrelin
