// Tests of the batch window on the fixture collection: the list filled from files, folders and
// drops, each disc's state, its log on selection, Remove, Cancel in the middle, the playlists
// of the Options' check box and the notification at the end; one sheet opened as before.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>

#include "app/BatchWindow.h"
#include "app/Marbleth_Options.h"
#include "app/Marbleth_main.h"
#include "platform/qt/LogView.h"
#include "platform/qt/TextCodec.h"
#include "tests/conversion/batch/BatchTree.h"
#include "tests/gui/WindowDriver.h"
#include "tests/support/DiscFixture.h"
#include "tests/support/TempDir.h"

namespace tree = sorrelin::testing::batch_tree;

namespace {

// The list's column Column, row by row.
QStringList ColumnOf(const TBatchForm& Batch, int Column) {
  QStringList texts;
  for (int row = 0; row < Batch.DiscList->topLevelItemCount(); ++row)
    texts << Batch.DiscList->topLevelItem(row)->text(Column);
  return texts;
}

QStringList LogLines(const sorrelin::LogView& Log) {
  QStringList lines;
  for (int row = 0; row < Log.count(); ++row) lines << Log.item(row)->text();
  return lines;
}

}  // namespace

class BatchWindowTest : public WindowSuite {
  Q_OBJECT

 public:
  QString In(const std::string& Name) const { return QString::fromStdString(dir_ / Name); }

 private slots:
  void init() {
    StartWindows();
    tree::MakeBatchTree(dir_.SubFolder("tree"));
  }
  void cleanup() {
    EndWindows();
    std::filesystem::remove_all(dir_.Path() + "tree");
    std::filesystem::remove_all(dir_.Path() + "out");
  }

  // A folder gives its sheets, sub-folders too, in their order, without the track sheet of an
  // earlier run, each with the tracks its TRACK lines list, and Waiting; a
  // sheet added again is not listed twice.
  void listFromAFolderAndFiles() {
    TBatchForm& batch = *form_->BatchWindow();
    batch.AddInputs({dir_ / "tree", dir_ / "tree/Alpha.cue"});
    const QString t = In("tree/");
    QCOMPARE(
        ColumnOf(batch, 0),
        (QStringList{t + "Alpha.cue", t + "Broken.cue", t + "Damaged.cue", t + "Deep/Er/Beta.cue",
                     t + "Games/Quest (Disc 1) (USA).cue", t + "Games/Quest (Disc 2) (USA).cue",
                     t + "Games/Saga (Disc 3) (USA).cue", t + "Missing.cue",
                     // Shown as the main window's title shows a name that is no UTF-8.
                     sorrelin::TextToQt(dir_ / ("tree/" + tree::kGoodCp932))}));
    QCOMPARE(ColumnOf(batch, 1), (QStringList{"1", "2", "1", "1", "1", "1", "1", "1", "1"}));
    QCOMPARE(ColumnOf(batch, 2), QStringList(9, "Waiting"));
    QVERIFY(batch.StartButton->isEnabled());
    QVERIFY(!batch.CancelButton->isEnabled());
  }

  // Start: each disc into a folder of its name below the output folder (the added folder's
  // sub-folders mirrored), its state at the end, its log on selection, and the notification.
  void startConvertsEveryDisc() {
    TBatchForm& batch = *form_->BatchWindow();
    batch.AddInputs({dir_ / "tree"});
    batch.OutputFolderEdit->setText(In("out"));
    batch.StartButton->click();
    const QStringList states = ColumnOf(batch, 2);
    QCOMPARE(states.at(0), QStringLiteral("Done"));
    QVERIFY2(states.at(1).startsWith("Failed: " + In("tree/Broken.cue") + ":5: "),
             qPrintable(states.at(1)));
    QVERIFY2(states.at(2).startsWith("Damaged: Some data sectors of this image are damaged"),
             qPrintable(states.at(2)));
    QCOMPARE(states.at(7), "Failed: " + In("tree/Missing.bin") + ": File not found.");
    QCOMPARE(batch.Notice(), QStringLiteral("6 of 9 discs converted"));
    QVERIFY(sorrelin::testing::FileExists(dir_ / "out/Alpha/Alpha_Track01.wav"));
    QVERIFY(sorrelin::testing::FileExists(dir_ / "out/Deep/Er/Beta/Beta_Track01.wav"));
    QVERIFY(!std::filesystem::exists(dir_ / "out/Missing"));
    QVERIFY(!std::filesystem::exists(dir_ / "out/Broken"));
    QVERIFY(!std::filesystem::exists(dir_ / "out/Games/Quest (USA).m3u"));  // playlists off
    batch.DiscList->setCurrentItem(batch.DiscList->topLevelItem(0));
    QCOMPARE(LogLines(*batch.DiscLog),
             (QStringList{"Track 1", "End Block is 4", "CUE reports track as AUDIO",
                          "Alpha_Track01.wav has been written", ""}));
    QVERIFY(!batch.CancelButton->isEnabled());
    QVERIFY(form_->Open->isEnabled());  // the main window's commands back
  }

