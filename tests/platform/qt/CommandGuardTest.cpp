// Tests of the command guard and the error box it shows.
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <stdexcept>

#include "platform/IOError.h"
#include "platform/qt/CommandGuard.h"
#include "tests/gui/ModalScript.h"

class CommandGuardTest : public QObject {
  Q_OBJECT

 private slots:
  // A throwing command shows one error box under the program's title and returns normally.
  void commandGuard_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("I/O error") << 0 << "File not found.";
    QTest::newRow("ends in a parenthesis") << 1 << "Disk (drive) full (sic)";
    QTest::newRow("not a std::exception") << 2 << "Unknown error.";
  }
  void commandGuard() {
    QFETCH(int, kind);
    QFETCH(QString, text);
    SeenBox seen;
    ModalScript script;
    script.Then(ModalScript::CloseBox(&seen));
    sorrelin::RunCommand(nullptr, [kind] {
      if (kind == 0) throw sorrelin::IOError(sorrelin::kFileNotFound);
      if (kind == 1) throw std::runtime_error("Disk (drive) full (sic)");
      throw 42;
    });
    QCOMPARE(script.Pending(), 0);
    QCOMPARE(seen.Title, QStringLiteral("Sorrelin"));
    QCOMPARE(seen.Text, text);
    QCOMPARE(seen.Icon, QMessageBox::Critical);
    QCOMPARE(seen.Buttons, QStringList{"OK"});
    VerifyDialogFrame(seen);
  }
  void commandGuardQuietWhenNothingThrows() {
    ModalScript script;
    bool ran = false;
    sorrelin::RunCommand(nullptr, [&ran] { ran = true; });
    QVERIFY(ran);
    // A box shown by the call is modal: the script met and refused it before the call returned.
    QVERIFY(script.Unexpected().isEmpty());
    for (QWidget* window : QApplication::topLevelWidgets())
      QVERIFY(!qobject_cast<QMessageBox*>(window) || !window->isVisible());
  }
};

QTEST_MAIN(CommandGuardTest)
#include "CommandGuardTest.moc"
