// OkBox: runs a message box that has one "OK" button, the box's default (Enter) and cancel (Esc)
// button alike, modal over the whole program. The error box and the warning box are both such.
#pragma once

#include <QMessageBox>

namespace sorrelin {

// Gives Box its one OK button (it must have none yet), makes it application-modal and waits
// until the user closes it.
void ExecWithSingleOk(QMessageBox& Box);

}  // namespace sorrelin
