// Marbleth_main: the main window's layout, its five commands and the operations it offers the
// conversion.
#include "app/Marbleth_main.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <algorithm>

#include "app/AboutBox.h"
#include "app/BatchWindow.h"
#include "app/Marbleth_Options.h"
#include "conversion/ConvertDisc.h"
#include "conversion/host/RunError.h"
#include "platform/ErrorText.h"
#include "platform/FileSystem.h"
#include "platform/FileWriter.h"
#include "platform/IOError.h"
#include "platform/LocalPath.h"
#include "platform/qt/Application.h"
#include "platform/qt/CommandGuard.h"
#include "platform/qt/DesignedLayout.h"
#include "platform/qt/DesktopNotifier.h"
#include "platform/qt/ErrorBox.h"
#include "platform/qt/GrowWithWindow.h"
#include "platform/qt/HelpEngine.h"
#include "platform/qt/OkBox.h"
#include "platform/qt/QuestionBox.h"
#include "platform/qt/Remembered.h"
#include "platform/qt/TerminationSignals.h"
#include "platform/qt/TextCodec.h"
#include "platform/qt/WarningBox.h"
#include "platform/qt/WindowTitle.h"

TForm1* Form1 = nullptr;

namespace {

// Where the Options window opens, from the main window: their designed places' difference.
constexpr QPoint kOptionsOffset(238 - 78, 187 - 89);
// The window's designed outer size.
constexpr int kDesignedWidth = 394;
constexpr int kDesignedHeight = 411;

}  // namespace

TForm1::TForm1(QWidget* Parent)
    : QMainWindow(Parent),
      OpenDialog(sorrelin::FileDialog::Kind::Open, QStringLiteral("Open"),
                 QStringLiteral("Cue sheets and CHD images (*.cue *.chd)"), QStringLiteral("CUE")),
      OpenDialog2(sorrelin::FileDialog::Kind::Open,
                  QStringLiteral("BIN file not found - please specify location"),
                  QStringLiteral("bin (*.bin)"), QStringLiteral("BIN")),
      SaveAsDialog(sorrelin::FileDialog::Kind::Save, QString(),
                   QStringLiteral("ISO, WAV and CDA (*.ISO *.WAV *.CDA)"), QStringLiteral("ISO")),
      SaveLogDialog(sorrelin::FileDialog::Kind::Save, QStringLiteral("Save Log As"),
                    QStringLiteral("Log files (*.log *.txt)"), QStringLiteral("log")) {
  OpenDialog.SetFilters(
      {QStringLiteral("Cue sheets and CHD images (*.cue *.chd)"), QStringLiteral("All files (*)")});
  CreateControls();
  CreateMenus();
  CreateWindowKeys();
  ShowCueSheetInTitle();
  setAcceptDrops(true);
  notifier_ = new sorrelin::DesktopNotifier(this);
  const auto layout = sorrelin::DesignedLayout::ForScreen(screen());
  sorrelin::PlaceWindow(this, 78, 89, layout.WindowSize(kDesignedWidth),
                        layout.WindowSize(kDesignedHeight));
}

void TForm1::CreateControls() {
  // The client area keeps its controls where they were designed; resizing moves nothing.
  auto* client = new QWidget(this);
  setCentralWidget(client);
  const auto layout = sorrelin::DesignedLayout::ForScreen(screen());

  // Made in their tab order: the log, the progress bar, Cancel.
  // The log shows the desktop's font, for lines that must be read whole; the others take the
  // designed one.
  ListBox1 = new sorrelin::LogView(client);
  layout.Place(ListBox1, 8, 34, 370, 297);
  ListBox1->setAccessibleName(QStringLiteral("Run log"));

  ProgressBar1 = new QProgressBar(client);
  ProgressBar1->setFont(layout.Font());
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setValue(0);
  ProgressBar1->setTextVisible(false);
  layout.Place(ProgressBar1, 8, 4, 370, 25);
  ProgressBar1->setAccessibleName(QStringLiteral("Progress"));
  ShowProgressText(0);

  CancelButton = new QPushButton(QStringLiteral("Cancel"), client);
  CancelButton->setFont(layout.Font());
  CancelButton->setAutoDefault(false);
  CancelButton->setEnabled(false);
  layout.Place(CancelButton, 156, 336, 75, 25);
  CancelButton->setAccessibleName(QStringLiteral("Cancel"));
  connect(CancelButton, &QPushButton::clicked, this,
          [this] { sorrelin::RunCommand(this, [this] { CancelButtonClick(CancelButton); }); });

  // Larger than designed, the window gives the room to the log: Cancel stays below it, centred.
  using Grow = sorrelin::GrowWithWindow;
  auto* grow =
      new Grow(this, QSize(layout.WindowSize(kDesignedWidth), layout.WindowSize(kDesignedHeight)));
  grow->Add(ListBox1, Grow::GrowWide | Grow::GrowTall);
  grow->Add(ProgressBar1, Grow::GrowWide);
  grow->Add(CancelButton, Grow::MoveDown | Grow::StayCentred);
}

