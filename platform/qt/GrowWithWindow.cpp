// GrowWithWindow: controls that follow a window grown past its designed size.
#include "platform/qt/GrowWithWindow.h"

#include <QEvent>
#include <QWidget>
#include <algorithm>

namespace sorrelin {

GrowWithWindow::GrowWithWindow(QWidget* Window, QSize DesignedOuter)
    : QObject(Window), window_(Window), designedOuter_(DesignedOuter) {
  Window->installEventFilter(this);
}

void GrowWithWindow::Add(QWidget* Control, int Follows) {
  controls_.push_back({Control, Control->geometry(), Follows});
  Apply();
}

QSize GrowWithWindow::Extra() const {
  // The frame counts: a window not framed yet, or never (no window manager), has none.
  const QSize outer = window_->frameGeometry().size();
  return {std::max(0, outer.width() - designedOuter_.width()),
          std::max(0, outer.height() - designedOuter_.height())};
}

bool GrowWithWindow::eventFilter(QObject* Watched, QEvent* Event) {
  // A move can come with the frame that the window manager has just put around the window.
  if (Watched == window_ && (Event->type() == QEvent::Resize || Event->type() == QEvent::Move))
    Apply();
  return false;
}

void GrowWithWindow::Apply() {
  const QSize extra = Extra();
  for (const Control& control : controls_) {
    QRect place = control.Designed;
    if (control.Follows & GrowWide) place.setWidth(place.width() + extra.width());
    if (control.Follows & GrowTall) place.setHeight(place.height() + extra.height());
    if (control.Follows & MoveDown) place.moveTop(place.top() + extra.height());
    if (control.Follows & StayCentred) place.moveLeft(place.left() + extra.width() / 2);
    control.Widget->setGeometry(place);
  }
}

}  // namespace sorrelin
