// Marbleth_Options: the Options window, which holds the program's only two settings: how
// MODE2/2352 tracks are written and in which form audio tracks are written. The settings are
// the selected items of its two radio groups, read live by the conversion, never stored.
#pragma once

#include <QWidget>

#include "platform/qt/RadioGroup.h"

class QPushButton;
class QTabWidget;

class TOptionsForm : public QWidget {
  Q_OBJECT

 public:
  // Creates the window hidden, both settings at their first item.
  explicit TOptionsForm(QWidget* Parent = nullptr);

  QPushButton* OptionsOKButton;
  QTabWidget* PageControl1;
  QWidget* CDRWIN;
  // 0 = "Leave at 2352", 1 = "Truncate to 2336 for PSX".
  sorrelin::RadioGroup* Mode2RadioGroup;
  // 0 = "Convert to WAV", 1 = "Convert to CDA".
  sorrelin::RadioGroup* AudioRadioGroup;

  // OK: hides the window; the settings stay as they are. Return, Enter and Escape press it.
  void OptionsOKButtonClick(QObject* Sender);

 private:
  void CreateWindowKeys();
};

// The program's one Options window, made at start-up right after the main window.
extern TOptionsForm* OptionsForm;
