// BatchWindow: the list of discs, their run one at a time, and the end of the batch.
#include "app/BatchWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <set>

#include "app/Marbleth_Options.h"
#include "app/Marbleth_main.h"
#include "conversion/ConvertDisc.h"
#include "conversion/batch/BatchDriver.h"
#include "conversion/sheet/CueSheetReader.h"
#include "platform/ErrorText.h"
#include "platform/LocalPath.h"
#include "platform/qt/Application.h"
#include "platform/qt/CommandGuard.h"
#include "platform/qt/DesktopNotifier.h"
#include "platform/qt/ErrorBox.h"
#include "platform/qt/LogView.h"
#include "platform/qt/OwnedWindow.h"
#include "platform/qt/QuestionBox.h"
#include "platform/qt/TextCodec.h"

namespace {

using sorrelin::batch::BatchEntry;
using sorrelin::batch::DiscOutcome;
using sorrelin::batch::DiscStatus;
using sorrelin::batch::EntryAction;

// The values are used as column numbers in the tree, so their order has to match the header labels
// set in the constructor.
enum Column { kSheetColumn, kTracksColumn, kStateColumn };

// The output folder the discs are found with before one is chosen: a name no folder can have
// (its first byte ends it for the system), so that no sheet counts as inside it.
const std::string kNoFolderYet(1, '\0');

// Gives the text of the Tracks column. It opens and reads the sheet each time a row is made; a CHD
// image is left blank without being opened.
QString TracksOf(const BatchEntry& Entry) {
  if (Entry.Kind != sorrelin::batch::DiscKind::CueSheet) return {};
  try {
    return QString::number(sorrelin::CueSheetReader(Entry.Path).TrackCount());
  } catch (const std::exception&) {
    return {};  // the run says what is wrong with it
  }
}

// The switch has no default, so a compiler that checks enum switches can point out a status added
// later. Skipped breaks out to the return after the switch. The message is made printable first,
// and "Not verified" leaves it out of the column.
QString StateOf(const DiscOutcome& Outcome) {
  const QString message = sorrelin::TextToQt(sorrelin::PrintableText(Outcome.Message));
  switch (Outcome.Status) {
    case DiscStatus::Converted:
      return QStringLiteral("Done");
    case DiscStatus::Damaged:
      return QStringLiteral("Damaged: ") + message;
    case DiscStatus::NotVerified:
      return QStringLiteral("Not verified");
    case DiscStatus::Failed:
      return QStringLiteral("Failed: ") + message;
    case DiscStatus::Stopped:
      return QStringLiteral("Stopped");
    case DiscStatus::NotStarted:
      return QStringLiteral("Not started");
    case DiscStatus::Skipped:
      break;
  }
  return QStringLiteral("Skipped: ") + message;
}

}  // namespace

// One disc's run in the batch: its log kept with the disc (and shown while it is selected),
// its progress in its row, the settings of the main window, no dialog.
class TBatchForm::DiscHost : public sorrelin::ConversionHost {
 public:
  // The index is both the row in DiscList and the place in items_. It stays right during a run
  // because AddInputs and RemoveClick do nothing while the batch is running.
  DiscHost(TBatchForm& Form, std::size_t Index) : form_(Form), index_(Index) {}