void TForm1::CreateMenus() {
  // Access keys and the desktop's usual shortcuts, so that a keyboard reaches every command.
  MainMenu1 = menuBar();
  File2 = MainMenu1->addMenu(QStringLiteral("&File"));
  Open = File2->addAction(QStringLiteral("&Open..."));
  Open->setShortcut(QKeySequence::Open);
  Recent1 = File2->addMenu(QStringLiteral("Open &Recent"));
  SaveAs = File2->addAction(QStringLiteral("&Save As..."));
  SaveAs->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
  SaveAs->setEnabled(false);
  AddBatchMenuItems();
  File2->addSeparator();
  SaveLogAs = File2->addAction(QStringLiteral("Save &Log As..."));
  OpenOutputFolder = File2->addAction(QStringLiteral("Open Output &Folder"));
  OpenOutputFolder->setEnabled(false);
  File2->addSeparator();
  Quit = File2->addAction(QStringLiteral("&Quit"));
  Quit->setShortcut(
      QKeySequence(Qt::CTRL | Qt::Key_Q));  // QKeySequence::Quit is empty on some desktops
  Edit1 = MainMenu1->addMenu(QStringLiteral("&Edit"));
  CopyLog = Edit1->addAction(QStringLiteral("&Copy Log"));
  CopyLog->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));  // Ctrl+C: the selection
  CopyHashes = Edit1->addAction(QStringLiteral("Copy &Hashes"));
  CopyHashes->setEnabled(false);
  // Nothing to keep while the log is empty.
  SaveLogAs->setEnabled(false);
  CopyLog->setEnabled(false);
  connect(ListBox1, &sorrelin::LogView::EmptyChanged, this, [this](bool Empty) {
    SaveLogAs->setEnabled(!Empty);
    CopyLog->setEnabled(!Empty);
  });
  Tools1 = MainMenu1->addMenu(QStringLiteral("&Tools"));
  Options = Tools1->addAction(QStringLiteral("&Options..."));
  Options->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
  Help1 = MainMenu1->addMenu(QStringLiteral("&Help"));
  Contents = Help1->addAction(QStringLiteral("&Topics"));
  Contents->setShortcut(QKeySequence::HelpContents);
  About = Help1->addAction(QStringLiteral("&About Sorrelin"));
  Connect(Open, &TForm1::OpenClick);
  Connect(SaveAs, &TForm1::SaveAsClick);
  Connect(SaveLogAs, &TForm1::SaveLogAsClick);
  Connect(OpenOutputFolder, &TForm1::OpenOutputFolderClick);
  Connect(Quit, &TForm1::QuitClick);
  Connect(CopyLog, &TForm1::CopyLogClick);
  Connect(CopyHashes, &TForm1::CopyHashesClick);
  Connect(About, &TForm1::AboutClick);
  connect(Recent1, &QMenu::aboutToShow, this, &TForm1::FillRecentMenu);
  Recent1->menuAction()->setEnabled(!sorrelin::RecentFiles().isEmpty());
  Connect(Options, &TForm1::OptionsClick);
  Connect(Contents, &TForm1::ContentsClick);
  connect(SaveAs, &QAction::changed, this, &TForm1::ShowHint);
}

void TForm1::AddBatchMenuItems() {
  AddCueSheets = File2->addAction(QStringLiteral("&Add Cue Sheets..."));
  AddFolder = File2->addAction(QStringLiteral("Add Fol&der..."));
  connect(AddCueSheets, &QAction::triggered, this,
          [this] { sorrelin::RunCommand(this, [this] { BatchWindow()->AddCueSheetsClick(); }); });
  connect(AddFolder, &QAction::triggered, this,
          [this] { sorrelin::RunCommand(this, [this] { BatchWindow()->AddFolderClick(); }); });
}

