// IOError: the file layer's error, carrying the file layer's code and the message users see
// for it, and the mapping from the operating system's error numbers to those codes.
#pragma once

#include <string>

#include "platform/ProgramError.h"

namespace sorrelin {

// Codes of the file layer; any other code N is shown as "I/O error N".
enum IOCode : int {
  kFileNotFound = 2,
  kInvalidFilename = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kReadBeyondEnd = 100,
  kDiskFull = 101,
};

// The message of a code: "File not found", "Disk full", ... or "I/O error N".
std::string IOErrorMessage(int Code);

// The message of an operating system error number that has no file layer code: the common
// ones a conversion can meet ("File too large", "Read-only file system", "Input/output error",
// "File exists")
// have their own, any other reads "I/O error N".
std::string SystemErrorMessage(int Err);

class IOError : public ProgramError {
 public:
  // The error of a file layer code, with its message.
  explicit IOError(int Code);
  IOError(int Code, const std::string& Message);
  int Code() const noexcept { return code_; }

 private:
  int code_;
};

// The error for errno value Err raised by a call on Path: ENOENT is kFileNotFound, or
// kInvalidFilename when Path's folder itself is missing; see the .cpp for the table. A value
// without a code of its own keeps its number, with SystemErrorMessage's text (EIO keeps 5,
// "Input/output error", and is not the file layer's code 5, "File access denied").
IOError IOErrorFromErrno(int Err, const std::string& Path);

// Throws IOError for errno value Err raised by a call on Path, with Path as its place.
[[noreturn]] void ThrowIOError(int Err, const std::string& Path);

}  // namespace sorrelin
