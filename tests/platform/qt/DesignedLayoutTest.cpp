// Tests of the designed-layout scaling.
#include <QScreen>
#include <QTest>

#include "platform/qt/DesignedLayout.h"

class DesignedLayoutTest : public QObject {
  Q_OBJECT

 private slots:
  void designedLayout_data() {
    QTest::addColumn<int>("ppi");
    QTest::addColumn<int>("fontHeight");
    QTest::newRow("designed") << 120 << 13;
    QTest::newRow("96 ppi") << 96 << 10;
    QTest::newRow("144 ppi") << 144 << 16;
  }
  void designedLayout() {
    QFETCH(int, ppi);
    QFETCH(int, fontHeight);
    const sorrelin::DesignedLayout layout(ppi);
    QCOMPARE(layout.Font().pixelSize(), fontHeight);
    // Controls follow the font's real text height, whatever font stands in for the designed one.
    QCOMPARE(layout.Scale(16), layout.TextHeight());
    QCOMPARE(layout.Scale(160), layout.TextHeight() * 10);
  }

  // A window is placed beside another at an offset, moved into the screen's available area, and
  // shrunk to it on a screen too small for it.
  void placeBeside_data() {
    QTest::addColumn<QPoint>("anchorAt");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("expected");  // -1: against the area's right or bottom edge
    QTest::newRow("room enough") << QPoint(10, 20) << QSize(300, 200) << QPoint(170, 118);
    QTest::newRow("past the right and bottom")
        << QPoint(700, 700) << QSize(300, 200) << QPoint(-1, -1);
    QTest::newRow("larger than the screen") << QPoint(10, 20) << QSize(5000, 4000) << QPoint(0, 0);
  }
  void placeBeside() {
    QFETCH(QPoint, anchorAt);
    QFETCH(QSize, size);
    QFETCH(QPoint, expected);
    QWidget anchor;
    anchor.setGeometry(QRect(anchorAt, QSize(100, 100)));
    QWidget window;
    window.resize(size);
    sorrelin::PlaceBeside(&window, &anchor, QPoint(160, 98));
    const QRect area = anchor.screen()->availableGeometry();
    const QRect frame = window.frameGeometry();
    QVERIFY2(area.contains(frame), qPrintable(QString("%1,%2 %3x%4")
                                                  .arg(frame.x())
                                                  .arg(frame.y())
                                                  .arg(frame.width())
                                                  .arg(frame.height())));
    if (expected.x() >= 0) QCOMPARE(frame.topLeft(), area.topLeft() + expected);
    if (expected.x() < 0) QCOMPARE(frame.bottomRight(), area.bottomRight());
  }
};

QTEST_MAIN(DesignedLayoutTest)
#include "DesignedLayoutTest.moc"