TBatchForm* TForm1::BatchWindow() {
  if (batch_ == nullptr) {
    batch_ = new TBatchForm(*this, this);
    // A close or the session's end asked for during the batch comes now.
    connect(batch_, &TBatchForm::BatchEnded, this, [this] {
      if (endSessionCode_) {
        EndSession(*endSessionCode_);
      } else if (closeAfterRun_) {
        closeAfterRun_ = false;
        close();
      }
    });
  }
  batch_->show();
  batch_->raise();
  return batch_;
}

bool TForm1::BatchRunning() const { return batch_ != nullptr && batch_->Running(); }

// A folder, or more than one sheet or CHD image, is a batch; its other files (the sheets'
// images) are no discs of it.
bool TForm1::TakeBatchDrop(const QStringList& Files) {
  std::vector<std::string> inputs;
  bool folder = false;
  for (const QString& file : Files) {
    const bool isFolder = QFileInfo(file).isDir();
    if (isFolder || file.endsWith(QStringLiteral(".cue"), Qt::CaseInsensitive) ||
        file.endsWith(QStringLiteral(".chd"), Qt::CaseInsensitive))
      inputs.push_back(sorrelin::PathFromQt(file));
    folder = folder || isFolder;
  }
  if (!folder && inputs.size() < 2) return false;
  if (!BatchRunning()) BatchWindow()->AddInputs(inputs);
  return true;
}

void TForm1::StopTheBatch() {
  if (BatchRunning()) batch_->close();  // cancels it; the window goes at its end
}

void TForm1::CreateWindowKeys() {
  // Escape stops a run as Cancel does; between runs it does nothing.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(escape, &QShortcut::activated, this, [this] {
    if (Running() && CancelButton->isEnabled()) CancelButtonClick(CancelButton);
  });
}

void TForm1::Connect(QAction* Item, void (TForm1::*Handler)(QObject*)) {
  connect(Item, &QAction::triggered, this, [this, Item, Handler] {
    sorrelin::RunCommand(this, [this, Item, Handler] { (this->*Handler)(Item); });
    // A close asked for during a run ends the program now that the run (and its error box,
    // if any) is over.
    if (endSessionCode_ && !running_) {
      EndSession(*endSessionCode_);
      return;
    }
    if (closeAfterRun_ && !running_) {
      closeAfterRun_ = false;
      close();
    }
  });
}

void TForm1::OpenClick(QObject* /*Sender*/) {
  // The first Open of a start opens where the last one of an earlier start was used.
  std::optional<sorrelin::FileDialog::StartAt> start;
  if (const QString last = sorrelin::LastFolder(QStringLiteral("Open"));
      OpenDialog.FileName().empty() && !last.isEmpty())
    start = sorrelin::FileDialog::StartAt{sorrelin::PathFromQt(last), {}};
  if (OpenDialog.Execute(this, start)) {
    const QString chosen = sorrelin::PathToQt(OpenDialog.FileName());
    sorrelin::RememberFolder(QStringLiteral("Open"), QFileInfo(chosen).absolutePath());
    sorrelin::AddRecentFile(chosen);
    Recent1->menuAction()->setEnabled(true);
  }
  // Also after a cancel: a name chosen earlier is still held and still usable.
  if (!OpenDialog.FileName().empty()) SaveAs->setEnabled(true);
  ShowCueSheetInTitle();
}

QString TForm1::CueSheetName() const {
  return sorrelin::TextToQt(sorrelin::PrintableText(sorrelin::FileNamePart(OpenDialog.FileName())));
}

// The title says which cue sheet is held: "NAME - " before the caption, the caption alone
// before the first.
void TForm1::ShowCueSheetInTitle() {
  static const QString kCaption = QStringLiteral("Sorrelin V1.4 by Zendrik");
  setWindowTitle(
      sorrelin::TitleNaming(CueSheetName(), kCaption, sorrelin::TitleBarFont(), width()));
  ShowHint();
}

void TForm1::ShowHint() {
  if (!SaveAs->isEnabled() || OpenDialog.FileName().empty()) {
    ListBox1->SetHint(
        QStringLiteral("Open a cue sheet (File > Open or drop one here), then "
                       "choose File > Save As to convert it."));
    return;
  }
  ListBox1->SetHint(CueSheetName() +
                    QStringLiteral(" is open. File > Save As asks for a folder and a name, then "
                                   "writes one file for each track of the disc there."));
}

