// RunError: the conversion's own errors, those that are neither I/O errors nor unreadable
// numbers (a cue sheet this program cannot convert, a track too long for its format).
#pragma once

#include <stdexcept>
#include <string>

namespace sorrelin {

class RunError : public std::runtime_error {
 public:
  explicit RunError(const std::string& Message) : std::runtime_error(Message) {}
};

}  // namespace sorrelin
