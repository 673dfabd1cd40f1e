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
};

QTEST_MAIN(DesignedLayoutTest)
#include "DesignedLayoutTest.moc"
