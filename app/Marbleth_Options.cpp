// Marbleth_Options: layout of the Options window and its OK command.
#include "app/Marbleth_Options.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTabWidget>

#include "app/Marbleth_main.h"
#include "app/NamePreview.h"
#include "app/OptionsExplained.h"
#include "conversion/music/TrackNames.h"
#include "conversion/sheet/CueLineParsers.h"
#include "platform/LocalPath.h"
#include "platform/qt/CommandGuard.h"
#include "platform/qt/DesignedLayout.h"
#include "platform/qt/FileDialog.h"
#include "platform/qt/HelpEngine.h"
#include "platform/qt/OwnedWindow.h"
#include "platform/qt/Remembered.h"
#include "platform/qt/TextCodec.h"
#include "platform/qt/WindowRole.h"

// Builds the Options window, whose controls hold the settings themselves: there is no separate
// store to apply them to, and OK merely closes the window. The constructor makes the first page,
// then MakeTracksPage and its Add helpers make the second, and the explanations follow once the
// controls exist. Changes of the file name template or of the audio format lead to
// ShowNamePreview, which also reads the main window's cue sheet. The DAT file name is remembered
// as it is edited. This pointer starts as null, and code that reads the options has to allow for
// that.
TOptionsForm* OptionsForm = nullptr;

namespace {

// What each page is for, in the line above the pages.
const QString kCdrwinExplanation =
    QStringLiteral("CDRWIN is the cue sheet format: how its MODE2 and audio tracks are written.");
const QString kTracksExplanation =
    QStringLiteral("Where the gaps between tracks go, and what is written and checked besides.");

}  // namespace

// The order of the steps matters beyond the tab order. MakeTracksPage shows a name preview at
// once, which reads AudioRadioGroup, so the first page's groups have to exist before it runs.
TOptionsForm::TOptionsForm(QWidget* Parent) : QWidget(Parent, sorrelin::kOwnedWindow) {
  setWindowTitle(QStringLiteral("Sorrelin Options"));
  // Closing this window only hides it, and never ends the program.
  setAttribute(Qt::WA_QuitOnClose, false);
  sorrelin::SetAccessibleRole(this, QAccessible::Dialog);
  const auto layout = sorrelin::DesignedLayout::ForScreen(screen());
  setFont(layout.Font());

  // Controls are made in their tab order: OK, the page control, then each page's controls.
  OptionsOKButton = new QPushButton(QStringLiteral("OK"), this);
  OptionsOKButton->setAutoDefault(false);
  // This is a plain QWidget, not a QDialog, so the default flag does not bring the Return key with
  // it; CreateWindowKeys connects the keys.
  OptionsOKButton->setDefault(true);
  layout.Place(OptionsOKButton, 212, 333, 75, 25);

  PageControl1 = new QTabWidget(this);
  layout.Place(PageControl1, 14, 18, 472, 300);
  // Made without a parent, since addTab hands the page over to the tab widget.
  CDRWIN = new QWidget;
  PageControl1->addTab(CDRWIN, QStringLiteral("&CDRWIN"));

  Mode2RadioGroup = new sorrelin::RadioGroup(
      QStringLiteral("2352 Tracks:"),
      {QStringLiteral("&Leave at 2352"), QStringLiteral("&Truncate to 2336 for PSX"),
       QStringLiteral("&Extract 2048 for mounting")},
      CDRWIN);
  // One row taller than the two-item group beside it, as the gaps group is.
  layout.Place(Mode2RadioGroup, 16, 9, 193, 88);
  // The order of the items is tied to AudioSetting: ShowNamePreview casts the chosen index
  // straight to that type. A format put in the middle here needs the same place there.
  AudioRadioGroup = new sorrelin::RadioGroup(
      QStringLiteral("Audio Tracks:"),
      {QStringLiteral("Convert to &WAV"), QStringLiteral("Convert to C&DA"),
       QStringLiteral("Convert to &FLAC"), QStringLiteral("Convert to Wav&Pack")},
      CDRWIN);
  layout.Place(AudioRadioGroup, 223, 9, 193, 105);
  FlacRadioGroup =
      new sorrelin::RadioGroup(QStringLiteral("FLAC compression:"),
                               {QStringLiteral("&Normal"), QStringLiteral("&Best")}, CDRWIN);
  layout.Place(FlacRadioGroup, 223, 120, 193, 54);
  MakeTracksPage(layout);

  PageExplanation = new QLabel(this);
  layout.Place(PageExplanation, 14, 1, 472, 16);
  // Connected after both pages were added, so the first text has to be set by the direct call
  // below.
  connect(PageControl1, &QTabWidget::currentChanged, this, [this] { ShowPageExplanation(); });
  ShowPageExplanation();
  // These calls are given the whole window, so they come after the controls of both pages have
  // been made.
  ExplainOptionsControls(*this);
  ExplainPreservationControls(*this);
  PageControl1->setTabToolTip(0, kCdrwinExplanation);  // one line: no wrap needed
  PageControl1->setTabToolTip(1, kTracksExplanation);
  ExplainControl(CDRWIN, kCdrwinExplanation);
  ExplainControl(Tracks, kTracksExplanation);

  connect(OptionsOKButton, &QPushButton::clicked, this, [this] {
    sorrelin::RunCommand(this, [this] { OptionsOKButtonClick(OptionsOKButton); });
  });
  CreateWindowKeys();

  // The designed size, 507 by 395, passes through the same layout as the controls, so that window
  // and contents scale together.
  sorrelin::PlaceWindow(this, 238, 187, layout.WindowSize(507), layout.WindowSize(395));
}

