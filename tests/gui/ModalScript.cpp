// ModalScript: polling for modal widgets from a timer, which runs inside their own event loops.
#include "tests/gui/ModalScript.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

QAbstractButton* ButtonWithRole(QWidget* Dialog, QDialogButtonBox::ButtonRole Role) {
  for (auto* box : Dialog->findChildren<QDialogButtonBox*>()) {
    for (auto* button : box->buttons()) {
      if (box->buttonRole(button) == Role) return button;
    }
  }
  return nullptr;
}

}  // namespace

void VerifyDialogFrame(const SeenBox& Seen) {
  QCOMPARE(Seen.Flags & Qt::WindowType_Mask, Qt::Dialog);
  QVERIFY(Seen.Flags.testFlag(Qt::CustomizeWindowHint));
  QVERIFY(Seen.Flags.testFlag(Qt::WindowTitleHint));
  QVERIFY(Seen.Flags.testFlag(Qt::WindowCloseButtonHint));
  QVERIFY(!Seen.Flags.testFlag(Qt::WindowMinimizeButtonHint));
  QVERIFY(!Seen.Flags.testFlag(Qt::WindowMaximizeButtonHint));
}

ModalScript::ModalScript() {
  timer_.setInterval(10);
  connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
  timer_.start();
}

ModalScript::~ModalScript() = default;

ModalScript& ModalScript::Then(Step Answer) {
  steps_.push_back(std::move(Answer));
  return *this;
}

void ModalScript::Poll() {
  QWidget* modal = QApplication::activeModalWidget();
  if (modal == nullptr || !modal->isVisible()) return;
  if (modal == handled_) {
    // A step that failed to close its dialog must not leave the test waiting for ever.
    if (handledSince_.elapsed() > kStuckMilliseconds) {
      unexpected_ << "still open: " + modal->windowTitle();
      if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
    }
    return;
  }
  handled_ = modal;
  handledSince_.start();
  if (steps_.empty()) {
    unexpected_ << modal->windowTitle();
    if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
    return;
  }
  Step step = std::move(steps_.front());
  steps_.pop_front();
  step(modal);
}

ModalScript::Step ModalScript::TypeFileName(const QString& Name, QString* Title) {
  return [Name, Title](QWidget* Modal) {
    auto* dialog = qobject_cast<QFileDialog*>(Modal);
    QVERIFY2(dialog != nullptr, qPrintable("not a file dialog: " + Modal->windowTitle()));
    if (Title != nullptr) *Title = dialog->windowTitle();
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(edit != nullptr);
    // As a user does: go to the folder, type the name, press Enter. (Typing a whole path
    // straight after the dialog opens races the dialog's folder loading, which then selects
    // the path's folders instead of the typed name.)
    const QFileInfo target(Name);
    dialog->setDirectory(target.absolutePath());
    // The dialog takes a file selected in its list before the typed name, and only a name box
    // with the focus (which a test's dialog need not have) drops that selection while typing.
    for (auto* view : dialog->findChildren<QAbstractItemView*>()) view->clearSelection();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, target.fileName());
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    QTest::keyClick(edit, Qt::Key_Return);
    QVERIFY2(!dialog->isVisible(), qPrintable("Enter did not confirm " + Name));
  };
}

ModalScript::Step ModalScript::SeeDialog(SeenDialog* Seen, Step Then) {
  return [Seen, Then](QWidget* Modal) {
    auto* dialog = qobject_cast<QFileDialog*>(Modal);
    QVERIFY2(dialog != nullptr, qPrintable("not a file dialog: " + Modal->windowTitle()));
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(edit != nullptr);
    Seen->Title = dialog->windowTitle();
    Seen->Folder = dialog->directory().absolutePath();
    Seen->Name = edit->text();
    Seen->FileMode = dialog->fileMode();
    Seen->Filters = dialog->nameFilters();
    Then(Modal);
  };
}

ModalScript::Step ModalScript::CancelDialog(QString* Title) {
  return [Title](QWidget* Modal) {
    if (Title != nullptr) *Title = Modal->windowTitle();
    QAbstractButton* cancel = ButtonWithRole(Modal, QDialogButtonBox::RejectRole);
    QVERIFY(cancel != nullptr);
    QTest::mouseClick(cancel, Qt::LeftButton);
  };
}

namespace {

// Records what Seen holds of Modal, which must be a message box; null when it is none.
QMessageBox* SeeBox(QWidget* Modal, SeenBox* Seen) {
  auto* box = qobject_cast<QMessageBox*>(Modal);
  if (box == nullptr) return nullptr;
  Seen->Title = box->windowTitle();
  Seen->Text = box->text();
  Seen->Format = box->textFormat();
  Seen->Icon = box->icon();
  Seen->Frame = box->frameGeometry();
  Seen->Flags = box->windowFlags();
  const auto buttons = box->buttons();
  for (auto* button : buttons) Seen->Buttons << button->text();
  if (buttons.size() == 1) {
    Seen->OkIsDefault = box->defaultButton() == buttons.first();
    Seen->OkIsEscape = box->escapeButton() == buttons.first();
  }
  if (box->defaultButton() != nullptr) Seen->DefaultButton = box->defaultButton()->text();
  if (box->escapeButton() != nullptr) Seen->EscapeButton = box->escapeButton()->text();
  return box;
}

}  // namespace

ModalScript::Step ModalScript::CloseBox(SeenBox* Seen, Qt::Key Key,
                                        Qt::KeyboardModifiers Modifiers) {
  return [Seen, Key, Modifiers](QWidget* Modal) {
    QMessageBox* box = SeeBox(Modal, Seen);
    QVERIFY2(box != nullptr, qPrintable("not a message box: " + Modal->windowTitle()));
    // An access key reaches only the buttons of the active window.
    if (Modifiers != Qt::NoModifier) {
      box->activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(box));
    }
    QTest::keyClick(box, Key, Modifiers);
  };
}

ModalScript::Step ModalScript::ClickButton(SeenBox* Seen, const QString& Button) {
  return [Seen, Button](QWidget* Modal) {
    QMessageBox* box = SeeBox(Modal, Seen);
    QVERIFY2(box != nullptr, qPrintable("not a message box: " + Modal->windowTitle()));
    for (auto* button : box->buttons()) {
      if (button->text() != Button) continue;
      QTest::mouseClick(button, Qt::LeftButton);
      return;
    }
    QFAIL(qPrintable("no button " + Button));
  };
}
