// ErrorText: the period rule of the error box, and quoted text made printable.
#include "platform/ErrorText.h"

#include <algorithm>

namespace sorrelin {

std::string ErrorBoxText(const std::string& Message) {
  if (!Message.empty() && static_cast<unsigned char>(Message.back()) > '.') return Message + ".";
  return Message;
}

std::string PrintableText(const std::string& Text) {
  constexpr unsigned char kDelete = 127;
  std::string shown = Text;
  std::replace_if(
      shown.begin(), shown.end(),
      [](char Ch) {
        const auto code = static_cast<unsigned char>(Ch);
        return code < ' ' || code == kDelete;
      },
      '?');
  return shown;
}

}  // namespace sorrelin
