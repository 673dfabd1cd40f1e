// OkBox: the single-OK message box.
#include "platform/qt/OkBox.h"

#include <QPushButton>

namespace sorrelin {

void ExecWithSingleOk(QMessageBox& Box) {
  // Some desktop themes give the standard OK button an access key; this one has none.
  QPushButton* ok = Box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  Box.setDefaultButton(ok);
  Box.setEscapeButton(ok);
  Box.setWindowModality(Qt::ApplicationModal);
  Box.exec();
}

}  // namespace sorrelin