void TForm1::resizeEvent(QResizeEvent* Event) {
  QMainWindow::resizeEvent(Event);
  ShowCueSheetInTitle();
}

namespace {

// Where Save As opens before a name has been confirmed: beside the cue sheet, under its name.
sorrelin::FileDialog::StartAt BesideCueSheet(const std::string& CueSheet,
                                             const QString& Extension) {
  const std::string base = sorrelin::BaseNameOf(sorrelin::FileNamePart(CueSheet));
  return {sorrelin::FolderPart(CueSheet),
          base.empty() ? std::string() : base + "." + Extension.toStdString()};
}

// The local files a drag carries.
QStringList DroppedFiles(const QMimeData* Data) {
  QStringList files;
  if (Data == nullptr || !Data->hasUrls()) return files;
  for (const QUrl& url : Data->urls())
    if (url.isLocalFile()) files << url.toLocalFile();
  return files;
}

// The first cue sheet or CHD image among Files.
std::optional<std::string> CueSheetAmong(const QStringList& Files) {
  for (const QString& path : Files)
    if (path.endsWith(QStringLiteral(".cue"), Qt::CaseInsensitive) ||
        path.endsWith(QStringLiteral(".chd"), Qt::CaseInsensitive))
      return sorrelin::PathFromQt(path);
  return std::nullopt;
}

// The location dialog's filters: the missing image's own extension first, then every kind of
// image a cue sheet names, then every file.
QStringList LocationFilters(const std::string& Name) {
  QStringList filters;
  const std::string file = sorrelin::FileNamePart(Name);
  const auto dot = file.rfind('.');
  if (dot != std::string::npos && dot > 0 && dot + 1 < file.size()) {
    const QString extension = sorrelin::TextToQt(file.substr(dot + 1)).toLower();
    filters << extension + " (*." + extension + ")";
  }
  filters << QStringLiteral(
                 "Cue sheet images (*.bin *.img *.raw *.iso *.wav *.flac *.wv *.aiff *.aif *.aifc)")
          << QStringLiteral("All files (*)");
  return filters;
}

}  // namespace

void TForm1::SaveAsClick(QObject* /*Sender*/) {
  // A name confirmed for one disc is no name for the next: another sheet opens beside itself.
  std::optional<sorrelin::FileDialog::StartAt> start;
  if (SaveAsDialog.FileName().empty() || saveAsSheet_ != OpenDialog.FileName())
    start = BesideCueSheet(OpenDialog.FileName(), SaveAsDialog.DefaultExtension());
  SaveAsDialog.SetHistory({sorrelin::LastFolder(QStringLiteral("SaveAs"))});
  if (!SaveAsDialog.ExecuteKeepingDialog(this, start)) return;
  saveAsSheet_ = OpenDialog.FileName();
  // The run starts at the name's confirmation: the dialog's going and the folder's remembering
  // each write and sync a settings file, which waits for the disk, and come after it.
  struct AfterTheRun {
    QString Folder;
    ~AfterTheRun() {
      sorrelin::FileDialog::ReleaseKeptDialog();
      sorrelin::RememberFolder(QStringLiteral("SaveAs"), Folder);
    }
  } afterTheRun{QFileInfo(sorrelin::PathToQt(SaveAsDialog.FileName())).absolutePath()};
  if (sorrelin::FolderPart(SaveAsDialog.FileName()).empty()) return;
  ConvertImage();
}

void TForm1::ContentsClick(QObject* /*Sender*/) {
  sorrelin::ShowHelpContents(this, "Sorrelin.hlp");
}

void TForm1::CancelButtonClick(QObject* /*Sender*/) { CancelRequested = true; }

// The Options window belongs to this one: transient for it (no task-bar entry of its own, never
// behind it), and opened at its designed place relative to it, on the screen.
void TForm1::KeepOptionsWithTheWindow() {
  OptionsForm->winId();  // the native window, to be made transient
  if (QWindow* options = OptionsForm->windowHandle()) options->setTransientParent(windowHandle());
  sorrelin::PlaceBeside(OptionsForm, this, kOptionsOffset);
}

void TForm1::QuitClick(QObject* /*Sender*/) { close(); }

void TForm1::OptionsClick(QObject* /*Sender*/) {
  const bool opening = !OptionsForm->isVisible();
  if (opening) KeepOptionsWithTheWindow();
  if (OptionsForm->isMinimized()) OptionsForm->showNormal();
  OptionsForm->show();
  // Once more with the size it was shown in, which its layout may have widened.
  if (opening) sorrelin::PlaceBeside(OptionsForm, this, kOptionsOffset);
  OptionsForm->raise();
  OptionsForm->activateWindow();
}

