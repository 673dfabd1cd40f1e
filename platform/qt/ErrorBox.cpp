// ErrorBox: the default error box.
#include "ErrorBox.h"

#include <QMessageBox>

#include "ErrorText.h"
#include "OkBox.h"
#include "ProgramTitle.h"
#include "TextCodec.h"

namespace sorrelin {

void ShowErrorBox(QWidget* Owner, const std::string& Message) {
  QMessageBox box(QMessageBox::Critical, TextToQt(ProgramTitle()), TextToQt(ErrorBoxText(Message)),
                  QMessageBox::NoButton, Owner);
  ExecWithSingleOk(box);
}

}  // namespace sorrelin
