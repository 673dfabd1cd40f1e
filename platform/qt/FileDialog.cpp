// FileDialog: Qt's own file dialog, not the desktop's, so that it behaves the same everywhere
// (default extension, no overwrite question) and can be driven by the tests.
#include "platform/qt/FileDialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QPointer>
#include <memory>

#include "platform/WatchInstanceHold.h"
#include "platform/qt/TextCodec.h"

namespace sorrelin {

FileDialog::FileDialog(Kind DialogKind, QString Title, QString Filter, QString DefaultExtension)
    : kind_(DialogKind),
      title_(std::move(Title)),
      filters_{std::move(Filter)},
      defaultExtension_(std::move(DefaultExtension)) {}

namespace {

// The confirmed dialog ExecuteKeepingDialog keeps; cleared by Qt when its owner takes it along.
QPointer<QFileDialog> KeptDialog;
// The watch instances the kept dialog closed as it stopped watching, held until it goes.
WatchInstanceHold KeptDialogWatches;

}  // namespace

bool FileDialog::Execute(QWidget* Owner, const std::optional<StartAt>& Start) {
  ReleaseKeptDialog();
  QFileDialog dialog(Owner);
  return Run(dialog, Start);
}

bool FileDialog::ExecuteKeepingDialog(QWidget* Owner, const std::optional<StartAt>& Start) {
  ReleaseKeptDialog();
  const std::vector<int> watchesBefore = WatchInstanceHold::OpenInstances();
  auto dialog = std::make_unique<QFileDialog>(Owner);
  if (!Run(*dialog, Start)) return false;
  // Files the work writes into a folder the dialog showed would otherwise keep its model busy.
  // Its watch instance closes as it stops watching; held open, that close does not wait for the
  // kernel to retire the watches (up to 15 ms in a third of the runs), and the hold goes later.
  if (auto* model = dialog->findChild<QFileSystemModel*>()) {
    KeptDialogWatches.HoldNewSince(watchesBefore);
    model->setOption(QFileSystemModel::DontWatchForChanges);
  }
  KeptDialog = dialog.release();
  return true;
}

void FileDialog::ReleaseKeptDialog() {
  delete KeptDialog.data();
  KeptDialogWatches.Release();
}

bool FileDialog::Run(QFileDialog& Dialog, const std::optional<StartAt>& Start) {
  Dialog.setOption(QFileDialog::DontUseNativeDialog);
  Dialog.setOption(QFileDialog::HideNameFilterDetails);
  Dialog.setOption(QFileDialog::DontConfirmOverwrite);
  Dialog.setAcceptMode(kind_ == Kind::Open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  Dialog.setFileMode(kind_ == Kind::Open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  if (!title_.isEmpty()) Dialog.setWindowTitle(title_);
  Dialog.setNameFilters(filters_);
  QStringList history = history_;
  history.removeAll(QString());
  if (!history.isEmpty()) Dialog.setHistory(history);
  Dialog.setDefaultSuffix(defaultExtension_);
  Dialog.setWindowModality(Qt::ApplicationModal);
  if (Start) {
    if (!Start->Folder.empty()) Dialog.setDirectory(PathToQt(Start->Folder));
    if (!Start->Name.empty()) Dialog.selectFile(PathToQt(Start->Name));
  } else if (!fileName_.empty()) {
    Dialog.selectFile(PathToQt(fileName_));
  }
  if (Dialog.exec() != QDialog::Accepted) return false;
  const QStringList chosen = Dialog.selectedFiles();
  if (chosen.isEmpty()) return false;
  fileName_ = PathFromQt(QFileInfo(chosen.first()).absoluteFilePath());
  return true;
}

}  // namespace sorrelin