void TForm1::ConvertImage() {
  struct RunningScope {
    bool& Flag;
    explicit RunningScope(bool& F) : Flag(F) { Flag = true; }
    ~RunningScope() { Flag = false; }
  } scope(running_);
  StartRunDisplay();
  if (!MayReplaceExistingFiles()) return;
  try {
    sorrelin::ConvertDisc(*this);
  } catch (const std::exception& Error) {
    OfferTheOutputFolder();
    TellTheDesktop(
        CueSheetName() + ": " +
            sorrelin::TextToQt(sorrelin::ErrorBoxText(sorrelin::PrintableText(Error.what()))),
        sorrelin::TextToQt(sorrelin::ErrorPlace(Error)));
    throw;
  } catch (...) {
    OfferTheOutputFolder();
    TellTheDesktop(CueSheetName() + ": Unknown error.", {});
    throw;
  }
  OfferTheOutputFolder();
  TellWhereTheTracksAre();
  TellTheDesktopWhatWasWritten();
  ShowDataProblems();
  ShowVerdict();
}

// Run step: after a run that went to its end, how many track files it wrote, and below it the
// warnings the boxes are about to give, or else where the files are. A cancel, the user's own
// doing, only asks for attention.
void TForm1::TellTheDesktopWhatWasWritten() {
  if (runCancelled_) {
    AlertIfInBackground();
    return;
  }
  QStringList said;
  for (const sorrelin::DataProblem problem : dataProblems_)
    said << sorrelin::TextToQt(sorrelin::DataProblemWarning(problem));
  if (said.isEmpty()) said << sorrelin::TextToQt("The track files are in " + outputFolder_);
  const QString written = tracksWritten_ == 1
                              ? QStringLiteral("1 track file written")
                              : QStringLiteral("%1 track files written").arg(tracksWritten_);
  TellTheDesktop(CueSheetName() + ": " + written, said.join('\n'));
}

// Run step: a run that wrote track files offers their folder, whatever ended it.
void TForm1::OfferTheOutputFolder() {
  if (tracksWritten_ == 0) return;
  std::string folder = sorrelin::FolderPart(SaveAsDialog.FileName());
  if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  outputFolder_ = folder;
  OpenOutputFolder->setEnabled(true);
}

void TForm1::TellTheDesktop(const QString& Summary, const QString& Body) {
  if (isActiveWindow()) return;
  AlertIfInBackground();
  notifier_->Notify(Summary, Body);
}

// Run step: after a run that went to its end, where its track files are, and the command
// that shows them.
void TForm1::TellWhereTheTracksAre() {
  if (runCancelled_ || outputFolder_.empty()) return;
  AppendLog("The track files are in " + outputFolder_);
}

// Run step: a run that ends while the user works elsewhere asks for attention (the window
// manager's urgency hint: a flashing task-bar entry).
void TForm1::AlertIfInBackground() {
  if (!isActiveWindow()) QApplication::alert(this);
}

// Run step: nothing of the last run's progress is left on show, not even behind a first box.
void TForm1::StartRunDisplay() {
  CancelRequested = false;  // a click after the last run's end is not for this one
  ProgressBar1->setValue(0);
  track_ = 0;
  ShowProgressText(0);
  imageAnswers_.clear();
  dataProblems_.clear();
  runCancelled_ = false;
  // What an earlier run wrote is no answer for this one, whatever becomes of it.
  tracksWritten_ = 0;
  outputFolder_.clear();
  OpenOutputFolder->setEnabled(false);
  StartPreservationDisplay();
}

// Run step: after a run that went to its end, one box for each kind of problem in the data it
// wrote; the log names the tracks.
void TForm1::ShowDataProblems() {
  if (runCancelled_) return;
  for (const sorrelin::DataProblem problem : dataProblems_)
    ShowWarning(sorrelin::DataProblemWarning(problem));
}

void TForm1::NoteDataProblem(sorrelin::DataProblem Problem) {
  if (std::find(dataProblems_.begin(), dataProblems_.end(), Problem) == dataProblems_.end())
    dataProblems_.push_back(Problem);
}