  void ClearLog() override { form_.items_[index_].Log.clear(); }
  void AppendLog(const std::string& Line) override {
    // The line is kept for later even when another disc is selected; ShowSelectedLog replays the
    // kept lines when the selection changes.
    form_.items_[index_].Log.push_back(Line);
    if (Selected())
      form_.DiscLog->AppendLine(sorrelin::TextToQt(sorrelin::PrintableText(Line, true)));
  }
  void SetProgress(int Position) override {
    // Repeated reports of one percentage are dropped here, so the row is rewritten only when its
    // number changes. progress_ starts at -1, so a first report of 0 gets through.
    if (Position == progress_) return;
    progress_ = Position;
    form_.SetState(index_, QStringLiteral("%1 %").arg(Position));
  }
  // The last count reported becomes the number of tracks in the disc's outcome.
  void ShowTrack(int, int Count) override { tracks_ = Count; }
  // As the main window does: a pass of the event loop some thirty times a second, the clock
  // read only every 16 sectors.
  void ProcessMessages() override {
    // Calls 0, 16, 32 and so on get past this line. The first of them finds the timer not yet
    // valid and handles events at once; later ones do so only when 33 ms have passed since the end
    // of the previous pass.
    if (checks_++ % 16 != 0) return;
    if (pumped_.isValid() && pumped_.nsecsElapsed() < 33'000'000) return;
    sorrelin::Application::ProcessMessages();
    // Started after the events are handled, so that the time they took does not count towards the
    // next 33 ms.
    pumped_.start();
  }
  void SetOpenEnabled(bool) override {}
  void SetSaveAsEnabled(bool) override {}
  void SetCancelEnabled(bool) override {}
  bool ReadCancelRequested() const override { return form_.cancelRequested_; }
  // Cancel stops the whole batch, so it stays requested: a run that clears it at its start
  // still meets it at its next step.
  void ClearCancelRequested() override { cancelled_ = cancelled_ || form_.cancelRequested_; }
  std::string CueSheetPath() const override { return Entry().Path; }
  std::string OutputName() const override {
    // Nothing is put between the two parts, so OutputFolder has to end in a slash.
    return Entry().OutputFolder + sorrelin::FileNamePart(Entry().Path);
  }
  std::optional<std::string> GivenImageLocation(const sorrelin::ImageRequest&) const override {
    return std::nullopt;
  }
  // A batch runs unattended: a missing image fails its disc, and the log says which.
  std::optional<std::string> AskImageLocation(const sorrelin::ImageRequest& Image) override {
    // The line goes to the log through AppendLog, so it is kept with the disc, and no value is
    // returned, which tells the conversion that there is no image.
    AppendLog("The image \"" + Image.Name + "\" named by the cue sheet is not in its folder");
    return std::nullopt;
  }
  void ShowWarning(const std::string& Text) override { AppendLog("Warning: " + Text); }
  sorrelin::Mode2Setting Mode2() const override { return form_.settings_.Mode2(); }
  sorrelin::AudioSetting Audio() const override { return form_.settings_.Audio(); }
  sorrelin::GapSetting Gaps() const override { return form_.settings_.Gaps(); }
  // A playlist names the discs' cue sheets, so they are written when playlists are.
  bool WriteCueSheet() const override {
    // WritePlaylists reads the check box at the moment of the call, so a change in the Options
    // window during a batch counts for the discs still to come.
    return form_.settings_.WriteCueSheet() || form_.WritePlaylists();
  }
  bool CheckSectors() const override { return form_.settings_.CheckSectors(); }
  int FlacLevel() const override { return form_.settings_.FlacLevel(); }
  std::string NameTemplate() const override { return form_.settings_.NameTemplate(); }
  // Track files that exist are replaced only when the user said so before the batch began.
  bool MayReplaceTrackFiles() const override { return form_.mayReplace_; }
  bool MakeChd() const override { return form_.settings_.MakeChd(); }
  sorrelin::PreservationSettings Preservation() const override {
    return form_.settings_.Preservation();
  }
  void NoteVerdict(const std::string& Line, bool Verified) override {
    verdict_ = Line;
    verified_ = Verified;
  }
  void NoteDataProblem(sorrelin::DataProblem Problem) override {
    // Only the first problem is kept, and it is the one shown after "Damaged: "; later ones do not
    // replace it.
    if (!problem_) problem_ = Problem;
  }

  // Becomes true when ClearCancelRequested meets a pending request. ConvertDisc uses it to tell a
  // disc that was stopped from one that ran to its end.
  bool Cancelled() const { return cancelled_; }
  int Tracks() const { return tracks_; }
  const std::optional<sorrelin::DataProblem>& Problem() const { return problem_; }
  // The DAT's verdict line, empty without a DAT, and whether it verified the disc.
  const std::string& Verdict() const { return verdict_; }
  bool Verified() const { return verified_; }

