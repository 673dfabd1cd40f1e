// WindowSlot: slot lock files, and the offset of a window from its designed place.
#include "platform/qt/WindowSlot.h"

#include <QDir>
#include <QStandardPaths>
#include <QWidget>

#include "platform/qt/DesignedLayout.h"

namespace sorrelin {

WindowSlot::WindowSlot(const QString& Folder) {
  const QString folder =
      Folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) : Folder;
  if (folder.isEmpty() || !QDir().mkpath(folder)) return;
  for (int number = 0; number < kSlots; ++number) {
    auto lock = std::make_unique<QLockFile>(
        QDir(folder).filePath(QStringLiteral("sorrelin-window-%1.lock").arg(number)));
    lock->setStaleLockTime(0);  // a slot is free once its program is gone, however long it ran
    if (lock->tryLock(0)) {
      number_ = number;
      lock_ = std::move(lock);
      return;
    }
  }
}

WindowSlot::~WindowSlot() = default;

QPoint SlotOffset(int Number) { return {Number * WindowSlot::kStep, Number * WindowSlot::kStep}; }

void MoveFromDesignedPlace(QWidget* Window, QPoint Offset) {
  const QRect frame(Window->pos() + Offset, Window->size());
  Window->move(InsideAvailableArea(frame, Window->screen()).topLeft());
}

}  // namespace sorrelin
