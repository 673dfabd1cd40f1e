// Tests of the main window and the Options window, driven through their menu commands, buttons
// and the real dialogs, on small generated discs.
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QHelpEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolTip>
#include <QUrl>
#include <QWindow>
#include <filesystem>
#include <functional>

#include "app/Marbleth_Options.h"
#include "app/Marbleth_main.h"
#include "platform/qt/HelpEngine.h"
#include "platform/qt/LogView.h"
#include "platform/qt/TextCodec.h"
#include "platform/qt/WindowTitle.h"
#include "tests/gui/ModalScript.h"
#include "tests/gui/WindowDriver.h"
#include "tests/support/DiscFixture.h"
#include "tests/support/RawSectors.h"
#include "tests/support/TempDir.h"

using sorrelin::testing::ReadFileBytes;
using sorrelin::testing::TrackBytes;
using sorrelin::testing::WriteFileBytes;
using sorrelin::testing::WriteImage;

Q_DECLARE_METATYPE(sorrelin::GapSetting)

namespace {

constexpr std::int64_t kSectors = 1000;

// The three-track disc: a data track, then two audio tracks, the second without INDEX 00.
const char* const kThreeTracks =
    "FILE IMAGE.BIN BINARY\r\n"
    "  TRACK 01 MODE1/2352\r\n"
    "    INDEX 01 00:00:00\r\n"
    "  TRACK 02 AUDIO\r\n"
    "    INDEX 00 00:06:00\r\n"
    "    INDEX 01 00:08:00\r\n"
    "  TRACK 03 AUDIO\r\n"
    "    INDEX 01 00:12:00\r\n";

// Three audio tracks of 300, 300 and 400 sectors.
const char* const kThreeAudioTracks =
    "FILE IMAGE.BIN BINARY\r\n"
    "  TRACK 01 AUDIO\r\n"
    "    INDEX 01 00:00:00\r\n"
    "  TRACK 02 AUDIO\r\n"
    "    INDEX 00 00:04:00\r\n"
    "    INDEX 01 00:04:00\r\n"
    "  TRACK 03 AUDIO\r\n"
    "    INDEX 00 00:08:00\r\n"
    "    INDEX 01 00:08:00\r\n";

// Percents of kThreeAudioTracks's image inside track 1 and inside track 3.
constexpr int kInsideTrack1 = 10;
constexpr int kInsideTrack3 = 70;
// Longer than the window waits between two passes over its messages during a run.
constexpr int kPaceMilliseconds = 2;

struct Enabled {
  bool Open, SaveAs, Cancel;
  bool operator==(const Enabled&) const = default;
};

Enabled StatesOf(const TForm1& Form) {
  return {Form.Open->isEnabled(), Form.SaveAs->isEnabled(), Form.CancelButton->isEnabled()};
}

// Whether Log's middle shows anything but its background: the hint, which no line reaches
// there on the small logs of these tests.
bool HintPainted(sorrelin::LogView& Log) {
  const QImage image = Log.viewport()->grab().toImage();
  const QRgb background = Log.palette().color(QPalette::Base).rgb();
  const QRect middle(0, image.height() / 3, image.width(), image.height() / 3);
  for (int y = middle.top(); y <= middle.bottom(); ++y)
    for (int x = middle.left(); x <= middle.right(); ++x)
      if (image.pixel(x, y) != background) return true;
  return false;
}

// Stands in for the desktop's file manager: the folders it was asked to show.
class UrlCatcher : public QObject {
  Q_OBJECT

 public:
  QList<QUrl> Opened;

 public slots:
  void Open(const QUrl& Url) { Opened << Url; }
};

}  // namespace

namespace QTest {
template <>
char* toString(const Enabled& E) {
  return qstrdup(QByteArray("Open ") + (E.Open ? "on" : "off") + ", Save As " +
                 (E.SaveAs ? "on" : "off") + ", Cancel " + (E.Cancel ? "on" : "off"));
}
}  // namespace QTest

class MainWindowTest : public WindowSuite {
  Q_OBJECT

 private:
  std::unique_ptr<sorrelin::testing::TempDir> dir_;

  std::string Path(const char* Name) const { return *dir_ / Name; }
  QString QPath(const char* Name) const { return QString::fromStdString(Path(Name)); }

  void WriteDisc(const char* Cue, std::int64_t Sectors = kSectors) {
    WriteImage(Path("IMAGE.BIN"), Sectors);
    WriteFileBytes(Path("disc.cue"), Cue);
  }

 private slots:
  void init() {
    dir_ = std::make_unique<sorrelin::testing::TempDir>();
    StartWindows();
  }
  void cleanup() {
    EndWindows();
    dir_.reset();
  }

  void startUpState() {
    QCOMPARE(form_->windowTitle(), QStringLiteral("Sorrelin V1.4 by Zendrik"));
    QCOMPARE(form_->ListBox1->count(), 0);
    QCOMPARE(form_->ProgressBar1->value(), 0);
    QCOMPARE(StatesOf(*form_), (Enabled{true, false, false}));
    QVERIFY(form_->Options->isEnabled());
    QVERIFY(form_->Contents->isEnabled());
    QVERIFY(!form_->CancelRequested);
    QCOMPARE(form_->CancelButton->text(), QStringLiteral("Cancel"));
    QCOMPARE(form_->ListBox1->accessibleName(), QStringLiteral("Run log"));
    QCOMPARE(form_->ProgressBar1->accessibleName(), QStringLiteral("Progress"));
    QCOMPARE(form_->CancelButton->accessibleName(), QStringLiteral("Cancel"));
    // The menus, in order, with their access keys and shortcuts.
    QStringList menus;
    for (QAction* menu : form_->MainMenu1->actions()) {
      QStringList items;
      for (QAction* item : menu->menu()->actions()) {
        QVERIFY(!item->isCheckable());
        if (item->isSeparator()) continue;
        items << item->text() + (item->shortcut().isEmpty()
                                     ? QString()
                                     : " (" + item->shortcut().toString() + ")");
      }
      menus << menu->text() + ": " + items.join(", ");
    }
    QCOMPARE(menus,
             (QStringList{"&File: &Open... (Ctrl+O), Open &Recent, &Save As... (Ctrl+Shift+S), "
                          "&Add Cue Sheets..., Add Fol&der..., "
                          "Save &Log As..., Open Output &Folder, &Quit (Ctrl+Q)",
                          "&Edit: &Copy Log (Ctrl+Shift+C), Copy &Hashes",
                          "&Tools: &Options... (Ctrl+,)", "&Help: &Topics (F1), &About Sorrelin"}));
    QVERIFY(!form_->Recent1->menuAction()->isEnabled());  // nothing opened yet
    QVERIFY(!form_->OpenOutputFolder->isEnabled());

    QVERIFY(!options_->isVisible());
    QCOMPARE(options_->windowTitle(), QStringLiteral("Sorrelin Options"));
    QCOMPARE(options_->PageControl1->tabText(0), QStringLiteral("&CDRWIN"));
    QCOMPARE(options_->Mode2RadioGroup->title(), QStringLiteral("2352 Tracks:"));
    QCOMPARE(options_->Mode2RadioGroup->Item(0)->text(), QStringLiteral("&Leave at 2352"));
    QCOMPARE(options_->Mode2RadioGroup->Item(1)->text(),
             QStringLiteral("&Truncate to 2336 for PSX"));
    QCOMPARE(options_->AudioRadioGroup->title(), QStringLiteral("Audio Tracks:"));
    QCOMPARE(options_->AudioRadioGroup->Item(0)->text(), QStringLiteral("Convert to &WAV"));
    QCOMPARE(options_->AudioRadioGroup->Item(1)->text(), QStringLiteral("Convert to C&DA"));
    QCOMPARE(form_->Mode2(), sorrelin::Mode2Setting::Keep2352);
    QCOMPARE(form_->Audio(), sorrelin::AudioSetting::Wav);
  }

  // The whole road of a conversion, by the menu commands and the real dialogs.
  void wholeConversion() {
    WriteDisc(kThreeTracks);
    SeenDialog open;
    ChooseCueSheet(ModalScript::SeeDialog(&open, ModalScript::TypeFileName(QPath("disc.cue"))));
    QCOMPARE(open.Title, QStringLiteral("Open"));
    QCOMPARE(open.FileMode, int(QFileDialog::ExistingFile));
    QCOMPARE(StatesOf(*form_), (Enabled{true, true, false}));

    SaveAs(QPath("out"));  // typed without an extension
    VerifyScriptDone();
    QCOMPARE(sorrelin::PathToQt(form_->OutputName()), QPath("out.ISO"));
    QCOMPARE(LogOf(*form_),
             (QStringList{"Track 1", " TrackEnd is 00:06:00   End Block is 450",
                          "CUE reports track as MODE1/2352", "out_Track01.iso has been written", "",
                          "Track 2", "TrackStart is 00:08:00  Start Block is 600",
                          "Warning:  Fixing missing INDEX 00 from CUE file",
                          " TrackEnd is 00:10:01   End Block is 751", "CUE reports track as AUDIO",
                          "out_Track02.wav has been written", "", "Track 3",
                          "TrackStart is 00:12:00  Start Block is 900", "End Block is 1000",
                          "CUE reports track as AUDIO", "out_Track03.wav has been written", "",
                          "The track files are in " + QDir::cleanPath(QPath(""))}));
    QVERIFY(ReadFileBytes(Path("out_Track01.iso")) == TrackBytes(0, 450, 2048));
    const std::string wav = ReadFileBytes(Path("out_Track02.wav"));
    QCOMPARE(wav.size(), 44u + 152u * 2352u);
    QVERIFY(wav.substr(44) == TrackBytes(600, 751, 2352));
    QVERIFY(ReadFileBytes(Path("out_Track03.wav")).substr(44) == TrackBytes(900, 999, 2352));
    QCOMPARE(form_->ProgressBar1->value(), 100);
    // A normal end: Open back, Save As off until the next Open, Cancel still enabled.
    QCOMPARE(StatesOf(*form_), (Enabled{true, false, true}));
  }

  // A CHD image opens as its cue sheet does, by a drop too, and gives the same track files; the
  // log names the CHD, and the run's private folder goes.
  void chdOpensAsItsSheet() {
    WriteDisc(kThreeTracks);
    QProcess chdman;
    chdman.start(QStringLiteral("chdman"),
                 {QStringLiteral("createcd"), QStringLiteral("-i"), QPath("disc.cue"),
                  QStringLiteral("-o"), QPath("disc.chd")});
    QVERIFY(chdman.waitForFinished(30000) && chdman.exitCode() == 0);
    const DropResult drop = DropFiles(*form_, {QPath("disc.chd")});
    QVERIFY(drop.Entered && drop.Dropped);
    QCOMPARE(sorrelin::PathToQt(form_->CueSheetPath()), QPath("disc.chd"));
    SaveAs(QPath("out"));
    VerifyScriptDone();
    const QStringList log = LogOf(*form_);
    QCOMPARE(log.mid(0, 3),
             (QStringList{"Extracting disc.chd with chdman", "disc.chd holds 3 tracks", ""}));
    QCOMPARE(log.last(), "The track files are in " + QDir::cleanPath(QPath("")));
    QVERIFY(ReadFileBytes(Path("out_Track01.iso")) == TrackBytes(0, 450, 2048));
    QVERIFY(ReadFileBytes(Path("out_Track02.wav")).substr(44) == TrackBytes(600, 751, 2352));
    QVERIFY(ReadFileBytes(Path("out_Track03.wav")).substr(44) == TrackBytes(900, 999, 2352));
    QCOMPARE(form_->ProgressBar1->value(), 100);
    QCOMPARE(QDir(QPath("")).entryList(QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot).size(), 0);
  }

