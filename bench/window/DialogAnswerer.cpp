// DialogAnswerer: an application-wide event filter on show events.
#include "bench/window/DialogAnswerer.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QMessageBox>

// Filters the events of the whole application and answers file dialogs and message boxes when
// their show event arrives.
DialogAnswerer::DialogAnswerer() { qApp->installEventFilter(this); }

DialogAnswerer::~DialogAnswerer() { qApp->removeEventFilter(this); }

bool DialogAnswerer::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() == QEvent::Show) {
    if (auto* dialog = qobject_cast<QFileDialog*>(Watched)) {
      dialog->selectFile(FileName);
      // Queued, so the dialog is accepted from the event loop after its show event has been
      // handled, not in the middle of it.
      QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    } else if (auto* box = qobject_cast<QMessageBox*>(Watched)) {
      QMetaObject::invokeMethod(box, "accept", Qt::QueuedConnection);
    }
  }
  return QObject::eventFilter(Watched, Event);
}
