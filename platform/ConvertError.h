// ConvertError: raised when a text that should hold a whole number does not.
#pragma once

#include <stdexcept>
#include <string>

namespace sorrelin {

class ConvertError : public std::runtime_error {
 public:
  // Message: "'Text' is not a valid integer value".
  explicit ConvertError(const std::string& Text)
      : std::runtime_error("'" + Text + "' is not a valid integer value") {}
};

}  // namespace sorrelin