  // Text of the cue sheet on its way into the log: UTF-8 of every encoded length arrives as its
  // characters, a byte that is no character as a replacement mark, control bytes as "?".
  void logShowsTheSheetsText() {
    WriteImage(Path("IMAGE.BIN"), 20);
    WriteFileBytes(Path("disc.cue"),
                   "FILE IMAGE.BIN BINARY\r\nTRACK 01 MODE1/2352\r\nINDEX 01 00:00:00\r\n"
                   "TRACK 02 AUDIO\r\nINDEX 00 00:00:03\r\n"
                   "INDEX 01 00:00:05 \xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB5\xE9\x1b[2J\x07\x7f\r\n");
    ChooseCueSheet(ModalScript::TypeFileName(QPath("disc.cue")));
    SaveAs(QPath("disc.iso"));
    VerifyScriptDone();
    QVERIFY(
        LogOf(*form_).contains(QString::fromUtf8("TrackStart is 00:00:05 \u00E9\u20AC\U0001F3B5"
                                                 "\uFFFD?[2J??  Start Block is 5")));
  }

  // Save As is enabled by an Open dialog that holds a name, even one cancelled later on; a
  // cancelled Save As starts nothing.
  void openDecidesSaveAs() {
    WriteDisc(kThreeTracks);
    ChooseCueSheet(ModalScript::CancelDialog());
    QCOMPARE(StatesOf(*form_), (Enabled{true, false, false}));

    ChooseCueSheet(ModalScript::TypeFileName(QPath("disc.cue")));
    SaveAs(QPath("first.iso"));
    QCOMPARE(StatesOf(*form_), (Enabled{true, false, true}));
    const QStringList firstLog = LogOf(*form_);

    ChooseCueSheet(ModalScript::CancelDialog());  // the earlier name is still held
    QCOMPARE(StatesOf(*form_), (Enabled{true, true, true}));
    script_->Then(ModalScript::CancelDialog());
    form_->SaveAs->trigger();
    QCOMPARE(LogOf(*form_), firstLog);
    QVERIFY(form_->SaveAs->isEnabled());

    SaveAs(QPath("second.iso"));
    VerifyScriptDone();
    QVERIFY(sorrelin::testing::FileExists(Path("second_Track03.wav")));
    QCOMPARE(LogOf(*form_).size(), firstLog.size());  // emptied before the second run
    QVERIFY(LogOf(*form_).contains("second_Track01.iso has been written"));
  }

  void cancelDuringTrack_data() {
    QTest::addColumn<int>("clicks");
    QTest::newRow("once") << 1;
    QTest::newRow("twice") << 2;
  }
  void cancelDuringTrack() {
    QFETCH(int, clicks);
    WriteDisc(kThreeTracks);
    ChooseCueSheet(ModalScript::TypeFileName(QPath("disc.cue")));
    AtProgress(10, [this, clicks] {
      for (int i = 0; i < clicks; ++i) QTest::mouseClick(form_->CancelButton, Qt::LeftButton);
    });
    SaveAs(QPath("out.iso"));
    VerifyScriptDone();
    VerifyLogEnd(*form_, CancelledLogEnd("MODE1/2352", "out_Track01.iso"));
    QVERIFY(!sorrelin::testing::FileExists(Path("out_Track01.iso")));
    QVERIFY(!sorrelin::testing::FileExists(Path("out_Track02.wav")));
    QCOMPARE(StatesOf(*form_), (Enabled{true, false, false}));
    QVERIFY(!form_->CancelRequested);
  }

  // After a normal end Cancel stays enabled; a click then does not touch the next run.
  void cancelBetweenRunsIsForgotten() {
    WriteDisc(kThreeTracks);
    ChooseCueSheet(ModalScript::TypeFileName(QPath("disc.cue")));
    SaveAs(QPath("a.iso"));
    QVERIFY(form_->CancelButton->isEnabled());
    QTest::mouseClick(form_->CancelButton, Qt::LeftButton);
    ChooseCueSheet(ModalScript::CancelDialog());
    SaveAs(QPath("b.iso"));
    VerifyScriptDone();
    QVERIFY(sorrelin::testing::FileExists(Path("b_Track03.wav")));
    QVERIFY(!LogOf(*form_).contains("***CANCELED BY USER***"));
  }

  // The Options window: non-modal, OK and the title-bar close both only hide it, and the
  // settings live on.
  void optionsWindow() {
    form_->Options->trigger();
    QVERIFY(options_->isVisible());
    QVERIFY(!options_->isModal());
    QTest::mouseClick(options_->AudioRadioGroup->Item(1), Qt::LeftButton);
    QCOMPARE(form_->Audio(), sorrelin::AudioSetting::Cda);
    options_->close();  // the title-bar close button
    QVERIFY(!options_->isVisible());
    QCOMPARE(form_->Audio(), sorrelin::AudioSetting::Cda);
    form_->Options->trigger();
    form_->Options->trigger();  // again while open: front, selections kept
    QVERIFY(options_->isVisible());
    QCOMPARE(form_->Audio(), sorrelin::AudioSetting::Cda);
    QCOMPARE(form_->Mode2(), sorrelin::Mode2Setting::Keep2352);
    QTest::mouseClick(options_->OptionsOKButton, Qt::LeftButton);
    QVERIFY(!options_->isVisible());
    QCOMPARE(form_->Audio(), sorrelin::AudioSetting::Cda);
  }

  // The keyboard reaches File > Open under both of Qt's own styles: Alt alone, then F, O; Alt+F,
  // then O; and Ctrl+O.
  void keyboardOpensTheOpenDialog_data() {
    QTest::addColumn<QString>("style");
    QTest::addColumn<int>("path");  // 0 Alt, F, O; 1 Alt+F, O; 2 Ctrl+O
    for (const QString style : {"Fusion", "Windows"}) {
      QTest::newRow(qPrintable(style + ": Alt, F, O")) << style << 0;
      QTest::newRow(qPrintable(style + ": Alt+F, O")) << style << 1;
      QTest::newRow(qPrintable(style + ": Ctrl+O")) << style << 2;
    }
  }
  void keyboardOpensTheOpenDialog() {
    QFETCH(QString, style);
    QFETCH(int, path);
    const QString before = QApplication::style()->name();
    QApplication::setStyle(QStyleFactory::create(style));
    QApplication::setActiveWindow(form_);
    QVERIFY(QTest::qWaitForWindowActive(form_));
    QString title;
    script_->Then(ModalScript::CancelDialog(&title));
    if (path == 2) {
      QTest::keyClick(form_, Qt::Key_O, Qt::ControlModifier);
    } else {
      if (path == 0) {
        QTest::keyClick(form_, Qt::Key_Alt);
        QCOMPARE(form_->MainMenu1->activeAction(), form_->File2->menuAction());
        QTest::keyClick(form_->MainMenu1, Qt::Key_F);
      } else {
        QTest::keyClick(form_, Qt::Key_F, Qt::AltModifier);
      }
      QTRY_VERIFY(form_->File2->isVisible());
      QTest::keyClick(form_->File2, Qt::Key_O);
    }
    QTRY_COMPARE(title, QStringLiteral("Open"));
    VerifyScriptDone();
    QApplication::setStyle(before);
  }

  // Escape acts as Cancel during a run, and does nothing between runs.
  void escapeCancelsARun() {
    WriteDisc(kThreeAudioTracks);
    ChooseCueSheet(ModalScript::TypeFileName(QPath("disc.cue")));
    QApplication::setActiveWindow(form_);
    QTest::keyClick(form_, Qt::Key_Escape);
    QVERIFY(!form_->CancelRequested);
    driver_->PaceRun(kPaceMilliseconds);
    driver_->DuringRunFromEventLoop(kInsideTrack1, [this] {
      QApplication::setActiveWindow(form_);
      QTest::keyClick(form_->ListBox1, Qt::Key_Escape);
    });
    SaveAs(QPath("esc.iso"));
    VerifyScriptDone();
    VerifyLogEnd(*form_, CancelledLogEnd("AUDIO", "esc_Track01.wav"));
  }

