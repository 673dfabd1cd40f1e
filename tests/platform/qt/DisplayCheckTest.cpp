// Tests of the check for a display before start-up.
#include <QTest>
#include <cstdlib>

#include "platform/qt/DisplayCheck.h"

// Sets three environment variables for each row, calls MissingDisplay and checks whether it gives
// a reason. Qt Test runs missingDisplay once per row of missingDisplay_data, matching columns by
// name. The variables belong to the whole process, so their values are saved first and written
// back after the call.
class DisplayCheckTest : public QObject {
  Q_OBJECT

 private slots:
  void missingDisplay_data() {
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("wayland");
    QTest::addColumn<bool>("missing");
    QTest::newRow("nothing set") << ""
                                 << ""
                                 << "" << true;
    QTest::newRow("X11") << ""
                         << ":0"
                         << "" << false;
    QTest::newRow("Wayland") << ""
                             << ""
                             << "wayland-0" << false;
    // The offscreen platform draws without a display, so neither display variable is needed.
    QTest::newRow("offscreen") << "offscreen"
                               << ""
                               << "" << false;
    QTest::newRow("xcb without DISPLAY") << "xcb"
                                         << ""
                                         << "" << true;
    QTest::newRow("xcb with DISPLAY") << "xcb"
                                      << ":1"
                                      << "" << false;
  }
  void missingDisplay() {
    QFETCH(QString, platform);
    QFETCH(QString, display);
    QFETCH(QString, wayland);
    QFETCH(bool, missing);
    const QByteArray saved = qgetenv("QT_QPA_PLATFORM");
    // An empty cell removes the variable, so that the row tests an absent one and not one set to
    // nothing.
    const auto set = [](const char* Name, const QString& Value) {
      if (Value.isEmpty())
        qunsetenv(Name);
      else
        qputenv(Name, Value.toUtf8());
    };
    const QByteArray savedDisplay = qgetenv("DISPLAY");
    const QByteArray savedWayland = qgetenv("WAYLAND_DISPLAY");
    set("QT_QPA_PLATFORM", platform);
    set("DISPLAY", display);
    set("WAYLAND_DISPLAY", wayland);
    // The result is held until the variables are written back, because a failing QCOMPARE returns
    // from the function at once and would skip that.
    const auto reason = sorrelin::MissingDisplay();
    qputenv("QT_QPA_PLATFORM", saved);
    set("DISPLAY", QString::fromLocal8Bit(savedDisplay));
    set("WAYLAND_DISPLAY", QString::fromLocal8Bit(savedWayland));
    QCOMPARE(reason.has_value(), missing);
    if (reason) QVERIFY(QString::fromStdString(*reason).contains("no display is available"));
  }
};

// The application object exists before the rows run, so changing QT_QPA_PLATFORM in them does not
// switch its platform.
QTEST_MAIN(DisplayCheckTest)
#include "DisplayCheckTest.moc"
