// OkBox: the single-OK message box.
#include "platform/qt/OkBox.h"

#include <QEvent>
#include <QPushButton>
#include <QTimer>

namespace sorrelin {

namespace {

// Brings a minimised box straight back. Window managers that offer every dialog a minimise
// button (openbox does, whatever the window asks) would otherwise hide the one window that
// the rest of the program waits for.
class StayShown : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    auto* box = static_cast<QWidget*>(Watched);
    if (Event->type() == QEvent::WindowStateChange && box->isMinimized())
      QTimer::singleShot(0, box, [box] { box->showNormal(); });
    return false;
  }
};

}  // namespace

void ExecWithSingleOk(QMessageBox& Box, Qt::TextFormat Format) {
  // Some desktop themes give the standard OK button an access key; this one has none.
  QPushButton* ok = Box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  Box.setDefaultButton(ok);
  Box.setEscapeButton(ok);
  ExecAsDialog(Box, Format);
}

void ExecAsDialog(QMessageBox& Box, Qt::TextFormat Format) {
  // The texts hold names from cue sheets and paths: never to be read as markup.
  Box.setTextFormat(Format);
  Box.setWindowModality(Qt::ApplicationModal);
  // A dialog to the window manager: a title and a close button, nothing to minimise or maximise.
  // (After the modality, which resets the flags to a dialog's defaults.)
  Box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                     Qt::WindowCloseButtonHint);
  StayShown stayShown;
  Box.installEventFilter(&stayShown);
  Box.exec();
  Box.removeEventFilter(&stayShown);
}

}  // namespace sorrelin
