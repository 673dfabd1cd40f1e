// WarningBox: a message box that centres itself on the screen rather than on its owner.
#include "platform/qt/WarningBox.h"

#include <QMessageBox>
#include <QScreen>

#include "platform/qt/OkBox.h"
#include "platform/qt/TextCodec.h"

namespace sorrelin {

namespace {

class CentredMessageBox : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;

 protected:
  void showEvent(QShowEvent* Event) override {
    QMessageBox::showEvent(Event);  // lays the box out and gives it its final size
    const QScreen* screen = this->screen();
    if (screen == nullptr) return;
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
};

}  // namespace

void ShowWarningBox(QWidget* Owner, const std::string& Text) {
  CentredMessageBox box(QMessageBox::Warning, QStringLiteral("Warning"), TextToQt(Text),
                        QMessageBox::NoButton, Owner);
  // QMessageBox itself wraps the text at the smaller of half the screen's width and 500 pixels.
  ExecWithSingleOk(box);
}

}  // namespace sorrelin
