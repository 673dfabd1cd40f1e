// WindowDriver: the two windows as start-up makes them, driven through the main window's menu
// commands as a user would, with the dialogs they open answered from a ModalScript; shared by
// the window tests and the fault tests. WindowSuite is the set-up and clean-up both suites run
// around each test function.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "app/Marbleth_Options.h"
#include "app/Marbleth_main.h"
#include "tests/gui/ModalScript.h"

// The lines of Form's run log.
QStringList LogOf(const TForm1& Form);
// The last lines of Form's log, as many as Expected holds, compared with Expected.
void VerifyLogEnd(const TForm1& Form, const QStringList& Expected);
// How the log of a run cancelled while File was written ends, from the track's mode line.
QStringList CancelledLogEnd(const QString& Mode, const QString& File);

// Drags the local files Paths onto Form and drops them there, as a file manager does. Returns
// whether the window accepted the drag and the drop.
struct DropResult {
  bool Entered = false;
  bool Dropped = false;
};
DropResult DropFiles(TForm1& Form, const QStringList& Paths);

class WindowDriver {
 public:
  // Makes Form1, then OptionsForm hidden, and shows the main window. The program's settings
  // file is one of the test's own, emptied first unless KeepSettings (a second start).
  explicit WindowDriver(bool KeepSettings = false);
  // Stops answering, then destroys the Options window and the main window.
  ~WindowDriver();
  WindowDriver(const WindowDriver&) = delete;
  WindowDriver& operator=(const WindowDriver&) = delete;

  TForm1& Form() { return *form_; }
  TOptionsForm& Options() { return *options_; }
  ModalScript& Script() { return *script_; }

  // File > Open, answered by Answer.
  void ChooseCueSheet(ModalScript::Step Answer);
  // File > Save As with Name typed, and every further modal answered by More; returns after
  // the run.
  void SaveAs(const QString& Name, std::vector<ModalScript::Step> More = {});
  // Calls Action once, when the progress bar first reaches Percent during a run.
  void AtProgress(int Percent, std::function<void()> Action);
  // Calls Action once from the event loop, at the first pass that finds a run going with the
  // progress bar at Percent or beyond: as a user's input, it arrives only when the run lets
  // the window handle its messages.
  void DuringRunFromEventLoop(int Percent, std::function<void()> Action);
  // Holds the run up for Milliseconds at each step of the progress bar, so that a small disc's
  // run lasts long enough for the window to be due for its messages at every step.
  void PaceRun(int Milliseconds);
  // Fails the test unless every queued answer was used and no unexpected modal appeared.
  void VerifyScriptDone();

 private:
  std::unique_ptr<TForm1> form_;
  std::unique_ptr<TOptionsForm> options_;
  std::unique_ptr<ModalScript> script_;
};

// The set-up of a window suite: a fresh WindowDriver for each test function, with short names
// for its windows and commands.
class WindowSuite : public QObject {
 protected:
  // Call from the suite's init() and cleanup(); StartWindows(true) after EndWindows() is the
  // program's next start, with the settings the last one left.
  void StartWindows(bool KeepSettings = false);
  void EndWindows();

  void ChooseCueSheet(ModalScript::Step Answer) { driver_->ChooseCueSheet(std::move(Answer)); }
  void SaveAs(const QString& Name, std::vector<ModalScript::Step> More = {}) {
    driver_->SaveAs(Name, std::move(More));
  }
  void AtProgress(int Percent, std::function<void()> Action) {
    driver_->AtProgress(Percent, std::move(Action));
  }
  void VerifyScriptDone() { driver_->VerifyScriptDone(); }

  std::unique_ptr<WindowDriver> driver_;
  TForm1* form_ = nullptr;
  TOptionsForm* options_ = nullptr;
  ModalScript* script_ = nullptr;
};
