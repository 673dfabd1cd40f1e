// ErrorBox: the default error box.
#include "platform/qt/ErrorBox.h"

#include <QMessageBox>

#include "platform/ErrorText.h"
#include "platform/qt/OkBox.h"
#include "platform/qt/ProgramTitle.h"
#include "platform/qt/TextCodec.h"

namespace sorrelin {

void ShowErrorBox(QWidget* Owner, const std::string& Message) {
  QMessageBox box(QMessageBox::Critical, TextToQt(ProgramTitle()), TextToQt(ErrorBoxText(Message)),
                  QMessageBox::NoButton, Owner);
  ExecWithSingleOk(box);
}

}  // namespace sorrelin