 private:
  const BatchEntry& Entry() const { return form_.items_[index_].Entry; }
  bool Selected() const {
    // The log view follows the current item, not the selection, which may cover several rows at
    // once.
    auto* item = form_.DiscList->currentItem();
    return item != nullptr && form_.DiscList->indexOfTopLevelItem(item) == static_cast<int>(index_);
  }

  TBatchForm& form_;
  std::size_t index_;
  int progress_ = -1;
  int tracks_ = 0;
  unsigned checks_ = 0;
  QElapsedTimer pumped_;
  bool cancelled_ = false;
  std::optional<sorrelin::DataProblem> problem_;
  std::string verdict_;
  // True until a verdict says otherwise, so a disc for which no verdict is reported does not end
  // as "Not verified".
  bool verified_ = true;
};

// Builds the controls, then connects them. settings_ is kept as a reference and read anew by each
// disc's host, so the settings object has to outlive this window.
TBatchForm::TBatchForm(const sorrelin::ConversionHost& Settings, QWidget* Main)
    : QWidget(Main, sorrelin::kOwnedWindow), settings_(Settings), main_(Main) {
  setWindowTitle(QStringLiteral("Sorrelin Batch"));
  // Without this the window would count when Qt looks for the last open window to end the program.
  setAttribute(Qt::WA_QuitOnClose, false);
  DiscList = new QTreeWidget(this);
  DiscList->setHeaderLabels(
      {QStringLiteral("Sheet"), QStringLiteral("Tracks"), QStringLiteral("State")});
  DiscList->setRootIsDecorated(false);
  DiscList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  DiscList->setAccessibleName(QStringLiteral("Discs"));
  DiscList->header()->setStretchLastSection(true);
  OutputFolderEdit = new QLineEdit(this);
  OutputFolderEdit->setAccessibleName(QStringLiteral("Output folder"));
  BrowseButton = new QPushButton(QStringLiteral("&Browse..."), this);
  StartButton = new QPushButton(QStringLiteral("&Start"), this);
  CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  RemoveButton = new QPushButton(QStringLiteral("&Remove"), this);
  DiscLog = new sorrelin::LogView(this);
  DiscLog->setAccessibleName(QStringLiteral("Log of the disc selected"));
  DiscLog->SetHint(QStringLiteral("Select a disc to see its log."));

  auto* folderRow = new QHBoxLayout;
  auto* folderLabel = new QLabel(QStringLiteral("&Output folder:"), this);
  folderLabel->setBuddy(OutputFolderEdit);
  folderRow->addWidget(folderLabel);
  folderRow->addWidget(OutputFolderEdit, 1);
  folderRow->addWidget(BrowseButton);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(StartButton);
  buttons->addWidget(CancelButton);
  buttons->addStretch(1);
  buttons->addWidget(RemoveButton);
  auto* column = new QVBoxLayout(this);
  column->addWidget(DiscList, 3);
  column->addLayout(folderRow);
  column->addLayout(buttons);
  column->addWidget(DiscLog, 2);

  // One lambda connects all four buttons. Each handler runs inside RunCommand, so the handlers
  // have no click plumbing of their own.
  const auto command = [this](QPushButton* Button, void (TBatchForm::*Handler)()) {
    connect(Button, &QPushButton::clicked, this, [this, Handler] {
      sorrelin::RunCommand(this, [this, Handler] { (this->*Handler)(); });
    });
  };
  command(BrowseButton, &TBatchForm::BrowseClick);
  command(StartButton, &TBatchForm::StartClick);
  command(CancelButton, &TBatchForm::CancelClick);
  command(RemoveButton, &TBatchForm::RemoveClick);
  connect(DiscList, &QTreeWidget::currentItemChanged, this, [this] { ShowSelectedLog(); });
  notifier_ = new sorrelin::DesktopNotifier(this);
  // Nothing is running yet; the call gives the buttons their first state. With an empty list,
  // Start, Cancel and Remove are all off.
  SetRunning(false);
  resize(560, 460);
}

bool TBatchForm::WritePlaylists() const {
  // Before the Options window has been created the pointer is null, which counts as no playlists.
  return OptionsForm != nullptr && OptionsForm->PlaylistsCheckBox->isChecked();
}

