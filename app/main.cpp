// Sorrelin: start-up. Initialise the application, make the main window, then the Options window
// hidden, take the cue sheet named on the command line (Sorrelin [CUEFILE]) as if chosen with
// File > Open, and handle window messages until the main window is closed.
#include <cstdio>
#include <cstring>

#include "app/Marbleth_Options.h"
#include "app/Marbleth_main.h"
#include "platform/qt/Application.h"
#include "platform/qt/DisplayCheck.h"
#include "platform/qt/ProgramIcon.h"
#include "platform/qt/WindowSlot.h"

namespace {

// --help and --version answer on the terminal, as every program's do, display or not.
bool AnsweredOnTheTerminal(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(
          "Usage: Sorrelin [CUEFILE]\n"
          "Splits a CD image (a cue sheet and the images it names, or a CHD image) into one file\n"
          "per track, in a window. CUEFILE (a .cue or .chd) is taken as if chosen with\n"
          "File > Open; File > Save As then starts the conversion. The same conversion without a\n"
          "window: sorrelin-cli --help. CHD images need chdman (Debian package mame-tools).\n",
          stdout);
      return true;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::puts("Sorrelin " SORRELIN_VERSION);
      return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (AnsweredOnTheTerminal(argc, argv)) return 0;
  if (const auto missing = sorrelin::MissingDisplay()) {
    std::fprintf(stderr, "Sorrelin: %s\n", missing->c_str());
    return 1;
  }
  sorrelin::Application application(argc, argv);
  application.setWindowIcon(sorrelin::ProgramIcon());

  // A second start opens its window a step away from the first one's, never on top of it.
  const sorrelin::WindowSlot slot;
  TForm1 mainWindow;
  Form1 = &mainWindow;
  sorrelin::MoveFromDesignedPlace(Form1, sorrelin::SlotOffset(slot.Number()));
  TOptionsForm optionsWindow;
  OptionsForm = &optionsWindow;

  Form1->EndWithTheSession();
  Form1->show();
  // After the show: a file that is not there is told in a box over the window.
  Form1->OpenCommandLineFile(QCoreApplication::arguments());
  const int exitCode = application.Run();
  OptionsForm = nullptr;
  Form1 = nullptr;
  return exitCode;
}
