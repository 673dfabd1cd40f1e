// AboutBox: the text, and the box that shows it.
#include "app/AboutBox.h"

#include <QMessageBox>
#include <QWidget>

#include "conversion/images/DecoderVersions.h"
#include "platform/qt/OkBox.h"
#include "platform/qt/TextCodec.h"

namespace sorrelin {

namespace {

const char* const kWebsite = "https://sorrelin.org";

// "libFLAC 1.4.2", or what a missing library means.
QString LibraryLine(const LibraryVersion& Library) {
  const QString name = TextToQt(Library.Name);
  if (Library.Version.empty())
    return name + QStringLiteral(" not found: its images cannot be read");
  return name + " " + TextToQt(Library.Version).toHtmlEscaped();
}

}  // namespace

QString AboutText() {
  QStringList runsOn{QStringLiteral("Qt ") + QString::fromLatin1(qVersion())};
  for (const LibraryVersion& library : DecoderLibraryVersions()) runsOn << LibraryLine(library);
  return QStringLiteral(
             "<p><b>Sorrelin %1</b></p>"
             "<p>Splits a CD image (a cue sheet and the images it names) into one file per "
             "track.</p>"
             "<p>Copyright &copy; 2026 Sorrelin developers<br>"
             "Licence: none chosen yet; all rights reserved by the developers.<br>"
             "Website: <a href=\"%2\">%2</a></p>"
             "<p>Runs on:<br>%3</p>")
      .arg(QStringLiteral(SORRELIN_VERSION), QString::fromLatin1(kWebsite),
           runsOn.join(QStringLiteral("<br>")));
}

void ShowAboutBox(QWidget* Owner) {
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("About Sorrelin"), AboutText(),
                  QMessageBox::NoButton, Owner);
  if (Owner != nullptr) box.setIconPixmap(Owner->windowIcon().pixmap(64, 64));
  // The versions can be selected and copied into a report; the website opens in the browser.
  box.setTextInteractionFlags(Qt::TextBrowserInteraction);
  ExecWithSingleOk(box, Qt::RichText);
}

}  // namespace sorrelin
