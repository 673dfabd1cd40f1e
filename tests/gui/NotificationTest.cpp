// Tests of the desktop notification at the end of a run, against a stand-in for the desktop's
// notification service on a session bus of the test's own (a dbus-daemon it starts), driven
// through the window's menu commands.
#include <signal.h>

#include <QAction>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QTest>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/Marbleth_main.h"
#include "tests/gui/ModalScript.h"
#include "tests/gui/WindowDriver.h"
#include "tests/support/DiscFixture.h"
#include "tests/support/TempDir.h"

using sorrelin::testing::WriteFileBytes;
using sorrelin::testing::WriteImage;

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

// A session bus of the test's own, made the process's session bus before anything reaches one.
class PrivateBus {
 public:
  PrivateBus() {
    FILE* daemon = ::popen("dbus-daemon --session --fork --print-address=1 --print-pid=1", "r");
    if (daemon == nullptr) return;
    char address[512] = {};
    char pid[32] = {};
    if (std::fgets(address, sizeof address, daemon) != nullptr &&
        std::fgets(pid, sizeof pid, daemon) != nullptr) {
      address_ = QByteArray(address).trimmed();
      pid_ = std::atoi(pid);
    }
    ::pclose(daemon);
    if (!address_.isEmpty()) qputenv("DBUS_SESSION_BUS_ADDRESS", address_);
  }
  ~PrivateBus() {
    if (pid_ > 0) ::kill(pid_, SIGTERM);
  }
  const QByteArray& Address() const { return address_; }

 private:
  QByteArray address_;
  int pid_ = 0;
};

PrivateBus* Bus = nullptr;

// Stands in for the desktop's notification service: the notifications it was asked to show.
class FakeNotifications : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

 public:
  struct Shown {
    QString App;
    uint Replaces = 0;
    QString Summary;
    QString Body;
    QStringList Actions;
    uint Id = 0;
  };
  QList<Shown> Seen;

 public slots:
  uint Notify(const QString& App, uint Replaces, const QString& /*Icon*/, const QString& Summary,
              const QString& Body, const QStringList& Actions, const QVariantMap& /*Hints*/,
              int /*Timeout*/) {
    const uint id = Replaces != 0 ? Replaces : ++last_;
    Seen << Shown{App, Replaces, Summary, Body, Actions, id};
    return id;
  }
  QStringList GetCapabilities() { return {QStringLiteral("body"), QStringLiteral("actions")}; }
  void CloseNotification(uint /*Id*/) {}
  // The service's name, its vendor and version, and the version of the notification protocol.
  QString GetServerInformation(QString& Vendor, QString& Version, QString& Protocol) {
    Vendor = Version = QStringLiteral("test");
    Protocol = QStringLiteral("1.2");
    return QStringLiteral("fake");
  }

 private:
  uint last_ = 0;
};

}  // namespace

class NotificationTest : public WindowSuite {
  Q_OBJECT

 private:
  std::unique_ptr<sorrelin::testing::TempDir> dir_;
  std::unique_ptr<FakeNotifications> service_;
  std::unique_ptr<QWidget> elsewhere_;  // the window the user works in meanwhile

  std::string Path(const char* Name) const { return *dir_ / Name; }
  QString QPath(const char* Name) const { return QString::fromStdString(Path(Name)); }
  QDBusConnection ServiceBus() const {
    return QDBusConnection(QStringLiteral("fake-notification-service"));
  }
  // Makes Window the active one, as the user's click on it would.
  static void Activate(QWidget* Window) {
    Window->activateWindow();
    QApplication::setActiveWindow(Window);
  }

 private slots:
  void initTestCase() {
    QVERIFY2(Bus != nullptr && !Bus->Address().isEmpty(),
             "dbus-daemon could not start a session bus (Debian package dbus-daemon)");
    QDBusConnection bus = QDBusConnection::connectToBus(
        QString::fromLatin1(Bus->Address()), QStringLiteral("fake-notification-service"));
    QVERIFY(bus.isConnected());
    service_ = std::make_unique<FakeNotifications>();
    QVERIFY(bus.registerObject(kPath, service_.get(), QDBusConnection::ExportAllSlots));
    QVERIFY(bus.registerService(kService));
    QVERIFY(QDBusConnection::sessionBus().isConnected());
  }
  void init() {
    dir_ = std::make_unique<sorrelin::testing::TempDir>();
    service_->Seen.clear();
    StartWindows();
    elsewhere_ = std::make_unique<QWidget>();
    elsewhere_->setWindowTitle(QStringLiteral("Elsewhere"));
    elsewhere_->show();
  }
  void cleanup() {
    elsewhere_.reset();
    EndWindows();
    dir_.reset();
  }

