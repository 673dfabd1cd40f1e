// ConvertError: raised when a text that should hold a whole number does not.
#pragma once

#include <string>

#include "platform/ErrorText.h"
#include "platform/ProgramError.h"

namespace sorrelin {

class ConvertError : public ProgramError {
 public:
  // Message: "'Text' is not a valid integer value", control bytes of Text shown as "?".
  explicit ConvertError(const std::string& Text)
      : ProgramError("'" + PrintableText(Text) + "' is not a valid integer value") {}
};

}  // namespace sorrelin
