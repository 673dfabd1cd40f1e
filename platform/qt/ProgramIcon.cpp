// ProgramIcon: the theme's icon, or the sizes built into the program.
#include "platform/qt/ProgramIcon.h"

// Outside the namespace, as Qt's resource registration asks: a static library's resources are
// linked only when something calls for them.
static void RegisterProgramIcons() { Q_INIT_RESOURCE(ProgramIcon); }

namespace sorrelin {

QIcon BuiltInProgramIcon() {
  RegisterProgramIcons();
  QIcon icon;
  for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
    icon.addFile(QStringLiteral(":/sorrelin/icons/sorrelin-%1.png").arg(size), QSize(size, size));
  return icon;
}

QIcon ProgramIcon() { return QIcon::fromTheme(QStringLiteral("sorrelin"), BuiltInProgramIcon()); }

}  // namespace sorrelin