  // In the Options window Return, Enter and Escape close it as OK does, which is the default.
  void optionsKeys_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Enter") << int(Qt::Key_Enter);
    QTest::newRow("Escape") << int(Qt::Key_Escape);
  }
  void optionsKeys() {
    QFETCH(int, key);
    form_->Options->trigger();
    QApplication::setActiveWindow(options_);
    QVERIFY(QTest::qWaitForWindowActive(options_));
    QVERIFY(options_->OptionsOKButton->isDefault());
    QTest::keyClick(options_->AudioRadioGroup->Item(1), Qt::Key_D, Qt::AltModifier);
    QTRY_COMPARE(form_->Audio(), sorrelin::AudioSetting::Cda);  // its access key
    QTest::keyClick(options_->AudioRadioGroup->Item(1), Qt::Key(key));
    QVERIFY(!options_->isVisible());
    QCOMPARE(form_->Audio(), sorrelin::AudioSetting::Cda);
  }

  // The Options window belongs to the main window: transient for it, and opened at its designed
  // place relative to it, kept on the screen.
  void optionsStayWithTheWindow_data() {
    QTest::addColumn<QPoint>("mainAt");
    QTest::newRow("room beside") << QPoint(10, 20);
    QTest::newRow("near the screen's corner") << QPoint(500, 700);
  }
  void optionsStayWithTheWindow() {
    QFETCH(QPoint, mainAt);
    form_->move(mainAt);
    form_->Options->trigger();
    // X11 window managers keep only a dialog-type window with its transient parent.
    QCOMPARE(options_->windowType(), Qt::Dialog);
    QVERIFY(options_->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QCOMPARE(options_->windowHandle()->transientParent(), form_->windowHandle());
    const QRect area = form_->screen()->availableGeometry();
    const QRect frame = options_->frameGeometry();
    QVERIFY(area.contains(frame));
    // The designed place, moved in only as far as the screen's edges ask.
    const QPoint designed = form_->frameGeometry().topLeft() + QPoint(160, 98);
    QCOMPARE(frame.left(), std::min(designed.x(), area.right() + 1 - frame.width()));
    QCOMPARE(frame.top(), std::min(designed.y(), area.bottom() + 1 - frame.height()));
  }

  // The last cue sheets and the Open dialog's folder live on to the next start; a sheet that is
  // gone is said and taken off the list.
  void recentFilesAcrossStarts() {
    WriteDisc(kThreeTracks);
    WriteFileBytes(Path("other.cue"), kThreeTracks);
    const QString sheets = QDir::cleanPath(QString::fromStdString(dir_->SubFolder("sheets")));
    for (int i = 1; i <= 8; ++i)
      WriteFileBytes((sheets + QString("/%1.cue").arg(i)).toStdString(), kThreeTracks);
    for (int i = 1; i <= 8; ++i)
      form_->OpenCommandLineFile({"Sorrelin", sheets + QString("/%1.cue").arg(i)});
    QVERIFY(DropFiles(*form_, {QPath("other.cue")}).Dropped);
    ChooseCueSheet(ModalScript::TypeFileName(QPath("disc.cue")));

    EndWindows();
    StartWindows(true);
    QVERIFY(form_->Recent1->menuAction()->isEnabled());
    emit form_->Recent1->aboutToShow();
    QStringList shown;
    for (QAction* item : form_->Recent1->actions()) shown << item->text();
    QCOMPARE(shown.size(), 8);  // the last eight, the latest first
    QCOMPARE(shown.mid(0, 3), (QStringList{"&1 " + QPath("disc.cue"), "&2 " + QPath("other.cue"),
                                           "&3 " + sheets + "/8.cue"}));
    QCOMPARE(shown.last(), "&8 " + sheets + "/3.cue");

    form_->Recent1->actions().at(1)->trigger();
    QCOMPARE(sorrelin::PathToQt(form_->CueSheetPath()), QPath("other.cue"));
    QVERIFY(form_->SaveAs->isEnabled());

    std::filesystem::remove(Path("disc.cue"));
    emit form_->Recent1->aboutToShow();
    SeenBox gone;
    script_->Then(ModalScript::CloseBox(&gone));
    form_->Recent1->actions().at(1)->trigger();  // disc.cue, now second
    QCOMPARE(gone.Text, "File not found.\n" + QPath("disc.cue"));
    QCOMPARE(sorrelin::PathToQt(form_->CueSheetPath()), QPath("other.cue"));
    emit form_->Recent1->aboutToShow();
    QCOMPARE(form_->Recent1->actions().size(), 7);

    // The first Open of this start opens in the folder the last start's Open was used in.
    SeenDialog open;
    ChooseCueSheet(ModalScript::SeeDialog(&open, ModalScript::CancelDialog()));
    VerifyScriptDone();
    QCOMPARE(open.Folder, QDir::cleanPath(QString::fromStdString(dir_->Path())));
  }

  // After a run that wrote its tracks, the log says where they are and File > Open Output Folder
  // shows that folder; after a cancelled run neither.
  void outputFolder() {
    WriteDisc(kThreeTracks);
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "Open");
    ChooseCueSheet(ModalScript::TypeFileName(QPath("disc.cue")));
    AtProgress(10, [this] { form_->CancelButton->click(); });
    SaveAs(QPath("out/a.iso"));
    QVERIFY(!LogOf(*form_).last().startsWith("The track files are in"));
    QVERIFY(!form_->OpenOutputFolder->isEnabled());

    dir_->SubFolder("out");
    ChooseCueSheet(ModalScript::CancelDialog());
    SaveAs(QPath("out/b.iso"));
    VerifyScriptDone();
    const QString out = QDir::cleanPath(QPath("out"));
    QCOMPARE(LogOf(*form_).mid(LogOf(*form_).size() - 2),
             (QStringList{"", "The track files are in " + out}));
    QVERIFY(form_->OpenOutputFolder->isEnabled());
    form_->OpenOutputFolder->trigger();
    QCOMPARE(catcher.Opened, (QList<QUrl>{QUrl::fromLocalFile(out)}));

    // A run that fails before it writes a track offers no folder, not even the last run's.
    SeenBox failed;
    std::filesystem::remove(Path("IMAGE.BIN"));
    ChooseCueSheet(ModalScript::CancelDialog());
    SaveAs(QPath("elsewhere/c.iso"), {ModalScript::CancelDialog(), ModalScript::CloseBox(&failed)});
    VerifyScriptDone();
    QVERIFY(!form_->OpenOutputFolder->isEnabled());
    form_->OpenOutputFolder->trigger();
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QCOMPARE(catcher.Opened.size(), 1);
  }

  // Edit > Copy Log and File > Save Log As give the log as text, a line feed after each line;
  // Save Log As asks before it replaces a file.
  void copyAndSaveTheLog() {
    WriteDisc(kThreeTracks);
    ChooseCueSheet(ModalScript::TypeFileName(QPath("disc.cue")));
    SaveAs(QPath("out.iso"));
    const QString text = LogOf(*form_).join('\n') + '\n';
    form_->CopyLog->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), text);

    QString title;
    script_->Then(ModalScript::TypeFileName(QPath("run"), &title));
    form_->SaveLogAs->trigger();
    QCOMPARE(title, QStringLiteral("Save Log As"));
    QCOMPARE(QString::fromStdString(ReadFileBytes(Path("run.log"))), text);

    WriteFileBytes(Path("run.log"), "kept");
    SeenBox question;
    script_->Then(ModalScript::TypeFileName(QPath("run.log")));
    script_->Then(ModalScript::CloseBox(&question, Qt::Key_Escape));
    form_->SaveLogAs->trigger();
    VerifyScriptDone();
    QCOMPARE(question.Text, QStringLiteral("run.log exists. Replace it?"));
    QCOMPARE(ReadFileBytes(Path("run.log")), "kept");
  }

  // Help > About Sorrelin: the version, copyright, licence and website, and the versions of the
  // libraries the program runs on, each found at run time (the decoders' own test checks them
  // against the libraries).
  void aboutBox() {
    SeenBox about;
    script_->Then(ModalScript::CloseBox(&about));
    form_->About->trigger();
    VerifyScriptDone();
    QCOMPARE(about.Title, QStringLiteral("About Sorrelin"));
    QCOMPARE(about.Format, Qt::RichText);
    QTextDocument document;
    document.setHtml(about.Text);
    const QStringList lines = document.toPlainText().split('\n');
    QCOMPARE(lines.first(), QStringLiteral("Sorrelin " SORRELIN_VERSION));
    for (const QString& line :
         {QStringLiteral("Copyright © 2026 Sorrelin developers"),
          QStringLiteral("Licence: none chosen yet; all rights reserved by the developers."),
          QStringLiteral("Website: https://sorrelin.org"), "Qt " + QString::fromLatin1(qVersion())})
      QVERIFY2(lines.contains(line), qPrintable(line));
    QVERIFY(about.Text.contains("<a href=\"https://sorrelin.org\">"));
    for (const char* library : {"libFLAC", "libwavpack", "libsndfile"}) {
      const QRegularExpression versioned(QString("%1 \\d+(\\.\\d+)+").arg(library));
      QVERIFY2(lines.indexOf(versioned) > 0, qPrintable(lines.join(" / ")));
    }
    QCOMPARE(about.Buttons, QStringList{"OK"});
  }

  // The design font follows the desktop font's size, and the controls and windows grow with it.
  void designFontFollowsTheDesktopFont() {
    const int textHeight = form_->ListBox1->fontMetrics().height();
    const QSize listSize = form_->ListBox1->size();
    const QSize windowSize = form_->size();
    const int cancelHeight = form_->CancelButton->height();
    const int okHeight = options_->OptionsOKButton->height();
    EndWindows();
    const QFont before = QApplication::font();
    QFont large = before;
    large.setPointSizeF(before.pointSizeF() * 2);
    QApplication::setFont(large);
    StartWindows();
    QApplication::setFont(before);
    QVERIFY(form_->ListBox1->fontMetrics().height() > textHeight * 3 / 2);
    QVERIFY(form_->ListBox1->width() > listSize.width() * 3 / 2);
    QVERIFY(form_->CancelButton->height() > cancelHeight * 3 / 2);
    QVERIFY(form_->size().width() > windowSize.width() * 3 / 2);
    QVERIFY(options_->OptionsOKButton->height() > okHeight * 3 / 2);
    QVERIFY(form_->rect().contains(
        form_->CancelButton->mapTo(form_, form_->CancelButton->rect().bottomRight())));
  }

  // A minimised Options window comes back with Tools > Options.
  void optionsComeBackFromMinimised() {
    form_->Options->trigger();
    options_->showMinimized();
    QVERIFY(options_->isMinimized());
    form_->Options->trigger();
    QVERIFY(!options_->isMinimized());
    QVERIFY(options_->isVisible());
  }

  // The "Tracks" page: its captions, its start values, and its controls inside the page, apart
  // from each other.
  void tracksPage() {
    form_->Options->trigger();
    QCOMPARE(options_->PageControl1->count(), 2);
    QCOMPARE(options_->PageControl1->tabText(1), QStringLiteral("T&racks"));
    QCOMPARE(options_->PageControl1->currentIndex(), 0);
    QCOMPARE(options_->GapsRadioGroup->title(), QStringLiteral("Gaps:"));
    QCOMPARE(options_->GapsRadioGroup->Item(0)->text(), QStringLiteral("&Leave out"));
    QCOMPARE(options_->GapsRadioGroup->Item(1)->text(),
             QStringLiteral("&Append to previous track"));
    QCOMPARE(options_->GapsRadioGroup->Item(2)->text(), QStringLiteral("&Prepend to next track"));
    QCOMPARE(options_->CueSheetCheckBox->text(),
             QStringLiteral("&Write a cue sheet for the tracks"));
    QCOMPARE(options_->GapsRadioGroup->ItemIndex(), 0);
    QVERIFY(!options_->CueSheetCheckBox->isChecked());
    QCOMPARE(form_->Gaps(), sorrelin::GapSetting::LeaveOut);
    QVERIFY(!form_->WriteCueSheet());

    options_->PageControl1->setCurrentIndex(1);
    QVERIFY(QTest::qWaitForWindowExposed(options_));
    const QRect page = options_->Tracks->rect();
    const QRect group = options_->GapsRadioGroup->geometry();
    const QRect box = options_->CueSheetCheckBox->geometry();
    QVERIFY(page.contains(group));
    QVERIFY(page.contains(box));
    QVERIFY(!group.intersects(box));
    QVERIFY(box.width() >= options_->CueSheetCheckBox->sizeHint().width());
    for (int i = 0; i < 3; ++i) {
      const QRect item = options_->GapsRadioGroup->Item(i)->geometry();
      QVERIFY(options_->GapsRadioGroup->rect().contains(item));
      QVERIFY(item.height() >= options_->GapsRadioGroup->Item(i)->sizeHint().height());
      if (i > 0) QVERIFY(!item.intersects(options_->GapsRadioGroup->Item(i - 1)->geometry()));
    }
  }

  // "Check data sectors": on at start, below the cue sheet's box, turned off and on by its
  // access key, read live.
  void checkSectorsBox() {
    form_->Options->trigger();
    options_->PageControl1->setCurrentIndex(1);
    QVERIFY(QTest::qWaitForWindowExposed(options_));
    QCOMPARE(options_->CheckSectorsCheckBox->text(), QStringLiteral("C&heck data sectors"));
    QVERIFY(options_->CheckSectorsCheckBox->isChecked());
    QVERIFY(form_->CheckSectors());
    const QRect box = options_->CheckSectorsCheckBox->geometry();
    QVERIFY(options_->Tracks->rect().contains(box));
    QVERIFY(!box.intersects(options_->CueSheetCheckBox->geometry()));
    QVERIFY(!box.intersects(options_->GapsRadioGroup->geometry()));
    QVERIFY(box.width() >= options_->CheckSectorsCheckBox->sizeHint().width());
    options_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(options_));
    QTest::keyClick(options_->windowHandle(), Qt::Key_H, Qt::AltModifier);
    QTRY_VERIFY(!form_->CheckSectors());
    QTest::mouseClick(options_->CheckSectorsCheckBox, Qt::LeftButton);
    QVERIFY(form_->CheckSectors());
  }

  // The page's settings are read from its controls each time, whether chosen by mouse or by
  // access key, and outlive the window's closing.
  void tracksSettingsReadLive_data() {
    QTest::addColumn<int>("item");
    QTest::addColumn<bool>("byKey");
    QTest::addColumn<sorrelin::GapSetting>("gaps");
    QTest::newRow("Append, clicked") << 1 << false << sorrelin::GapSetting::Append;
    QTest::newRow("Prepend, clicked") << 2 << false << sorrelin::GapSetting::Prepend;
    QTest::newRow("Append, Alt+A") << 1 << true << sorrelin::GapSetting::Append;
    QTest::newRow("Prepend, Alt+P") << 2 << true << sorrelin::GapSetting::Prepend;
  }
  void tracksSettingsReadLive() {
    QFETCH(int, item);
    QFETCH(bool, byKey);
    QFETCH(sorrelin::GapSetting, gaps);
    form_->Options->trigger();
    options_->PageControl1->setCurrentIndex(1);
    QVERIFY(QTest::qWaitForWindowExposed(options_));
    if (byKey) {
      options_->activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(options_));
      QTest::keyClick(options_->windowHandle(), item == 1 ? Qt::Key_A : Qt::Key_P, Qt::AltModifier);
      QTest::keyClick(options_->windowHandle(), Qt::Key_W, Qt::AltModifier);
    } else {
      QTest::mouseClick(options_->GapsRadioGroup->Item(item), Qt::LeftButton);
      QTest::mouseClick(options_->CueSheetCheckBox, Qt::LeftButton);
    }
    // An access key clicks its button after a short show of the press.
    QTRY_COMPARE(form_->Gaps(), gaps);
    QTRY_VERIFY(form_->WriteCueSheet());
    options_->close();
    QCOMPARE(form_->Gaps(), gaps);
    QVERIFY(form_->WriteCueSheet());
    options_->GapsRadioGroup->SetItemIndex(0);
    options_->CueSheetCheckBox->setChecked(false);
    QCOMPARE(form_->Gaps(), sorrelin::GapSetting::LeaveOut);
    QVERIFY(!form_->WriteCueSheet());
  }

  // A choice made while a run goes applies to the TRACK lines read after it. Track 2's TRACK
  // line is read before track 1 is copied, so a change during track 1 reaches track 3 first.
  void optionsChangeDuringRun() {
    WriteDisc(kThreeAudioTracks);
    ChooseCueSheet(ModalScript::TypeFileName(QPath("disc.cue")));
    form_->Options->trigger();
    AtProgress(10,
               [this] { QTest::mouseClick(options_->AudioRadioGroup->Item(1), Qt::LeftButton); });
    SaveAs(QPath("mix.iso"));
    VerifyScriptDone();
    QVERIFY(sorrelin::testing::FileExists(Path("mix_Track01.wav")));
    QVERIFY(sorrelin::testing::FileExists(Path("mix_Track02.wav")));
    QVERIFY(sorrelin::testing::FileExists(Path("mix_Track03.cda")));
    QVERIFY(ReadFileBytes(Path("mix_Track03.cda")) == TrackBytes(600, 999, 2352));
  }

  // "Prepend to next track" chosen while track 1 is written: track 1 keeps the gaps left out,
  // track 3 starts at its INDEX 00.
  void gapsChangeDuringRun() {
    WriteDisc(
        "FILE IMAGE.BIN BINARY\r\n"
        "  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n"
        "  TRACK 02 AUDIO\r\n    INDEX 00 00:04:00\r\n    INDEX 01 00:06:00\r\n"
        "  TRACK 03 AUDIO\r\n    INDEX 00 00:08:00\r\n    INDEX 01 00:10:00\r\n");
    options_->AudioRadioGroup->SetItemIndex(1);
    ChooseCueSheet(ModalScript::TypeFileName(QPath("disc.cue")));
    form_->Options->trigger();
    options_->PageControl1->setCurrentIndex(1);
    AtProgress(10,
               [this] { QTest::mouseClick(options_->GapsRadioGroup->Item(2), Qt::LeftButton); });
    SaveAs(QPath("gaps.iso"));
    VerifyScriptDone();
    QVERIFY(ReadFileBytes(Path("gaps_Track01.cda")) == TrackBytes(0, 300, 2352));
    QVERIFY(ReadFileBytes(Path("gaps_Track03.cda")) == TrackBytes(600, 999, 2352));
  }

  // With the check box on, the run writes the cue sheet for the tracks after the last one.
  void cueSheetForTheTracks() {
    WriteDisc(kThreeTracks);
    QTest::mouseClick(options_->CueSheetCheckBox, Qt::LeftButton);
    ChooseCueSheet(ModalScript::TypeFileName(QPath("disc.cue")));
    SaveAs(QPath("set.iso"));
    VerifyScriptDone();
    // The sheet's line follows the last track's, before what the window adds after a run.
    const QStringList log = LogOf(*form_);
    const qsizetype sheetLine = log.indexOf("set_Tracks.cue has been written");
    QVERIFY(sheetLine >= 2);
    QCOMPARE(log.mid(sheetLine - 2, 2), (QStringList{"set_Track03.wav has been written", ""}));
    const std::string sheet = ReadFileBytes(Path("set_Tracks.cue"));
    QVERIFY(sheet.starts_with("FILE \"set_Track01.iso\" BINARY\r\n  TRACK 01 MODE1/2048\r\n"));
  }

  // The window stays live during a run: an Options change and a Cancel click made while it
  // goes arrive through the event loop, as a user's do, and act on that same run.
  void inputDuringRunArrivesThroughTheEventLoop() {
    WriteDisc(kThreeAudioTracks);
    ChooseCueSheet(ModalScript::TypeFileName(QPath("disc.cue")));
    form_->Options->trigger();
    driver_->PaceRun(kPaceMilliseconds);
    driver_->DuringRunFromEventLoop(kInsideTrack1, [this] {
      QTest::mouseClick(options_->AudioRadioGroup->Item(1), Qt::LeftButton);
    });
    driver_->DuringRunFromEventLoop(
        kInsideTrack3, [this] { QTest::mouseClick(form_->CancelButton, Qt::LeftButton); });
    SaveAs(QPath("live.iso"));
    VerifyScriptDone();
    VerifyLogEnd(*form_, CancelledLogEnd("AUDIO", "live_Track03.cda"));
    QVERIFY(ReadFileBytes(Path("live_Track02.wav")).substr(44) == TrackBytes(300, 599, 2352));
    QVERIFY(!sorrelin::testing::FileExists(Path("live_Track03.cda")));
    QCOMPARE(StatesOf(*form_), (Enabled{true, false, false}));
  }

  // MODE2/2352 tracks: kept whole after the warning box, or cut to 2336 bytes a sector.
  void mode2Track_data() {
    QTest::addColumn<bool>("truncate");
    QTest::newRow("Leave at 2352") << false;
    QTest::newRow("Truncate to 2336 for PSX") << true;
  }
  void mode2Track() {
    QFETCH(bool, truncate);
    WriteDisc("FILE IMAGE.BIN BINARY\r\n  TRACK 01 MODE2/2352\r\n    INDEX 01 00:00:00\r\n", 20);
    if (truncate) options_->Mode2RadioGroup->SetItemIndex(1);
    ChooseCueSheet(ModalScript::TypeFileName(QPath("disc.cue")));
    SeenBox warning;
    std::vector<ModalScript::Step> more;
    if (!truncate) more.push_back(ModalScript::CloseBox(&warning));
    SaveAs(QPath("psx.iso"), std::move(more));
    VerifyScriptDone();
    const QStringList log = LogOf(*form_);
    QCOMPARE(log.contains("PSX mode set:  Truncating 2352 to 2336"), truncate);
    QVERIFY(ReadFileBytes(Path("psx_Track01.iso")) == TrackBytes(0, 19, truncate ? 2336 : 2352));
    if (truncate) return;
    QCOMPARE(warning.Title, QStringLiteral("Sorrelin"));  // the program's title, as every box
    QCOMPARE(warning.Text,
             QStringLiteral("This track is MODE2/2352.  Please see the help file for special "
                            "instructions on how to burn MODE2/2352 ISOs."));
    QCOMPARE(warning.Icon, QMessageBox::Warning);
    QCOMPARE(warning.Buttons, QStringList{"OK"});
    // Centred on the main window, not on the screen.
    const QPoint offset = warning.Frame.center() - form_->frameGeometry().center();
    QVERIFY2(offset.manhattanLength() <= 2,
             qPrintable(QString("%1, %2").arg(offset.x()).arg(offset.y())));
  }

  // "Extract 2048 for mounting", chosen by its access key: a MODE2/2352 track gives its Form 1
  // data, with no box.
  void extract2048Item() {
    QCOMPARE(options_->Mode2RadioGroup->Item(2)->text(),
             QStringLiteral("&Extract 2048 for mounting"));
    form_->Options->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(options_));
    const QRect item = options_->Mode2RadioGroup->Item(2)->geometry();
    QVERIFY(options_->Mode2RadioGroup->rect().contains(item));
    QVERIFY(item.height() >= options_->Mode2RadioGroup->Item(2)->sizeHint().height());
    QVERIFY(!item.intersects(options_->Mode2RadioGroup->Item(1)->geometry()));
    options_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(options_));
    QTest::keyClick(options_->windowHandle(), Qt::Key_E, Qt::AltModifier);
    QTRY_COMPARE(form_->Mode2(), sorrelin::Mode2Setting::Extract2048);
    QCOMPARE(options_->Mode2RadioGroup->ItemIndex(), 2);
    options_->close();

    std::string image, data;
    for (int block = 0; block < 12; ++block) {
      image += sorrelin::testing::Mode2Sector(sorrelin::testing::FrameOfBlock(block), false);
      data += image.substr(block * 2352 + 24, 2048);
    }
    WriteFileBytes(Path("IMAGE.BIN"), image);
    WriteFileBytes(Path("disc.cue"),
                   "FILE IMAGE.BIN BINARY\r\n  TRACK 01 MODE2/2352\r\n    INDEX 01 00:00:00\r\n");
    ChooseCueSheet(ModalScript::TypeFileName(QPath("disc.cue")));
    SaveAs(QPath("psx.iso"));  // no box to close
    VerifyScriptDone();
    QVERIFY(LogOf(*form_).contains("Mode 2 set:  Extracting 2048 bytes of Form 1 data"));
    QVERIFY(ReadFileBytes(Path("psx_Track01.iso")) == data);
  }

  // Two tracks with damaged sectors: both named in the log, one box after the run; nothing of
  // it with the checks off.
  void damagedSectorsBox_data() {
    QTest::addColumn<bool>("check");
    QTest::newRow("checked") << true;
    QTest::newRow("not checked") << false;
  }
  void damagedSectorsBox() {
    QFETCH(bool, check);
    options_->CheckSectorsCheckBox->setChecked(check);
    std::string image;
    for (int block = 0; block < 40; ++block)
      image += sorrelin::testing::Mode1Sector(sorrelin::testing::FrameOfBlock(block));
    image[3 * 2352 + 100] ^= 1;
    image[33 * 2352 + 100] ^= 1;
    WriteFileBytes(Path("IMAGE.BIN"), image);
    WriteFileBytes(Path("disc.cue"),
                   "FILE IMAGE.BIN BINARY\r\nTRACK 01 MODE1/2352\r\nINDEX 01 00:00:00\r\n"
                   "TRACK 02 MODE1/2352\r\nINDEX 00 00:00:20\r\nINDEX 01 00:00:20\r\n");
    ChooseCueSheet(ModalScript::TypeFileName(QPath("disc.cue")));
    if (!check) {
      SaveAs(QPath("disc.iso"));
      VerifyScriptDone();
      QVERIFY(!LogOf(*form_).join("\n").contains("fail their check"));
      return;
    }
    SeenBox box;
    QStringList logAtBox;
    SaveAs(QPath("disc.iso"), {[&](QWidget* Modal) {
             logAtBox = LogOf(*form_);
             ModalScript::CloseBox (&box)(Modal);
           }});
    VerifyScriptDone();
    QCOMPARE(box.Text, QStringLiteral("Some data sectors of this image are damaged; their tracks "
                                      "were written as they are. The run log names them."));
    QCOMPARE(box.Icon, QMessageBox::Warning);
    QCOMPARE(logAtBox, LogOf(*form_));  // the run had ended
    QVERIFY(logAtBox.contains(
        "Warning:  1 sectors of this track fail their check, the first at block 3 (EDC)"));
    QVERIFY(logAtBox.contains(
        "Warning:  1 sectors of this track fail their check, the first at block 33 (EDC)"));
  }

  // The preservation set: ticked, it greys the settings it does not follow and writes the
  // databases' files; the hashes go to the log and to Edit > Copy Hashes; a DAT that lists a
  // track otherwise shows the verdict in the status line and in a box after the run. The DAT
  // file is remembered for the next start.
  void preservationSetAndVerdict() {
    WriteImage(Path("IMAGE.BIN"), 20);
    WriteFileBytes(Path("disc.cue"),
                   "FILE IMAGE.BIN BINARY\r\nTRACK 01 MODE1/2352\r\nINDEX 01 00:00:00\r\n"
                   "TRACK 02 AUDIO\r\nINDEX 00 00:00:08\r\nINDEX 01 00:00:10\r\n");
    options_->CheckSectorsCheckBox->setChecked(false);
    options_->PreservationCheckBox->setChecked(true);
    options_->HashesCheckBox->setChecked(true);
    QVERIFY(!options_->GapsRadioGroup->isEnabled());
    QVERIFY(!options_->CueSheetCheckBox->isEnabled());
    QVERIFY(!options_->Mode2RadioGroup->isEnabled());
    QVERIFY(options_->CheckSectorsCheckBox->isEnabled());
    ChooseCueSheet(ModalScript::TypeFileName(QPath("disc.cue")));
    SaveAs(QPath("set.iso"));
    VerifyScriptDone();
    QStringList hashes;
    QString dat = "<datafile><game name=\"disc\">";
    for (const char* name : {"set (Track 1).bin", "set (Track 2).bin"}) {
      const QByteArray bytes = QByteArray::fromStdString(ReadFileBytes(Path(name)));
      QVERIFY(!bytes.isEmpty());
      QByteArray sha1 = QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex();
      hashes << LogOf(*form_).filter(QString::fromLatin1(sha1)).value(0);
      if (hashes.size() == 2) sha1[0] = sha1[0] == '0' ? '1' : '0';  // track 2 differs
      dat += QStringLiteral("<rom name=\"%1\" size=\"%2\" sha1=\"%3\"/>")
                 .arg(name)
                 .arg(bytes.size())
                 .arg(QString::fromLatin1(sha1));
    }
    QVERIFY(hashes[0].startsWith("Track 01: size 18816, CRC-32 "));
    QVERIFY(hashes[1].startsWith("Track 02: size 28224, CRC-32 "));
    QVERIFY(form_->CopyHashes->isEnabled());
    form_->CopyHashes->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), hashes.join('\n') + '\n');
    WriteFileBytes(Path("test.dat"), (dat + "</game></datafile>").toStdString());

    options_->PreservationCheckBox->setChecked(false);
    QVERIFY(options_->GapsRadioGroup->isEnabled());
    options_->HashesCheckBox->setChecked(false);
    options_->DatEdit->setText(QPath("test.dat"));
    const int height = form_->height();
    SeenBox box;
    ChooseCueSheet(ModalScript::TypeFileName(QPath("disc.cue")));
    SaveAs(QPath("other.iso"), {ModalScript::CloseBox(&box)});
    VerifyScriptDone();
    const QString verdict =
        QStringLiteral("Partly verified: track 1 matches \"disc\", track 2 differs");
    QCOMPARE(box.Text, verdict);
    QCOMPARE(box.Icon, QMessageBox::Warning);
    QCOMPARE(form_->statusBar()->currentMessage(), verdict);
    QVERIFY(form_->height() > height);  // the status line added below, nothing moved
    QVERIFY(!form_->CopyHashes->isEnabled());
    QCOMPARE(LogOf(*form_).filter("Track 02 matches").value(0),
             QStringLiteral("Track 02 matches no file of the DAT"));

    EndWindows();
    StartWindows(true);
    QCOMPARE(options_->DatEdit->text(), QPath("test.dat"));
  }

  // An image shorter than its sheet: both short tracks named in the log, one box after the run.
  // Track 2 starts past the image's end, which its own end is: its End Block is the image's.
  void shortImageBox() {
    WriteImage(Path("IMAGE.BIN"), 10);
    WriteFileBytes(Path("disc.cue"),
                   "FILE IMAGE.BIN BINARY\r\nTRACK 01 MODE1/2352\r\nINDEX 01 00:00:00\r\n"
                   "TRACK 02 AUDIO\r\nINDEX 00 00:00:20\r\nINDEX 01 00:00:22\r\n");
    ChooseCueSheet(ModalScript::TypeFileName(QPath("disc.cue")));
    SeenBox box;
    QStringList logAtBox;
    SaveAs(QPath("disc.iso"), {[&](QWidget* Modal) {
             logAtBox = LogOf(*form_);
             ModalScript::CloseBox (&box)(Modal);
           }});
    VerifyScriptDone();
    QCOMPARE(box.Text, QStringLiteral("The image is shorter than its cue sheet says; the tracks "
                                      "were written as far as it goes. The run log names them."));
    QCOMPARE(box.Icon, QMessageBox::Warning);
    QCOMPARE(logAtBox, LogOf(*form_));  // the run had ended
    QVERIFY(logAtBox.contains(
        "Warning:  The image ends before this track does: it holds 10 of its 21 sectors"));
    const QStringList track2 = {
        "Track 2",
        "TrackStart is 00:00:22  Start Block is 22",
        "End Block is 10",
        "CUE reports track as AUDIO",
        "disc_Track02.wav has been written",
        "Warning:  This track starts after the image's end: the image holds none of its sectors",
        ""};
    const auto at = logAtBox.indexOf("Track 2");
    QVERIFY(at >= 0);
    QCOMPARE(logAtBox.mid(at, track2.size()), track2);
    QCOMPARE(ReadFileBytes(Path("disc_Track02.wav")).size(), std::size_t{44});
  }

  // The BIN image is asked for when it is not beside the cue sheet.
  void binImageElsewhere_data() {
    QTest::addColumn<bool>("choose");
    QTest::newRow("chosen") << true;
    QTest::newRow("dialog cancelled") << false;
  }
  void binImageElsewhere() {
    QFETCH(bool, choose);
    WriteImage(Path("ELSEWHERE.BIN"), 30);
    WriteFileBytes(Path("disc.cue"),
                   "FILE MISSING.BIN BINARY\r\n  TRACK 01 MODE1/2352\r\n    INDEX 01 00:00:00\r\n");
    ChooseCueSheet(ModalScript::TypeFileName(QPath("disc.cue")));
    QString title;
    SeenBox error;
    if (choose) {
      SaveAs(QPath("out.iso"), {ModalScript::TypeFileName(QPath("ELSEWHERE.BIN"), &title)});
    } else {
      SaveAs(QPath("out.iso"), {ModalScript::CancelDialog(&title), ModalScript::CloseBox(&error)});
    }
    VerifyScriptDone();
    QCOMPARE(title, QStringLiteral("BIN file not found - please specify location"));
    QCOMPARE(sorrelin::testing::FileExists(Path("out_Track01.iso")), choose);
    if (!choose) QCOMPARE(error.Text, "File not found.\n" + QPath("MISSING.BIN"));
  }

  // Each image of the sheet that is not beside it is asked for with a dialog of its own.
  void everyMissingImageAskedFor() {
    WriteImage(Path("FIRST.BIN"), 4);
    WriteImage(Path("ELSEWHERE2.BIN"), 5);
    dir_->SubFolder("sub");
    WriteImage(Path("sub/ELSEWHERE3.BIN"), 6);
    WriteFileBytes(Path("disc.cue"),
                   "FILE FIRST.BIN BINARY\r\n  TRACK 01 MODE1/2352\r\n    INDEX 01 00:00:00\r\n"
                   "FILE TWO.BIN BINARY\r\n  TRACK 02 AUDIO\r\n    INDEX 01 00:00:00\r\n"
                   "FILE THREE.BIN BINARY\r\n  TRACK 03 AUDIO\r\n    INDEX 01 00:00:00\r\n");
    ChooseCueSheet(ModalScript::TypeFileName(QPath("disc.cue")));
    QString second, third;
    SaveAs(QPath("out.iso"), {ModalScript::TypeFileName(QPath("ELSEWHERE2.BIN"), &second),
                              ModalScript::TypeFileName(QPath("sub/ELSEWHERE3.BIN"), &third)});
    VerifyScriptDone();
    QCOMPARE(second, QStringLiteral("BIN file not found - please specify location"));
    QCOMPARE(third, second);
    QCOMPARE(sorrelin::testing::ReadFileBytes(Path("out_Track03.wav")).size(),
             static_cast<std::size_t>(44 + 6 * 2352));
  }

  // An error ends the run with one error box; the commands are as after any run, Cancel as
  // it was when the error came.
  void errorEndsRun_data() {
    QTest::addColumn<QString>("cue");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("place");  // after the folder of the disc
    QTest::addColumn<bool>("cancelEnabled");
    // Gone between File > Open and Save As.
    QTest::newRow("missing cue sheet") << ""
                                       << "File not found."
                                       << "disc.cue" << false;
    QTest::newRow("bad INDEX time")
        << "FILE IMAGE.BIN BINARY\r\n  TRACK 01 MODE1/2352\r\n    INDEX 01 00:00:00\r\n"
           "  TRACK 02 AUDIO\r\n    INDEX 01 0X:08:00\r\n"
        << "'0X' is not a valid integer value."
        << "disc.cue:5" << true;
    // A name from the cue sheet is shown as it is, never as markup.
    QTest::newRow("markup in an image's name")
        << "FILE \"<b>.WAV\" WAVE\r\n  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n"
        << "<b>.WAV is not a WAVE file."
        << "<b>.WAV" << false;
    QTest::newRow("control byte in an INDEX time")
        << "FILE IMAGE.BIN BINARY\r\n  TRACK 01 MODE1/2352\r\n    INDEX 01 00:00:00\r\n"
           "  TRACK 02 AUDIO\r\n    INDEX 01 0\x01:08:00\r\n"
        << "'0?' is not a valid integer value."
        << "disc.cue:5" << true;
    QTest::newRow("no track") << "REM only a comment\r\n"
                              << "The cue sheet lists no track."
                              << "disc.cue" << false;
  }
  void errorEndsRun() {
    QFETCH(QString, cue);
    QFETCH(QString, message);
    QFETCH(QString, place);
    QFETCH(bool, cancelEnabled);
    WriteDisc(cue.toLatin1().constData());
    WriteFileBytes(Path("<b>.WAV"), "no RIFF header");
    ChooseCueSheet(ModalScript::TypeFileName(QPath("disc.cue")));
    if (cue.isEmpty()) std::filesystem::remove(Path("disc.cue"));
    SeenBox error;
    SaveAs(QPath("out.iso"), {ModalScript::CloseBox(&error)});
    VerifyScriptDone();
    QCOMPARE(error.Title, QStringLiteral("Sorrelin"));
    // The message, then the place on a line of its own, as the command line names it.
    QCOMPARE(error.Text, message + "\n" + QPath(place.toUtf8().constData()));
    QCOMPARE(error.Format, Qt::PlainText);
    QCOMPARE(error.Icon, QMessageBox::Critical);
    QCOMPARE(error.Buttons, QStringList{"OK"});
    QCOMPARE(StatesOf(*form_), (Enabled{true, false, cancelEnabled}));
    QVERIFY(!LogOf(*form_).contains(message));  // errors are not logged
    QVERIFY(form_->isVisible());                // and the program carries on
  }

  // Until a name has been confirmed, Save As opens beside the cue sheet, under its name cut
  // before its last "." with the dialog's extension; the confirmed name then stays.
  void saveAsStartsBesideCueSheet_data() {
    QTest::addColumn<QString>("cueName");
    QTest::addColumn<QString>("suggested");
    QTest::newRow("plain") << "disc.cue"
                           << "disc.ISO";
    QTest::newRow("blanks and two periods") << "Greatest Hits Vol. 2.cue"
                                            << "Greatest Hits Vol. 2.ISO";
  }
  void saveAsStartsBesideCueSheet() {
    QFETCH(QString, cueName);
    QFETCH(QString, suggested);
    const QString folder = QDir::cleanPath(QString::fromStdString(dir_->SubFolder("sheets")));
    WriteImage((folder + "/IMAGE.BIN").toStdString(), kSectors);
    WriteFileBytes((folder + "/" + cueName).toStdString(), kThreeTracks);
    ChooseCueSheet(ModalScript::TypeFileName(folder + "/" + cueName));

    SeenDialog first;
    script_->Then(ModalScript::SeeDialog(&first, ModalScript::CancelDialog()));
    form_->SaveAs->trigger();  // cancelled: no name is held yet
    SeenDialog second;
    script_->Then(ModalScript::SeeDialog(&second, ModalScript::TypeFileName(QPath("out.iso"))));
    form_->SaveAs->trigger();
    QVERIFY(sorrelin::testing::FileExists(Path("out_Track03.wav")));
    ChooseCueSheet(ModalScript::CancelDialog());
    SeenDialog third;
    script_->Then(ModalScript::SeeDialog(&third, ModalScript::CancelDialog()));
    form_->SaveAs->trigger();
    VerifyScriptDone();

    for (const SeenDialog* seen : {&first, &second}) {
      QCOMPARE(seen->Folder, folder);
      QCOMPARE(seen->Name, suggested);
    }
    QCOMPARE(third.Folder, QDir::cleanPath(QString::fromStdString(
                               dir_->Path())));  // the confirmed name, kept as designed
    QCOMPARE(third.Name, QStringLiteral("out.iso"));
  }

  // Save As after another cue sheet is opened suggests that sheet, and the title names it, by
  // every road a sheet comes.
  void saveAsAfterAnotherSheetSuggestsIt_data() {
    QTest::addColumn<int>("road");  // 0 File > Open, 1 a drop, 2 the command line
    QTest::newRow("File > Open") << 0;
    QTest::newRow("drop") << 1;
    QTest::newRow("command line") << 2;
  }
  void saveAsAfterAnotherSheetSuggestsIt() {
    QFETCH(int, road);
    WriteDisc(kThreeTracks);
    const QString other = QDir::cleanPath(QString::fromStdString(dir_->SubFolder("other")));
    WriteImage((other + "/IMAGE.BIN").toStdString(), kSectors);
    WriteFileBytes((other + "/game.cue").toStdString(), kThreeTracks);
    ChooseCueSheet(ModalScript::TypeFileName(QPath("disc.cue")));
    SaveAs(QPath("game.ISO"));

    if (road == 0) ChooseCueSheet(ModalScript::TypeFileName(other + "/game.cue"));
    if (road == 1) QVERIFY(DropFiles(*form_, {other + "/game.cue"}).Dropped);
    if (road == 2) form_->OpenCommandLineFile({"Sorrelin", other + "/game.cue"});
    SeenDialog seen;
    script_->Then(ModalScript::SeeDialog(&seen, ModalScript::CancelDialog()));
    form_->SaveAs->trigger();
    VerifyScriptDone();
    QCOMPARE(seen.Folder, other);
    QCOMPARE(seen.Name, QStringLiteral("game.ISO"));
    QCOMPARE(form_->windowTitle(), QStringLiteral("game.cue - Sorrelin V1.4 by Zendrik"));
  }

  // A run that would replace track files asks once, naming how many and the first; Cancel (also
  // Enter, the default) writes nothing, Replace runs as ever. Both have access keys.
  void replaceQuestion_data() {
    QTest::addColumn<bool>("imageElsewhere");
    QTest::addColumn<int>("existing");    // how many of the three track files exist
    QTest::addColumn<QString>("answer");  // a button, "" for Enter, "Alt+R" or "Alt+C"
    QTest::addColumn<QString>("question");
    const QString three = "3 track files of this name exist, out_Track01.iso first. Replace them?";
    QTest::newRow("Replace") << false << 3 << "&Replace" << three;
    QTest::newRow("Cancel") << false << 3 << "&Cancel" << three;
    QTest::newRow("Enter cancels") << false << 3 << "" << three;
    QTest::newRow("Alt+R replaces") << false << 3 << "Alt+R" << three;
    QTest::newRow("Alt+C cancels") << false << 3 << "Alt+C" << three;
    QTest::newRow("one file") << false << 1 << "&Cancel"
                              << "A track file of this name exists: out_Track03.wav. Replace it?";
    QTest::newRow("image asked for once") << true << 3 << "&Replace" << three;
  }
  void replaceQuestion() {
    QFETCH(bool, imageElsewhere);
    QFETCH(int, existing);
    QFETCH(QString, answer);
    QFETCH(QString, question);
    WriteImage(Path(imageElsewhere ? "ELSEWHERE.BIN" : "IMAGE.BIN"), kSectors);
    WriteFileBytes(Path("disc.cue"), kThreeTracks);
    const char* const files[] = {"out_Track01.iso", "out_Track02.wav", "out_Track03.wav"};
    for (int i = 3 - existing; i < 3; ++i) WriteFileBytes(Path(files[i]), "kept");
    ChooseCueSheet(ModalScript::TypeFileName(QPath("disc.cue")));
    std::vector<ModalScript::Step> more;
    if (imageElsewhere) more.push_back(ModalScript::TypeFileName(QPath("ELSEWHERE.BIN")));
    SeenBox box;
    if (answer.isEmpty())
      more.push_back(ModalScript::CloseBox(&box));
    else if (answer.startsWith("Alt+"))
      more.push_back(
          ModalScript::CloseBox(&box, answer == "Alt+R" ? Qt::Key_R : Qt::Key_C, Qt::AltModifier));
    else
      more.push_back(ModalScript::ClickButton(&box, answer));
    const bool replace = answer == "&Replace" || answer == "Alt+R";
    SaveAs(QPath("out.iso"), std::move(more));
    VerifyScriptDone();
    QCOMPARE(box.Text, question);
    QCOMPARE(box.Title, QStringLiteral("Sorrelin"));
    QCOMPARE(box.Buttons, (QStringList{"&Replace", "&Cancel"}));
    QCOMPARE(box.DefaultButton, QStringLiteral("&Cancel"));
    QCOMPARE(box.EscapeButton, QStringLiteral("&Cancel"));
    if (replace) {
      QVERIFY(LogOf(*form_).contains("out_Track03.wav has been written"));
      QVERIFY(ReadFileBytes(Path("out_Track01.iso")) == TrackBytes(0, 450, 2048));
      QCOMPARE(StatesOf(*form_), (Enabled{true, false, true}));
      return;
    }
    for (int i = 3 - existing; i < 3; ++i) QCOMPARE(ReadFileBytes(Path(files[i])), "kept");
    for (int i = 0; i < 3 - existing; ++i) QVERIFY(!sorrelin::testing::FileExists(Path(files[i])));
    QCOMPARE(form_->ListBox1->count(), 0);
    // Nothing ran: the user may choose another name at once.
    QCOMPARE(StatesOf(*form_), (Enabled{true, true, false}));
  }

  // The bar starts from 0 at every run, before anything the run shows: the first warning box of
  // a second run, and the error box of a run that fails at once.
  void progressStartsAtZero_data() {
    QTest::addColumn<QString>("cue");
    QTest::newRow("warning box") << "FILE IMAGE.BIN BINARY\r\n  TRACK 01 MODE2/2352\r\n"
                                    "    INDEX 01 00:00:00\r\n";
    QTest::newRow("error box") << "FILE GONE.BIN BINARY\r\n  TRACK 01 MODE1/2352\r\n"
                                  "    INDEX 01 00:00:00\r\n";
  }
  void progressStartsAtZero() {
    QFETCH(QString, cue);
    WriteDisc(kThreeTracks);
    ChooseCueSheet(ModalScript::TypeFileName(QPath("disc.cue")));
    SaveAs(QPath("first.iso"));
    QCOMPARE(form_->ProgressBar1->value(), 100);

    WriteFileBytes(Path("second.cue"), cue.toStdString());
    ChooseCueSheet(ModalScript::TypeFileName(QPath("second.cue")));
    std::vector<int> atBox;
    SeenBox box;
    std::vector<ModalScript::Step> more;
    if (cue.contains("GONE")) more.push_back(ModalScript::CancelDialog());
    more.push_back([this, &atBox, &box](QWidget* Modal) {
      atBox.push_back(form_->ProgressBar1->value());
      ModalScript::CloseBox (&box)(Modal);
    });
    SaveAs(QPath("second.iso"), std::move(more));
    VerifyScriptDone();
    QCOMPARE(atBox, std::vector<int>{0});
  }

  // The bar shows no text; its tooltip and its accessible description say where the run is:
  // "Track N of M, P %", of the tracks the cue sheet lists, from each track's start on.
  void progressText() {
    QCOMPARE(form_->ProgressBar1->accessibleDescription(),
             QStringLiteral("How far the conversion has read the images"));
    WriteDisc(kThreeAudioTracks);
    ChooseCueSheet(ModalScript::TypeFileName(QPath("disc.cue")));
    QStringList during;
    for (const int percent : {kInsideTrack1, kInsideTrack3})
      AtProgress(percent, [this, &during] {
        during << form_->ProgressBar1->accessibleDescription() + " / " +
                      form_->ProgressBar1->toolTip();
      });
    SaveAs(QPath("out.wav"));
    VerifyScriptDone();
    QCOMPARE(during, (QStringList{"Track 1 of 3, 10 % / Track 1 of 3, 10 %",
                                  "Track 3 of 3, 70 % / Track 3 of 3, 70 %"}));
    QCOMPARE(
        QAccessible::queryAccessibleInterface(form_->ProgressBar1)->text(QAccessible::Description),
        QStringLiteral("Track 3 of 3, 100 %"));
  }

  // The Open dialog offers cue sheets and CHD images, and every file besides, for a sheet saved
  // under another extension.
  void openDialogsOfferAllFiles() {
    SeenDialog open;
    ChooseCueSheet(ModalScript::SeeDialog(&open, ModalScript::CancelDialog()));
    VerifyScriptDone();
    QCOMPARE(open.Filters,
             (QStringList{"Cue sheets and CHD images (*.cue *.chd)", "All files (*)"}));
  }

  // The location dialog opens in the cue sheet's folder with the missing image's name, for each
  // image in turn, under its one title.
  void locationDialogNamesTheMissingImage() {
    WriteImage(Path("FIRST.BIN"), kSectors);
    WriteImage(Path("SECOND.BIN"), kSectors);
    const QString folder = QDir::cleanPath(QString::fromStdString(dir_->SubFolder("sheets")));
    WriteFileBytes((folder + "/disc.cue").toStdString(),
                   "FILE \"first image.bin\" BINARY\r\n  TRACK 01 MODE1/2352\r\n"
                   "    INDEX 01 00:00:00\r\n"
                   "FILE second.WAV BINARY\r\n  TRACK 02 AUDIO\r\n    INDEX 01 00:00:00\r\n");
    ChooseCueSheet(ModalScript::TypeFileName(folder + "/disc.cue"));
    SeenDialog first, second;
    SaveAs(QPath("out.iso"),
           {ModalScript::SeeDialog(&first, ModalScript::TypeFileName(QPath("FIRST.BIN"))),
            ModalScript::SeeDialog(&second, ModalScript::TypeFileName(QPath("SECOND.BIN")))});
    VerifyScriptDone();
    QVERIFY(sorrelin::testing::FileExists(Path("out_Track02.wav")));
    for (const SeenDialog* seen : {&first, &second}) {
      QCOMPARE(seen->Title, QStringLiteral("BIN file not found - please specify location"));
      QCOMPARE(seen->Folder, folder);
      QCOMPARE(seen->FileMode, int(QFileDialog::ExistingFile));  // Enter on a missing name: no
      QCOMPARE(
          seen->Filters.mid(1),
          (QStringList{"Cue sheet images (*.bin *.img *.raw *.iso *.wav *.flac *.wv *.aiff *.aif "
                       "*.aifc)",
                       "All files (*)"}));
    }
    QCOMPARE(first.Filters.first(), QStringLiteral("bin (*.bin)"));
    QCOMPARE(second.Filters.first(), QStringLiteral("wav (*.wav)"));
    QCOMPARE(first.Name, QStringLiteral("first image.bin"));
    QCOMPARE(second.Name, QStringLiteral("second.WAV"));
  }

  // Sorrelin CUEFILE: the cue sheet is taken as if chosen with File > Open, relative to the
  // current folder; nothing starts until Save As.
  void commandLineFile() {
    WriteDisc(kThreeTracks);
    form_->OpenCommandLineFile({"Sorrelin"});
    QCOMPARE(StatesOf(*form_), (Enabled{true, false, false}));

    const QString startFolder = QDir::currentPath();
    QVERIFY(QDir::setCurrent(QString::fromStdString(dir_->Path())));
    form_->OpenCommandLineFile({"Sorrelin", "disc.cue"});
    QVERIFY(QDir::setCurrent(startFolder));
    QCOMPARE(sorrelin::PathToQt(form_->CueSheetPath()), QPath("disc.cue"));
    QCOMPARE(StatesOf(*form_), (Enabled{true, true, false}));
    QCOMPARE(form_->windowTitle(), QStringLiteral("disc.cue - Sorrelin V1.4 by Zendrik"));
    QTest::qWait(50);
    QCOMPARE(form_->ListBox1->count(), 0);
    QVERIFY(script_->Unexpected().isEmpty());

    SaveAs(QPath("out.iso"));
    VerifyScriptDone();
    QVERIFY(LogOf(*form_).contains("out_Track03.wav has been written"));
  }

  // A file argument that does not exist is said at once, and nothing is taken.
  void commandLineFileThatIsNotThere() {
    SeenBox error;
    script_->Then(ModalScript::CloseBox(&error));
    form_->OpenCommandLineFile({"Sorrelin", QPath("nothere.cue")});
    VerifyScriptDone();
    QCOMPARE(error.Text, "File not found.\n" + QPath("nothere.cue"));
    QCOMPARE(StatesOf(*form_), (Enabled{true, false, false}));
    QVERIFY(form_->CueSheetPath().empty());
    QCOMPARE(form_->windowTitle(), QStringLiteral("Sorrelin V1.4 by Zendrik"));
  }

  // A cue sheet dropped on the window is taken as with File > Open; another file is answered
  // with a box, and during a run the window takes no drop.
  void dropCueSheet() {
    WriteDisc(kThreeTracks);
    WriteFileBytes(Path("other.CUE"), kThreeTracks);
    SeenBox notACueSheet;
    script_->Then(ModalScript::CloseBox(&notACueSheet));
    const DropResult image = DropFiles(*form_, {QPath("IMAGE.BIN")});
    QVERIFY(image.Entered && !image.Dropped);
    QTRY_COMPARE(script_->Pending(), 0);
    QCOMPARE(notACueSheet.Text, "IMAGE.BIN is not a cue sheet.\n" + QPath("IMAGE.BIN"));
    QCOMPARE(notACueSheet.Icon, QMessageBox::Critical);
    QCOMPARE(StatesOf(*form_), (Enabled{true, false, false}));

    const DropResult cue = DropFiles(*form_, {QPath("IMAGE.BIN"), QPath("disc.cue")});
    QVERIFY(cue.Entered && cue.Dropped);
    QCOMPARE(sorrelin::PathToQt(form_->CueSheetPath()), QPath("disc.cue"));
    QCOMPARE(StatesOf(*form_), (Enabled{true, true, false}));
    QCOMPARE(form_->ListBox1->count(), 0);

    DropResult duringRun;
    AtProgress(10, [this, &duringRun] { duringRun = DropFiles(*form_, {QPath("other.CUE")}); });
    SaveAs(QPath("out.iso"));
    VerifyScriptDone();
    QVERIFY(!duringRun.Entered && !duringRun.Dropped);
    QCOMPARE(sorrelin::PathToQt(form_->CueSheetPath()), QPath("disc.cue"));
    QCOMPARE(StatesOf(*form_), (Enabled{true, false, true}));

    QVERIFY(DropFiles(*form_, {QPath("other.CUE")}).Dropped);  // letter case of .cue: any
    QCOMPARE(sorrelin::PathToQt(form_->CueSheetPath()), QPath("other.CUE"));
    QVERIFY(form_->SaveAs->isEnabled());
  }

  // Escape closes the help window that Help > Topics opened; the main window stays.
  void escapeClosesHelp() {
    sorrelin::SetHelpFolders({SORRELIN_SOURCE_DATA_DIR});
    form_->Contents->trigger();
    auto* help = form_->findChild<QWidget*>(QStringLiteral("HelpWindow"));
    QVERIFY(help != nullptr);
    QVERIFY(help->isVisible());
    QCOMPARE(help->windowType(), Qt::Dialog);
    QCOMPARE(help->windowHandle()->transientParent(), form_->windowHandle());
    QTest::keyClick(help->findChild<QTextBrowser*>(), Qt::Key_Escape);
    QVERIFY(!help->isVisible());
    QVERIFY(form_->isVisible());
  }

  // The window names its own choice where the command line names an option.
  void wavTrackTooLongNamesTheWindowsSetting() {
    WriteDisc("FILE IMAGE.BIN BINARY\r\n  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n");
    constexpr std::int64_t kSectorsOver4GiB = (std::int64_t{1} << 32) / 2352 + 1;
    std::filesystem::resize_file(Path("IMAGE.BIN"), kSectorsOver4GiB * 2352);
    ChooseCueSheet(ModalScript::TypeFileName(QPath("disc.cue")));
    SeenBox error;
    SaveAs(QPath("out.iso"), {ModalScript::CloseBox(&error)});
    VerifyScriptDone();
    QCOMPARE(error.Text, "Track 1 is too long for a WAV file; choose Convert to CDA for it.\n" +
                             QPath("out_Track01.wav"));
  }

  // A line wider than the log is shown whole: the log scrolls sideways to it, and the line
  // that the log's edge cuts shows whole in its tooltip. A short line above it keeps neither
  // its width nor a tooltip for the others.
  void logLinesShownWhole() {
    const QString longLine = QStringLiteral(
        "Warning:  12 sectors of this track fail their check, the first at block 123456 (EDC)");
    form_->AppendLog("Track 1");
    form_->AppendLog(longLine.toStdString());
    QVERIFY(QTest::qWaitForWindowExposed(form_));
    sorrelin::LogView& log = *form_->ListBox1;
    const QRect shortPlace = log.visualItemRect(log.item(0));
    const QRect longPlace = log.visualItemRect(log.item(1));
    QVERIFY(longPlace.width() >= log.fontMetrics().horizontalAdvance(longLine));
    QVERIFY(log.horizontalScrollBar()->maximum() > 0);
    QVERIFY(log.horizontalScrollBar()->isVisible());

    const auto tipAt = [&log](QPoint At) {
      QToolTip::hideText();
      if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }))
        return QStringLiteral("(the last tooltip stayed)");
      QHelpEvent help(QEvent::ToolTip, At, log.viewport()->mapToGlobal(At));
      QApplication::sendEvent(log.viewport(), &help);
      return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    QCOMPARE(tipAt(longPlace.center()), longLine);
    QCOMPARE(tipAt(shortPlace.center()), QString());
    // Scrolled to its end, the long line is cut at the left edge instead.
    log.horizontalScrollBar()->setValue(log.horizontalScrollBar()->maximum());
    QCOMPARE(tipAt(log.visualItemRect(log.item(1)).center()), longLine);
    QToolTip::hideText();
  }

  // Lines are selected with Shift, Ctrl and Ctrl+A; Ctrl+C copies the selected ones in the log's
  // order, Edit > Copy Log (Ctrl+Shift+C) still the whole log.
  void logLinesSelectedAndCopied() {
    for (const char* line : {"Track 1", "End Block is 450", "", "Track 2", "End Block is 900"})
      form_->AppendLog(line);
    QApplication::setActiveWindow(form_);
    QVERIFY(QTest::qWaitForWindowActive(form_));
    sorrelin::LogView& log = *form_->ListBox1;
    log.setFocus();
    const auto click = [&log](int Row, Qt::KeyboardModifiers Modifiers) {
      QTest::mouseClick(log.viewport(), Qt::LeftButton, Modifiers,
                        log.visualItemRect(log.item(Row)).center());
    };
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::keyClick(&log, Qt::Key_C, Qt::ControlModifier);  // nothing selected: kept
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));

    click(3, Qt::NoModifier);
    click(1, Qt::ShiftModifier);
    click(4, Qt::ControlModifier);
    QTest::keyClick(&log, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("End Block is 450\n\nTrack 2\nEnd Block is 900\n"));

    const QString all = QStringLiteral("Track 1\nEnd Block is 450\n\nTrack 2\nEnd Block is 900\n");
    QTest::keyClick(&log, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), all);
    click(0, Qt::NoModifier);
    QTest::keyClick(&log, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&log, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), all);
  }

  // At the designed size and below it every control stays where it was made; larger, the log
  // takes the room, the bar widens with it and Cancel stays below the log, centred under it.
  void logGrowsWithTheWindow_data() {
    QTest::addColumn<QSize>("more");
    QTest::newRow("larger") << QSize(120, 80);
    QTest::newRow("wider only") << QSize(60, 0);
    QTest::newRow("taller, narrower") << QSize(-50, 40);
    QTest::newRow("smaller") << QSize(-60, -60);
  }
  void logGrowsWithTheWindow() {
    QFETCH(QSize, more);
    const QSize designed = form_->size();
    const QRect log = form_->ListBox1->geometry();
    const QRect bar = form_->ProgressBar1->geometry();
    const QRect cancel = form_->CancelButton->geometry();
    form_->resize(designed + more);
    const int wider = std::max(0, more.width());
    const int taller = std::max(0, more.height());
    QCOMPARE(form_->ListBox1->geometry(), log.adjusted(0, 0, wider, taller));
    QCOMPARE(form_->ProgressBar1->geometry(), bar.adjusted(0, 0, wider, 0));
    QCOMPARE(form_->CancelButton->geometry(), cancel.translated(wider / 2, taller));
    form_->resize(designed);
    QCOMPARE(form_->ListBox1->geometry(), log);
    QCOMPARE(form_->CancelButton->geometry(), cancel);
  }

  // While the log is empty it shows a greyed hint in its middle that is no line: what to do
  // first, and once a cue sheet is held, what Save As will do with it. After a run that logged
  // nothing (Save As disabled) the first hint is back.
  void hintInTheEmptyLog() {
    const QString first = QStringLiteral(
        "Open a cue sheet (File > Open or drop one here), then choose File > Save As to convert "
        "it.");
    QCOMPARE(form_->ListBox1->Hint(), first);
    QCOMPARE(form_->ListBox1->count(), 0);
    QVERIFY(QTest::qWaitForWindowExposed(form_));
    QVERIFY(HintPainted(*form_->ListBox1));

    ChooseCueSheet(ModalScript::CancelDialog());
    QCOMPARE(form_->ListBox1->Hint(), first);
    WriteDisc(kThreeTracks);
    ChooseCueSheet(ModalScript::TypeFileName(QPath("disc.cue")));
    QCOMPARE(form_->ListBox1->Hint(),
             QStringLiteral("disc.cue is open. File > Save As asks for a folder and a name, then "
                            "writes one file for each track of the disc there."));
    SaveAs(QPath("out.iso"));
    QVERIFY(form_->ListBox1->count() > 0);
    QVERIFY(!HintPainted(*form_->ListBox1));

    std::filesystem::remove(Path("disc.cue"));
    ChooseCueSheet(ModalScript::CancelDialog());
    SeenBox error;
    SaveAs(QPath("gone.iso"), {ModalScript::CloseBox(&error)});
    VerifyScriptDone();
    QCOMPARE(form_->ListBox1->count(), 0);
    QCOMPARE(form_->ListBox1->Hint(), first);
    QVERIFY(HintPainted(*form_->ListBox1));
  }

  // A long cue sheet name is cut in its middle so that the title keeps the program's caption
  // whole and fits the window; a wider window shows more of it, a short name is never cut.
  void titleCutsTheSheetsName() {
    const QString name =
        QStringLiteral("Greatest Hits of the Eighties and Nineties, Remastered (Disc 2).cue");
    WriteImage(Path("IMAGE.BIN"), kSectors);
    WriteFileBytes(Path(name.toUtf8().constData()), kThreeTracks);
    form_->OpenCommandLineFile({"Sorrelin", QPath(name.toUtf8().constData())});
    const QString caption = QStringLiteral(" - Sorrelin V1.4 by Zendrik");
    // The name as the title shows it; empty when the caption is not whole at its end.
    const auto shown = [this, &caption] {
      const QString title = form_->windowTitle();
      return title.endsWith(caption) ? title.chopped(caption.size()) : QString();
    };
    const QString narrow = shown();
    QVERIFY2(narrow.startsWith("Greatest") && narrow.endsWith("2).cue") &&
                 narrow.contains(QChar(0x2026)),
             qPrintable(narrow));
    const QFontMetrics title(sorrelin::TitleBarFont());
    QVERIFY(title.horizontalAdvance(form_->windowTitle()) < form_->width());

    form_->resize(form_->width() * 3, form_->height());
    const QString wide = shown();
    QVERIFY2(wide.size() > narrow.size(), qPrintable(wide));
    form_->resize(form_->width() * 2, form_->height());
    QCOMPARE(shown(), name);
  }

  // The log uses the desktop's general font and size, also when the desktop's changes; the
  // other controls keep the designed font.
  void logUsesTheDesktopFont() {
    const QFont designed = form_->CancelButton->font();
    EndWindows();
    const QFont before = QApplication::font();
    QFont desktop(QStringLiteral("DejaVu Serif"), 13);
    QApplication::setFont(desktop);
    StartWindows();
    QCOMPARE(form_->ListBox1->font().family(), desktop.family());
    QCOMPARE(form_->ListBox1->font().pointSizeF(), 13.0);
    QVERIFY(form_->CancelButton->font().family() != desktop.family());
    desktop.setPointSize(15);
    QApplication::setFont(desktop);
    QTRY_COMPARE(form_->ListBox1->font().pointSizeF(), 15.0);
    QApplication::setFont(before);
    QTRY_COMPARE(form_->ListBox1->font().pointSizeF(), before.pointSizeF());
    EndWindows();
    StartWindows();
    QCOMPARE(form_->CancelButton->font().family(), designed.family());
  }

  // Copy Log and Save Log As are enabled while the log holds lines: off at start and after a
  // run that logged nothing, on after one that did.
  void logCommandsNeedLines() {
    const auto enabled = [this] {
      return form_->CopyLog->isEnabled() && form_->SaveLogAs->isEnabled();
    };
    const auto disabled = [this] {
      return !form_->CopyLog->isEnabled() && !form_->SaveLogAs->isEnabled();
    };
    QVERIFY(disabled());
    WriteDisc(kThreeTracks);
    ChooseCueSheet(ModalScript::TypeFileName(QPath("disc.cue")));
    SaveAs(QPath("out.iso"));
    QVERIFY(enabled());
    std::filesystem::remove(Path("disc.cue"));
    ChooseCueSheet(ModalScript::CancelDialog());
    SeenBox error;
    SaveAs(QPath("gone.iso"), {ModalScript::CloseBox(&error)});
    VerifyScriptDone();
    QVERIFY(disabled());
  }

  // The shortcuts of Save As, Copy Log and Options work from the log, where the keyboard is.
  void commandShortcuts_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Ctrl+Shift+S: Save As")
        << int(Qt::Key_S) << int(Qt::ControlModifier | Qt::ShiftModifier);
    QTest::newRow("Ctrl+Shift+C: Copy Log")
        << int(Qt::Key_C) << int(Qt::ControlModifier | Qt::ShiftModifier);
    QTest::newRow("Ctrl+Comma: Options") << int(Qt::Key_Comma) << int(Qt::ControlModifier);
  }
  void commandShortcuts() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    WriteDisc(kThreeTracks);
    ChooseCueSheet(ModalScript::TypeFileName(QPath("disc.cue")));
    form_->AppendLog("Track 1");
    QApplication::setActiveWindow(form_);
    QVERIFY(QTest::qWaitForWindowActive(form_));
    form_->ListBox1->setFocus();
    QGuiApplication::clipboard()->clear();
    QString title;
    if (key == Qt::Key_S) script_->Then(ModalScript::CancelDialog(&title));
    QTest::keyClick(form_->ListBox1, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    if (key == Qt::Key_S) QTRY_COMPARE(title, QStringLiteral("Save As"));
    if (key == Qt::Key_C)
      QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Track 1\n"));
    if (key == Qt::Key_Comma) QVERIFY(options_->isVisible());
    VerifyScriptDone();
  }

  // A sheet opened again, by any road, stands once in File > Open Recent, first.
  void recentFilesHoldASheetOnce_data() {
    QTest::addColumn<int>("road");  // 0 File > Open, 1 a drop, 2 the command line, 3 the menu
    QTest::newRow("File > Open") << 0;
    QTest::newRow("drop") << 1;
    QTest::newRow("command line, relative") << 2;
    QTest::newRow("Open Recent") << 3;
  }
  void recentFilesHoldASheetOnce() {
    QFETCH(int, road);
    WriteDisc(kThreeTracks);
    WriteFileBytes(Path("other.cue"), kThreeTracks);
    ChooseCueSheet(ModalScript::TypeFileName(QPath("disc.cue")));
    ChooseCueSheet(ModalScript::TypeFileName(QPath("other.cue")));
    const auto recent = [this] {
      emit form_->Recent1->aboutToShow();
      QStringList shown;
      for (QAction* item : form_->Recent1->actions()) shown << item->text();
      return shown;
    };
    QCOMPARE(recent(), (QStringList{"&1 " + QPath("other.cue"), "&2 " + QPath("disc.cue")}));
    if (road == 0) ChooseCueSheet(ModalScript::TypeFileName(QPath("disc.cue")));
    if (road == 1) QVERIFY(DropFiles(*form_, {QPath("disc.cue")}).Dropped);
    if (road == 2) {
      const QString startFolder = QDir::currentPath();
      QVERIFY(QDir::setCurrent(QString::fromStdString(dir_->SubFolder("sub"))));
      form_->OpenCommandLineFile({"Sorrelin", "../disc.cue"});
      QVERIFY(QDir::setCurrent(startFolder));
    }
    if (road == 3) form_->Recent1->actions().at(1)->trigger();
    VerifyScriptDone();
    QCOMPARE(sorrelin::PathToQt(form_->CueSheetPath()), QPath("disc.cue"));
    QCOMPARE(recent(), (QStringList{"&1 " + QPath("disc.cue"), "&2 " + QPath("other.cue")}));
    EndWindows();
    StartWindows(true);
    QCOMPARE(recent(), (QStringList{"&1 " + QPath("disc.cue"), "&2 " + QPath("other.cue")}));
  }

  // Closing the main window during a run: the run goes on to its end, then the program ends,
  // even with the Options window open.
  void closeDuringRun() {
    WriteDisc(kThreeTracks);
    ChooseCueSheet(ModalScript::TypeFileName(QPath("disc.cue")));
    form_->Options->trigger();
    bool stillShownAfterClose = false;
    AtProgress(10, [this, &stillShownAfterClose] {
      form_->close();
      stillShownAfterClose = form_->isVisible();
    });
    script_->Then(ModalScript::TypeFileName(QPath("out.iso")));
    QTimer::singleShot(0, form_, [this] { form_->SaveAs->trigger(); });
    QTimer::singleShot(60000, qApp, [] { QCoreApplication::exit(2); });  // never hang
    const int code = QApplication::exec();
    QCOMPARE(code, 0);
    QVERIFY(stillShownAfterClose);
    QVERIFY(!form_->isVisible());
    QVERIFY(LogOf(*form_).contains("out_Track03.wav has been written"));
    QVERIFY(sorrelin::testing::FileExists(Path("out_Track03.wav")));
  }
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
