// GrowWithWindow: a window designed in pixels whose controls keep their designed places and
// sizes at the designed size and below it, and make use of the room when the user makes the
// window larger (or maximises it): each control grows, moves down or stays centred by what the
// window's outer size exceeds the designed one.
#pragma once

#include <QObject>
#include <QRect>
#include <QSize>
#include <vector>

class QWidget;

namespace sorrelin {

class GrowWithWindow : public QObject {
 public:
  // How a control follows the window's growth; or-ed together.
  enum Follow {
    GrowWide = 1,     // its width by all the extra width
    GrowTall = 2,     // its height by all the extra height
    MoveDown = 4,     // its top by all the extra height
    StayCentred = 8,  // its left by half the extra width
  };

  // Watches Window, whose designed outer size (frame included) is DesignedOuter.
  GrowWithWindow(QWidget* Window, QSize DesignedOuter);

  // Control, placed at its designed geometry already, follows the window as Follows says.
  void Add(QWidget* Control, int Follows);

  // What the window's outer size exceeds the designed one by, never below zero.
  QSize Extra() const;

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  struct Control {
    QWidget* Widget;
    QRect Designed;
    int Follows;
  };
  void Apply();

  QWidget* window_;
  QSize designedOuter_;
  std::vector<Control> controls_;
};

}  // namespace sorrelin