// Run step: track files of the same name are replaced only when the user says so, once a run.
bool TForm1::MayReplaceExistingFiles() {
  const std::vector<std::string> existing = sorrelin::ExistingDiscFiles(*this);
  if (CancelRequested) return false;  // the session ends: no question, nothing written
  if (existing.empty()) return true;
  // The run would clear a request to end that came while the question was open.
  return sorrelin::AskToReplace(this, existing, "of this name") && !CancelRequested;
}

bool TForm1::OpenCueSheet(const std::string& Path) {
  if (running_ || BatchRunning()) return false;
  OpenDialog.SetFileName(Path);
  SaveAs->setEnabled(true);
  ShowCueSheetInTitle();
  sorrelin::AddRecentFile(sorrelin::PathToQt(Path));
  Recent1->menuAction()->setEnabled(Open->isEnabled());
  return true;
}

void TForm1::TakeCueSheetThatIsThere(const std::string& Path) {
  // A name that leads nowhere is said at once, not at the first Save As.
  if (sorrelin::KindOf(Path) == sorrelin::PathKind::Missing)
    throw sorrelin::Placed(sorrelin::IOError(sorrelin::kFileNotFound), Path);
  OpenCueSheet(Path);
}

void TForm1::FillRecentMenu() {
  Recent1->clear();
  const QStringList files = sorrelin::RecentFiles();
  for (int i = 0; i < files.size(); ++i) {
    QString shown = files.at(i);
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));  // a "&" in a name is no access key
    QAction* item = Recent1->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(shown));
    connect(item, &QAction::triggered, this, [this, path = files.at(i)] {
      sorrelin::RunCommand(this, [this, &path] { OpenRecent(path); });
    });
  }
}

void TForm1::OpenRecent(const QString& Path) {
  if (running_) return;
  const std::string path = sorrelin::PathFromQt(Path);
  if (sorrelin::KindOf(path) == sorrelin::PathKind::Missing) {
    sorrelin::RemoveRecentFile(Path);
    Recent1->menuAction()->setEnabled(!sorrelin::RecentFiles().isEmpty());
  }
  TakeCueSheetThatIsThere(path);
}

void TForm1::SaveLogAsClick(QObject* /*Sender*/) {
  if (!SaveLogDialog.Execute(this)) return;
  const std::string path = SaveLogDialog.FileName();
  if (sorrelin::KindOf(path) != sorrelin::PathKind::Missing &&
      !sorrelin::AskToGoOn(this, sorrelin::FileNamePart(path) + " exists. Replace it?",
                           QStringLiteral("&Replace")))
    return;
  const std::string text = LogText().toUtf8().toStdString();
  auto file = sorrelin::FileWriter::Create(path);
  file.Write(text.data(), text.size());
  file.Close();
}

QString TForm1::LogText() const { return ListBox1->AllText(); }

void TForm1::OpenOutputFolderClick(QObject* /*Sender*/) {
  if (outputFolder_.empty()) return;
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(sorrelin::PathToQt(outputFolder_))))
    throw sorrelin::Placed(sorrelin::RunError("The folder could not be shown"), outputFolder_);
}

void TForm1::CopyLogClick(QObject* /*Sender*/) { QGuiApplication::clipboard()->setText(LogText()); }

void TForm1::AboutClick(QObject* /*Sender*/) { sorrelin::ShowAboutBox(this); }

void TForm1::OpenCommandLineFile(const QStringList& Arguments) {
  if (Arguments.size() < 2) return;
  const std::string path = sorrelin::PathFromQt(QFileInfo(Arguments.at(1)).absoluteFilePath());
  sorrelin::RunCommand(this, [this, &path] { TakeCueSheetThatIsThere(path); });
}

void TForm1::dragEnterEvent(QDragEnterEvent* Event) {
  // Any local file is taken, so that one that is no cue sheet can be answered.
  if (!running_ && !DroppedFiles(Event->mimeData()).isEmpty()) Event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* Event) {
  const QStringList files = DroppedFiles(Event->mimeData());
  if (files.isEmpty()) return;
  if (TakeBatchDrop(files)) {
    Event->acceptProposedAction();
    return;
  }
  if (const auto cueSheet = CueSheetAmong(files)) {
    if (OpenCueSheet(*cueSheet)) Event->acceptProposedAction();
    return;
  }
  if (running_) return;
  // Said once the drop is over: the file manager waits for its answer meanwhile.
  const std::string path = sorrelin::PathFromQt(files.first());
  QTimer::singleShot(0, this, [this, path] {
    sorrelin::ShowErrorBox(this, sorrelin::FileNamePart(path) + " is not a cue sheet",
                           sorrelin::PrintableText(path));
  });
}

