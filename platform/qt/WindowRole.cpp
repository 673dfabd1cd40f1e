// WindowRole: an accessibility factory that answers for the windows given a role.
#include "platform/qt/WindowRole.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace sorrelin {

namespace {

const char* const kRoleProperty = "sorrelinAccessibleRole";

QAccessibleInterface* WindowWithRole(const QString& /*ClassName*/, QObject* Object) {
  // Null tells Qt to go on to its other factories, so widgets without the property keep their
  // usual interface.
  if (Object == nullptr || !Object->isWidgetType()) return nullptr;
  const QVariant role = Object->property(kRoleProperty);
  if (!role.isValid()) return nullptr;
  return new QAccessibleWidget(static_cast<QWidget*>(Object),
                               static_cast<QAccessible::Role>(role.toInt()));
}

}  // namespace

void SetAccessibleRole(QWidget* Window, QAccessible::Role Role) {
  // A static's initialiser runs once, so the factory is installed at the first call and not again
  // for later windows.
  static const bool installed = [] {
    QAccessible::installFactory(WindowWithRole);
    return true;
  }();
  (void)installed;
  // Kept as an int, the form WindowWithRole reads back.
  Window->setProperty(kRoleProperty, static_cast<int>(Role));
}

}  // namespace sorrelin
