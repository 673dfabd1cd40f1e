// HelpEngine: finds the help file and shows it in a browser window with "Contents" and "Back".
#include "platform/qt/HelpEngine.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/qt/TextCodec.h"

#ifndef SORRELIN_DATA_DIR
#define SORRELIN_DATA_DIR "/usr/local/share/sorrelin"
#endif

namespace sorrelin {

namespace {

std::optional<std::vector<std::string>>& FolderOverride() {
  static std::optional<std::vector<std::string>> folders;
  return folders;
}

// The help window: one per owner, kept (hidden when closed) for the life of the owner.
class HelpWindow : public QWidget {
 public:
  explicit HelpWindow(QWidget* Owner) : QWidget(Owner, Qt::Window) {
    setObjectName(QStringLiteral("HelpWindow"));
    setAttribute(Qt::WA_QuitOnClose, false);  // only the main window ends the program
    auto* contents = new QPushButton(QStringLiteral("Contents"), this);
    auto* back = new QPushButton(QStringLiteral("Back"), this);
    browser_ = new QTextBrowser(this);
    browser_->setOpenExternalLinks(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(contents);
    buttons->addWidget(back);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(browser_);
    connect(contents, &QPushButton::clicked, browser_, &QTextBrowser::home);
    connect(back, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(browser_, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    back->setEnabled(false);
    resize(620, 520);
  }

  // Loads Path afresh (it may have changed) and shows its first page, the list of topics.
  void OpenContents(const QString& Path) {
    browser_->clearHistory();
    browser_->setSource(QUrl::fromLocalFile(Path), QTextDocument::HtmlResource);
    browser_->reload();
    const QString title = browser_->documentTitle();
    setWindowTitle(title.isEmpty() ? QFileInfo(Path).fileName() : title);
    if (isMinimized()) showNormal();
    show();
    raise();
    activateWindow();
  }

 private:
  QTextBrowser* browser_;
};

}  // namespace

std::vector<std::string> HelpFolders() {
  if (FolderOverride()) return *FolderOverride();
  return {PathFromQt(QCoreApplication::applicationDirPath()), SORRELIN_DATA_DIR};
}

void SetHelpFolders(std::vector<std::string> Folders) { FolderOverride() = std::move(Folders); }

std::optional<std::string> FindHelpFile(const std::string& FileName) {
  for (const std::string& folder : HelpFolders()) {
    const std::string path =
        folder.empty() || folder.back() == '/' ? folder + FileName : folder + "/" + FileName;
    if (QFileInfo(PathToQt(path)).isFile()) return path;
  }
  return std::nullopt;
}

void ShowHelpContents(QWidget* Owner, const std::string& FileName) {
  const auto path = FindHelpFile(FileName);
  if (!path) {
    QMessageBox box(QMessageBox::Information, QStringLiteral("Help"),
                    QStringLiteral("Cannot find the help file %1.").arg(TextToQt(FileName)),
                    QMessageBox::NoButton, Owner);
    box.setInformativeText(
        QStringLiteral("It belongs beside the program or in %1.").arg(SORRELIN_DATA_DIR));
    box.setDefaultButton(box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole));
    box.exec();
    return;
  }
  auto* window = static_cast<HelpWindow*>(
      Owner->findChild<QWidget*>(QStringLiteral("HelpWindow"), Qt::FindDirectChildrenOnly));
  if (window == nullptr) window = new HelpWindow(Owner);
  window->OpenContents(PathToQt(*path));
}

}  // namespace sorrelin
