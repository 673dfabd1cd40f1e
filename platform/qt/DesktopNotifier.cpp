// DesktopNotifier: org.freedesktop.Notifications through Qt's D-Bus module.
#include "platform/qt/DesktopNotifier.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>
#include <QWidget>

namespace sorrelin {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
// The action a click on the notification invokes, and its caption where the service shows one.
const QString kDefaultAction = QStringLiteral("default");

}  // namespace

// The window is the QObject parent too, so it deletes the notifier along with itself.
DesktopNotifier::DesktopNotifier(QWidget* Window) : QObject(Window), window_(Window) {}

// Subscribes once. The flag is set only when the bus is connected, so without a session bus the
// next Notify tries again.
void DesktopNotifier::ListenToTheService() {
  if (listening_) return;
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;
  listening_ = true;
  bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
              SLOT(ActionInvoked(uint, QString)));
  bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
              SLOT(NotificationClosed(uint, uint)));
}

void DesktopNotifier::Notify(const QString& Summary, const QString& Body) {
  ListenToTheService();
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;
  QDBusMessage call =
      QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
  const QVariantMap hints{
      {QStringLiteral("desktop-entry"), QStringLiteral("org.sorrelin.Sorrelin")}};
  // shown_ goes out as the id to replace: 7 replaces notification 7, 0 asks for a new one. The
  // final -1 leaves the expiry time to the service.
  call << QStringLiteral("Sorrelin") << shown_ << QStringLiteral("sorrelin") << Summary << Body
       << QStringList{kDefaultAction, QStringLiteral("Show")} << hints << -1;
  // Asynchronous: a service that is slow or missing never holds up the window.
  auto* answer = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
  // With this as context, the handler does not run once the notifier is gone. An error reply
  // leaves shown_ as it was.
  connect(answer, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* Call) {
    const QDBusPendingReply<uint> reply = *Call;
    if (!reply.isError()) shown_ = reply.value();
    Call->deleteLater();
  });
}

// The service's signals also concern other programs' notifications, so the id must match. Id 0 is
// refused first, since it would equal shown_ when nothing is on show.
void DesktopNotifier::ActionInvoked(uint Id, const QString& Action) {
  if (Id == 0 || Id != shown_ || window_ == nullptr) return;
  if (Action != kDefaultAction) return;
  if (window_->isMinimized()) window_->showNormal();
  window_->raise();
  window_->activateWindow();
}

// After this the next Notify starts a new notification; a close of any other id changes nothing.
void DesktopNotifier::NotificationClosed(uint Id, uint /*Reason*/) {
  if (Id == shown_) shown_ = 0;
}

}  // namespace sorrelin
