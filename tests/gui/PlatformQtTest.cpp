// Tests of the Qt platform layer: the program title, the file dialogs, the warning and error
// boxes behind the command guard, the display check, the help stand-in, the radio group and the
// designed-layout scaling.
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <cstdlib>
#include <stdexcept>

#include "platform/IOError.h"
#include "platform/qt/CommandGuard.h"
#include "platform/qt/DesignedLayout.h"
#include "platform/qt/DisplayCheck.h"
#include "platform/qt/FileDialog.h"
#include "platform/qt/HelpEngine.h"
#include "platform/qt/ProgramTitle.h"
#include "platform/qt/RadioGroup.h"
#include "platform/qt/TextCodec.h"
#include "platform/qt/WarningBox.h"
#include "tests/gui/ModalScript.h"

using sorrelin::FileDialog;

namespace {

// Opening for writing is enough to create the file empty, and would truncate one already there;
// QFile closes it on leaving the function. A failing QVERIFY here returns from Touch alone: the
// calling test is marked failed but runs on.
void Touch(const QString& Path) {
  QFile file(Path);
  QVERIFY(file.open(QIODevice::WriteOnly));
}

}  // namespace

// Qt Test runs the private slots as tests: a slot ending in _data first fills a table, then its
// namesake runs once for each row. Tests that meet a modal widget queue their answers on a
// ModalScript before the call that opens it, because that call returns only when the widget has
// closed. The script's timer fires inside the widget's own event loop and performs the step there,
// so the results are compared afterwards.
class PlatformQtTest : public QObject {
  Q_OBJECT

