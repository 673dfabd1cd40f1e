// ProgramIcon: the theme's icon, or the sizes built into the program.
#include "platform/qt/ProgramIcon.h"

// Outside the namespace, as Qt's resource registration asks: a static library's resources are
// linked only when something calls for them.
static void RegisterProgramIcons() { Q_INIT_RESOURCE(ProgramIcon); }

namespace sorrelin {

namespace {

constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

QString BuiltInFile(int Size) {
  return QStringLiteral(":/sorrelin/icons/sorrelin-%1.png").arg(Size);
}

}  // namespace

QIcon BuiltInProgramIcon() {
  RegisterProgramIcons();
  QIcon icon;
  for (const int size : kSizes) icon.addFile(BuiltInFile(size), QSize(size, size));
  return icon;
}

QIcon ProgramIcon() {
  const QIcon theme = QIcon::fromTheme(QStringLiteral("sorrelin"));
  if (theme.isNull()) return BuiltInProgramIcon();
  // Every size as a picture of its own: a theme icon tells the window system only some of its
  // sizes, and one the theme lacks is drawn from the built-in picture, not scaled up.
  RegisterProgramIcons();
  QIcon icon;
  for (const int size : kSizes) {
    const QPixmap picture = theme.pixmap(QSize(size, size));
    if (picture.size() == QSize(size, size)) {
      icon.addPixmap(picture);
    } else {
      icon.addFile(BuiltInFile(size), QSize(size, size));
    }
  }
  return icon;
}

}  // namespace sorrelin
