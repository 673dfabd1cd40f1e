// FileDialog: an open or save file dialog that remembers its file name for the life of the
// process, the way the program's three dialogs (cue sheet, image, output name) behave.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <string>

class QFileDialog;
class QWidget;

namespace sorrelin {

class FileDialog {
 public:
  enum class Kind { Open, Save };

  // Title: the caption, or empty for the desktop's own caption of such a dialog. Filter: one
  // entry "description (*.a *.b)", of which only the description is shown. DefaultExtension:
  // appended with a "." to a typed name that has none.
  FileDialog(Kind DialogKind, QString Title, QString Filter, QString DefaultExtension);

  // Replaces the filters the dialog offers from its next Execute on, the first one chosen.
  void SetFilters(QStringList Filters) { filters_ = std::move(Filters); }
  // The folders the dialog offers as its recent places (local paths; empty ones are left out).
  void SetHistory(QStringList Folders) { history_ = std::move(Folders); }

  // Where a dialog opens in place of FileName(): a folder (a local path; empty for the
  // platform's choice) and the name its name box holds (a bare file name, may be empty).
  struct StartAt {
    std::string Folder;
    std::string Name;
  };

  // Shows the dialog modally over Owner, opened at Start when given, else at FileName() (its
  // folder, its name in the name box). Returns true when the user confirmed a name, which then
  // becomes FileName() (a full local path); false when the user cancelled or closed it,
  // FileName() keeping its earlier value. An open dialog accepts only a file that exists (Enter
  // on any other name leaves it open); a save dialog asks nothing before an overwrite.
  bool Execute(QWidget* Owner, const std::optional<StartAt>& Start = std::nullopt);

  // Execute for a command whose work starts at the confirmation: a confirmed dialog is only
  // hidden, its folders no longer watched, and goes at ReleaseKeptDialog() or at the next
  // Execute of any file dialog (which reads the state it saves as it goes). Its going (its state
  // written to Qt's settings file and synced to the disk, its helper thread ended, its window's
  // resources given back to the display) takes from a few to tens of milliseconds that the
  // work need not wait for. A cancelled dialog goes at once.
  bool ExecuteKeepingDialog(QWidget* Owner, const std::optional<StartAt>& Start = std::nullopt);
  // Lets the dialog ExecuteKeepingDialog kept go; nothing when none is kept.
  static void ReleaseKeptDialog();

  // The last confirmed name; empty until the first one.
  const std::string& FileName() const { return fileName_; }
  // Takes Path (a full local path) as if the user had confirmed it.
  void SetFileName(std::string Path) { fileName_ = std::move(Path); }
  // The extension a typed name without one gets, without its ".".
  const QString& DefaultExtension() const { return defaultExtension_; }

 private:
  bool Run(QFileDialog& Dialog, const std::optional<StartAt>& Start);

  Kind kind_;
  QString title_;
  QStringList filters_;
  QStringList history_;
  QString defaultExtension_;
  std::string fileName_;
};

}  // namespace sorrelin
