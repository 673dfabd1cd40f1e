// RunError: the conversion's own errors, those that are neither I/O errors nor unreadable
// numbers (a cue sheet this program cannot convert, a track too long for its format).
#pragma once

#include <string>

#include "platform/ProgramError.h"

namespace sorrelin {

class RunError : public ProgramError {
 public:
  explicit RunError(const std::string& Message) : ProgramError(Message) {}
};

}  // namespace sorrelin
