// Marbleth_main: the main window, the program's one working surface: the File, Tools and Help
// menus, the progress bar, the run log and the Cancel button. It runs the conversion inside its
// Save As command and offers the conversion the user-interface operations it needs.
#pragma once

#include <QElapsedTimer>
#include <QMainWindow>
#include <QStringList>
#include <map>
#include <optional>
#include <vector>

#include "conversion/host/ConversionHost.h"
#include "platform/qt/FileDialog.h"
#include "platform/qt/LogView.h"

class QAction;
class QCloseEvent;
class QDragEnterEvent;
class QDropEvent;
class QMenu;
class QMenuBar;
class QProgressBar;
class QPushButton;
class QResizeEvent;

namespace sorrelin {
class DesktopNotifier;
}  // namespace sorrelin
class TBatchForm;

class TForm1 : public QMainWindow, public sorrelin::ConversionHost {
  Q_OBJECT

 public:
  // Creates the window hidden, in its start-up state: empty log, progress 0, Save As and
  // Cancel disabled. Reads its settings from the global OptionsForm, which must exist before
  // a conversion runs.
  explicit TForm1(QWidget* Parent = nullptr);

  // The window's components, in their declared order.
  sorrelin::FileDialog OpenDialog;   // the cue sheet
  sorrelin::LogView* ListBox1;       // the run log
  QProgressBar* ProgressBar1;        // 0 to 100
  sorrelin::FileDialog OpenDialog2;  // the image, when it is not beside the cue sheet
  QMenuBar* MainMenu1;
  QAction* Open;
  QMenu* File2;
  QAction* SaveAs;
  QMenu* Help1;
  QAction* Contents;
  sorrelin::FileDialog SaveAsDialog;  // the output folder and base name
  QPushButton* CancelButton;
  QMenu* Tools1;
  QAction* Options;
  QAction* Quit;  // File > Quit
  // The desktop conveniences: File > Open Recent, Save Log As, Open Output Folder; Edit > Copy
  // Log; Help > About Sorrelin.
  QMenu* Recent1;
  QAction* SaveLogAs;
  QAction* OpenOutputFolder;
  QMenu* Edit1;
  QAction* CopyLog;
  // Edit > Copy Hashes: the last run's track hashes lines; enabled while there are any.
  QAction* CopyHashes;
  QAction* About;
  sorrelin::FileDialog SaveLogDialog;
  // File > Add Cue Sheets and File > Add Folder: discs for the batch window, which they open.
  QAction* AddCueSheets;
  QAction* AddFolder;
  // The batch window (see BatchWindow), made when first needed.
  TBatchForm* BatchWindow();
  // True while the batch window converts its discs: this window then takes no sheet.
  bool BatchRunning() const;

  // File > Open: asks for the cue sheet; enables Save As once a name is held.
  void OpenClick(QObject* Sender);
  // File > Save As: asks for the output name and, when confirmed, runs the conversion;
  // returns when the run has ended. Until a name has been confirmed for the cue sheet now held,
  // the dialog opens in the cue sheet's folder with the cue sheet's name (cut before its first
  // ".", plus the dialog's extension) in its name box.
  void SaveAsClick(QObject* Sender);
  // Help > Topics: opens the help file at its list of topics.
  void ContentsClick(QObject* Sender);
  // Cancel: asks the running conversion to stop after the sector being copied.
  void CancelButtonClick(QObject* Sender);
  // Tools > Options: shows the Options window, not modal, in front.
  void OptionsClick(QObject* Sender);
  // File > Quit: closes the window as its close button does (during a run, once it has ended).
  void QuitClick(QObject* Sender);
  // File > Open Recent > Path: takes the cue sheet as File > Open does; one that is gone is
  // said in the error box and taken off the list.
  void OpenRecent(const QString& Path);
  // File > Save Log As: writes the run log, one line per line, to a file the user names.
  void SaveLogAsClick(QObject* Sender);
  // File > Open Output Folder: shows the folder of the last run's track files in the desktop's
  // file manager. Enabled only after a run that wrote track files (one that was cancelled or
  // failed later too), from the next run's start on disabled again.
  void OpenOutputFolderClick(QObject* Sender);
  // Edit > Copy Log: the whole run log, as text, to the clipboard (Ctrl+C in the log copies the
  // selected lines). Copy Log and Save Log As are enabled while the log holds lines.
  void CopyLogClick(QObject* Sender);
  void CopyHashesClick(QObject* Sender);
  // The run log as text: each line followed by a line feed.
  QString LogText() const;
  // Help > About Sorrelin: the program's version, copyright, licence and website, and the
  // versions of Qt and of the decoding libraries it runs on.
  void AboutClick(QObject* Sender);

