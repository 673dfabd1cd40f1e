// Tests of the modal warning box.
#include <QTest>

#include "platform/qt/WarningBox.h"
#include "tests/gui/ModalScript.h"

// Opens the real warning box over a small owner window, once for each key that may close it, and
// checks what the user would have seen. The box is modal, so the script that fills seen and
// presses the key is queued before the call; the checks run once the call returns.
class WarningBoxTest : public QObject {
  Q_OBJECT

 private slots:
  void warningBox_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("Esc") << int(Qt::Key_Escape);
  }
  void warningBox() {
    QFETCH(int, key);
    const std::string text =
        "This track is MODE2/2352.  Please see the help file for special instructions on how to "
        "burn MODE2/2352 ISOs.";
    SeenBox seen;
    ModalScript script;
    script.Then(ModalScript::CloseBox(&seen, Qt::Key(key)));
    QWidget owner;
    owner.setGeometry(250, 200, 200, 100);
    owner.show();
    sorrelin::ShowWarningBox(&owner, text);
    QCOMPARE(script.Pending(), 0);
    QCOMPARE(seen.Title, QStringLiteral("Sorrelin"));  // the program's title, as every box
    QCOMPARE(seen.Text, QString::fromStdString(text));
    QCOMPARE(seen.Icon, QMessageBox::Warning);
    QCOMPARE(seen.Buttons, QStringList{"OK"});
    QVERIFY(seen.OkIsDefault);
    QVERIFY(seen.OkIsEscape);
    VerifyDialogFrame(seen);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Centres are rounded to whole pixels, so one pixel off in each direction, a length of 2,
    // still counts as centred.
    QVERIFY2((seen.Frame.center() - owner.frameGeometry().center()).manhattanLength() <= 2,
             "the box is centred on its owner's window");
    QVERIFY(seen.Frame.width() <= screen.width() / 2 + 100);
  }
};

QTEST_MAIN(WarningBoxTest)
#include "WarningBoxTest.moc"
