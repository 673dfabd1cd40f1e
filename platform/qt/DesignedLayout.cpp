// DesignedLayout: font and control scaling, and outer-size placement of windows.
#include "platform/qt/DesignedLayout.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <optional>

namespace sorrelin {

namespace {

// Value * Numerator / Denominator rounded to the nearest integer, as a designed layout is
// scaled.
int MulDiv(int Value, int Numerator, int Denominator) {
  return static_cast<int>(
      std::lround(static_cast<double>(Value) * Numerator / static_cast<double>(Denominator)));
}

}  // namespace

// Frame moved into Screen's available area, and shrunk to it where it is larger.
QRect InsideAvailableArea(QRect Frame, const QScreen* Screen) {
  if (Screen == nullptr) Screen = QGuiApplication::primaryScreen();
  if (Screen == nullptr) return Frame;
  const QRect area = Screen->availableGeometry();
  Frame.setSize(Frame.size().boundedTo(area.size()));
  Frame.moveLeft(std::clamp(Frame.left(), area.left(), area.right() + 1 - Frame.width()));
  Frame.moveTop(std::clamp(Frame.top(), area.top(), area.bottom() + 1 - Frame.height()));
  return Frame;
}

namespace {

// Corrects the window's inner size once its frame is known, so that its outer size is the
// designed one. Without a window manager there is no frame, and the inner size stays.
// While the window manager frames the window, the position reported with the frame may be a
// passing one (the frame's own corner), and a resize sent then would take the window there: the
// correction waits for the window to stand where it was put, in its frame (the window manager
// keeps either the window's corner or the frame's at the place asked for).
class OuterSizeKeeper : public QObject {
 public:
  OuterSizeKeeper(QWidget* Window, QSize Outer)
      : QObject(Window), window_(Window), outer_(Outer), inner_(Outer) {}

  bool eventFilter(QObject* Watched, QEvent* Event) override {
    const QEvent::Type type = Event->type();
    if (!done_ && Watched == window_ &&
        (type == QEvent::Move || type == QEvent::Show || type == QEvent::Resize))
      Fit();
    return false;
  }

 private:
  void Fit() {
    if (!window_->isVisible()) return;
    const QRect client = window_->geometry();
    const QSize frame = window_->frameGeometry().size() - client.size();
    if (frame.width() <= 0 && frame.height() <= 0) {  // not framed yet
      placed_ = client.topLeft();
      return;
    }
    const QPoint margin = client.topLeft() - window_->frameGeometry().topLeft();
    // Framed from the first (as by a platform that draws the frame itself): nothing passes.
    if (placed_ && client.topLeft() != *placed_ && client.topLeft() != *placed_ + margin) return;
    done_ = true;
    if (window_->size() == inner_) window_->resize(outer_ - frame);  // else the user resized it
    const QRect framed(window_->pos(), window_->size() + frame);
    const QRect inside = InsideAvailableArea(framed, window_->screen());
    if (inside.topLeft() != framed.topLeft()) window_->move(inside.topLeft());
  }

  QWidget* window_;
  QSize outer_;
  QSize inner_;
  std::optional<QPoint> placed_;  // where the window was put, before it was framed
  bool done_ = false;
};

}  // namespace

DesignedLayout::DesignedLayout(int PixelsPerInch, double FontScale) : fontScale_(FontScale) {
  // Where the designed font is missing, a stand-in of similar widths, so captions still fit.
  font_.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                     QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                     QStringLiteral("Nimbus Sans"), QStringLiteral("DejaVu Sans Condensed")});
  font_.setStyleHint(QFont::SansSerif);
  font_.setPixelSize(std::max(
      1, static_cast<int>(std::lround(static_cast<double>(kDesignedFontHeight) * PixelsPerInch *
                                      FontScale / kDesignedPixelsPerInch))));
  textHeight_ = QFontMetrics(font_).height();
}

DesignedLayout DesignedLayout::ForScreen(const QScreen* Screen) {
  if (Screen == nullptr) Screen = QGuiApplication::primaryScreen();
  const int ppi = Screen != nullptr ? static_cast<int>(std::lround(Screen->logicalDotsPerInchY()))
                                    : kDesignedPixelsPerInch;
  return DesignedLayout(ppi, DesktopFontScale());
}

double DesignedLayout::DesktopFontScale() {
  const double points = QGuiApplication::font().pointSizeF();
  return points > 0 ? points / kDefaultDesktopPointSize : 1.0;
}

int DesignedLayout::WindowSize(int Designed) const {
  return static_cast<int>(std::lround(Designed * fontScale_));
}

int DesignedLayout::Scale(int Designed) const {
  return MulDiv(Designed, textHeight_, kDesignedTextHeight);
}

void DesignedLayout::Place(QWidget* Child, int Left, int Top, int Width, int Height) const {
  Child->setGeometry(Scale(Left), Scale(Top), Scale(Width), Scale(Height));
}

void PlaceWindow(QWidget* Window, int Left, int Top, int Width, int Height) {
  const QRect place = InsideAvailableArea(QRect(Left, Top, Width, Height), Window->screen());
  Window->move(place.topLeft());
  Window->resize(place.size());
  Window->installEventFilter(new OuterSizeKeeper(Window, place.size()));
}

void PlaceBeside(QWidget* Window, const QWidget* Anchor, QPoint Offset) {
  QRect frame = Window->frameGeometry();
  // A window not framed yet is moved by its inner corner: it is placed as if its frame will be
  // the anchor's, so that the frame, once there, stands where it belongs.
  QPoint margin;
  if (frame.size() == Window->geometry().size()) {
    margin = Anchor->geometry().topLeft() - Anchor->frameGeometry().topLeft();
    frame.setSize(frame.size() + (Anchor->frameGeometry().size() - Anchor->geometry().size()));
  }
  const QRect place = InsideAvailableArea(
      QRect(Anchor->frameGeometry().topLeft() + Offset, frame.size()), Anchor->screen());
  if (place.size() != frame.size()) Window->resize(Window->size() - (frame.size() - place.size()));
  Window->move(place.topLeft() + margin);
}

}  // namespace sorrelin
