// Tests of what the Options window tells its user: each control's tooltip and accessible
// description, the line that says what the page shown is for, F1 to the settings' help, and how
// assistive technology sees the window.
#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocumentFragment>

#include "app/Marbleth_Options.h"
#include "app/Marbleth_main.h"
#include "platform/qt/DesignedLayout.h"
#include "platform/qt/HelpEngine.h"
#include "tests/gui/WindowDriver.h"

class OptionsWindowTest : public WindowSuite {
  Q_OBJECT

 private:
  QWidget* ControlNamed(const QString& Name) const {
    const QString group = Name.section('/', 0, 0);
    if (group == "CueSheet") return options_->CueSheetCheckBox;
    if (group == "CheckSectors") return options_->CheckSectorsCheckBox;
    sorrelin::RadioGroup* radios = group == "Mode2"   ? options_->Mode2RadioGroup
                                   : group == "Audio" ? options_->AudioRadioGroup
                                                      : options_->GapsRadioGroup;
    if (!Name.contains('/')) return radios;
    return radios->Item(Name.section('/', 1).toInt());
  }

 private slots:
  void init() { StartWindows(); }
  void cleanup() { EndWindows(); }

  // Every control, whatever its page: a tooltip, and the same words as its description for a
  // screen reader; each page's tab too.
  void everyControlExplained() {
    QList<QWidget*> controls;
    for (QAbstractButton* button : options_->findChildren<QAbstractButton*>())
      if (!qobject_cast<QTabBar*>(button->parentWidget())) controls << button;  // tab scrollers
    for (QGroupBox* group : options_->findChildren<QGroupBox*>()) controls << group;
    QCOMPARE(controls.size(), 19);  // OK, 8 radio items, 6 check boxes, Browse, 3 groups
    for (QWidget* control : controls) {
      const QString name =
          control->metaObject()->className() + QStringLiteral(" ") +
          (qobject_cast<QAbstractButton*>(control) ? qobject_cast<QAbstractButton*>(control)->text()
                                                   : qobject_cast<QGroupBox*>(control)->title());
      QVERIFY2(control->accessibleDescription().size() > 20, qPrintable(name));
      // Rich text, so that a long tip wraps; the same words as the description.
      QVERIFY(Qt::mightBeRichText(control->toolTip()));
      QCOMPARE(QTextDocumentFragment::fromHtml(control->toolTip()).toPlainText(),
               control->accessibleDescription());
    }
    for (int tab = 0; tab < options_->PageControl1->count(); ++tab)
      QVERIFY(!options_->PageControl1->tabToolTip(tab).isEmpty());
  }

  // What each choice says it is for, in a user's words: who needs it.
  void choicesSayWhoNeedsThem_data() {
    QTest::addColumn<QString>("Control");  // a group, or a group's item "group/index"
    QTest::addColumn<QString>("Says");
    QTest::newRow("Leave at 2352") << "Mode2/0"
                                   << "burning";
    QTest::newRow("Truncate to 2336 for PSX") << "Mode2/1"
                                              << "PlayStation";
    QTest::newRow("Extract 2048 for mounting") << "Mode2/2"
                                               << "mounts";
    QTest::newRow("2352 Tracks:") << "Mode2"
                                  << "game discs";
    QTest::newRow("Convert to WAV") << "Audio/0"
                                    << "music player";
    QTest::newRow("Convert to CDA") << "Audio/1"
                                    << "without a WAV header";
    QTest::newRow("Append to previous track") << "Gaps/1"
                                              << "rippers";
    QTest::newRow("Write a cue sheet") << "CueSheet"
                                       << "NAME_Tracks.cue";
    QTest::newRow("Check data sectors") << "CheckSectors"
                                        << "damaged";
  }
  void choicesSayWhoNeedsThem() {
    QFETCH(QString, Control);
    QFETCH(QString, Says);
    QWidget* control = ControlNamed(Control);
    const QString description = control->accessibleDescription();
    QVERIFY2(description.contains(Says), qPrintable(description));
    // The accessibility bus reads the description from the control's interface.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
    QCOMPARE(accessible->text(QAccessible::Description), description);
  }

  // The page keeps its name; the free line above the pages says what the page shown is for,
  // whole, without moving a designed control.
  void pageExplanation() {
    form_->Options->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(options_));
    QCOMPARE(options_->PageControl1->tabText(0), QStringLiteral("&CDRWIN"));
    QLabel* line = options_->PageExplanation;
    QCOMPARE(line->text(), QStringLiteral("CDRWIN is the cue sheet format: how its MODE2 and "
                                          "audio tracks are written."));
    QVERIFY(line->isVisible());
    QVERIFY(line->geometry().bottom() < options_->PageControl1->geometry().top());
    QVERIFY(line->fontMetrics().horizontalAdvance(line->text()) <= line->width());
    options_->PageControl1->setCurrentIndex(1);
    QVERIFY(line->text().startsWith("Where the gaps between tracks go"));
    QVERIFY(line->fontMetrics().horizontalAdvance(line->text()) <= line->width());
    options_->PageControl1->setCurrentIndex(0);
    QVERIFY(line->text().startsWith("CDRWIN is the cue sheet format"));
    // The designed places, the pages grown for the rows below the first ones.
    const auto layout = sorrelin::DesignedLayout::ForScreen(options_->screen());
    QCOMPARE(options_->PageControl1->geometry(),
             QRect(layout.Scale(14), layout.Scale(18), layout.Scale(472), layout.Scale(300)));
    QCOMPARE(options_->OptionsOKButton->geometry(),
             QRect(layout.Scale(212), layout.Scale(333), layout.Scale(75), layout.Scale(25)));
  }

  // Every control of every page lies whole within the part of the page that is shown.
  void everyControlOnItsPage() {
    form_->Options->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(options_));
    for (int tab = 0; tab < options_->PageControl1->count(); ++tab) {
      options_->PageControl1->setCurrentIndex(tab);
      QWidget* page = options_->PageControl1->widget(tab);
      for (QWidget* control : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QRect place = control->geometry();
        QVERIFY2(page->rect().contains(place),
                 qPrintable(QString("%1 \"%2\" at %3,%4 %5x%6 on a page %7x%8")
                                .arg(control->metaObject()->className(),
                                     control->property("text").toString())
                                .arg(place.x())
                                .arg(place.y())
                                .arg(place.width())
                                .arg(place.height())
                                .arg(page->width())
                                .arg(page->height())));
      }
    }
  }

  // F1 in the Options window opens the main window's help at the settings' topic; the settings
  // and the window stay as they are.
  void f1OpensTheSettingsHelp() {
    sorrelin::SetHelpFolders({SORRELIN_SOURCE_DATA_DIR});
    form_->Options->trigger();
    options_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(options_));
    QTest::keyClick(options_->AudioRadioGroup->Item(0), Qt::Key_F1);
    auto* help = form_->findChild<QWidget*>(QStringLiteral("HelpWindow"));
    QVERIFY(help != nullptr);
    QVERIFY(help->isVisible());
    QCOMPARE(help->findChild<QTextBrowser*>()->source().fragment(), QStringLiteral("options"));
    QVERIFY(options_->isVisible());
    QCOMPARE(form_->Audio(), sorrelin::AudioSetting::Wav);
    sorrelin::UseDefaultHelpFolders();
  }

  // To assistive technology the window is a dialog named by its title, not a part of another.
  void exposedAsANamedDialog() {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(options_);
    QCOMPARE(accessible->role(), QAccessible::Dialog);
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Sorrelin Options"));
  }
};

QTEST_MAIN(OptionsWindowTest)
#include "OptionsWindowTest.moc"
