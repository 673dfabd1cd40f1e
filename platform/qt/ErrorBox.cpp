// ErrorBox: the default error box.
#include "platform/qt/ErrorBox.h"

#include <QMessageBox>

#include "platform/ErrorText.h"
#include "platform/qt/OkBox.h"
#include "platform/qt/ProgramTitle.h"
#include "platform/qt/TextCodec.h"

namespace sorrelin {

// Joins the message and, after a newline, the place if there is one, then shows them in a box that
// lives only for this call.
void ShowErrorBox(QWidget* Owner, const std::string& Message, const std::string& Place) {
  std::string text = ErrorBoxText(Message);
  if (!Place.empty()) text.append("\n").append(Place);
  QMessageBox box(QMessageBox::Critical, TextToQt(ProgramTitle()), TextToQt(text),
                  QMessageBox::NoButton, Owner);
  ExecWithSingleOk(box);
}

}  // namespace sorrelin
