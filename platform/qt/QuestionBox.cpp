// QuestionBox: a two-button message box.
#include "platform/qt/QuestionBox.h"

#include <QMessageBox>
#include <QPushButton>

#include "platform/LocalPath.h"
#include "platform/qt/OkBox.h"
#include "platform/qt/ProgramTitle.h"
#include "platform/qt/TextCodec.h"

namespace sorrelin {

bool AskToGoOn(QWidget* Owner, const std::string& Question, const QString& GoOn) {
  QMessageBox box(QMessageBox::Warning, TextToQt(ProgramTitle()), TextToQt(Question),
                  QMessageBox::NoButton, Owner);
  QPushButton* goOn = box.addButton(GoOn, QMessageBox::AcceptRole);
  QPushButton* cancel = box.addButton(QStringLiteral("&Cancel"), QMessageBox::RejectRole);
  box.setDefaultButton(cancel);
  box.setEscapeButton(cancel);
  ExecAsDialog(box);
  // ExecAsDialog returns nothing, so the answer is read from the box afterwards. Esc and the title
  // bar's close button count as a click on the escape button, so both give false here.
  return box.clickedButton() == goOn;
}

bool AskToReplace(QWidget* Owner, const std::vector<std::string>& Existing,
                  const std::string& Whose) {
  // front() needs at least one path, so a caller must not ask about an empty list. The question
  // names the first entry in the order given, without sorting, and by its file name alone:
  // "/iso/disc_Track01.iso" shows as "disc_Track01.iso".
  const std::string first = FileNamePart(Existing.front());
  const std::string question = Existing.size() == 1
                                   ? "A track file " + Whose + " exists: " + first + ". Replace it?"
                                   : std::to_string(Existing.size()) + " track files " + Whose +
                                         " exist, " + first + " first. Replace them?";
  return AskToGoOn(Owner, question, QStringLiteral("&Replace"));
}

}  // namespace sorrelin
