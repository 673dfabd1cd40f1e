// FileDialog: an open or save file dialog that remembers its file name for the life of the
// process, the way the program's three dialogs (cue sheet, BIN image, output name) behave.
#pragma once

#include <QString>
#include <string>

class QWidget;

namespace sorrelin {

class FileDialog {
 public:
  enum class Kind { Open, Save };

  // Title: the caption, or empty for the desktop's own caption of such a dialog. Filter: one
  // entry "description (*.a *.b)", of which only the description is shown. DefaultExtension:
  // appended with a "." to a typed name that has none.
  FileDialog(Kind DialogKind, QString Title, QString Filter, QString DefaultExtension);

  // Shows the dialog modally over Owner, its name box holding FileName(). Returns true when the
  // user confirmed a name, which then becomes FileName() (a full local path); false when the
  // user cancelled or closed it, FileName() keeping its earlier value. An open dialog accepts
  // the name of a file that does not exist; a save dialog asks nothing before an overwrite.
  bool Execute(QWidget* Owner);

  // The last confirmed name; empty until the first one.
  const std::string& FileName() const { return fileName_; }

 private:
  Kind kind_;
  QString title_;
  QString filter_;
  QString defaultExtension_;
  std::string fileName_;
};

}  // namespace sorrelin
