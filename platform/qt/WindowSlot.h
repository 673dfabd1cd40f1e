// WindowSlot: where a second start of the program opens its window. Each running program holds
// the lowest free slot number (a lock file in the user's runtime folder, given back when the
// program ends, also by a crash), and its main window opens that many steps down and to the
// right of the designed place, so that a new window never hides one already open.
#pragma once

#include <QLockFile>
#include <QPoint>
#include <QString>
#include <memory>

class QWidget;

namespace sorrelin {

class WindowSlot {
 public:
  // Takes the lowest free slot in Folder (empty: the user's runtime folder). Where no slot can
  // be taken (a folder that cannot be written), the slot is 0, as for the only window.
  explicit WindowSlot(const QString& Folder = {});
  ~WindowSlot();
  WindowSlot(const WindowSlot&) = delete;
  WindowSlot& operator=(const WindowSlot&) = delete;

  // 0 for the first window, 1 for the second, ...
  int Number() const { return number_; }

  // The step between two windows' places (about a title bar's height), and how many slots
  // there are: a window beyond the last starts again at the designed place.
  static constexpr int kStep = 28;
  static constexpr int kSlots = 10;

 private:
  int number_ = 0;
  std::unique_ptr<QLockFile> lock_;
};

// The offset of the window of slot Number from the designed place.
QPoint SlotOffset(int Number);

// Moves the top-level Window, placed at its designed place and not yet shown, by Offset, kept
// inside its screen's available area.
void MoveFromDesignedPlace(QWidget* Window, QPoint Offset);

}  // namespace sorrelin
