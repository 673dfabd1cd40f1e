// Faults met through the window: Cancel while a later track is written, a disk that is full for
// one track, the system's request to end (SIGTERM, SIGHUP), and a close of the window followed
// by Cancel. After each, the stopped track's file is gone (Cancel) or left as the error found
// it, the tracks before it are whole, the inputs are unchanged, no descriptor is left open, and
// the next run through the same window converts the disc whole.
#include <sys/mount.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>

#include "app/Marbleth_Options.h"
#include "app/Marbleth_main.h"
#include "tests/gui/ModalScript.h"
#include "tests/gui/WindowDriver.h"
#include "tests/reliability/FaultDisc.h"

using namespace sorrelin::testing;

namespace {

// Percent of the image read while track 2 (its sectors 152 to 225 of 600) is copied.
constexpr int kInsideTrack2 =
    100 * (FaultDisc::kTrack2Index1 + FaultDisc::kTrack3Index0) / 2 / FaultDisc::kImageSectors;

// Descriptors open on anything under Folder: the window opens its own (dialogs, fonts) as it
// likes, the run only the disc's files.
int DescriptorsUnder(const std::string& Folder) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    if (std::filesystem::read_symlink(entry.path(), ec).string().starts_with(Folder)) ++count;
  }
  return count;
}

// How long a run waits for the event loop to deliver a signal, at most.
constexpr int kMostPasses = 5000;
constexpr int kPassMilliseconds = 1;

// Holds track 1 (151 sectors of 2048 bytes) and about half of track 2.
constexpr const char* kDiskForTrack1AndSome = "size=400k";

}  // namespace

class WindowFaultTest : public WindowSuite {
  Q_OBJECT

 private:
  std::unique_ptr<FaultDisc> disc_;
  TreeSnapshot inputs_;

  QString Out(const std::string& Name) const { return QString::fromStdString(disc_->Out() + Name); }

  void ChooseTheDisc() {
    ChooseCueSheet(ModalScript::TypeFileName(QString::fromStdString(disc_->CuePath())));
  }
  // What must hold after any run, whatever stopped it.
  void VerifyRunLeftNoTrace() {
    VerifyScriptDone();
    QCOMPARE(DescriptorsUnder(disc_->World()), 0);
    const auto changes = TreeChanges(inputs_, SnapshotTree(disc_->World(), {disc_->Out()}));
    QVERIFY2(changes.empty(), changes.empty() ? "" : changes.front().c_str());
    QVERIFY(SameBytes(ReadFileBytes(disc_->TrackPath(1)), disc_->ExpectedTrack(1)));
    QVERIFY(!FileExists(disc_->TrackPath(3)));
    QCOMPARE(form_->Open->isEnabled(), true);
    QCOMPARE(form_->SaveAs->isEnabled(), false);
  }
  // The window converts the disc whole once more, under another name.
  void VerifyNextRunConvertsWhole() {
    ChooseTheDisc();
    SaveAs(Out("again.bin"));
    QCOMPARE(script_->Pending(), 0);
    for (int track = 1; track <= FaultDisc::kTracks; ++track) {
      const std::string name =
          "again_Track0" + std::to_string(track) + (track == 1 ? ".iso" : ".wav");
      QVERIFY2(SameBytes(ReadFileBytes(disc_->Out() + name), disc_->ExpectedTrack(track)),
               name.c_str());
    }
    QCOMPARE(LogOf(*form_).last(),
             "The track files are in " + QDir::cleanPath(QString::fromStdString(disc_->Out())));
    QVERIFY(LogOf(*form_).contains("again_Track03.wav has been written"));
  }

 private slots:
  void init() {
    disc_ = std::make_unique<FaultDisc>();
    StartWindows();
    QCoreApplication::processEvents();
    inputs_ = SnapshotTree(disc_->World(), {disc_->Out()});
  }
  void cleanup() {
    EndWindows();
    disc_.reset();
  }