 private slots:
  void programTitle_data() {
    // Each row must stream its values in the order of the columns and with their types, as QFETCH
    // reads a column by name and type. Qt Test turns a plain string literal into a QString, which
    // is why literals fit here.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::newRow("plain") << "/usr/bin/Sorrelin"
                           << "Sorrelin";
    QTest::newRow("upper case, extension") << "/opt/SORRELIN.EXE"
                                           << "Sorrelin";
    // Only the letters after the first are lowered: "sorRelin" gives "sorrelin", while
    // "SORRELIN.EXE" keeps its capital S.
    QTest::newRow("first letter kept") << "sorRelin"
                                       << "sorrelin";
    QTest::newRow("cut at first period") << "/x/Sorrelin.old.bin"
                                         << "Sorrelin";
    // The folder part is dropped before the cut at a period. In the other order
    // "/my.tools/Splitter" would be cut inside "my.tools".
    QTest::newRow("period in a folder") << "/my.tools/Splitter"
                                        << "Splitter";
    // Here the first period is the first character of the name, so nothing is left in front of it
    // and the title is empty.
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

  // A typed name without an extension comes back with the default one; any other stays.
  void fileDialogDefaultExtension_data() {
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("open, bare") << false << "image"
                                << "image.CUE";
    QTest::newRow("open, own extension") << false << "image.cue"
                                         << "image.cue";
    QTest::newRow("save, bare") << true << "out"
                                << "out.ISO";
    // The default extension is ISO in this row, yet "disc.one.wav" stays as typed: a name with an
    // extension of its own gets no second one, even when it differs from the default.
    QTest::newRow("save, two periods") << true << "disc.one.wav"
                                       << "disc.one.wav";
  }
  void fileDialogDefaultExtension() {
    QFETCH(bool, save);
    QFETCH(QString, typed);
    QFETCH(QString, chosen);
    QTemporaryDir dir;
    FileDialog dialog(save ? FileDialog::Kind::Save : FileDialog::Kind::Open, QString(),
                      QStringLiteral("any (*.*)"), save ? "ISO" : "CUE");
    ModalScript script;
    // The step takes a full path and splits it: the dialog is moved to the temporary folder, then
    // only the last part is typed. For "image" with the default CUE, the result must be that
    // folder plus "image.CUE", in the capitals of the default.
    script.Then(ModalScript::TypeFileName(dir.filePath(typed)));
    QVERIFY(dialog.Execute(nullptr));
    QCOMPARE(sorrelin::PathToQt(dialog.FileName()), dir.filePath(chosen));
  }

  // Caption and filter as the program sets them; the filter shows its description only.
  void fileDialogLook_data() {
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("shownCaption");
    QTest::addColumn<QString>("shownFilter");
    // Only the last parenthesis, the one with the patterns, is left out of the display: "cue
    // (CDRWIN) (*.cue)" shows as "cue (CDRWIN)".
    QTest::newRow("open") << false << "Open"
                          << "cue (CDRWIN) (*.cue)"
                          << "Open"
                          << "cue (CDRWIN)";
    // An empty title selects the dialog's own caption, which for a save dialog is "Save As".
    QTest::newRow("save, no caption of its own") << true << ""
                                                 << "ISO, WAV and CDA (*.ISO *.WAV *.CDA)"
                                                 << "Save As"
                                                 << "ISO, WAV and CDA";
  }
  void fileDialogLook() {
    QFETCH(bool, save);
    QFETCH(QString, title);
    QFETCH(QString, filter);
    QFETCH(QString, shownCaption);
    QFETCH(QString, shownFilter);
    FileDialog dialog(save ? FileDialog::Kind::Save : FileDialog::Kind::Open, title, filter, "X");
    QString caption, comboText;
    Qt::WindowModality modality = Qt::NonModal;
    ModalScript script;
    // The step captures locals by reference, which is sound because it runs while Execute is still
    // on the stack. Caption, modality and filter are read before the cancel, while the dialog is
    // open.
    script.Then([&](QWidget* Modal) {
      caption = Modal->windowTitle();
      modality = Modal->windowModality();
      // Without a combo box of this name comboText stays empty, and the comparison with
      // shownFilter below fails.
      if (auto* combo = Modal->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
        comboText = combo->currentText();
      ModalScript::CancelDialog()(Modal);
    });
    QVERIFY(!dialog.Execute(nullptr));
    QCOMPARE(caption, shownCaption);
    QCOMPARE(comboText, shownFilter);
    QCOMPARE(modality, Qt::ApplicationModal);
  }

  // The name lives on across uses: a cancel keeps it, and the next use starts with it.
  void fileDialogKeepsItsName() {
    QTemporaryDir dir;
    FileDialog dialog(FileDialog::Kind::Open, "Open", "cue (CDRWIN) (*.cue)", "CUE");
    QVERIFY(dialog.FileName().empty());
    ModalScript script;
    script.Then(ModalScript::CancelDialog());
    QVERIFY(!dialog.Execute(nullptr));
    QVERIFY(dialog.FileName().empty());

    // The same script serves all three uses of the dialog. Each step is queued just before its
    // Execute, so no step is left over to answer the wrong dialog.
    script.Then(ModalScript::TypeFileName(dir.filePath("first.cue")));
    QVERIFY(dialog.Execute(nullptr));
    QString shownName;
    script.Then([&](QWidget* Modal) {
      shownName = Modal->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
      ModalScript::CancelDialog()(Modal);
    });
    QVERIFY(!dialog.Execute(nullptr));
    // The name box shows the bare file name, whereas FileName returns the whole path, unchanged by
    // the cancel.
    QCOMPARE(shownName, QStringLiteral("first.cue"));
    QCOMPARE(sorrelin::PathToQt(dialog.FileName()), dir.filePath("first.cue"));
    QCOMPARE(script.Pending(), 0);
  }

  // An open dialog takes a name that does not exist; a save dialog overwrites without asking.
  void fileDialogAsksNothingMore_data() {
    QTest::addColumn<bool>("save");
    QTest::addColumn<bool>("exists");
    QTest::newRow("open, missing file") << false << false;
    QTest::newRow("save, existing file") << true << true;
  }
  void fileDialogAsksNothingMore() {
    QFETCH(bool, save);
    QFETCH(bool, exists);
    QTemporaryDir dir;
    if (exists) Touch(dir.filePath("name.ISO"));
    FileDialog dialog(save ? FileDialog::Kind::Save : FileDialog::Kind::Open, "", "iso (*.ISO)",
                      "ISO");
    ModalScript script;
    script.Then(ModalScript::TypeFileName(dir.filePath("name.ISO")));
    QVERIFY(dialog.Execute(nullptr));
    // One step is queued, for the file dialog itself. A further modal widget met by Poll would
    // find the queue empty and leave its caption in Unexpected, which the failure message prints.
    QVERIFY2(script.Unexpected().isEmpty(), qPrintable(script.Unexpected().join(", ")));
  }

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
    // The step keeps a pointer to seen and fills it while the box is open, so seen must outlive
    // the call that shows the box.
    SeenBox seen;
    ModalScript script;
    script.Then(ModalScript::CloseBox(&seen, Qt::Key(key)));
    QWidget owner;
    // The owner sits in the top left corner with its centre near (99, 49), so a box centred on it
    // would be told apart from one centred on the screen.
    owner.setGeometry(0, 0, 200, 100);
    owner.show();
    sorrelin::ShowWarningBox(&owner, text);
    QCOMPARE(script.Pending(), 0);
    QCOMPARE(seen.Title, QStringLiteral("Warning"));
    QCOMPARE(seen.Text, QString::fromStdString(text));
    QCOMPARE(seen.Icon, QMessageBox::Warning);
    QCOMPARE(seen.Buttons, QStringList{"OK"});
    // SeeBox sets these two flags only for a box with exactly one button. Together they say that
    // Enter and Esc both lead to OK.
    QVERIFY(seen.OkIsDefault);
    QVERIFY(seen.OkIsEscape);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // manhattanLength adds the horizontal and vertical distances, so 2 pixels in all are allowed
    // for rounding the centres to whole pixels.
    QVERIFY2((seen.Frame.center() - screen.center()).manhattanLength() <= 2,
             "the box is centred on the screen, not on its owner");
    QVERIFY(seen.Frame.width() <= screen.width() / 2 + 100);
  }

  // A throwing command shows one error box under the program's title and returns normally.
  void commandGuard_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("I/O error") << 0 << "File not found.";
    QTest::newRow("ends in a parenthesis") << 1 << "Disk (drive) full (sic)";
    // The thrown int carries no message, so the box must fall back to a fixed text.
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
    // Zero pending steps shows that a box did appear; otherwise the step would still be queued.
    QCOMPARE(script.Pending(), 0);
    QCOMPARE(seen.Title, QStringLiteral("Sorrelin"));
    QCOMPARE(seen.Text, text);
    QCOMPARE(seen.Icon, QMessageBox::Critical);
    QCOMPARE(seen.Buttons, QStringList{"OK"});
  }
  void commandGuardQuietWhenNothingThrows() {
    ModalScript script;
    bool ran = false;
    sorrelin::RunCommand(nullptr, [&ran] { ran = true; });
    QVERIFY(ran);
    // Runs the event loop for about three of the script's 10 ms polls, so that a box shown without
    // blocking would still be noticed.
    QTest::qWait(30);
    QVERIFY(script.Unexpected().isEmpty());
  }