  // One whole conversion run with this window as its user interface: the progress bar starts
  // at 0, and when track files of the output name exist the user is asked once whether to
  // replace them; Cancel there ends it with nothing written.
  void ConvertImage();

  // The session or the system asks the program to end (a logout, SIGTERM, SIGHUP): a run is
  // cancelled as by Cancel (the sector finishes, the unfinished track file is deleted, the
  // cancel is logged), and once no run is left the program ends with exit code ExitCode.
  void EndSession(int ExitCode);
  // From now on the session's request to save and end, and SIGTERM and SIGHUP, end the program
  // through EndSession: the signals with exit code 128 + their number, as a shell reports them.
  void EndWithTheSession();

  // Takes the cue sheet Path (a local path) as if it had been chosen with File > Open: Save As
  // is enabled, the title names it, nothing starts. Refused (false, nothing changes) while a
  // run goes on. For the file given on the command line and a file dropped on the window.
  bool OpenCueSheet(const std::string& Path);
  // The program's arguments as Qt leaves them (the program first, Qt's own options taken
  // out): the first one after the program, when there is one, is a cue sheet, relative to the
  // current folder, taken with OpenCueSheet; one that does not exist is told in the error box,
  // and nothing is taken.
  void OpenCommandLineFile(const QStringList& Arguments);
  // True while a conversion runs.
  bool Running() const { return running_; }

  // The conversion's user-interface operations.
  void ClearLog() override;
  void AppendLog(const std::string& Line) override;
  void SetProgress(int Position) override;
  // The progress bar's tooltip and accessible description say "Track N of M, P %" from the
  // first track of a run on; a new run clears them until its first track.
  void ShowTrack(int Number, int Count) override;
  void ProcessMessages() override;
  // Between steps, and while chdman runs, a call is no sector's: the clock alone spaces passes.
  void ProcessMessagesBetweenSteps() override;
  void SetOpenEnabled(bool Enabled) override;
  void SetSaveAsEnabled(bool Enabled) override;
  void SetCancelEnabled(bool Enabled) override;
  bool ReadCancelRequested() const override { return CancelRequested; }
  void ClearCancelRequested() override {
    runCancelled_ = runCancelled_ || CancelRequested;
    CancelRequested = false;
  }
  std::string CueSheetPath() const override { return OpenDialog.FileName(); }
  std::string OutputName() const override { return SaveAsDialog.FileName(); }
  // The location chosen for Image in this run's dialog, once the check for files to replace has
  // asked for it; nothing otherwise.
  std::optional<std::string> GivenImageLocation(const sorrelin::ImageRequest& Image) const override;
  // Shows OpenDialog2, opened in the cue sheet's folder with Image's name in its name box, and
  // takes its file name; asked once a run, the answer (a cancel too) is kept for the rest of it.
  std::optional<std::string> AskImageLocation(const sorrelin::ImageRequest& Image) override;
  void ShowWarning(const std::string& Text) override;
  // Mode2RadioGroup.ItemIndex and AudioRadioGroup.ItemIndex of OptionsForm.
  sorrelin::Mode2Setting Mode2() const override;
  sorrelin::AudioSetting Audio() const override;
  // GapsRadioGroup.ItemIndex and CueSheetCheckBox of OptionsForm's "Tracks" page.
  sorrelin::GapSetting Gaps() const override;
  bool WriteCueSheet() const override;
  // CheckSectorsCheckBox of the same page.
  bool CheckSectors() const override;
  // FlacRadioGroup ("Normal" level 5, "Best" level 8) and the text of NamesComboBox.
  int FlacLevel() const override;
  std::string NameTemplate() const override;
  // ChdCheckBox of the same page.
  bool MakeChd() const override;
  // Kept for the warning boxes after the run, each kind once.
  void NoteDataProblem(sorrelin::DataProblem Problem) override;
  // The "Tracks" page's preservation controls of OptionsForm.
  sorrelin::PreservationSettings Preservation() const override;
  // Kept for Edit > Copy Hashes.
  void NoteTrackHashes(const std::string& Line) override;
  // Shown in the status line at once and, when not verified, in a warning box after the run.
  void NoteVerdict(const std::string& Line, bool Verified) override;

