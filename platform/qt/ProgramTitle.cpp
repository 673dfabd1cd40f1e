// ProgramTitle: the title rule and the title of the running executable.
#include "platform/qt/ProgramTitle.h"

#include <QCoreApplication>

#include "platform/LocalPath.h"
#include "platform/qt/TextCodec.h"

namespace sorrelin {

std::string ProgramTitleFromPath(const std::string& ExecutablePath) {
  std::string title = BeforeFirstDot(FileNamePart(ExecutablePath));
  // Only ASCII letters change case: the name's other bytes may be part of UTF-8 characters.
  for (std::size_t i = 1; i < title.size(); ++i) {
    if (title[i] >= 'A' && title[i] <= 'Z') title[i] = static_cast<char>(title[i] - 'A' + 'a');
  }
  return title;
}

std::string ProgramTitle() {
  return ProgramTitleFromPath(PathFromQt(QCoreApplication::applicationFilePath()));
}

}  // namespace sorrelin