void TOptionsForm::CreateWindowKeys() {
  // OK is the window's default button: Return and Enter press it, and Escape closes the window
  // the same way (there is nothing to undo).
  for (const int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
    // Each key gets its own shortcut that clicks OK, so all three take the same way out as the
    // mouse.
    auto* shortcut = new QShortcut(QKeySequence(key), this);
    connect(shortcut, &QShortcut::activated, OptionsOKButton, &QPushButton::click);
  }
  auto* help = new QShortcut(QKeySequence::HelpContents, this);
  // Help goes through RunCommand like the buttons do.
  connect(help, &QShortcut::activated, this,
          [this] { sorrelin::RunCommand(this, [this] { HelpClick(this); }); });
}

void TOptionsForm::ShowPageExplanation() {
  // Compares the page itself instead of its number, so the text stays right if the pages change
  // order; any page other than Tracks gets the CDRWIN text.
  PageExplanation->setText(PageControl1->currentWidget() == Tracks ? kTracksExplanation
                                                                   : kCdrwinExplanation);
}

// The second page: the gaps group is one row taller than the two-item groups; its check box
// stands level with the group's first item, with room for more check boxes below it.
void TOptionsForm::MakeTracksPage(const sorrelin::DesignedLayout& Layout) {
  Tracks = new QWidget;
  PageControl1->addTab(Tracks, QStringLiteral("T&racks"));
  GapsRadioGroup = new sorrelin::RadioGroup(
      QStringLiteral("Gaps:"),
      {QStringLiteral("&Leave out"), QStringLiteral("&Append to previous track"),
       QStringLiteral("&Prepend to next track")},
      Tracks);
  Layout.Place(GapsRadioGroup, 16, 9, 193, 88);
  CueSheetCheckBox = new QCheckBox(QStringLiteral("&Write a cue sheet for the tracks"), Tracks);
  // The check boxes on the right stand 26 units apart: 23 and 49 here, then 75 and 101 in
  // AddPreservationControls. The next row there, 127, belongs to the DAT file.
  Layout.Place(CueSheetCheckBox, 223, 23, 230, 20);
  CheckSectorsCheckBox = new QCheckBox(QStringLiteral("C&heck data sectors"), Tracks);
  // Sector checking is on unless the user turns it off.
  CheckSectorsCheckBox->setChecked(true);
  Layout.Place(CheckSectorsCheckBox, 223, 49, 230, 20);
  AddPreservationControls(Layout);
  AddNameControls(Layout);  // in the tab order of the rows
  AddChdControls(Layout);
  AddPlaylistControls(Layout);
}

void TOptionsForm::AddChdControls(const sorrelin::DesignedLayout& Layout) {
  ChdCheckBox = new QCheckBox(QStringLiteral("Also make a &CHD image"), Tracks);
  // Shares its row, at 217, with the playlists check box made by AddPlaylistControls: this one
  // starts at 16 and is 200 wide, so it ends at 216, short of the other's 223.
  Layout.Place(ChdCheckBox, 16, 217, 200, 20);
}