void TForm1::EndSession(int ExitCode) {
  endSessionCode_ = ExitCode;
  if (BatchRunning()) {
    StopTheBatch();  // ended here again at the batch's end
    return;
  }
  if (running_) {
    CancelRequested = true;  // the run stops after its sector; the command then ends here
    return;
  }
  close();
  QCoreApplication::exit(ExitCode);  // also with the Options window or a dialog open
}

void TForm1::EndWithTheSession() {
  constexpr int kExitBySignal = 128;
  auto* termination = new sorrelin::TerminationSignals(this);
  connect(termination, &sorrelin::TerminationSignals::Received, this,
          [this](int Signal) { EndSession(kExitBySignal + Signal); });
  connect(qApp, &QGuiApplication::commitDataRequest, this, [this] { EndSession(0); });
}

void TForm1::closeEvent(QCloseEvent* Event) {
  if (BatchRunning()) {
    StopTheBatch();
    closeAfterRun_ = true;
    Event->ignore();
    return;
  }
  if (running_) {
    // The run goes on to its end (or to a Cancel); the window stays until then.
    closeAfterRun_ = true;
    Event->ignore();
    return;
  }
  QMainWindow::closeEvent(Event);
}

void TForm1::ClearLog() { ListBox1->clear(); }

void TForm1::AppendLog(const std::string& Line) {
  ListBox1->AppendLine(sorrelin::TextToQt(sorrelin::PrintableText(Line, true)));
  // The run says so of every file it has written whole; its cue sheet, CHD and DAT are no track
  // files.
  static const std::string kWritten = " has been written";
  if (Line.ends_with(kWritten) && !Line.ends_with(".cue" + kWritten) &&
      !Line.ends_with(".chd" + kWritten) && !Line.ends_with(".dat" + kWritten))
    ++tracksWritten_;
}

void TForm1::SetProgress(int Position) {
  // Called after every sector; the bar changes about a hundred times a run. Its value (and its
  // signal) change at once; it is painted with the rest of the window in the next pass of the
  // message loop, not on its own here: on X every paint waits for the display server.
  if (ProgressBar1->value() == Position) return;
  ProgressBar1->setUpdatesEnabled(false);
  ShowProgressText(Position);
  ProgressBar1->setValue(Position);
  ProgressBar1->setUpdatesEnabled(true);  // asks for the paint
}

void TForm1::ShowTrack(int Number, int Count) {
  track_ = Number;
  trackCount_ = Count;
  ShowProgressText(ProgressBar1->value());
}

// The bar shows no text of its own: where the run is, for the mouse and for a screen reader.
void TForm1::ShowProgressText(int Position) {
  const QString text =
      track_ == 0
          ? QStringLiteral("How far the conversion has read the images")
          : QStringLiteral("Track %1 of %2, %3 %").arg(track_).arg(trackCount_).arg(Position);
  ProgressBar1->setToolTip(text);
  ProgressBar1->setAccessibleDescription(text);
}

void TForm1::ProcessMessages() {
  // Called after every sector: a full pass of the event loop each time would cost more than the
  // copy itself. Thirty passes a second keep the window live: a click on Cancel is taken within
  // 33 ms, well inside what a user feels as at once, and the bar and the log move as smoothly
  // as a progress display needs. Each pass paints what changed (new log lines, the bar), about
  // a millisecond under X; passes once a 60 Hz frame cost a tenth of a 600 MB audio disc's run
  // under Xvfb, once a millisecond a third. The clock is read after every kMessageCheckSectors
  // calls (some 40 KB of copying): reading it after every sector cost half what the pump did.
  // The count comes first, so that most calls make none into the library. The first call
  // ever, the timer not yet started, always runs a pass.
  if (messageChecks_++ % kMessageCheckSectors != 0) return;
  if (messagesRun_.isValid() && messagesRun_.nsecsElapsed() < kMessageIntervalNanoseconds) return;
  sorrelin::Application::ProcessMessages();
  messagesRun_.start();
}

void TForm1::ProcessMessagesBetweenSteps() {
  if (messagesRun_.isValid() && messagesRun_.nsecsElapsed() < kMessageIntervalNanoseconds) return;
  sorrelin::Application::ProcessMessages();
  messagesRun_.start();
}

void TForm1::SetOpenEnabled(bool Enabled) {
  Open->setEnabled(Enabled);
  Recent1->menuAction()->setEnabled(Enabled && !sorrelin::RecentFiles().isEmpty());
}

