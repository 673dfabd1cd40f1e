// Marbleth_Options: the Options window, which holds the program's settings: on its "CDRWIN"
// page how MODE2/2352 tracks are written and in which form audio tracks are written (and how
// hard FLAC compresses), on its "Tracks" page where the gaps between tracks go, whether a cue
// sheet for the track files is written, whether data sectors are checked and how the track files
// are named. The settings are the states of its controls, read
// live by the conversion, never stored. Every control says what it does in a tooltip and in its
// accessible description; a line above the pages says what the page shown is for; F1 opens the
// help at the settings' topic.
#pragma once

#include <QWidget>

#include "platform/qt/RadioGroup.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace sorrelin {
class DesignedLayout;
}

class TOptionsForm : public QWidget {
  Q_OBJECT

 public:
  // Creates the window hidden, every radio group at its first item, the cue sheet's
  // check box off and the sector checks' on.
  explicit TOptionsForm(QWidget* Parent = nullptr);

  QPushButton* OptionsOKButton;
  QTabWidget* PageControl1;
  QWidget* CDRWIN;
  // 0 = "Leave at 2352", 1 = "Truncate to 2336 for PSX", 2 = "Extract 2048 for mounting".
  sorrelin::RadioGroup* Mode2RadioGroup;
  // 0 = "Convert to WAV", 1 = "Convert to CDA", 2 = "Convert to FLAC", 3 = "Convert to WavPack".
  sorrelin::RadioGroup* AudioRadioGroup;
  // How hard FLAC compresses: 0 = "Normal" (level 5), 1 = "Best" (level 8).
  sorrelin::RadioGroup* FlacRadioGroup;
  QWidget* Tracks;
  // 0 = "Leave out", 1 = "Append to previous track", 2 = "Prepend to next track".
  sorrelin::RadioGroup* GapsRadioGroup;
  // "Write a cue sheet for the tracks".
  QCheckBox* CueSheetCheckBox;
  // "Check data sectors": on at start.
  QCheckBox* CheckSectorsCheckBox;
  // "File names:": the template of the track files' names, editable, with the presets in its
  // list; under it the names of the first two tracks it gives, greyed.
  QLabel* NamesLabel;
  QComboBox* NamesComboBox;
  QLabel* NamesPreview;
  // "Also make a CHD image": off at start.
  QCheckBox* ChdCheckBox;
  // "Write playlists for multi-disc games": off at start; a batch's playlists.
  QCheckBox* PlaylistsCheckBox;
  // "Write a disc preservation set": while ticked, the gap, cue sheet, MODE2 and audio settings,
  // which the set does not follow, are greyed.
  QCheckBox* PreservationCheckBox;
  // "Compute track hashes".
  QCheckBox* HashesCheckBox;
  // "DAT file:": the DAT to verify the tracks against, empty for none; remembered in the
  // settings file whenever it changes, and read from it at start.
  QLabel* DatLabel;
  QLineEdit* DatEdit;
  QPushButton* DatBrowseButton;
  // What the page shown is for, one line above the pages (where the design leaves a line free).
  QLabel* PageExplanation;

  // OK: hides the window; the settings stay as they are. Return, Enter and Escape press it.
  void OptionsOKButtonClick(QObject* Sender);
  // Browse...: asks for the DAT file (a Logiqx .dat or .xml, or a .zip holding one).
  void DatBrowseButtonClick(QObject* Sender);
  // F1: the help, in the main window's help window (or this one's before there is a main
  // window), at the topic of the settings.
  void HelpClick(QObject* Sender);

 private:
  void CreateWindowKeys();
  void MakeTracksPage(const sorrelin::DesignedLayout& Layout);
  void AddChdControls(const sorrelin::DesignedLayout& Layout);
  void AddPlaylistControls(const sorrelin::DesignedLayout& Layout);
  void AddPreservationControls(const sorrelin::DesignedLayout& Layout);
  void GreyWhatTheSetDoesNotFollow();
  void ShowPageExplanation();
  void AddNameControls(const sorrelin::DesignedLayout& Layout);
  // Shows the names the template gives now, for the cue sheet opened in the main window.
  void ShowNamePreview();

 protected:
  void showEvent(QShowEvent* Event) override;
};

// The program's one Options window, made at start-up right after the main window.
extern TOptionsForm* OptionsForm;
