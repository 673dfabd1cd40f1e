// Tests of the designed-layout scaling.
#include <QScreen>
#include <QTest>

#include "platform/qt/DesignedLayout.h"

class DesignedLayoutTest : public QObject {
  Q_OBJECT

 private slots:
  void designedLayout_data() {
    QTest::addColumn<int>("ppi");
    QTest::addColumn<double>("fontScale");
    QTest::addColumn<int>("fontHeight");
    QTest::addColumn<int>("windowWidth");  // of a window designed 394 wide
    QTest::newRow("designed") << 120 << 1.0 << 13 << 394;
    QTest::newRow("96 ppi") << 96 << 1.0 << 10 << 394;
    QTest::newRow("144 ppi") << 144 << 1.0 << 16 << 394;
    QTest::newRow("16 pt desktop font") << 96 << 16.0 / 9 << 18 << 700;
  }
  void designedLayout() {
    QFETCH(int, ppi);
    QFETCH(double, fontScale);
    QFETCH(int, fontHeight);
    QFETCH(int, windowWidth);
    const sorrelin::DesignedLayout layout(ppi, fontScale);
    QCOMPARE(layout.Font().pixelSize(), fontHeight);
    QCOMPARE(layout.WindowSize(394), windowWidth);
    // Controls follow the font's real text height, whatever font stands in for the designed one.
    QCOMPARE(layout.Scale(16), layout.TextHeight());
    QCOMPARE(layout.Scale(160), layout.TextHeight() * 10);
  }

  // The desktop font's size over the default 9 points.
  void desktopFontScale() {
    const QFont before = QGuiApplication::font();
    QFont font = before;
    font.setPointSizeF(16);
    QGuiApplication::setFont(font);
    QCOMPARE(sorrelin::DesignedLayout::DesktopFontScale(), 16.0 / 9);
    QGuiApplication::setFont(before);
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
