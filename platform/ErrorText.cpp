// ErrorText: the period rule of the error box, and quoted text made printable.
#include "platform/ErrorText.h"

#include <algorithm>

#include "platform/ProgramError.h"

namespace sorrelin {

std::string ErrorBoxText(const std::string& Message) {
  // The cast keeps bytes from 128 up, as in a UTF-8 letter, above "." (46) where char is signed;
  // ":" (58) gets a period, "!" (33) none.
  if (!Message.empty() && static_cast<unsigned char>(Message.back()) > '.') return Message + ".";
  return Message;
}

std::string ErrorPlace(const std::exception& Error) {
  const auto* placed = dynamic_cast<const ProgramError*>(&Error);
  if (placed == nullptr || placed->Path().empty()) return {};
  std::string place = placed->Path();
  // A line of 0 or less adds nothing, leaving the bare path.
  if (placed->Line() > 0) place.append(":").append(std::to_string(placed->Line()));
  return PrintableText(place);
}

std::string PrintableText(const std::string& Text, bool KeepTabs) {
  constexpr unsigned char kDelete = 127;
  std::string shown = Text;
  std::replace_if(
      shown.begin(), shown.end(),
      [KeepTabs](char Ch) {
        // Without the cast, a signed char from 128 up would be negative, count as below " " and
        // turn UTF-8 text into "?".
        const auto code = static_cast<unsigned char>(Ch);
        return (code < ' ' && !(KeepTabs && Ch == '\t')) || code == kDelete;
      },
      '?');
  return shown;
}

}  // namespace sorrelin