  // With the Options' check box, the discs of one game get their playlist, naming the cue
  // sheets written for them; a game of one disc gets none.
  void playlistsOfTheOptions() {
    options_->PlaylistsCheckBox->setChecked(true);
    TBatchForm& batch = *form_->BatchWindow();
    batch.AddInputs({dir_ / "tree/Games"});
    batch.OutputFolderEdit->setText(In("out"));
    batch.StartButton->click();
    QCOMPARE(ColumnOf(batch, 2), QStringList(3, "Done"));
    QCOMPARE(sorrelin::testing::ReadFileBytes(dir_ / "out/Quest (USA).m3u"),
             std::string("Quest (Disc 1) (USA)/Quest (Disc 1) (USA)_Tracks.cue\n"
                         "Quest (Disc 2) (USA)/Quest (Disc 2) (USA)_Tracks.cue\n"));
    QVERIFY(!std::filesystem::exists(dir_ / "out/Saga (USA).m3u"));
  }

  // A disc whose tracks the Options' DAT does not list is written, and listed "Not verified",
  // its log ending with the verdict.
  void discNotVerifiedAgainstTheDat() {
    sorrelin::testing::WriteFileBytes(
        dir_ / "other.dat",
        "<?xml version=\"1.0\"?>\n<datafile><header><name>Other</name><version>1</version>"
        "</header><game name=\"Other\"><description>Other</description><rom name=\"Other.bin\" "
        "size=\"9408\" crc=\"00000000\"/></game></datafile>\n");
    options_->DatEdit->setText(In("other.dat"));
    TBatchForm& batch = *form_->BatchWindow();
    batch.AddInputs({dir_ / "tree/Alpha.cue"});
    batch.OutputFolderEdit->setText(In("out"));
    batch.StartButton->click();
    QCOMPARE(ColumnOf(batch, 2), QStringList{"Not verified"});
    QVERIFY(sorrelin::testing::FileExists(dir_ / "out/Alpha/Alpha_Track01.wav"));
    batch.DiscList->setCurrentItem(batch.DiscList->topLevelItem(0));
    QVERIFY2(LogLines(*batch.DiscLog).contains("Not verified: no track matches the DAT"),
             qPrintable(LogLines(*batch.DiscLog).join('|')));
  }

  // Track files of the discs that exist already: one question for the whole batch, before
  // anything runs; Cancel leaves every file as it was, Replace converts.
  void replaceQuestionForTheBatch_data() {
    QTest::addColumn<QString>("answer");
    QTest::newRow("Replace") << "&Replace";
    QTest::newRow("Cancel") << "&Cancel";
  }
  void replaceQuestionForTheBatch() {
    QFETCH(QString, answer);
    TBatchForm& batch = *form_->BatchWindow();
    batch.AddInputs({dir_ / "tree/Alpha.cue", dir_ / "tree/Deep/Er/Beta.cue"});
    batch.OutputFolderEdit->setText(In("out"));
    const std::string kept = dir_ / "out/Alpha/Alpha_Track01.wav";
    std::filesystem::create_directories(dir_ / "out/Alpha");
    sorrelin::testing::WriteFileBytes(kept, "kept");
    SeenBox box;
    script_->Then(ModalScript::ClickButton(&box, answer));
    batch.StartButton->click();
    VerifyScriptDone();
    QCOMPARE(box.Text, QStringLiteral("A track file of these discs exists: Alpha_Track01.wav. "
                                      "Replace it?"));
    QCOMPARE(box.Buttons, (QStringList{"&Replace", "&Cancel"}));
    if (answer == "&Replace") {
      QCOMPARE(ColumnOf(batch, 2), (QStringList{"Done", "Done"}));
      QVERIFY(sorrelin::testing::ReadFileBytes(kept) != "kept");
      return;
    }
    QCOMPARE(ColumnOf(batch, 2), (QStringList{"Waiting", "Waiting"}));
    QCOMPARE(sorrelin::testing::ReadFileBytes(kept), std::string("kept"));
    QVERIFY(!std::filesystem::exists(dir_ / "out/Beta"));
  }