void TForm1::SetSaveAsEnabled(bool Enabled) { SaveAs->setEnabled(Enabled); }

void TForm1::SetCancelEnabled(bool Enabled) { CancelButton->setEnabled(Enabled); }

std::optional<std::string> TForm1::GivenImageLocation(const sorrelin::ImageRequest& Image) const {
  const auto answer = imageAnswers_.find(Image.Index);
  return answer == imageAnswers_.end() ? std::nullopt : answer->second;
}

std::optional<std::string> TForm1::AskImageLocation(const sorrelin::ImageRequest& Image) {
  // The check for files to replace asks first; the run itself then takes the same answer.
  if (const auto answer = imageAnswers_.find(Image.Index); answer != imageAnswers_.end())
    return answer->second;
  std::optional<std::string> chosen;
  OpenDialog2.SetFilters(LocationFilters(Image.Name));
  if (OpenDialog2.Execute(this, sorrelin::FileDialog::StartAt{Image.Folder, Image.Name}))
    chosen = OpenDialog2.FileName();
  imageAnswers_[Image.Index] = chosen;
  return chosen;
}

void TForm1::ShowWarning(const std::string& Text) { sorrelin::ShowWarningBox(this, Text); }

sorrelin::Mode2Setting TForm1::Mode2() const {
  if (OptionsForm->Mode2RadioGroup->ItemIndex() == 2) return sorrelin::Mode2Setting::Extract2048;
  return OptionsForm->Mode2RadioGroup->ItemIndex() == 0 ? sorrelin::Mode2Setting::Keep2352
                                                        : sorrelin::Mode2Setting::Truncate2336;
}

sorrelin::AudioSetting TForm1::Audio() const {
  // The items stand in the order of the settings.
  return static_cast<sorrelin::AudioSetting>(OptionsForm->AudioRadioGroup->ItemIndex());
}

int TForm1::FlacLevel() const { return OptionsForm->FlacRadioGroup->ItemIndex() == 1 ? 8 : 5; }

std::string TForm1::NameTemplate() const {
  return OptionsForm->NamesComboBox->currentText().toStdString();
}

sorrelin::GapSetting TForm1::Gaps() const {
  switch (OptionsForm->GapsRadioGroup->ItemIndex()) {
    case 1:
      return sorrelin::GapSetting::Append;
    case 2:
      return sorrelin::GapSetting::Prepend;
    default:
      return sorrelin::GapSetting::LeaveOut;
  }
}

bool TForm1::WriteCueSheet() const { return OptionsForm->CueSheetCheckBox->isChecked(); }

bool TForm1::CheckSectors() const { return OptionsForm->CheckSectorsCheckBox->isChecked(); }

bool TForm1::MakeChd() const { return OptionsForm->ChdCheckBox->isChecked(); }

sorrelin::PreservationSettings TForm1::Preservation() const {
  sorrelin::PreservationSettings settings;
  settings.Set = OptionsForm->PreservationCheckBox->isChecked();
  settings.Hashes = OptionsForm->HashesCheckBox->isChecked();
  settings.Dat = sorrelin::PathFromQt(OptionsForm->DatEdit->text().trimmed());
  return settings;
}

void TForm1::NoteTrackHashes(const std::string& Line) {
  hashLines_.append(sorrelin::TextToQt(Line));
  CopyHashes->setEnabled(true);
}

void TForm1::NoteVerdict(const std::string& Line, bool Verified) {
  if (findChild<QStatusBar*>() == nullptr) {
    // The status line appears with the first verdict; the window grows by it, moving nothing.
    statusBar()->setAccessibleName(QStringLiteral("Verdict"));
    resize(width(), height() + statusBar()->sizeHint().height());
  }
  statusBar()->showMessage(sorrelin::TextToQt(sorrelin::PrintableText(Line)));
  if (!Verified) unverified_ = Line;
}

void TForm1::StartPreservationDisplay() {
  hashLines_.clear();
  CopyHashes->setEnabled(false);
  unverified_.reset();
  if (QStatusBar* line = findChild<QStatusBar*>()) line->clearMessage();
}

void TForm1::ShowVerdict() {
  if (!runCancelled_ && unverified_) ShowWarning(*unverified_);
}

void TForm1::CopyHashesClick(QObject* /*Sender*/) {
  QGuiApplication::clipboard()->setText(hashLines_.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}
