// WindowDriver: the two windows as start-up makes them, driven through the main window's menu
// commands as a user would, with the dialogs they open answered from a ModalScript; shared by
// the window tests and the fault tests.
#pragma once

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

class WindowDriver {
 public:
  // Makes Form1, then OptionsForm hidden, and shows the main window.
  WindowDriver();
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
  // Fails the test unless every queued answer was used and no unexpected modal appeared.
  void VerifyScriptDone();

 private:
  std::unique_ptr<TForm1> form_;
  std::unique_ptr<TOptionsForm> options_;
  std::unique_ptr<ModalScript> script_;
};
