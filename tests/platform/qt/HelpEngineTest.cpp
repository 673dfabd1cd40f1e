// Tests of the help window: where the file is looked for, a missing file, the topics page,
// Escape.
#include <QAccessible>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>

#include "platform/qt/HelpEngine.h"
#include "tests/gui/ModalScript.h"
#include "tests/support/TempDir.h"

using sorrelin::testing::TempDir;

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
    const TempDir first, second;
    std::string firstBare = first.Path();
    firstBare.pop_back();  // one folder named without its final "/", one with it
    sorrelin::SetHelpFolders({firstBare, second.Path()});
    QVERIFY(!sorrelin::FindHelpFile("Sorrelin.hlp"));
    Touch(QString::fromStdString(second / "Sorrelin.hlp"));
    QCOMPARE(*sorrelin::FindHelpFile("Sorrelin.hlp"), second / "Sorrelin.hlp");
    Touch(QString::fromStdString(first / "Sorrelin.hlp"));
    QCOMPARE(*sorrelin::FindHelpFile("Sorrelin.hlp"), first / "Sorrelin.hlp");
  }
  // Beside the program, then in the installed data folder seen from the program's folder, so
  // that an installation under any prefix finds its help.
  void helpFoldersFollowTheProgram() {
    sorrelin::UseDefaultHelpFolders();
    const QString program = QCoreApplication::applicationDirPath();
    const std::vector<std::string> folders = sorrelin::HelpFolders();
    QCOMPARE(folders.size(), 2u);
    QCOMPARE(QString::fromStdString(folders[0]), program);
    QCOMPARE(QString::fromStdString(folders[1]), QDir::cleanPath(program + "/../share/sorrelin"));
  }
  // The missing-help box names the folder on one line, however long its path.
  void helpWithoutFile() {
    const TempDir parent;
    const QString folder = QString::fromStdString(
        parent / "a-folder-with-a-rather-long-name/and-another-one-below-it/share/sorrelin");
    QVERIFY(QDir().mkpath(folder));
    sorrelin::SetHelpFolders({folder.toStdString()});
    QWidget owner;
    SeenBox seen;
    QString informative;
    int informativeWidth = 0;
    int folderWidth = 0;
    ModalScript script;
    script.Then([&](QWidget* Modal) {
      auto* label = Modal->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
      QVERIFY(label != nullptr);
      informative = label->text();
      informativeWidth = label->width();
      folderWidth = label->fontMetrics().horizontalAdvance(folder);
      ModalScript::CloseBox (&seen)(Modal);
    });
    sorrelin::ShowHelpContents(&owner, "Sorrelin.hlp");
    QCOMPARE(script.Pending(), 0);
    QCOMPARE(seen.Title, QStringLiteral("Sorrelin"));  // the program's title, as every box
    QVERIFY(seen.Text.contains("Sorrelin.hlp"));
    QVERIFY2(informative.contains(folder), qPrintable(informative));
    QVERIFY2(informativeWidth >= folderWidth, "the folder's path is broken across lines");
    VerifyDialogFrame(seen);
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
  // Asked for a topic, the window shows it at its top; Back leads to the list of topics. The
  // window is a frame named by its title to assistive technology.
  void helpOpensAtATopic() {
    sorrelin::SetHelpFolders({SORRELIN_SOURCE_DATA_DIR});
    QWidget owner;
    owner.show();
    sorrelin::ShowHelpTopic(&owner, "Sorrelin.hlp", "options");
    auto* window = owner.findChild<QWidget*>("HelpWindow");
    QVERIFY(window != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    auto* browser = window->findChild<QTextBrowser*>();
    QCOMPARE(browser->source().fragment(), QStringLiteral("options"));
    const QString top = browser->cursorForPosition(QPoint(10, 10)).block().text();
    QVERIFY2(top.startsWith("The Options window"), qPrintable(top));
    QVERIFY(browser->isBackwardAvailable());
    browser->backward();
    QCOMPARE(browser->verticalScrollBar()->value(), 0);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(window);
    QCOMPARE(accessible->role(), QAccessible::Window);
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Sorrelin Help"));
  }
  // The help's text wraps to the window: no horizontal scroll bar at its first size, nor when
  // the user makes it narrower (a table or a long name may need one only below that).
  void helpTextWraps_data() {
    QTest::addColumn<int>("Width");
    QTest::newRow("first size") << 0;
    QTest::newRow("narrower") << 480;
  }
  void helpTextWraps() {
    QFETCH(int, Width);
    sorrelin::SetHelpFolders({SORRELIN_SOURCE_DATA_DIR});
    QWidget owner;
    owner.show();
    sorrelin::ShowHelpContents(&owner, "Sorrelin.hlp");
    auto* window = owner.findChild<QWidget*>("HelpWindow");
    if (Width > 0) window->resize(Width, window->height());
    QVERIFY(QTest::qWaitForWindowExposed(window));
    auto* browser = window->findChild<QTextBrowser*>();
    QCOMPARE(browser->lineWrapMode(), QTextEdit::WidgetWidth);
    QTRY_COMPARE(browser->horizontalScrollBar()->maximum(), 0);
    QVERIFY2(browser->document()->size().width() <= browser->viewport()->width(),
             qPrintable(QString::number(browser->document()->size().width())));
    QVERIFY(!browser->horizontalScrollBar()->isVisible());
  }
  // Escape closes the help window, wherever the focus is in it; the help comes back on request.
  void escapeClosesHelp() {
    sorrelin::SetHelpFolders({SORRELIN_SOURCE_DATA_DIR});
    QWidget owner;
    owner.show();
    sorrelin::ShowHelpContents(&owner, "Sorrelin.hlp");
    auto* window = owner.findChild<QWidget*>("HelpWindow");
    QVERIFY(window != nullptr);
    for (QWidget* focus : {static_cast<QWidget*>(window->findChild<QTextBrowser*>()),
                           static_cast<QWidget*>(window->findChild<QPushButton*>())}) {
      sorrelin::ShowHelpContents(&owner, "Sorrelin.hlp");
      QVERIFY(window->isVisible());
      QTest::keyClick(focus, Qt::Key_Escape);
      QVERIFY2(!window->isVisible(), qPrintable(focus->metaObject()->className()));
    }
    QVERIFY(owner.isVisible());
  }
};

QTEST_MAIN(HelpEngineTest)
#include "HelpEngineTest.moc"
