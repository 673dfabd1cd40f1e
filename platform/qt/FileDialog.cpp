// FileDialog: the desktop's own file dialog where the platform theme offers one (Qt then gives it
// the default extension and the overwrite option), else Qt's, which opens centred over the
// program's window and wide enough for the names, sizes, types and dates of its files.
#include "platform/qt/FileDialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLocale>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTreeView>
#include <algorithm>
#include <array>
#include <memory>

#include "platform/WatchInstanceHold.h"
#include "platform/qt/DesignedLayout.h"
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

namespace {

// The width each column of the detail view needs for what it shows: a long name, "1,023.99 MiB",
// the longest usual type, and a date and time in the user's locale.
std::array<int, 4> ColumnWidths(const QFontMetrics& Metrics) {
  const int padding = Metrics.averageCharWidth() * 3;
  const QString date =
      QLocale().toString(QDateTime(QDate(2026, 12, 28), QTime(23, 59, 59)), QLocale::ShortFormat);
  return {Metrics.averageCharWidth() * 40 + padding,
          Metrics.horizontalAdvance(QLocale().formattedDataSize(1073731092)) + padding,
          std::max(Metrics.horizontalAdvance(QStringLiteral("Folder")),
                   Metrics.horizontalAdvance(QStringLiteral("flac File"))) +
              padding,
          Metrics.horizontalAdvance(date) + padding};
}

// Qt's own dialog: each column at least as wide as it needs, the dialog as wide as its columns
// then are, centred over Owner's window and inside its screen. The desktop's dialog has no
// such view and is left to the desktop.
void FitToTheWindow(QFileDialog& Dialog, const QWidget* Owner) {
  auto* view = Dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  if (view == nullptr) return;
  QHeaderView* header = view->header();
  const std::array<int, 4> needed = ColumnWidths(view->fontMetrics());
  int columns = 0;
  for (int i = 0; i < static_cast<int>(needed.size()) && i < header->count(); ++i) {
    header->resizeSection(i, std::max(header->sectionSize(i), needed[static_cast<std::size_t>(i)]));
    columns += header->sectionSize(i);
  }
  QSize size = Dialog.sizeHint();
  const QWidget* sidebar = Dialog.findChild<QWidget*>(QStringLiteral("sidebar"));
  const int besides = (sidebar != nullptr ? sidebar->sizeHint().width() : 0) +
                      view->verticalScrollBar()->sizeHint().width() +
                      6 * view->fontMetrics().height();
  size.setWidth(std::max(size.width(), columns + besides));
  const QWidget* window = Owner != nullptr ? Owner->window() : nullptr;
  const QScreen* screen = window != nullptr ? window->screen() : Dialog.screen();
  QRect place(QPoint(), size);
  if (window != nullptr) place.moveCenter(window->frameGeometry().center());
  place = InsideAvailableArea(place, screen);
  Dialog.resize(place.size());
  Dialog.move(place.topLeft());
}

}  // namespace

bool FileDialog::Run(QFileDialog& Dialog, const std::optional<StartAt>& Start) {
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
  FitToTheWindow(Dialog, Dialog.parentWidget());
  if (Dialog.exec() != QDialog::Accepted) return false;
  const QStringList chosen = Dialog.selectedFiles();
  if (chosen.isEmpty()) return false;
  fileName_ = PathFromQt(QFileInfo(chosen.first()).absoluteFilePath());
  return true;
}

}  // namespace sorrelin
