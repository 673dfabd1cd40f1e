// Sorrelin: start-up. Initialise the application, make the main window, then the Options window
// hidden, take the cue sheet named on the command line (Sorrelin [CUEFILE]) as if chosen with
// File > Open, and handle window messages until the main window is closed.
#include <QIcon>
#include <cstdio>

#include "app/Marbleth_Options.h"
#include "app/Marbleth_main.h"
#include "platform/qt/Application.h"
#include "platform/qt/DisplayCheck.h"

int main(int argc, char** argv) {
  if (const auto missing = sorrelin::MissingDisplay()) {
    std::fprintf(stderr, "Sorrelin: %s\n", missing->c_str());
    return 1;
  }
  sorrelin::Application application(argc, argv);
  application.setWindowIcon(QIcon(QStringLiteral(":/sorrelin/sorrelin.xpm")));

  TForm1 mainWindow;
  Form1 = &mainWindow;
  TOptionsForm optionsWindow;
  OptionsForm = &optionsWindow;

  Form1->OpenCommandLineFile(QCoreApplication::arguments());

  Form1->EndWithTheSession();
  Form1->show();
  const int exitCode = application.Run();
  OptionsForm = nullptr;
  Form1 = nullptr;
  return exitCode;
}
