// ErrorLine: the place and message of an error on one line.
#include "cli/ErrorLine.h"

#include "platform/ErrorText.h"
#include "platform/ProgramError.h"

namespace sorrelin {

std::string ErrorLine(const std::exception& Error) {
  std::string place;
  if (const auto* placed = dynamic_cast<const ProgramError*>(&Error);
      placed != nullptr && !placed->Path().empty()) {
    place = placed->Path();
    if (placed->Line() > 0) place.append(":").append(std::to_string(placed->Line()));
    place += ": ";
  }
  return std::string("sorrelin-cli: ").append(PrintableText(place + ErrorBoxText(Error.what())));
}

}  // namespace sorrelin
