// Tests of the file dialogs: default extension, look, the name they keep, what they take.
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <filesystem>
#include <system_error>

#include "platform/qt/FileDialog.h"
#include "platform/qt/TextCodec.h"
#include "tests/gui/ModalScript.h"
#include "tests/support/TempDir.h"

using sorrelin::FileDialog;
using sorrelin::testing::TempDir;

namespace {

QString PathIn(const TempDir& Dir, const QString& Name) {
  return QString::fromStdString(Dir.Path()) + Name;
}

void Touch(const QString& Path) {
  QFile file(Path);
  QVERIFY(file.open(QIODevice::WriteOnly));
}

// The process's file-change watch instances (inotify), and how many of them watch something.
struct WatchInstances {
  int Open = 0;
  int Watching = 0;
};

WatchInstances WatchInstancesNow() {
  WatchInstances now;
  const QDir fds(QStringLiteral("/proc/self/fd"));
  for (const QString& fd : fds.entryList(QDir::Files | QDir::System)) {
    std::error_code error;
    if (std::filesystem::read_symlink(fds.filePath(fd).toStdString(), error) !=
        "anon_inode:inotify")
      continue;
    ++now.Open;
    QFile info(QStringLiteral("/proc/self/fdinfo/") + fd);
    if (info.open(QIODevice::ReadOnly) && info.readAll().contains("inotify wd:")) ++now.Watching;
  }
  return now;
}

}  // namespace

class FileDialogTest : public QObject {
  Q_OBJECT

