// BatchWindow: the window of a batch of many discs, beside the main window, which keeps its
// one-disc commands. It opens with File > Add Cue Sheets, File > Add Folder, or a drop of
// several sheets or of a folder on the main window, and holds the list of discs (sheet, tracks,
// state), the one output folder they all go to, Start, Cancel and Remove, and the log of the
// disc selected. The discs run one at a time through the same conversion as the main window's,
// with the Options window's settings, read live; a desktop notification tells the end.
//
// Contract:
// - Adding: each file or folder is an input; a folder's sheets and CHD images are found with its
//   sub-folders, never through a link to a folder, each file once however it is reached, and
//   added in their byte order; a file already in the list is not added again. Sheets this
//   program wrote are left out. The tracks column says what the sheet lists ("" when it
//   cannot be read, or for a CHD).
// - States: "Waiting", "P %" while it runs, then "Done", "Damaged: WHY", "Not verified",
//   "Failed: WHY", "Stopped", or "Not started" for the discs after a Cancel.
// - Start: every disc of the list goes to FOLDER/REL/NAME/ (REL the folders below the input
//   folder it was found in), the playlists of its games follow when the Options ask for them.
//   Start needs an output folder (it asks for one when none is set) and is refused while the
//   main window runs; during the batch the main window's Open and Save As are off. A missing
//   image fails its disc, named in its log; no dialog stops the batch.
// - Cancel stops the disc being converted after its sector (its unfinished track deleted) and
//   leaves the rest not started. Closing the window during a batch cancels it.
#pragma once

#include <QString>
#include <QWidget>
#include <string>
#include <vector>

#include "conversion/batch/BatchDiscovery.h"
#include "conversion/batch/BatchSummary.h"

class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace sorrelin {
class ConversionHost;
class DesktopNotifier;
class LogView;
}  // namespace sorrelin

class TBatchForm : public QWidget {
  Q_OBJECT

 public:
  // Settings: the host whose settings every disc's run reads (the main window's, which reads
  // the Options window); Main: the main window, whose one-disc commands rest during a batch.
  TBatchForm(const sorrelin::ConversionHost& Settings, QWidget* Main);

  QTreeWidget* DiscList;  // columns: Sheet, Tracks, State
  QLineEdit* OutputFolderEdit;
  QPushButton* BrowseButton;
  QPushButton* StartButton;
  QPushButton* CancelButton;
  QPushButton* RemoveButton;
  sorrelin::LogView* DiscLog;  // the selected disc's log

  // Adds the discs of Inputs (local paths of files and folders) to the list; nothing during a
  // batch, whose list stays as it started.
  void AddInputs(const std::vector<std::string>& Inputs);
  // File > Add Cue Sheets and File > Add Folder: the dialogs, then AddInputs.
  void AddCueSheetsClick();
  void AddFolderClick();
  // Browse: the output folder, chosen in a folder dialog.
  void BrowseClick();
  // Start: converts every disc of the list, one after the other; returns at the batch's end.
  void StartClick();
  void CancelClick() { cancelRequested_ = true; }
  // Remove: takes the selected discs off the list (not during a batch).
  void RemoveClick();

  bool Running() const { return running_; }
  // The discs in the list, as the batch found them, in its order.
  std::vector<sorrelin::batch::BatchEntry> Discs() const;
  // The text of the notification at the last batch's end ("9 of 12 discs converted").
  const QString& Notice() const { return notice_; }
  // Whether playlists are written for games of several discs: the Options' check box.
  bool WritePlaylists() const;

 signals:
  // A batch has ended, the list showing its outcome.
  void BatchEnded();

 protected:
  void closeEvent(QCloseEvent* Event) override;

 private:
  class DiscHost;
  friend class DiscHost;

  struct Disc {
    sorrelin::batch::BatchEntry Entry;
    std::string Input;  // the input it was found from
    std::vector<std::string> Log;
  };

  void AddRow(const Disc& Item);
  void SetState(std::size_t Index, const QString& State);
  void ShowSelectedLog();
  void SetRunning(bool Running);
  bool ChooseOutputFolder();
  void PlaceDiscs(const std::string& Folder);
  sorrelin::batch::DiscOutcome ConvertDisc(std::size_t Index);
  // True when no track file of the discs exists, or the user lets the batch replace them.
  bool MayReplaceExistingFiles();
  void WriteThePlaylists(const std::vector<sorrelin::batch::DiscOutcome>& Outcomes);
  void TellTheEnd(const std::vector<sorrelin::batch::DiscOutcome>& Outcomes);

  const sorrelin::ConversionHost& settings_;
  QWidget* main_;
  std::vector<Disc> items_;
  bool running_ = false;
  bool cancelRequested_ = false;
  bool mayReplace_ = false;  // the user let the batch replace track files that exist
  bool closeAfterRun_ = false;
  QString notice_;
  sorrelin::DesktopNotifier* notifier_;
};