  void cancelWhileALaterTrackIsWritten() {
    ChooseTheDisc();
    AtProgress(kInsideTrack2, [this] { QTest::mouseClick(form_->CancelButton, Qt::LeftButton); });
    SaveAs(Out("disc.bin"));
    VerifyRunLeftNoTrace();
    QVERIFY(!FileExists(disc_->TrackPath(2)));
    VerifyLogEnd(*form_, CancelledLogEnd("AUDIO", "disc_Track02.wav"));
    QCOMPARE(form_->CancelButton->isEnabled(), false);
    QVERIFY(form_->OpenOutputFolder->isEnabled());  // track 1 is there
    VerifyNextRunConvertsWhole();
  }

  // The output folder is a small file system that holds track 1 and part of track 2.
  void diskFullWhileATrackIsWritten() {
    const std::string out = disc_->Out();
    if (::mount("sorrelin-fault", out.c_str(), "tmpfs", 0, kDiskForTrack1AndSome) != 0)
      QSKIP("cannot mount a tmpfs here");
    struct Unmount {
      std::string Folder;
      ~Unmount() { ::umount2(Folder.c_str(), MNT_DETACH); }
    };
    std::unique_ptr<Unmount> mounted(new Unmount{out});
    ChooseTheDisc();
    SeenBox error;
    SaveAs(Out("disc.bin"), {ModalScript::CloseBox(&error)});
    VerifyRunLeftNoTrace();
    QCOMPARE(error.Text, "Disk full.\n" + QString::fromStdString(disc_->TrackPath(2)));
    QCOMPARE(LogOf(*form_).last(), QStringLiteral("CUE reports track as AUDIO"));
    QCOMPARE(form_->CancelButton->isEnabled(), true);  // as it was when the error came
    QVERIFY(form_->OpenOutputFolder->isEnabled());     // track 1 is there
    const std::string kept = ReadFileBytes(disc_->TrackPath(2));
    QVERIFY(kept.size() < disc_->ExpectedTrack(2).size());
    QVERIFY(StoppedPartOf(kept, disc_->ExpectedTrack(2)));
    mounted.reset();  // the next run has room
    VerifyNextRunConvertsWhole();
  }

  // Closing the window lets the run go on; a Cancel then ends it, and the window with it.
  // The system asks the program to end (a service stop, a logout, a closed session) while a
  // track is written: the run stops as after Cancel, then the program ends with the signal's
  // exit status. The signal is raised inside the run, which then waits until the event loop
  // has delivered it, so the run is at a known sector.
  void terminateWhileATrackIsWritten_data() {
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGHUP") << SIGHUP;
  }
  void terminateWhileATrackIsWritten() {
    QFETCH(int, signal);
    form_->EndWithTheSession();
    ChooseTheDisc();
    AtProgress(kInsideTrack2, [this, signal] {
      ::raise(signal);
      for (int pass = 0; pass < kMostPasses && !form_->CancelRequested; ++pass)
        QCoreApplication::processEvents(QEventLoop::AllEvents, kPassMilliseconds);
    });
    script_->Then(ModalScript::TypeFileName(Out("disc.bin")));
    QTimer::singleShot(0, form_, [this] { form_->SaveAs->trigger(); });
    QTimer::singleShot(60000, qApp, [] { QCoreApplication::exit(2); });  // never hang
    QCOMPARE(QApplication::exec(), 128 + signal);
    QVERIFY(!form_->isVisible());
    VerifyRunLeftNoTrace();
    QVERIFY(!FileExists(disc_->TrackPath(2)));
    const QStringList log = LogOf(*form_);
    QCOMPARE(log.mid(log.size() - 6),
             (QStringList{"CUE reports track as AUDIO", "disc_Track02.wav aborted",
                          "disc_Track02.wav has been deleted", "", "***CANCELED BY USER***", ""}));
  }

