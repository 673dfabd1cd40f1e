// WindowDriver: drives the main window through its menu commands as a user would, answering
// the dialogs they open from a ModalScript; shared by the window tests and the fault tests.
#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "Marbleth_main.h"
#include "ModalScript.h"

class WindowDriver {
 public:
  // Drives Form, answering its modal widgets through Script; both must outlive the driver.
  WindowDriver(TForm1& Form, ModalScript& Script) : form_(Form), script_(Script) {}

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
  TForm1& form_;
  ModalScript& script_;
};