std::vector<BatchEntry> TBatchForm::Discs() const {
  std::vector<BatchEntry> discs;
  for (const Disc& item : items_) discs.push_back(item.Entry);
  return discs;
}

// Each input is searched by itself, so that every disc can remember the input it came from;
// PlaceDiscs needs that to search again.
void TBatchForm::AddInputs(const std::vector<std::string>& Inputs) {
  if (running_) return;
  std::set<std::string> listed;
  // Starting with the paths already in the list lets one set catch both discs added earlier and
  // repeats among the new inputs.
  for (const Disc& item : items_) listed.insert(item.Entry.Path);
  for (const std::string& input : Inputs) {
    for (BatchEntry& entry : sorrelin::batch::DiscoverBatch({{input}, kNoFolderYet, true, false})) {
      // What this program wrote is no disc to add; a folder that cannot be read is said.
      if (entry.Action == EntryAction::Skip) continue;
      // A refusal because one disc would replace another is not final here, since no output folder
      // is chosen yet; such a disc is added, and PlaceDiscs works out its place at the start. It
      // is recognised by the words "would replace" in the message, so this test depends on that
      // wording.
      if (entry.Action == EntryAction::Refuse &&
          entry.Message.find("would replace") == std::string::npos) {
        sorrelin::ShowErrorBox(this, entry.Message, sorrelin::PrintableText(entry.Path));
        continue;
      }
      // insert reports false in second when the path was there already, and the disc is passed
      // over silently.
      if (!listed.insert(entry.Path).second) continue;
      // The disc enters items_ before its row is made, keeping disc and row at the same index.
      items_.push_back({std::move(entry), input, {}});
      AddRow(items_.back());
    }
  }
  // Called for its effect on the buttons: Start and Remove come on once the list has a disc.
  SetRunning(false);
}

void TBatchForm::AddRow(const Disc& Item) {
  auto* row = new QTreeWidgetItem(DiscList);
  row->setText(kSheetColumn, sorrelin::TextToQt(sorrelin::PrintableText(Item.Entry.Path)));
  row->setText(kTracksColumn, TracksOf(Item.Entry));
  row->setText(kStateColumn, QStringLiteral("Waiting"));
}

void TBatchForm::SetState(std::size_t Index, const QString& State) {
  // An index without a row gives null, and the state is then dropped.
  if (auto* row = DiscList->topLevelItem(static_cast<int>(Index)))
    row->setText(kStateColumn, State);
}

void TBatchForm::ShowSelectedLog() {
  DiscLog->clear();
  auto* item = DiscList->currentItem();
  if (item == nullptr) return;
  const auto index = static_cast<std::size_t>(DiscList->indexOfTopLevelItem(item));
  // Rows and items_ are changed in separate steps; PlaceDiscs, for one, replaces items_ before it
  // clears the rows. The check keeps a row without a disc from reading past the end.
  if (index >= items_.size()) return;
  for (const std::string& line : items_[index].Log)
    DiscLog->AppendLine(sorrelin::TextToQt(sorrelin::PrintableText(line, true)));
}

void TBatchForm::AddCueSheetsClick() {
  const QStringList files = QFileDialog::getOpenFileNames(
      this, QStringLiteral("Add Cue Sheets"), QString(),
      QStringLiteral("Cue sheets and CHD images (*.cue *.CUE *.chd *.CHD);;All files (*)"));
  // A dismissed dialog gives no files, so AddInputs gets an empty list and adds nothing.
  std::vector<std::string> inputs;
  for (const QString& file : files) inputs.push_back(sorrelin::PathFromQt(file));
  AddInputs(inputs);
}

void TBatchForm::AddFolderClick() {
  const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Add Folder"));
  if (!folder.isEmpty()) AddInputs({sorrelin::PathFromQt(folder)});
}

void TBatchForm::BrowseClick() { ChooseOutputFolder(); }

