// ConvertError: raised when a text that should hold a whole number does not.
#pragma once

#include <string>

#include "platform/ErrorText.h"
#include "platform/ProgramError.h"

namespace sorrelin {

// "'Text' is not a valid integer value", control bytes of Text shown as "?".
inline std::string InvalidIntegerMessage(const std::string& Text) {
  const std::string shown = PrintableText(Text);
  return "'" + shown + "' is not a valid integer value";
}

class ConvertError : public ProgramError {
 public:
  explicit ConvertError(const std::string& Text) : ProgramError(InvalidIntegerMessage(Text)) {}
};

}  // namespace sorrelin