  void missingDisplay_data() {
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("wayland");
    QTest::addColumn<bool>("missing");
    // An empty string in these columns means that the variable is removed, not set to an empty
    // value.
    QTest::newRow("nothing set") << ""
                                 << ""
                                 << "" << true;
    QTest::newRow("X11") << ""
                         << ":0"
                         << "" << false;
    QTest::newRow("Wayland") << ""
                             << ""
                             << "wayland-0" << false;
    QTest::newRow("offscreen") << "offscreen"
                               << ""
                               << "" << false;
    // Naming a platform does not settle the matter: xcb still needs DISPLAY, while offscreen above
    // needs no display at all.
    QTest::newRow("xcb without DISPLAY") << "xcb"
                                         << ""
                                         << "" << true;
    QTest::newRow("xcb with DISPLAY") << "xcb"
                                      << ":1"
                                      << "" << false;
  }
  void missingDisplay() {
    QFETCH(QString, platform);
    QFETCH(QString, display);
    QFETCH(QString, wayland);
    QFETCH(bool, missing);
    const QByteArray saved = qgetenv("QT_QPA_PLATFORM");
    const auto set = [](const char* Name, const QString& Value) {
      if (Value.isEmpty())
        qunsetenv(Name);
      else
        qputenv(Name, Value.toUtf8());
    };
    const QByteArray savedDisplay = qgetenv("DISPLAY");
    const QByteArray savedWayland = qgetenv("WAYLAND_DISPLAY");
    set("QT_QPA_PLATFORM", platform);
    set("DISPLAY", display);
    set("WAYLAND_DISPLAY", wayland);
    // The answer is stored and the environment put back before anything is compared, because a
    // failing QCOMPARE leaves the function at once and would otherwise pass the changed variables
    // on to later tests.
    const auto reason = sorrelin::MissingDisplay();
    qputenv("QT_QPA_PLATFORM", saved);
    set("DISPLAY", QString::fromLocal8Bit(savedDisplay));
    set("WAYLAND_DISPLAY", QString::fromLocal8Bit(savedWayland));
    QCOMPARE(reason.has_value(), missing);
    if (reason) QVERIFY(QString::fromStdString(*reason).contains("no display is available"));
  }

