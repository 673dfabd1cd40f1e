// Tests of the help window: where the file is looked for, a missing file, the topics page.
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include "platform/qt/HelpEngine.h"
#include "tests/gui/ModalScript.h"

namespace {

void Touch(const QString& Path) {
  QFile file(Path);
  QVERIFY(file.open(QIODevice::WriteOnly));
}

}  // namespace

class HelpEngineTest : public QObject {
  Q_OBJECT

 private slots:
  void helpFileSearchOrder() {
    QTemporaryDir first, second;
    sorrelin::SetHelpFolders({first.path().toStdString(), second.path().toStdString() + "/"});
    QVERIFY(!sorrelin::FindHelpFile("Sorrelin.hlp"));
    Touch(second.filePath("Sorrelin.hlp"));
    QCOMPARE(QString::fromStdString(*sorrelin::FindHelpFile("Sorrelin.hlp")),
             second.filePath("Sorrelin.hlp"));
    Touch(first.filePath("Sorrelin.hlp"));
    QCOMPARE(QString::fromStdString(*sorrelin::FindHelpFile("Sorrelin.hlp")),
             first.filePath("Sorrelin.hlp"));
  }
  void helpWithoutFile() {
    QTemporaryDir empty;
    sorrelin::SetHelpFolders({empty.path().toStdString()});
    QWidget owner;
    SeenBox seen;
    ModalScript script;
    script.Then(ModalScript::CloseBox(&seen));
    sorrelin::ShowHelpContents(&owner, "Sorrelin.hlp");
    QCOMPARE(script.Pending(), 0);
    QVERIFY(seen.Text.contains("Sorrelin.hlp"));
    QCOMPARE(owner.findChild<QWidget*>("HelpWindow"), nullptr);
  }
  // The shipped help file opens at its list of topics, and every topic it links to exists.
  void helpOpensAtTopics() {
    sorrelin::SetHelpFolders({SORRELIN_SOURCE_DATA_DIR});
    QWidget owner;
    sorrelin::ShowHelpContents(&owner, "Sorrelin.hlp");
    auto* window = owner.findChild<QWidget*>("HelpWindow");
    QVERIFY(window != nullptr);
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowTitle(), QStringLiteral("Sorrelin Help"));
    auto* browser = window->findChild<QTextBrowser*>();
    const QString page = browser->toPlainText();
    QVERIFY(page.startsWith("Sorrelin Help"));
    QVERIFY(page.contains("MODE2/2352"));
    const QString html = browser->toHtml();
    static const QRegularExpression link(QStringLiteral("href=\"#([A-Za-z0-9_-]+)\""));
    int links = 0;
    for (auto match = link.globalMatch(html); match.hasNext(); ++links) {
      const QString anchor = match.next().captured(1);
      QVERIFY2(html.contains("name=\"" + anchor + "\""), qPrintable("no topic " + anchor));
    }
    QVERIFY(links >= 5);
    // Asking again reuses the one window.
    sorrelin::ShowHelpContents(&owner, "Sorrelin.hlp");
    QCOMPARE(owner.findChildren<QWidget*>("HelpWindow").size(), 1);
  }
};

QTEST_MAIN(HelpEngineTest)
#include "HelpEngineTest.moc"