void TOptionsForm::AddNameControls(const sorrelin::DesignedLayout& Layout) {
  NamesLabel = new QLabel(QStringLiteral("File &names:"), Tracks);
  Layout.Place(NamesLabel, 16, 159, 60, 20);
  NamesComboBox = new QComboBox(Tracks);
  // The presets are suggestions; the user may type a template of their own.
  NamesComboBox->setEditable(true);
  // Keeps typed templates out of the list, which would otherwise grow when Return is pressed in
  // the field.
  NamesComboBox->setInsertPolicy(QComboBox::NoInsert);
  // Adding to an empty box makes its first item current, so the first preset is the template at
  // the start.
  for (const std::string& preset : sorrelin::music::kNameTemplatePresets)
    NamesComboBox->addItem(QString::fromStdString(preset));
  NamesLabel->setBuddy(NamesComboBox);
  Layout.Place(NamesComboBox, 80, 157, 290, 22);
  NamesPreview = new QLabel(Tracks);
  // Keeps a name that contains markup characters from being read as rich text.
  NamesPreview->setTextFormat(Qt::PlainText);
  NamesPreview->setForegroundRole(QPalette::PlaceholderText);
  NamesPreview->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Layout.Place(NamesPreview, 80, 181, 370, 30);
  // Connected after the presets were added, and after the preview label was made, which the slot
  // writes to. The direct call at the end fills the preview for the first time.
  connect(NamesComboBox, &QComboBox::editTextChanged, this, [this] { ShowNamePreview(); });
  // The 4 is the number of items in AudioRadioGroup; a format added there needs this bound raised,
  // or choosing it would not by itself refresh the extension shown.
  for (int item = 0; item < 4; ++item)
    connect(AudioRadioGroup->Item(item), &QAbstractButton::toggled, this,
            [this] { ShowNamePreview(); });
  ShowNamePreview();
}

// Works out sample file names from the current template, the main window's cue sheet and the audio
// format, and shows them below the template field.
void TOptionsForm::ShowNamePreview() {
  std::string cue;
  std::string base;
  // Without a main window both strings stay empty, and PreviewNames is called with them as they
  // are.
  if (Form1 != nullptr) {
    cue = Form1->CueSheetPath();
    // The base name the Save As dialog offers, unless one was chosen.
    const std::string output = Form1->OutputName().empty() ? cue : Form1->OutputName();
    base = sorrelin::BaseNameOf(sorrelin::FileNamePart(output));
  }
  // A negative index, as when no item is chosen, counts as 0, the first format; the cast below
  // then gets no negative value.
  const int audio = std::max(0, AudioRadioGroup->ItemIndex());
  const std::string extension =
      sorrelin::AudioExtension(static_cast<sorrelin::AudioSetting>(audio));
  QStringList lines;
  for (const std::string& name :
       sorrelin::PreviewNames(NamesComboBox->currentText().toStdString(), cue, base, extension))
    lines << QString::fromStdString(name);
  // Set before the lines are shortened, so a screen reader gets the full names while the label
  // shows the cut ones.
  NamesPreview->setAccessibleName(QStringLiteral("File names: ") +
                                  lines.join(QStringLiteral(", ")));
  for (QString& line : lines)  // a long name keeps its start and its extension in sight
    line = NamesPreview->fontMetrics().elidedText(line, Qt::ElideMiddle, NamesPreview->width());
  NamesPreview->setText(lines.join('\n'));
}

void TOptionsForm::showEvent(QShowEvent* Event) {
  ShowNamePreview();  // the cue sheet may have changed since
  QWidget::showEvent(Event);
}

void TOptionsForm::AddPlaylistControls(const sorrelin::DesignedLayout& Layout) {
  PlaylistsCheckBox =
      new QCheckBox(QStringLiteral("Write playlists for &multi-disc games"), Tracks);
  Layout.Place(PlaylistsCheckBox, 223, 217, 230, 20);
  // Explained here and not with the other controls in the constructor.
  ExplainControl(PlaylistsCheckBox, PlaylistsExplanation());
}