// Returns false when the dialog is dismissed and leaves the field as it was. StartClick then gives
// up the start.
bool TBatchForm::ChooseOutputFolder() {
  const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Output Folder"),
                                                           OutputFolderEdit->text());
  if (folder.isEmpty()) return false;
  OutputFolderEdit->setText(folder);
  return true;
}

void TBatchForm::RemoveClick() {
  if (running_) return;
  std::vector<int> rows;
  for (QTreeWidgetItem* item : DiscList->selectedItems())
    rows.push_back(DiscList->indexOfTopLevelItem(item));
  // Sorting through reverse iterators puts the highest row first. With rows 1 and 3 selected, 3
  // goes first and row 1 keeps its number; the other way round, removing 1 would turn row 3 into
  // row 2.
  std::sort(rows.rbegin(), rows.rend());
  for (const int row : rows) {
    delete DiscList->takeTopLevelItem(row);
    // The disc goes together with its row, because the two are matched by index alone.
    items_.erase(items_.begin() + row);
  }
  SetRunning(false);
}

// Sets the running flag and derives the state of the buttons from it and from whether the list is
// empty. It is therefore also called after adding and removing, with the flag unchanged, to
// refresh the buttons.
void TBatchForm::SetRunning(bool Running) {
  running_ = Running;
  StartButton->setEnabled(!Running && !items_.empty());
  CancelButton->setEnabled(Running);
  RemoveButton->setEnabled(!Running && !items_.empty());
  BrowseButton->setEnabled(!Running);
  OutputFolderEdit->setEnabled(!Running);
}

// The discs found again with the output folder chosen, so that each gets its place below it,
// the sheets inside it are left alone, and two of one name in one place are refused; the
// discs removed from the list stay out.
void TBatchForm::PlaceDiscs(const std::string& Folder) {
  std::vector<std::string> inputs;
  std::set<std::string> listed;
  for (const Disc& item : items_) {
    listed.insert(item.Entry.Path);
    // Drops only neighbouring repeats, which is what a folder with many sheets gives; the set
    // below drops the others and keeps the first order. Inputs A, A, B, A become A, B, A here and
    // A, B after it.
    if (inputs.empty() || inputs.back() != item.Input) inputs.push_back(item.Input);
  }
  std::vector<std::string> unique;
  std::set<std::string> seen;
  for (const std::string& input : inputs)
    if (seen.insert(input).second) unique.push_back(input);
  std::vector<Disc> placed;
  // All inputs go into a single search this time, so that clashes between discs from different
  // inputs are seen.
  for (BatchEntry& entry : sorrelin::batch::DiscoverBatch({unique, Folder, true, false})) {
    // Skips what is not in the list: discs the user removed, and sheets that have appeared in a
    // folder since. Entries are kept whatever their Action, so a refused one still has its row.
    if (!listed.contains(entry.Path)) continue;
    // Taking the path out of the set means a second entry with the same path would not be placed
    // again.
    listed.erase(entry.Path);
    // The log starts empty, so the lines of an earlier batch are dropped here.
    placed.push_back({std::move(entry), {}, {}});
  }
  // The joint search does not say which input an entry came from, so the input is looked up by
  // path in the old list. This has to happen before items_ is replaced.
  for (Disc& disc : placed)
    for (const Disc& item : items_)
      if (item.Entry.Path == disc.Entry.Path) disc.Input = item.Input;
  items_ = std::move(placed);
  // The rows are made again from the new items_, which may differ in order and number, so that row
  // and index agree once more.
  DiscList->clear();
  for (const Disc& item : items_) AddRow(item);
}

