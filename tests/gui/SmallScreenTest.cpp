// Tests of the windows on a small screen at a scale factor of 2 (run with QT_SCALE_FACTOR=2 on the
// offscreen platform's 800 by 600 pixels: 400 by 300 to the program): the main window, the
// Options window and the help window each open inside the screen's available area.
#include <QAction>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include "app/Marbleth_Options.h"
#include "app/Marbleth_main.h"
#include "platform/qt/HelpEngine.h"
#include "platform/qt/WindowSlot.h"
#include "tests/gui/WindowDriver.h"

class SmallScreenTest : public WindowSuite {
  Q_OBJECT

  QRect Area() const { return form_->screen()->availableGeometry(); }

 private slots:
  void init() {
    sorrelin::SetHelpFolders({SORRELIN_SOURCE_DATA_DIR});
    StartWindows();
  }
  void cleanup() { EndWindows(); }

  // The screen is the one these tests are about: smaller than the designed windows.
  void screenIsSmallAndScaled() {
    QCOMPARE(form_->screen()->devicePixelRatio(), 2.0);
    QVERIFY(Area().height() < 411);
  }

  void mainWindowInside() {
    QVERIFY(QTest::qWaitForWindowExposed(form_));
    QVERIFY2(Area().contains(form_->frameGeometry()),
             qPrintable(QString("%1,%2 %3x%4")
                            .arg(form_->frameGeometry().x())
                            .arg(form_->frameGeometry().y())
                            .arg(form_->frameGeometry().width())
                            .arg(form_->frameGeometry().height())));
  }

  // The second start's window too, a step from the first, as far as the screen allows.
  void secondWindowInside() {
    const QPoint first = form_->pos();
    sorrelin::MoveFromDesignedPlace(form_, sorrelin::SlotOffset(1));
    QVERIFY(Area().contains(QRect(form_->pos(), form_->size())));
    QVERIFY(form_->pos().x() > first.x());
  }

  void optionsInside() {
    form_->Options->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(options_));
    QVERIFY(Area().contains(options_->frameGeometry()));
  }

  void helpInside() {
    form_->Contents->trigger();
    auto* help = form_->findChild<QWidget*>(QStringLiteral("HelpWindow"));
    QVERIFY(help != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(help));
    QVERIFY(Area().contains(help->frameGeometry()));
  }
};

QTEST_MAIN(SmallScreenTest)
#include "SmallScreenTest.moc"
