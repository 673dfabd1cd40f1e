// ChdError: the errors of CHD images and of chdman, the tool that reads and makes them (no
// chdman on the system, chdman's own failure, a CHD that is damaged or not of a CD).
#pragma once

#include <string>

#include "platform/ProgramError.h"

namespace sorrelin {

class ChdError : public ProgramError {
 public:
  explicit ChdError(const std::string& Message) : ProgramError(Message) {}
};

}  // namespace sorrelin