  // Set by the Cancel button, cleared by the run; false when the window is made.
  bool CancelRequested = false;

 protected:
  // Closing the window ends the program; during a run it waits for the run's end.
  void closeEvent(QCloseEvent* Event) override;
  // The title's cue sheet name is cut to the window's new width.
  void resizeEvent(QResizeEvent* Event) override;
  // A cue sheet (a local file ending in ".cue") dragged onto the window is taken as with
  // File > Open; other files are answered with a box that says they are none. A drop of a
  // folder or of several sheets or CHD images goes to the batch window. During a run the
  // window takes no drop.
  void dragEnterEvent(QDragEnterEvent* Event) override;
  void dropEvent(QDropEvent* Event) override;

 private:
  // The batch's steps: its menu items, a drop for it, and its stop when the program ends.
  void AddBatchMenuItems();
  bool TakeBatchDrop(const QStringList& Files);
  void StopTheBatch();
  TBatchForm* batch_ = nullptr;
  // The construction steps: the log, progress bar and Cancel button; the menu bar; the keys
  // that work on the whole window.
  void CreateControls();
  void CreateMenus();
  void CreateWindowKeys();
  void ShowCueSheetInTitle();
  // The log's hint while it is empty: what to do first, or what Save As will do with the cue
  // sheet held.
  void ShowHint();
  void KeepOptionsWithTheWindow();
  // Makes Item's triggers run Handler under the command guard.
  void Connect(QAction* Item, void (TForm1::*Handler)(QObject*));
  // The steps of a run around the conversion itself.
  void StartRunDisplay();
  bool MayReplaceExistingFiles();
  void ShowDataProblems();
  // The preservation steps of a run: its hashes and verdict forgotten at its start, the verdict
  // that is not "Verified" told in a box after it.
  void StartPreservationDisplay();
  void ShowVerdict();
  void TellWhereTheTracksAre();
  void AlertIfInBackground();
  void OfferTheOutputFolder();
  // A run that ended while the window was not active is told on the desktop too (Summary, and
  // Body below it) besides the task bar's call for attention.
  void TellTheDesktop(const QString& Summary, const QString& Body);
  void TellTheDesktopWhatWasWritten();
  QString CueSheetName() const;
  // The menu steps: the recent files' items, filled each time the menu opens.
  void FillRecentMenu();
  // Takes Path when it is there; otherwise throws the error that says so.
  void TakeCueSheetThatIsThere(const std::string& Path);

  static constexpr qint64 kMessageIntervalNanoseconds = 33'000'000;  // 30 passes a second
  static constexpr unsigned kMessageCheckSectors = 16;

  bool running_ = false;
  std::string saveAsSheet_;  // the cue sheet SaveAsDialog's name was confirmed for
  std::map<int, std::optional<std::string>> imageAnswers_;  // this run's location answers
  std::vector<sorrelin::DataProblem> dataProblems_;         // this run's, each kind once
  QStringList hashLines_;                                   // this run's
  std::optional<std::string> unverified_;  // this run's verdict, when it is not "Verified"
  bool runCancelled_ = false;              // this run acted on a cancel
  std::string outputFolder_;  // where the last run wrote track files; empty when it wrote none
  int tracksWritten_ = 0;     // by this run
  sorrelin::DesktopNotifier* notifier_ = nullptr;
  bool closeAfterRun_ = false;
  std::optional<int> endSessionCode_;  // the session asked the program to end
  QElapsedTimer messagesRun_;          // since pending messages last ran during a run
  unsigned messageChecks_ = 0;         // calls of ProcessMessages, for when to read the clock
  int track_ = 0;                      // the track the run writes, 0 before its first
  int trackCount_ = 0;                 // of how many
  void ShowProgressText(int Position);
};

// The program's main window, made first at start-up.
extern TForm1* Form1;
