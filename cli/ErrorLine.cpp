// ErrorLine: the place and message of an error on one line.
#include "cli/ErrorLine.h"

#include "platform/ErrorText.h"
#include "platform/LocalPath.h"
#include "platform/ProgramError.h"

namespace sorrelin {

std::string ErrorLine(const std::exception& Error) {
  const std::string message = ErrorBoxText(Error.what());
  std::string place;
  if (const auto* placed = dynamic_cast<const ProgramError*>(&Error);
      placed != nullptr && !placed->Path().empty()) {
    const std::string name = FileNamePart(placed->Path());
    if (placed->Line() == 0 && !name.empty() && message.starts_with(name + " ")) {
      // The message begins with the file's name ("GAME.WAV is not a WAVE file"): the path
      // takes the name's place rather than standing before it again.
      place = FolderPart(placed->Path());
      return std::string("sorrelin-cli: ").append(PrintableText(place + message));
    }
    place = ErrorPlace(Error) + ": ";
  }
  return std::string("sorrelin-cli: ").append(place).append(PrintableText(message));
}

}  // namespace sorrelin