  // The system asks the program to end before the run, while the window checks for track files
  // to replace: while it asks where the image is, or while it asks whether to replace them. The
  // program ends with the signal's status and writes nothing, whatever the user answers then.
  void terminateWhileTheWindowChecksForTrackFiles_data() {
    QTest::addColumn<bool>("imageElsewhere");
    QTest::addColumn<bool>("filesExist");
    QTest::newRow("asked for the image") << true << false;
    QTest::newRow("asked for the image, files to replace") << true << true;
    QTest::newRow("asked whether to replace") << false << true;
  }
  void terminateWhileTheWindowChecksForTrackFiles() {
    QFETCH(bool, imageElsewhere);
    QFETCH(bool, filesExist);
    if (imageElsewhere)
      WriteFileBytes(disc_->CuePath(), FaultDisc::StandardCue("FILE \"ELSEWHERE.BIN\" BINARY"));
    if (filesExist) WriteFileBytes(disc_->TrackPath(2), "kept");
    inputs_ = SnapshotTree(disc_->World(), {disc_->Out()});
    form_->EndWithTheSession();
    ChooseTheDisc();
    // The user's answer comes after the signal has been delivered.
    const auto signalThen = [this](ModalScript::Step Answer) {
      return [this, Answer](QWidget* Modal) {
        ::raise(SIGTERM);
        for (int pass = 0; pass < kMostPasses && !form_->CancelRequested; ++pass)
          QCoreApplication::processEvents(QEventLoop::AllEvents, kPassMilliseconds);
        QVERIFY(form_->CancelRequested);
        Answer(Modal);
      };
    };
    script_->Then(ModalScript::TypeFileName(Out("disc.bin")));
    SeenBox question;
    if (imageElsewhere)
      script_->Then(
          signalThen(ModalScript::TypeFileName(QString::fromStdString(disc_->ImagePath()))));
    else
      script_->Then(signalThen(ModalScript::ClickButton(&question, QStringLiteral("&Replace"))));
    QTimer::singleShot(0, form_, [this] { form_->SaveAs->trigger(); });
    QTimer::singleShot(60000, qApp, [] { QCoreApplication::exit(2); });  // never hang
    QCOMPARE(QApplication::exec(), 128 + SIGTERM);
    VerifyScriptDone();
    QVERIFY(!form_->isVisible());
    QCOMPARE(DescriptorsUnder(disc_->World()), 0);
    const auto changes = TreeChanges(inputs_, SnapshotTree(disc_->World(), {disc_->Out()}));
    QVERIFY2(changes.empty(), changes.empty() ? "" : changes.front().c_str());
    QVERIFY(!FileExists(disc_->TrackPath(1)));
    QVERIFY(!FileExists(disc_->TrackPath(3)));
    QCOMPARE(FileExists(disc_->TrackPath(2)), filesExist);
    if (filesExist) QCOMPARE(ReadFileBytes(disc_->TrackPath(2)), "kept");
  }

  void closeThenCancelWhileATrackIsWritten() {
    ChooseTheDisc();
    bool shownAfterClose = false;
    AtProgress(kInsideTrack2, [this, &shownAfterClose] {
      form_->close();
      shownAfterClose = form_->isVisible();
      QTest::mouseClick(form_->CancelButton, Qt::LeftButton);
    });
    script_->Then(ModalScript::TypeFileName(Out("disc.bin")));
    QTimer::singleShot(0, form_, [this] { form_->SaveAs->trigger(); });
    QTimer::singleShot(60000, qApp, [] { QCoreApplication::exit(2); });  // never hang
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(shownAfterClose);
    QVERIFY(!form_->isVisible());
    VerifyRunLeftNoTrace();
    QVERIFY(!FileExists(disc_->TrackPath(2)));
    QCOMPARE(LogOf(*form_).mid(LogOf(*form_).size() - 2),
             (QStringList{"***CANCELED BY USER***", ""}));
  }
};

QTEST_MAIN(WindowFaultTest)
#include "WindowFaultTest.moc"
