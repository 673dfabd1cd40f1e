// ErrorBox: the default error box.
#include "ErrorBox.h"

#include <QMessageBox>
#include <QPushButton>

#include "ErrorText.h"
#include "ProgramTitle.h"
#include "TextCodec.h"

namespace sorrelin {

void ShowErrorBox(QWidget* Owner, const std::string& Message) {
  QMessageBox box(QMessageBox::Critical, TextToQt(ProgramTitle()), TextToQt(ErrorBoxText(Message)),
                  QMessageBox::NoButton, Owner);
  // Some desktop themes give the standard OK button an access key; this one has none.
  QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  box.setDefaultButton(ok);
  box.setEscapeButton(ok);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

}  // namespace sorrelin