  // A run that ends while the user works in another window says how it ended; one that ends
  // in front of the user says nothing there.
  void runEndTold_data() {
    QTest::addColumn<QString>("cue");
    QTest::addColumn<std::int64_t>("sectors");
    QTest::addColumn<bool>("inFront");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("body");  // "DIR" for the test's folder
    const QString twoTracks =
        "FILE IMAGE.BIN BINARY\r\n  TRACK 01 MODE1/2352\r\n    INDEX 01 00:00:00\r\n"
        "  TRACK 02 AUDIO\r\n    INDEX 00 00:00:20\r\n    INDEX 01 00:00:22\r\n";
    const QString oneTrack =
        "FILE IMAGE.BIN BINARY\r\n  TRACK 01 MODE1/2352\r\n    INDEX 01 00:00:00\r\n";
    QTest::newRow("written") << twoTracks << std::int64_t{600} << false
                             << "disc.cue: 2 track files written"
                             << "The track files are in DIR";
    QTest::newRow("one written") << oneTrack << std::int64_t{600} << false
                                 << "disc.cue: 1 track file written"
                                 << "The track files are in DIR";
    QTest::newRow("short image") << twoTracks << std::int64_t{10} << false
                                 << "disc.cue: 2 track files written"
                                 << "The image is shorter than its cue sheet says; the tracks were "
                                    "written as far as it goes. The run log names them.";
    QTest::newRow("in front") << twoTracks << std::int64_t{600} << true << ""
                              << "";
  }
  void runEndTold() {
    QFETCH(QString, cue);
    QFETCH(std::int64_t, sectors);
    QFETCH(bool, inFront);
    QFETCH(QString, summary);
    QFETCH(QString, body);
    WriteImage(Path("IMAGE.BIN"), sectors);
    WriteFileBytes(Path("disc.cue"), cue.toStdString());
    ChooseCueSheet(ModalScript::TypeFileName(QPath("disc.cue")));
    AtProgress(1, [this, inFront] { Activate(inFront ? form_ : elsewhere_.get()); });
    SeenBox warning;
    std::vector<ModalScript::Step> more;
    if (sectors < 600) more.push_back(ModalScript::CloseBox(&warning));
    SaveAs(QPath("out.iso"), std::move(more));
    VerifyScriptDone();
    if (inFront) {
      QTest::qWait(100);
      QVERIFY(service_->Seen.isEmpty());
      return;
    }
    QTRY_COMPARE(service_->Seen.size(), 1);
    const FakeNotifications::Shown& shown = service_->Seen.first();
    QCOMPARE(shown.App, QStringLiteral("Sorrelin"));
    QCOMPARE(shown.Summary, summary);
    QCOMPARE(shown.Body, QString(body).replace("DIR", QDir::cleanPath(QPath(""))));
    QCOMPARE(shown.Actions, (QStringList{"default", "Show"}));
  }

  // A run that fails in the background says its error, the place below it.
  void errorTold() {
    WriteFileBytes(Path("disc.cue"),
                   "FILE GONE.BIN BINARY\r\n  TRACK 01 MODE1/2352\r\n    INDEX 01 00:00:00\r\n");
    ChooseCueSheet(ModalScript::TypeFileName(QPath("disc.cue")));
    SeenBox error;
    SaveAs(QPath("out.iso"), {[this](QWidget* Dialog) {
                                Activate(elsewhere_.get());
                                ModalScript::CancelDialog()(Dialog);
                                Activate(elsewhere_.get());
                              },
                              ModalScript::CloseBox(&error)});
    VerifyScriptDone();
    QTRY_COMPARE(service_->Seen.size(), 1);
    QCOMPARE(service_->Seen.first().Summary, QStringLiteral("disc.cue: File not found."));
    QCOMPARE(service_->Seen.first().Body, QPath("GONE.BIN"));
  }

  // A click on the notification brings the window to the front; the next run's notification
  // takes the place of the last one.
  void clickRaisesTheWindow() {
    WriteImage(Path("IMAGE.BIN"), 600);
    WriteFileBytes(Path("disc.cue"),
                   "FILE IMAGE.BIN BINARY\r\n  TRACK 01 MODE1/2352\r\n    INDEX 01 00:00:00\r\n");
    ChooseCueSheet(ModalScript::TypeFileName(QPath("disc.cue")));
    AtProgress(10, [this] { Activate(elsewhere_.get()); });
    SaveAs(QPath("out.iso"));
    QTRY_COMPARE(service_->Seen.size(), 1);
    QVERIFY(!form_->isActiveWindow());
    form_->showMinimized();

    QDBusMessage click =
        QDBusMessage::createSignal(kPath, kService, QStringLiteral("ActionInvoked"));
    click << service_->Seen.first().Id << QStringLiteral("default");
    QVERIFY(ServiceBus().send(click));
    QTRY_VERIFY(form_->isActiveWindow());
    QVERIFY(!form_->isMinimized());

    ChooseCueSheet(ModalScript::CancelDialog());
    AtProgress(10, [this] { Activate(elsewhere_.get()); });
    SaveAs(QPath("again.iso"));
    VerifyScriptDone();
    QTRY_COMPARE(service_->Seen.size(), 2);
    QCOMPARE(service_->Seen.at(1).Replaces, service_->Seen.first().Id);
  }
};

int main(int argc, char** argv) {
  PrivateBus bus;
  Bus = &bus;
  QApplication application(argc, argv);
  NotificationTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "NotificationTest.moc"
