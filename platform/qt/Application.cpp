// Application: start-up of the windowing library and the message loop.
#include "platform/qt/Application.h"

#include <QtGlobal>
#include <cstdio>
#include <cstdlib>

namespace sorrelin {

namespace {

// Covers the construction of QApplication with a message handler of its own. The guard base
// installs it and saves the one before, which the Application constructor's body puts back; in
// between, a fatal message ends the process and others are passed on.
QtMessageHandler PreviousHandler = nullptr;

void StartupMessageHandler(QtMsgType Type, const QMessageLogContext& Context,
                           const QString& Message) {
  if (Type != QtFatalMsg) {
    if (PreviousHandler != nullptr) PreviousHandler(Type, Context, Message);
    return;
  }
  std::fprintf(stderr,
               "Sorrelin: no display is available: the windowing system could not be started.\n"
               "%s\n",
               Message.toLocal8Bit().constData());
  std::fflush(stderr);
  // Returning would let Qt abort after a fatal message; _Exit also skips destructors and atexit
  // handlers, which could touch the half-started library.
  std::_Exit(1);
}

}  // namespace

detail::StartupFailureGuard::StartupFailureGuard() {
  PreviousHandler = qInstallMessageHandler(StartupMessageHandler);
}

Application::Application(int& Argc, char** Argv) : QApplication(Argc, Argv) {
  qInstallMessageHandler(PreviousHandler);
  setDesktopFileName(QStringLiteral("org.sorrelin.Sorrelin"));  // the desktop entry's name
}

void Application::ProcessMessages() { QCoreApplication::processEvents(); }

int Application::Run() { return exec(); }

}  // namespace sorrelin
