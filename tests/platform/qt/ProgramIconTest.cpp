// Tests of the program's icon: every built-in size is there, each a picture of its own size.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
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

  // Each size comes from the theme where it has it, else from the built-in pictures; without a
  // theme that has the icon, all are built in.
  void themeFirstThenBuiltIn() {
    QTemporaryDir themes;
    QDir(themes.path()).mkpath(QStringLiteral("test/16x16/apps"));
    QFile index(themes.path() + "/test/index.theme");
    QVERIFY(index.open(QIODevice::WriteOnly));
    index.write(
        "[Icon Theme]\nName=test\nDirectories=16x16/apps\n\n"
        "[16x16/apps]\nSize=16\nType=Fixed\n");
    index.close();
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(Qt::red);
    QVERIFY(red.save(themes.path() + "/test/16x16/apps/sorrelin.png"));
    QIcon::setThemeSearchPaths({themes.path()});
    QIcon::setThemeName(QStringLiteral("test"));

    const QIcon icon = sorrelin::ProgramIcon();
    QCOMPARE(icon.availableSizes().size(), 8);
    QCOMPARE(icon.pixmap(QSize(16, 16)).toImage().pixelColor(8, 8), QColor(Qt::red));
    QCOMPARE(icon.pixmap(QSize(256, 256)).size(), QSize(256, 256));
    QVERIFY(icon.pixmap(QSize(256, 256)).toImage().pixelColor(128, 128) != QColor(Qt::red));

    QIcon::setThemeSearchPaths({});
    QCOMPARE(sorrelin::ProgramIcon().availableSizes().size(), 8);
  }
};

QTEST_MAIN(ProgramIconTest)
#include "ProgramIconTest.moc"
