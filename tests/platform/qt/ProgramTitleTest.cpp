// Tests of the program title rule.
#include <QTest>

#include "platform/qt/ProgramTitle.h"

// Checks how a path becomes a title: the folder goes, the name is cut at its first period, the
// first letter keeps its case and later letters turn lower case. The data rows share one
// comparison, and a last test expects Sorrelin from the call without a path.
class ProgramTitleTest : public QObject {
  Q_OBJECT

 private slots:
  void programTitle_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::newRow("plain") << "/usr/bin/Sorrelin"
                           << "Sorrelin";
    QTest::newRow("upper case, extension") << "/opt/SORRELIN.EXE"
                                           << "Sorrelin";
    QTest::newRow("first letter kept") << "sorRelin"
                                       << "sorrelin";
    QTest::newRow("cut at first period") << "/x/Sorrelin.old.bin"
                                         << "Sorrelin";
    QTest::newRow("period in a folder") << "/my.tools/Splitter"
                                        << "Splitter";
    // The first period is the name's first character, so nothing stands before the cut.
    QTest::newRow("leading period") << "/x/.Sorrelin"
                                    << "";
  }
  void programTitle() {
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(QString::fromStdString(sorrelin::ProgramTitleFromPath(path.toStdString())), title);
  }
  void programTitleOfThisExecutable() {
    QCOMPARE(QString::fromStdString(sorrelin::ProgramTitle()), QStringLiteral("Sorrelin"));
  }
};

QTEST_MAIN(ProgramTitleTest)
#include "ProgramTitleTest.moc"