// The disc preservation set, the hashes and the DAT, below the check boxes.
void TOptionsForm::AddPreservationControls(const sorrelin::DesignedLayout& Layout) {
  PreservationCheckBox = new QCheckBox(QStringLiteral("Write a disc preser&vation set"), Tracks);
  Layout.Place(PreservationCheckBox, 223, 75, 230, 20);
  HashesCheckBox = new QCheckBox(QStringLiteral("Compute track ha&shes"), Tracks);
  Layout.Place(HashesCheckBox, 223, 101, 230, 20);
  DatLabel = new QLabel(QStringLiteral("&DAT file:"), Tracks);
  Layout.Place(DatLabel, 16, 129, 60, 20);
  DatEdit = new QLineEdit(Tracks);
  DatEdit->setAccessibleName(QStringLiteral("DAT file"));
  DatEdit->setPlaceholderText(QStringLiteral("None: the tracks are not verified"));
  // The text is set before textChanged is connected, so loading the remembered name does not store
  // it again.
  DatEdit->setText(sorrelin::RememberedDatFile());
  Layout.Place(DatEdit, 80, 127, 290, 22);
  DatLabel->setBuddy(DatEdit);
  DatBrowseButton = new QPushButton(QStringLiteral("&Browse..."), Tracks);
  DatBrowseButton->setAutoDefault(false);
  Layout.Place(DatBrowseButton, 376, 126, 75, 24);
  // Every edit is remembered at once, without waiting for OK. A file chosen with Browse is
  // remembered the same way, because it is put into this field.
  connect(DatEdit, &QLineEdit::textChanged, this,
          [](const QString& Text) { sorrelin::RememberDatFile(Text); });
  connect(DatBrowseButton, &QPushButton::clicked, this, [this] {
    sorrelin::RunCommand(this, [this] { DatBrowseButtonClick(DatBrowseButton); });
  });
  // No first call is needed: the box starts unchecked, which matches the controls being enabled.
  connect(PreservationCheckBox, &QCheckBox::toggled, this,
          [this] { GreyWhatTheSetDoesNotFollow(); });
}

// While a preservation set is asked for, the controls that it does not follow are disabled. They
// keep their values, and come back with them when the box is unchecked. Sector checks, hashes, the
// DAT file, CHD and playlists stay available.
void TOptionsForm::GreyWhatTheSetDoesNotFollow() {
  const bool follows = !PreservationCheckBox->isChecked();
  // The casts give the braced list a single element type, which the loop needs because the
  // controls are of different classes.
  for (QWidget* control :
       {static_cast<QWidget*>(GapsRadioGroup), static_cast<QWidget*>(CueSheetCheckBox),
        static_cast<QWidget*>(Mode2RadioGroup), static_cast<QWidget*>(AudioRadioGroup),
        static_cast<QWidget*>(FlacRadioGroup), static_cast<QWidget*>(NamesComboBox)})
    control->setEnabled(follows);
}

void TOptionsForm::DatBrowseButtonClick(QObject* /*Sender*/) {
  sorrelin::FileDialog dialog(sorrelin::FileDialog::Kind::Open, QStringLiteral("DAT File"),
                              QStringLiteral("DAT files (*.dat *.xml *.zip)"),
                              QStringLiteral("dat"));
  dialog.SetFilters(
      {QStringLiteral("DAT files (*.dat *.xml *.zip)"), QStringLiteral("All files (*)")});
  // Opens the dialog at the file already named; an empty field leaves the dialog to its own start.
  if (!DatEdit->text().isEmpty()) dialog.SetFileName(sorrelin::PathFromQt(DatEdit->text()));
  // A cancelled dialog changes nothing. Otherwise the new text also triggers the remembering
  // connected in AddPreservationControls.
  if (dialog.Execute(this)) DatEdit->setText(sorrelin::PathToQt(dialog.FileName()));
}

// Nothing is copied or applied on the way out, since the controls are the settings and keep their
// state while the window is hidden.
void TOptionsForm::OptionsOKButtonClick(QObject* /*Sender*/) { close(); }

void TOptionsForm::HelpClick(QObject* /*Sender*/) {
  // The main window owns the help when there is one, and this window does otherwise.
  QWidget* owner = Form1 != nullptr ? static_cast<QWidget*>(Form1) : this;
  sorrelin::ShowHelpTopic(owner, "Sorrelin.hlp", "options");
}