// Checks and prepares first, and sets the running state only after the last question; each early
// return therefore leaves the window as ready as before. The call lasts for the whole batch, with
// the window kept alive by the event passes in DiscHost.
void TBatchForm::StartClick() {
  if (running_ || items_.empty()) return;
  if (auto* form = qobject_cast<TForm1*>(main_); form != nullptr && form->Running()) {
    sorrelin::ShowErrorBox(this,
                           "The main window is converting a disc; start the batch when it "
                           "has ended");
    return;
  }
  if (OutputFolderEdit->text().isEmpty() && !ChooseOutputFolder()) return;
  std::string folder = sorrelin::PathFromQt(OutputFolderEdit->text());
  // The names of the discs' folders are built by appending to this one, so "/music" has to become
  // "/music/".
  if (!folder.ends_with('/')) folder += '/';
  std::error_code error;
  // This overload reports failure through error instead of throwing. A folder that exists already
  // is no error.
  std::filesystem::create_directories(folder, error);
  if (error) {
    sorrelin::ShowErrorBox(this, error.message(), sorrelin::PrintableText(folder));
    return;
  }
  // Has to come before the question about existing files, because the names looked for depend on
  // each disc's output folder.
  PlaceDiscs(folder);
  if (!MayReplaceExistingFiles()) return;
  // Clears a request left from an earlier batch, which would otherwise stop this one at its start.
  // From here on there is no early return, so the states changed below are put back at the end.
  cancelRequested_ = false;
  SetRunning(true);
  auto* form = qobject_cast<TForm1*>(main_);
  // The states are remembered rather than assumed to be on: Save As, for example, may have been
  // off before the batch, and must then stay off after it.
  const bool open = form != nullptr && form->Open->isEnabled();
  const bool saveAs = form != nullptr && form->SaveAs->isEnabled();
  if (form != nullptr) {
    form->SetOpenEnabled(false);
    form->SetSaveAsEnabled(false);
  }
  // A copy of the entries in list order, so an index the driver passes to Convert or Done is also
  // the index of the row.
  const std::vector<BatchEntry> entries = Discs();
  sorrelin::batch::BatchCourse course;
  course.Convert = [this](std::size_t Index, const BatchEntry&) {
    const DiscOutcome outcome = ConvertDisc(Index);
    return sorrelin::batch::DiscResult{outcome.Status, outcome.Tracks, outcome.Verdict,
                                       outcome.Message};
  };
  // Reads the flag that the Cancel button and closeEvent set; both can act during a run because
  // DiscHost handles events.
  course.StopRequested = [this] { return cancelRequested_; };
  course.Done = [this](std::size_t Index, const DiscOutcome& Outcome) {
    SetState(Index, StateOf(Outcome));
  };
  const std::vector<DiscOutcome> outcomes = sorrelin::batch::DriveBatch(entries, course);
  // One stopped or unstarted disc is enough to leave out the playlists of the whole batch.
  bool stopped = false;
  for (const DiscOutcome& outcome : outcomes)
    stopped = stopped || outcome.Status == DiscStatus::Stopped ||
              outcome.Status == DiscStatus::NotStarted;
  if (WritePlaylists() && !stopped) WriteThePlaylists(outcomes);
  if (form != nullptr) {
    form->SetOpenEnabled(open);
    form->SetSaveAsEnabled(saveAs);
  }
  // Has to come before close() below: while running_ is set, closeEvent refuses to close and asks
  // for another close after the run.
  SetRunning(false);
  TellTheEnd(outcomes);
  if (closeAfterRun_) {
    // Cleared first, so that the next batch does not close the window by itself.
    closeAfterRun_ = false;
    close();
  }
  // Sent last, when the list, the notice and the buttons already show the end of the batch.
  emit BatchEnded();
}

// Asks once for the whole batch, as Save As does for one disc, when track files of the discs'
// names exist already; a disc whose sheet cannot be read is left to fail when its turn comes.
bool TBatchForm::MayReplaceExistingFiles() {
  std::vector<std::string> existing;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    // This host serves only to answer questions about names and settings; no conversion is run
    // with it.
    DiscHost host(*this, i);
    try {
      for (std::string& file : sorrelin::ExistingDiscFiles(host))
        existing.push_back(std::move(file));
    } catch (const std::exception&) {
    }
  }
  mayReplace_ = false;  // nothing to replace: the exclusive create refuses what appears since
  if (existing.empty()) return true;
  // One answer holds for every disc, since each DiscHost reads mayReplace_. On a refusal
  // StartClick returns before anything is converted.
  mayReplace_ = sorrelin::AskToReplace(this, existing, "of these discs");
  return mayReplace_;
}