  void helpFileSearchOrder() {
    QTemporaryDir first, second;
    // The second folder ends in a slash and the first does not; the paths expected below have a
    // single slash either way.
    sorrelin::SetHelpFolders({first.path().toStdString(), second.path().toStdString() + "/"});
    QVERIFY(!sorrelin::FindHelpFile("Sorrelin.hlp"));
    Touch(second.filePath("Sorrelin.hlp"));
    QCOMPARE(QString::fromStdString(*sorrelin::FindHelpFile("Sorrelin.hlp")),
             second.filePath("Sorrelin.hlp"));
    // With the file now in both folders the earlier one must win, which also shows that the
    // previous answer was not remembered.
    Touch(first.filePath("Sorrelin.hlp"));
    QCOMPARE(QString::fromStdString(*sorrelin::FindHelpFile("Sorrelin.hlp")),
             first.filePath("Sorrelin.hlp"));
  }
  void helpWithoutFile() {
    QTemporaryDir empty;
    // The folder list is kept between calls, not passed to ShowHelpContents, so each help test
    // sets its own first.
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
    // This call returns with the window still open, so no script is needed; the window is a child
    // of owner and goes with it.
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
    // Each call of next moves to the following link, and its captured name must occur as an anchor
    // in the same page: "#tracks" would need name="tracks".
    for (auto match = link.globalMatch(html); match.hasNext(); ++links) {
      const QString anchor = match.next().captured(1);
      QVERIFY2(html.contains("name=\"" + anchor + "\""), qPrintable("no topic " + anchor));
    }
    // Without a minimum, a page in which the pattern matched nothing would pass the loop
    // unchecked.
    QVERIFY(links >= 5);
    // Asking again reuses the one window.
    sorrelin::ShowHelpContents(&owner, "Sorrelin.hlp");
    QCOMPARE(owner.findChildren<QWidget*>("HelpWindow").size(), 1);
  }

  // Exactly one item is selected at all times; a click on the selected one keeps it.
  void radioGroup() {
    sorrelin::RadioGroup group("Audio Tracks:", {"Convert to WAV", "Convert to CDA"}, nullptr);
    group.resize(193, 71);
    group.show();
    QCOMPARE(group.ItemIndex(), 0);
    QTest::mouseClick(group.Item(1), Qt::LeftButton);
    QCOMPARE(group.ItemIndex(), 1);
    // A second click on the selected item must not clear it, which would leave the group with no
    // selection.
    QTest::mouseClick(group.Item(1), Qt::LeftButton);
    QCOMPARE(group.ItemIndex(), 1);
    QVERIFY(!group.Item(0)->isChecked());
    group.SetItemIndex(0);
    QCOMPARE(group.ItemIndex(), 0);
  }

  void designedLayout_data() {
    QTest::addColumn<int>("ppi");
    QTest::addColumn<int>("fontHeight");
    // The font is 13 pixels high at 120 ppi and scales in proportion, rounded to the nearest
    // pixel: 13 * 96 / 120 = 10.4 gives 10, and 13 * 144 / 120 = 15.6 gives 16.
    QTest::newRow("designed") << 120 << 13;
    QTest::newRow("96 ppi") << 96 << 10;
    QTest::newRow("144 ppi") << 144 << 16;
  }
  void designedLayout() {
    QFETCH(int, ppi);
    QFETCH(int, fontHeight);
    const sorrelin::DesignedLayout layout(ppi);
    QCOMPARE(layout.Font().pixelSize(), fontHeight);
    // Controls follow the font's real text height, whatever font stands in for the designed one.
    QCOMPARE(layout.Scale(16), layout.TextHeight());
    // Sixteen designed units equal one text height, so a text height of 15 would turn 160 into
    // 150. Multiplying a rounded factor instead could drift from this at larger sizes.
    QCOMPARE(layout.Scale(160), layout.TextHeight() * 10);
  }
};

// Supplies main with an application object and runs the class above. The moc output is included
// after it because a class with Q_OBJECT declared in a source file needs that code in the same
// file.
QTEST_MAIN(PlatformQtTest)
#include "PlatformQtTest.moc"