  // Remove takes the selected discs off the list, and Start leaves them alone.
  void removeTakesDiscsOff() {
    TBatchForm& batch = *form_->BatchWindow();
    batch.AddInputs({dir_ / "tree/Alpha.cue", dir_ / "tree/Damaged.cue", dir_ / "tree/Deep"});
    batch.DiscList->topLevelItem(1)->setSelected(true);
    batch.RemoveButton->click();
    QCOMPARE(ColumnOf(batch, 0), (QStringList{In("tree/Alpha.cue"), In("tree/Deep/Er/Beta.cue")}));
    batch.OutputFolderEdit->setText(In("out"));
    batch.StartButton->click();
    QCOMPARE(ColumnOf(batch, 2), (QStringList{"Done", "Done"}));
    QVERIFY(!std::filesystem::exists(dir_ / "out/Damaged"));
  }

  // Cancel while the second disc starts: it stops, the discs after it are not started.
  void cancelStopsTheBatch() {
    TBatchForm& batch = *form_->BatchWindow();
    batch.AddInputs({dir_ / "tree/Alpha.cue", dir_ / "tree/Damaged.cue", dir_ / "tree/Deep"});
    batch.OutputFolderEdit->setText(In("out"));
    connect(batch.DiscList, &QTreeWidget::itemChanged, &batch, [&batch](QTreeWidgetItem* Item) {
      if (batch.DiscList->indexOfTopLevelItem(Item) == 1 && Item->text(2) == "0 %")
        batch.CancelButton->click();
    });
    batch.StartButton->click();
    QCOMPARE(ColumnOf(batch, 2), (QStringList{"Done", "Stopped", "Not started"}));
    QCOMPARE(batch.Notice(), QStringLiteral("1 of 3 discs converted"));
    QVERIFY(!std::filesystem::exists(dir_ / "out/Damaged"));  // stopped before it wrote
    QVERIFY(!std::filesystem::exists(dir_ / "out/Deep"));
  }

  // Closing the main window during a batch stops the batch as Cancel does; both windows go
  // once it has stopped.
  void closingTheMainWindowStopsTheBatch() {
    TBatchForm& batch = *form_->BatchWindow();
    batch.AddInputs({dir_ / "tree/Alpha.cue", dir_ / "tree/Damaged.cue"});
    batch.OutputFolderEdit->setText(In("out"));
    connect(batch.DiscList, &QTreeWidget::itemChanged, &batch,
            [this, &batch](QTreeWidgetItem* Item) {
              if (batch.DiscList->indexOfTopLevelItem(Item) == 0 && Item->text(2) == "0 %")
                form_->close();
            });
    batch.StartButton->click();
    QCOMPARE(ColumnOf(batch, 2), (QStringList{"Stopped", "Not started"}));
    QVERIFY(!form_->isVisible());
    QVERIFY(!batch.isVisible());
  }

  // A drop of several sheets, or of a folder, fills the batch's list; a sheet dropped with its
  // image is opened as before, for File > Save As.
  void dropsOfSeveralDiscsGoToTheBatch() {
    QVERIFY(DropFiles(*form_, {In("tree/Alpha.cue"), In("tree/Alpha.bin")}).Dropped);
    QCOMPARE(QString::fromStdString(form_->CueSheetPath()), In("tree/Alpha.cue"));
    QVERIFY(form_->SaveAs->isEnabled());
    QVERIFY(DropFiles(*form_, {In("tree/Damaged.cue"), In("tree/Games")}).Dropped);
    TBatchForm& batch = *form_->BatchWindow();
    QCOMPARE(ColumnOf(batch, 0),
             (QStringList{In("tree/Damaged.cue"), In("tree/Games/Quest (Disc 1) (USA).cue"),
                          In("tree/Games/Quest (Disc 2) (USA).cue"),
                          In("tree/Games/Saga (Disc 3) (USA).cue")}));
    QVERIFY(batch.isVisible());
  }

 private:
  sorrelin::testing::TempDir dir_;
};

QTEST_MAIN(BatchWindowTest)
#include "BatchWindowTest.moc"
