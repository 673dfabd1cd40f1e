// FileDialog: Qt's own file dialog, not the desktop's, so that it behaves the same everywhere
// (default extension, no overwrite question) and can be driven by the tests.
#include "platform/qt/FileDialog.h"

#include <QFileDialog>
#include <QFileInfo>

#include "platform/qt/TextCodec.h"

namespace sorrelin {

FileDialog::FileDialog(Kind DialogKind, QString Title, QString Filter, QString DefaultExtension)
    : kind_(DialogKind),
      title_(std::move(Title)),
      filters_{std::move(Filter)},
      defaultExtension_(std::move(DefaultExtension)) {}

bool FileDialog::Execute(QWidget* Owner, const std::optional<StartAt>& Start) {
  QFileDialog dialog(Owner);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setAcceptMode(kind_ == Kind::Open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  dialog.setFileMode(kind_ == Kind::Open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  if (!title_.isEmpty()) dialog.setWindowTitle(title_);
  dialog.setNameFilters(filters_);
  QStringList history = history_;
  history.removeAll(QString());
  if (!history.isEmpty()) dialog.setHistory(history);
  dialog.setDefaultSuffix(defaultExtension_);
  dialog.setWindowModality(Qt::ApplicationModal);
  if (Start) {
    if (!Start->Folder.empty()) dialog.setDirectory(PathToQt(Start->Folder));
    if (!Start->Name.empty()) dialog.selectFile(PathToQt(Start->Name));
  } else if (!fileName_.empty()) {
    dialog.selectFile(PathToQt(fileName_));
  }
  if (dialog.exec() != QDialog::Accepted) return false;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return false;
  fileName_ = PathFromQt(QFileInfo(chosen.first()).absoluteFilePath());
  return true;
}

}  // namespace sorrelin
