// WarningBox: a message box over its owner, which Qt centres on the owner's window.
#include "platform/qt/WarningBox.h"

#include <QMessageBox>

#include "platform/qt/OkBox.h"
#include "platform/qt/ProgramTitle.h"
#include "platform/qt/TextCodec.h"

namespace sorrelin {

void ShowWarningBox(QWidget* Owner, const std::string& Text) {
  QMessageBox box(QMessageBox::Warning, TextToQt(ProgramTitle()), TextToQt(Text),
                  QMessageBox::NoButton, Owner);
  // QMessageBox itself wraps the text at the smaller of half the screen's width and 500 pixels.
  ExecWithSingleOk(box);
}

}  // namespace sorrelin
