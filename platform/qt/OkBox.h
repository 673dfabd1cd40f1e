// OkBox: runs a message box that has one "OK" button, the box's default (Enter) and cancel (Esc)
// button alike, modal over the whole program, and a dialog to the window manager (a title and a
// close button; no minimise or maximise, and a box minimised all the same comes straight back).
// The error box, the warning box and the missing-help box are all such.
#pragma once

#include <QMessageBox>

namespace sorrelin {

// Gives Box its one OK button (it must have none yet), makes it application-modal and waits
// until the user closes it. Its text is plain text (names from cue sheets, paths), unless Format
// says otherwise for a text of the program's own.
void ExecWithSingleOk(QMessageBox& Box, Qt::TextFormat Format = Qt::PlainText);

// Makes Box, its buttons already given, application-modal and a dialog to the window manager as
// above, and waits until the user closes it.
void ExecAsDialog(QMessageBox& Box, Qt::TextFormat Format = Qt::PlainText);

}  // namespace sorrelin
