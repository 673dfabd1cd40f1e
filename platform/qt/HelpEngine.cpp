// HelpEngine: finds the help file and shows it in a browser window with "Contents" and "Back".
#include "platform/qt/HelpEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/qt/OkBox.h"
#include "platform/qt/OwnedWindow.h"
#include "platform/qt/ProgramTitle.h"
#include "platform/qt/TextCodec.h"
#include "platform/qt/WindowRole.h"

#ifndef SORRELIN_HELP_FROM_BINDIR
#define SORRELIN_HELP_FROM_BINDIR "../share/sorrelin"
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
  explicit HelpWindow(QWidget* Owner) : QWidget(Owner, kOwnedWindow) {
    setObjectName(QStringLiteral("HelpWindow"));
    setAttribute(Qt::WA_QuitOnClose, false);  // only the main window ends the program
    SetAccessibleRole(this, QAccessible::Window);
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
    // Its first size, on a small or much scaled screen no larger than leaves room for a frame.
    const QSize first(620, 520);
    const QScreen* shown = Owner->screen();
    resize(shown != nullptr ? first.boundedTo(shown->availableGeometry().size() * 0.9) : first);
  }

  // Loads Path afresh (it may have changed) and shows its first page, the list of topics, or the
  // topic Topic when it is not empty.
  void OpenContents(const QString& Path, const QString& Topic = {}) {
    browser_->clearHistory();
    QUrl url = QUrl::fromLocalFile(Path);
    browser_->setSource(url, QTextDocument::HtmlResource);
    browser_->reload();
    const QString title = browser_->documentTitle();
    setWindowTitle(title.isEmpty() ? QFileInfo(Path).fileName() : title);
    if (isMinimized()) showNormal();
    show();
    // Once shown, so that the page is laid out at the window's width; Back leads to the topics.
    if (!Topic.isEmpty()) {
      url.setFragment(Topic);
      browser_->setSource(url, QTextDocument::HtmlResource);
    }
    raise();
    activateWindow();
  }

 protected:
  // Escape closes the help as it closes a dialog; the browser and buttons leave the key to us.
  void keyPressEvent(QKeyEvent* Event) override {
    if (Event->key() == Qt::Key_Escape && Event->modifiers() == Qt::NoModifier) {
      close();
      return;
    }
    QWidget::keyPressEvent(Event);
  }

 private:
  QTextBrowser* browser_;
};

}  // namespace

std::vector<std::string> HelpFolders() {
  if (FolderOverride()) return *FolderOverride();
  const QString programFolder = QCoreApplication::applicationDirPath();
  const QString installed =
      QDir::cleanPath(programFolder + QStringLiteral("/" SORRELIN_HELP_FROM_BINDIR));
  return {PathFromQt(programFolder), PathFromQt(installed)};
}

void SetHelpFolders(std::vector<std::string> Folders) { FolderOverride() = std::move(Folders); }

void UseDefaultHelpFolders() { FolderOverride().reset(); }

std::optional<std::string> FindHelpFile(const std::string& FileName) {
  for (const std::string& folder : HelpFolders()) {
    const std::string path =
        folder.empty() || folder.back() == '/' ? folder + FileName : folder + "/" + FileName;
    if (QFileInfo(PathToQt(path)).isFile()) return path;
  }
  return std::nullopt;
}

void ShowHelpContents(QWidget* Owner, const std::string& FileName) {
  ShowHelpTopic(Owner, FileName, {});
}

void ShowHelpTopic(QWidget* Owner, const std::string& FileName, const std::string& Topic) {
  const auto path = FindHelpFile(FileName);
  if (!path) {
    QMessageBox box(QMessageBox::Information, TextToQt(ProgramTitle()),
                    QStringLiteral("Cannot find the help file %1.").arg(TextToQt(FileName)),
                    QMessageBox::NoButton, Owner);
    // A path would wrap at its slashes and hyphens; on a line of its own it reads as the one
    // name it is.
    const std::vector<std::string> folders = HelpFolders();
    box.setInformativeText(QStringLiteral("<p>It belongs beside the program or in this folder:</p>"
                                          "<p style=\"white-space:pre\">%1</p>")
                               .arg(TextToQt(folders.back()).toHtmlEscaped()));
    ExecWithSingleOk(box);
    return;
  }
  auto* window = static_cast<HelpWindow*>(
      Owner->findChild<QWidget*>(QStringLiteral("HelpWindow"), Qt::FindDirectChildrenOnly));
  if (window == nullptr) window = new HelpWindow(Owner);
  window->OpenContents(PathToQt(*path), TextToQt(Topic));
}

}  // namespace sorrelin