// Runs one disc and turns whatever happens into an outcome. Exceptions of the standard kind end
// here, so a failing disc does not break off the batch.
DiscOutcome TBatchForm::ConvertDisc(std::size_t Index) {
  const BatchEntry& entry = items_[Index].Entry;
  DiscOutcome outcome;
  outcome.Sheet = entry.Path;
  SetState(Index, QStringLiteral("0 %"));
  DiscHost host(*this, Index);
  // Declared outside the try block so that the handler can still remove the folders made. If
  // MakeFolders itself throws, the list is empty.
  std::vector<std::string> made;
  try {
    made = sorrelin::batch::MakeFolders(entry.OutputFolder);
    // The qualified name is needed: inside this class, plain ConvertDisc means the member
    // function.
    sorrelin::ConvertDisc(host);
  } catch (const std::exception& e) {
    const std::string place = sorrelin::ErrorPlace(e);
    outcome.Status = DiscStatus::Failed;
    // With a place the message reads "PLACE: TEXT", without one just the text. It goes to the
    // disc's log as well as to its row.
    outcome.Message = (place.empty() ? "" : place + ": ") + sorrelin::ErrorBoxText(e.what());
    host.AppendLog(outcome.Message);
    sorrelin::batch::RemoveEmptyFolders(made);
    return outcome;
  }
  sorrelin::batch::RemoveEmptyFolders(made);  // stopped before its first track
  // The order of the tests decides which state wins. A cancelled disc is "Stopped" even if it had
  // a problem, and a damaged disc is "Damaged" even if it was not verified.
  if (host.Cancelled()) {
    outcome.Status = DiscStatus::Stopped;
  } else if (host.Problem()) {
    outcome.Status = DiscStatus::Damaged;
    outcome.Tracks = host.Tracks();
    outcome.Message = sorrelin::DataProblemWarning(*host.Problem());
  } else if (!host.Verified()) {
    outcome.Status = DiscStatus::NotVerified;
    outcome.Tracks = host.Tracks();
    outcome.Message = host.Verdict();
  } else {
    // Status keeps the value a new DiscOutcome starts with.
    outcome.Tracks = host.Tracks();
  }
  outcome.Verdict = host.Verdict();
  return outcome;
}

void TBatchForm::WriteThePlaylists(const std::vector<DiscOutcome>& Outcomes) {
  const std::vector<BatchEntry> entries = Discs();
  const auto existing = settings_.MayReplaceTrackFiles() ? sorrelin::ExistingEntry::Replace
                                                         : sorrelin::ExistingEntry::Refuse;
  // The try block is the body of the loop, so a playlist that cannot be written gets its error box
  // and the next one is still tried.
  for (const auto& list : sorrelin::batch::BatchPlaylists(entries, Outcomes)) try {
      sorrelin::batch::WritePlaylist(list, existing);
    } catch (const std::exception& e) {
      sorrelin::ShowErrorBox(this, e.what(), sorrelin::ErrorPlace(e));
    }
}

void TBatchForm::TellTheEnd(const std::vector<DiscOutcome>& Outcomes) {
  notice_ = sorrelin::TextToQt(sorrelin::batch::NotificationText(Outcomes));
  QStringList lines;
  const auto summary = sorrelin::batch::SummaryLines(Outcomes);
  // Starts at 1, leaving the first summary line out of the notification's body; its title is the
  // text in notice_.
  for (std::size_t i = 1; i < summary.size(); ++i) lines << sorrelin::TextToQt(summary[i]);
  notifier_->Notify(notice_, lines.join('\n'));
  // Asks for attention in the task bar only if the user is working in another window.
  if (!isActiveWindow()) QApplication::alert(this);
}

// During a run StartClick is still on the call stack, so the window must not go yet. The close is
// turned into a cancel, and StartClick closes the window once the batch has ended.
void TBatchForm::closeEvent(QCloseEvent* Event) {
  if (running_) {
    cancelRequested_ = true;
    closeAfterRun_ = true;
    Event->ignore();
    return;
  }
  QWidget::closeEvent(Event);
}
