// DesignedLayout: the two windows are designed in pixels, at 120 pixels per inch, with the font
// "MS Sans Serif" 13 pixels high (8 points) whose text height is 16 pixels. On a screen of another
// resolution the font height is scaled by the screen's pixels per inch over 120, and by the
// user's desktop font size over the default one (9 points), and the controls by the text height
// that font then has over 16. A window's own place is not scaled, nor its outer size by the
// resolution; the desktop font's scale applies to it too, so that larger controls still fit.
#pragma once

#include <QFont>
#include <QPoint>
#include <QRect>

class QScreen;
class QWidget;

namespace sorrelin {

class DesignedLayout {
 public:
  static constexpr int kDesignedPixelsPerInch = 120;
  static constexpr int kDesignedFontHeight = 13;
  static constexpr int kDesignedTextHeight = 16;
  static constexpr double kDefaultDesktopPointSize = 9;  // Qt's own on a desktop that sets none

  // The scaling for a screen of PixelsPerInch (logical) pixels per inch, with a desktop font
  // FontScale times the default size.
  explicit DesignedLayout(int PixelsPerInch, double FontScale = 1.0);
  // The scaling for Screen, or for the primary screen when Screen is null.
  static DesignedLayout ForScreen(const QScreen* Screen);

  // The window's font, already scaled.
  const QFont& Font() const { return font_; }
  // The height of a line of that font, in pixels.
  int TextHeight() const { return textHeight_; }
  // A designed position or size on this screen (rounded to the nearest pixel).
  int Scale(int Designed) const;
  // Sets Child's geometry within its parent from its designed one.
  void Place(QWidget* Child, int Left, int Top, int Width, int Height) const;
  // A window's designed outer width or height, scaled by the desktop font alone.
  int WindowSize(int Designed) const;

  // The application font's size over the default desktop size (1 when it has no point size).
  static double DesktopFontScale();

 private:
  QFont font_;
  int textHeight_;
  double fontScale_;
};

// Frame moved into the available area of Screen (the primary screen when null), and shrunk to
// it where it is larger.
QRect InsideAvailableArea(QRect Frame, const QScreen* Screen);

// Puts the top-level Window at Left, Top of the screen with an outer size (frame included) of
// Width by Height, moved (and on a screen too small, shrunk) into the screen's available area.
// The frame's size is known only once the window manager has framed the window, so the inner
// size is corrected once then, unless the user has resized it meanwhile, and the window moved
// back into the available area where its frame, larger than foreseen, would leave it.
void PlaceWindow(QWidget* Window, int Left, int Top, int Width, int Height);

// Moves the top-level Window so that its frame's top left corner lies at Offset from Anchor's,
// then into the available area of Anchor's screen as PlaceWindow does.
void PlaceBeside(QWidget* Window, const QWidget* Anchor, QPoint Offset);

}  // namespace sorrelin
