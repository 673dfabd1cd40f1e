// ErrorText: the period rule of the error box.
#include "platform/ErrorText.h"

namespace sorrelin {

std::string ErrorBoxText(const std::string& Message) {
  if (!Message.empty() && static_cast<unsigned char>(Message.back()) > '.') return Message + ".";
  return Message;
}

}  // namespace sorrelin