 private slots:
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
    QTest::newRow("save, two periods") << true << "disc.one.wav"
                                       << "disc.one.wav";
  }
  void fileDialogDefaultExtension() {
    QFETCH(bool, save);
    QFETCH(QString, typed);
    QFETCH(QString, chosen);
    TempDir dir;
    FileDialog dialog(save ? FileDialog::Kind::Save : FileDialog::Kind::Open, QString(),
                      QStringLiteral("any (*.*)"), save ? "ISO" : "CUE");
    if (!save) Touch(PathIn(dir, chosen));  // an open dialog takes existing files only
    ModalScript script;
    script.Then(ModalScript::TypeFileName(PathIn(dir, typed)));
    QVERIFY(dialog.Execute(nullptr));
    QCOMPARE(sorrelin::PathToQt(dialog.FileName()), PathIn(dir, chosen));
  }

  // Caption and filter as the program sets them; the filter shows its description only.
  void fileDialogLook_data() {
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("shownCaption");
    QTest::addColumn<QString>("shownFilter");
    QTest::newRow("open") << false << "Open"
                          << "Cue sheets (*.cue)"
                          << "Open"
                          << "Cue sheets";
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
    script.Then([&](QWidget* Modal) {
      caption = Modal->windowTitle();
      modality = Modal->windowModality();
      if (auto* combo = Modal->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
        comboText = combo->currentText();
      ModalScript::CancelDialog()(Modal);
    });
    QVERIFY(!dialog.Execute(nullptr));
    QCOMPARE(caption, shownCaption);
    QCOMPARE(comboText, shownFilter);
    QCOMPARE(modality, Qt::ApplicationModal);
  }

  // Qt's own dialog (where the desktop offers none) opens centred over the program's window,
  // its columns wide enough for a long name, a size, a type and a date and time in the user's
  // locale, and inside the screen; the desktop's own dialog is never turned off.
  void fileDialogFitsTheWindow_data() {
    QTest::addColumn<QPoint>("OwnerAt");
    QTest::newRow("room around") << QPoint(200, 100);
    QTest::newRow("at the screen's corner") << QPoint(0, 0);
  }
  void fileDialogFitsTheWindow() {
    QFETCH(QPoint, OwnerAt);
    QWidget owner;
    owner.resize(394, 411);
    owner.move(OwnerAt);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    FileDialog dialog(FileDialog::Kind::Open, "Open", "Cue sheets (*.cue)", "CUE");
    QRect frame;
    bool nativeOff = true;
    QList<int> columns;
    QFontMetrics metrics(QFont{});
    ModalScript script;
    script.Then([&](QWidget* Modal) {
      auto* fileDialog = qobject_cast<QFileDialog*>(Modal);
      nativeOff = fileDialog->testOption(QFileDialog::DontUseNativeDialog);
      frame = Modal->frameGeometry();
      auto* view = Modal->findChild<QTreeView*>(QStringLiteral("treeView"));
      metrics = view->fontMetrics();
      for (int i = 0; i < view->header()->count(); ++i) columns << view->header()->sectionSize(i);
      ModalScript::CancelDialog()(Modal);
    });
    QVERIFY(!dialog.Execute(&owner));
    QVERIFY(!nativeOff);
    QVERIFY(owner.screen()->availableGeometry().contains(frame));
    if (OwnerAt != QPoint(0, 0))
      QVERIFY2((frame.center() - owner.frameGeometry().center()).manhattanLength() <= 16,
               qPrintable(QString("%1,%2").arg(frame.center().x()).arg(frame.center().y())));
    const QString date =
        QLocale().toString(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)), QLocale::ShortFormat);
    const QList<QString> widest{"Final Fantasy VII (Disc 1) (USA).cue", "1,023.99 MiB", "flac File",
                                date};
    QCOMPARE(columns.size(), 4);
    for (int i = 0; i < 4; ++i)
      QVERIFY2(columns.at(i) > metrics.horizontalAdvance(widest.at(i)), qPrintable(widest.at(i)));
  }

  // The name lives on across uses: a cancel keeps it, and the next use starts with it.
  void fileDialogKeepsItsName() {
    TempDir dir;
    FileDialog dialog(FileDialog::Kind::Open, "Open", "Cue sheets (*.cue)", "CUE");
    QVERIFY(dialog.FileName().empty());
    ModalScript script;
    script.Then(ModalScript::CancelDialog());
    QVERIFY(!dialog.Execute(nullptr));
    QVERIFY(dialog.FileName().empty());

    Touch(PathIn(dir, "first.cue"));
    script.Then(ModalScript::TypeFileName(PathIn(dir, "first.cue")));
    QVERIFY(dialog.Execute(nullptr));
    QString shownName;
    script.Then([&](QWidget* Modal) {
      shownName = Modal->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
      ModalScript::CancelDialog()(Modal);
    });
    QVERIFY(!dialog.Execute(nullptr));
    QCOMPARE(shownName, QStringLiteral("first.cue"));
    QCOMPARE(sorrelin::PathToQt(dialog.FileName()), PathIn(dir, "first.cue"));
    QCOMPARE(script.Pending(), 0);
  }

  // An open dialog takes only a file that exists: Enter on another name leaves it open. A save
  // dialog overwrites without asking.
  void fileDialogTakesWhatItShould_data() {
    QTest::addColumn<bool>("save");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<bool>("taken");
    QTest::newRow("open, missing file") << false << false << false;
    QTest::newRow("open, existing file") << false << true << true;
    QTest::newRow("save, existing file") << true << true << true;
  }
  void fileDialogTakesWhatItShould() {
    QFETCH(bool, save);
    QFETCH(bool, exists);
    QFETCH(bool, taken);
    TempDir dir;
    if (exists) Touch(PathIn(dir, "name.ISO"));
    FileDialog dialog(save ? FileDialog::Kind::Save : FileDialog::Kind::Open, "", "iso (*.ISO)",
                      "ISO");
    ModalScript script;
    bool stayed = false;
    script.Then([&](QWidget* Modal) {
      auto* fileDialog = qobject_cast<QFileDialog*>(Modal);
      QVERIFY(fileDialog != nullptr);
      fileDialog->setDirectory(QString::fromStdString(dir.Path()));
      auto* edit = Modal->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      QTest::keyClicks(edit, QStringLiteral("name.ISO"));
      // The dialog says so in a box of its own, which runs inside this step.
      QTimer::singleShot(50, Modal, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
          box->accept();
      });
      QTest::keyClick(edit, Qt::Key_Return);
      stayed = Modal->isVisible();
      if (stayed) ModalScript::CancelDialog()(Modal);
    });
    QCOMPARE(dialog.Execute(nullptr), taken);
    QCOMPARE(stayed, !taken);
    QVERIFY2(script.Unexpected().isEmpty(), qPrintable(script.Unexpected().join(", ")));
  }

  // A dialog confirmed for work that starts at once lives on hidden until it is let go or the
  // next dialog opens (which reads the state it saves as it goes); a cancelled one goes at once.
  void keptDialogGoesWhenLetGoOrAtTheNext() {
    TempDir dir;
    QWidget owner;
    FileDialog saveAs(FileDialog::Kind::Save, "", "iso (*.ISO)", "ISO");
    FileDialog other(FileDialog::Kind::Open, "Open", "Cue sheets (*.cue)", "CUE");
    const auto dialogs = [&owner] { return owner.findChildren<QFileDialog*>().size(); };
    ModalScript script;

    script.Then(ModalScript::CancelDialog());
    QVERIFY(!saveAs.ExecuteKeepingDialog(&owner));
    QCOMPARE(dialogs(), 0);

    script.Then(ModalScript::TypeFileName(PathIn(dir, "first.ISO")));
    QVERIFY(saveAs.ExecuteKeepingDialog(&owner));
    QCOMPARE(sorrelin::PathToQt(saveAs.FileName()), PathIn(dir, "first.ISO"));
    QCOMPARE(dialogs(), 1);
    QVERIFY(!owner.findChild<QFileDialog*>()->isVisible());
    FileDialog::ReleaseKeptDialog();
    QCOMPARE(dialogs(), 0);

    script.Then(ModalScript::TypeFileName(PathIn(dir, "second.ISO")));
    QVERIFY(saveAs.ExecuteKeepingDialog(&owner));
    qsizetype whileOtherOpen = -1;
    script.Then([&](QWidget* Modal) {
      whileOtherOpen = dialogs();
      ModalScript::CancelDialog()(Modal);
    });
    QVERIFY(!other.Execute(&owner));
    QCOMPARE(whileOtherOpen, 1);  // the other dialog alone
    QCOMPARE(dialogs(), 0);
    FileDialog::ReleaseKeptDialog();  // none kept: nothing
    QCOMPARE(script.Pending(), 0);
  }

  // A kept dialog watches its folders no more once confirmed, and leaves no watch instance
  // behind when it goes.
  void keptDialogStopsWatching() {
    TempDir dir;
    QWidget owner;
    FileDialog saveAs(FileDialog::Kind::Save, "", "iso (*.ISO)", "ISO");
    const WatchInstances before = WatchInstancesNow();
    ModalScript script;
    bool watchedWhileOpen = false;
    script.Then([&](QWidget* Modal) {
      QTRY_VERIFY(WatchInstancesNow().Watching > before.Watching);
      watchedWhileOpen = true;
      ModalScript::TypeFileName(PathIn(dir, "out.ISO"))(Modal);
    });
    QVERIFY(saveAs.ExecuteKeepingDialog(&owner, FileDialog::StartAt{dir.Path(), {}}));
    QVERIFY(watchedWhileOpen);
    QCOMPARE(WatchInstancesNow().Watching, before.Watching);
    Touch(PathIn(dir, "out_Track01.iso"));  // as a run writes into the folder
    FileDialog::ReleaseKeptDialog();
    QCOMPARE(WatchInstancesNow().Open, before.Open);
    QCOMPARE(script.Pending(), 0);
  }
};

QTEST_MAIN(FileDialogTest)
#include "FileDialogTest.moc"
