// ModalScript: answers the program's modal dialogs and message boxes one after another, as a user
// would: it watches for the active modal widget and hands each new one to the next queued step.
// A modal widget that no step expects is recorded and rejected, so a test fails instead of
// hanging.
#pragma once

#include <QElapsedTimer>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <deque>
#include <functional>

// What a test learns about a message box it closed.
struct SeenBox {
  QString Title;
  QString Text;
  Qt::TextFormat Format = Qt::AutoText;
  QMessageBox::Icon Icon = QMessageBox::NoIcon;
  QStringList Buttons;
  bool OkIsDefault = false;
  bool OkIsEscape = false;
  QString DefaultButton;  // the captions of the default (Enter) and the cancel (Esc) button
  QString EscapeButton;
  QRect Frame;
  Qt::WindowFlags Flags;
};

// Fails the test unless the box Seen was a dialog to the window manager: a title and a close
// button, nothing to minimise or maximise.
void VerifyDialogFrame(const SeenBox& Seen);

// What a test learns about a file dialog: where it opened.
struct SeenDialog {
  QString Title;
  QString Folder;     // the folder it shows, absolute
  QString Name;       // the text in its name box
  int FileMode = -1;  // a QFileDialog::FileMode
  QStringList Filters;
};

class ModalScript : public QObject {
 public:
  using Step = std::function<void(QWidget* Modal)>;

  ModalScript();
  ~ModalScript() override;

  // Queues Answer for the next modal widget that appears.
  ModalScript& Then(Step Answer);

  // In a file dialog: types Name into the name box and presses the accept button. Title, when
  // given, receives the dialog's caption.
  static Step TypeFileName(const QString& Name, QString* Title = nullptr);
  // In a file dialog: presses Cancel. Title, when given, receives the caption.
  static Step CancelDialog(QString* Title = nullptr);
  // In a file dialog: records where it opened into Seen, then answers with Then.
  static Step SeeDialog(SeenDialog* Seen, Step Then);
  // In a message box: records it into Seen, then presses Key (Enter by default), with
  // Modifiers held (Alt for an access key).
  static Step CloseBox(SeenBox* Seen, Qt::Key Key = Qt::Key_Return,
                       Qt::KeyboardModifiers Modifiers = Qt::NoModifier);
  // In a message box: records it into Seen, then clicks its button captioned Button.
  static Step ClickButton(SeenBox* Seen, const QString& Button);

  // Steps not yet used, and the captions of modal widgets no step expected.
  int Pending() const { return static_cast<int>(steps_.size()); }
  const QStringList& Unexpected() const { return unexpected_; }

 private:
  void Poll();

  static constexpr int kStuckMilliseconds = 5000;

  QTimer timer_;
  QElapsedTimer handledSince_;
  std::deque<Step> steps_;
  QPointer<QWidget> handled_;
  QStringList unexpected_;
};
