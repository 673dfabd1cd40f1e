// Tests of the single-OK box: a dialog to the window manager that does not stay minimised.
#include <QTest>

#include "platform/qt/OkBox.h"
#include "tests/gui/ModalScript.h"

class OkBoxTest : public QObject {
  Q_OBJECT

 private slots:
  void dialogFrame() {
    SeenBox seen;
    ModalScript script;
    script.Then(ModalScript::CloseBox(&seen));
    QMessageBox box(QMessageBox::Information, QStringLiteral("Title"), QStringLiteral("Text"),
                    QMessageBox::NoButton);
    sorrelin::ExecWithSingleOk(box);
    QCOMPARE(script.Pending(), 0);
    QCOMPARE(seen.Buttons, QStringList{"OK"});
    QVERIFY(seen.OkIsDefault);
    QVERIFY(seen.OkIsEscape);
    VerifyDialogFrame(seen);
  }
  // A box the window manager minimises all the same comes straight back: the program waits for
  // it, and a hidden one would leave the user nothing to click.
  void minimisedBoxComesBack() {
    ModalScript script;
    bool cameBack = false;
    script.Then([&cameBack](QWidget* Box) {
      Box->setWindowState(Qt::WindowMinimized);
      QTRY_VERIFY(!Box->isMinimized() && Box->isVisible());
      cameBack = true;
      QTest::keyClick(Box, Qt::Key_Return);
    });
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Title"), QStringLiteral("Text"),
                    QMessageBox::NoButton);
    sorrelin::ExecWithSingleOk(box);
    QCOMPARE(script.Pending(), 0);
    QVERIFY(cameBack);
  }
};

QTEST_MAIN(OkBoxTest)
#include "OkBoxTest.moc"
