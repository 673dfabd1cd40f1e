// DesktopNotifier: the desktop's notifications (the freedesktop notification service on the
// session bus) for a window: a run that ends while the user works elsewhere says so there, and
// a click on the notification brings the window back. Without a session bus or a service
// nothing is shown and nothing waits.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace sorrelin {

class DesktopNotifier : public QObject {
  Q_OBJECT

 public:
  // Notifications for Window, which a click on one raises and activates.
  explicit DesktopNotifier(QWidget* Window);

  // Shows Summary (and Body below it, when not empty) in place of the last notification this
  // object showed, if that is still on show. Returns at once; the service answers later.
  void Notify(const QString& Summary, const QString& Body);

 private slots:
  void ActionInvoked(uint Id, const QString& Action);
  void NotificationClosed(uint Id, uint Reason);

 private:
  void ListenToTheService();

  QPointer<QWidget> window_;
  uint shown_ = 0;  // the service's id of the notification on show, 0 when none
  bool listening_ = false;
};

}  // namespace sorrelin
