// Tests of what the Options window tells its user: each control's tooltip and accessible
// description, the line that says what the page shown is for, F1 to the settings' help, and how
// assistive technology sees the window.
#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocumentFragment>
#include <fstream>

#include "app/Marbleth_Options.h"
#include "app/Marbleth_main.h"
#include "platform/qt/DesignedLayout.h"
#include "platform/qt/HelpEngine.h"
#include "tests/gui/WindowDriver.h"
#include "tests/support/TempDir.h"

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
    QCOMPARE(controls.size(), 24);  // OK, 12 radio items, 6 check boxes, Browse, 4 groups
    for (QWidget* control : controls) {
      const QString name =
          control->metaObject()->className() + QStringLiteral(" ") +
          (qobject_cast<QAbstractButton*>(control) ? qobject_cast<QAbstractButton*>(control)->text()
                                                   : qobject_cast<QGroupBox*>(control)->title());
      QVERIFY2(control->accessibleDescription().size() > 20, qPrintable(name));
      VerifyTooltip(control);
    }
    for (QWidget* control :
         QList<QWidget*>{options_->NamesLabel, options_->NamesComboBox, options_->NamesPreview}) {
      QVERIFY(control->accessibleDescription().size() > 20);
      VerifyTooltip(control);
    }
    for (int tab = 0; tab < options_->PageControl1->count(); ++tab)
      QVERIFY(!options_->PageControl1->tabToolTip(tab).isEmpty());
  }
  static void VerifyTooltip(QWidget* control) {
    {
      // Rich text, so that a long tip wraps; the same words as the description.
      QVERIFY(Qt::mightBeRichText(control->toolTip()));
      QCOMPARE(QTextDocumentFragment::fromHtml(control->toolTip()).toPlainText(),
               control->accessibleDescription());
    }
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
    QTest::newRow("Convert to FLAC") << "Audio/2"
                                     << "tagged from the cue sheet";
    QTest::newRow("Convert to WavPack") << "Audio/3"
                                        << "lossless";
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

  // The choices of format and names are what the run reads: the audio items in the order of the
  // settings, "Best" as FLAC's level 8, the template as typed.
  void musicChoicesReachTheRun() {
    const sorrelin::AudioSetting audio[] = {
        sorrelin::AudioSetting::Wav, sorrelin::AudioSetting::Cda, sorrelin::AudioSetting::Flac,
        sorrelin::AudioSetting::WavPack};
    for (int item = 0; item < 4; ++item) {
      options_->AudioRadioGroup->Item(item)->click();
      QCOMPARE(form_->Audio(), audio[item]);
    }
    QCOMPARE(form_->FlacLevel(), 5);
    options_->FlacRadioGroup->Item(1)->click();
    QCOMPARE(form_->FlacLevel(), 8);
    QCOMPARE(form_->NameTemplate(), std::string("{base}_Track{n}"));
    QCOMPARE(options_->NamesComboBox->count(), 3);
    QCOMPARE(options_->NamesComboBox->itemText(1), QStringLiteral("{n} - {title}"));
    QCOMPARE(options_->NamesComboBox->itemText(2), QStringLiteral("{n} - {performer} - {title}"));
    options_->NamesComboBox->setCurrentIndex(2);
    QCOMPARE(form_->NameTemplate(), std::string("{n} - {performer} - {title}"));
    options_->NamesComboBox->setEditText(QStringLiteral("{album}/{n} {title}"));
    QCOMPARE(form_->NameTemplate(), std::string("{album}/{n} {title}"));
  }

  // Alt+N on the "Tracks" page goes to the template; the controls stand where the page's plan
  // puts them.
  void nameControlsPlacedAndReachable() {
    form_->Options->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(options_));
    options_->PageControl1->setCurrentIndex(1);
    options_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(options_));
    QTest::keyClick(options_, Qt::Key_N, Qt::AltModifier);
    QVERIFY(options_->NamesComboBox->hasFocus());
    const auto layout = sorrelin::DesignedLayout::ForScreen(options_->screen());
    const auto designed = [&layout](int X, int Y, int W, int H) {
      return QRect(layout.Scale(X), layout.Scale(Y), layout.Scale(W), layout.Scale(H));
    };
    QCOMPARE(options_->NamesLabel->geometry(), designed(16, 159, 60, 20));
    QCOMPARE(options_->NamesComboBox->geometry(), designed(80, 157, 290, 22));
    QCOMPARE(options_->NamesPreview->geometry(), designed(80, 181, 370, 30));
  }

  // The preview follows the template as it is typed and the audio format chosen, for the cue
  // sheet opened (its words made safe as the run makes them), else for an example album.
  void namePreview_data() {
    QTest::addColumn<QString>("Template");
    QTest::addColumn<bool>("Sheet");
    QTest::addColumn<int>("Audio");
    QTest::addColumn<QString>("Shown");
    QTest::newRow("default, no sheet")
        << "{base}_Track{n}" << false << 0 << "disc_Track01.wav\ndisc_Track02.wav";
    QTest::newRow("default, sheet")
        << "{base}_Track{n}" << true << 2 << "album_Track01.iso\nalbum_Track02.flac";
    QTest::newRow("titles") << "{n} - {title}" << true << 3
                            << "01 - Who_ Me_ _Live_.iso\n02 - Track 02.wv";
    QTest::newRow("folders") << "{albumperformer}/{album}/{n} - {performer} - {title}" << true << 2
                             << "AC_DC/Köln/01 - AC_DC - Who_ Me_ _Live_.iso\n"
                                "AC_DC/Köln/02 - Guest - Track 02.flac";
    QTest::newRow("example") << "{n} - {title}" << false << 2
                             << "01 - First Title.flac\n02 - Second Title.flac";
    QTest::newRow("unknown field")
        << "{n} {name}" << true << 0 << "The file name template names an unknown field: {name}";
    QTest::newRow("outside") << "../{n}" << true << 0
                             << "The file name template must stay inside the output folder";
  }
  void namePreview() {
    QFETCH(QString, Template);
    QFETCH(bool, Sheet);
    QFETCH(int, Audio);
    QFETCH(QString, Shown);
    const sorrelin::testing::TempDir folder;
    if (Sheet) {
      std::ofstream(folder / "album.cue")
          << "PERFORMER \"AC/DC\"\r\nTITLE \"K\xc3\xb6ln\"\r\nFILE \"album.bin\" BINARY\r\n"
             "  TRACK 01 MODE1/2352\r\n    TITLE \"Who? Me: \"Live\"\"\r\n"
             "    INDEX 01 00:00:00\r\n  TRACK 02 AUDIO\r\n    PERFORMER Guest\r\n"
             "    INDEX 01 01:00:00\r\n";
      form_->OpenDialog.SetFileName(folder / "album.cue");
    }
    options_->AudioRadioGroup->Item(Audio)->click();
    options_->NamesComboBox->setEditText(Template);
    QCOMPARE(options_->NamesPreview->text(), Shown);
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
