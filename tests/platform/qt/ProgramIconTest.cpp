// Tests of the program's icon: every built-in size is there, each a picture of its own size.
#include <QTest>

#include "platform/qt/ProgramIcon.h"

class ProgramIconTest : public QObject {
  Q_OBJECT

 private slots:
  void builtInSizes() {
    const QIcon icon = sorrelin::BuiltInProgramIcon();
    QList<QSize> expected;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) expected << QSize(size, size);
    QCOMPARE(icon.availableSizes(), expected);
    for (const QSize& size : expected) {
      const QPixmap picture = icon.pixmap(size);
      QCOMPARE(picture.size(), size);
      QVERIFY(!picture.toImage().isNull());
    }
  }

  // Without a theme that has the icon, the built-in sizes stand in.
  void fallsBackToTheBuiltInSizes() {
    QIcon::setThemeSearchPaths({});
    QCOMPARE(sorrelin::ProgramIcon().availableSizes().size(), 8);
  }
};

QTEST_MAIN(ProgramIconTest)
#include "ProgramIconTest.moc"
