// ProgramError: the base of the program's own errors (I/O errors, unreadable numbers, the
// run's refusals). Its message, what(), is all the window's error box shows. Beside it an error
// carries, where known, the place it concerns: a file, and the cue sheet line it comes from. The
// command line names that place in front of the message; the message itself stays the same.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace sorrelin {

class ProgramError : public std::runtime_error {
 public:
  explicit ProgramError(const std::string& Message) : std::runtime_error(Message) {}

  // The file the error concerns, as the program named it when it opened it; empty when none.
  const std::string& Path() const noexcept { return path_; }
  // The cue sheet line (counted from 1) the error comes from; 0 when it comes from none.
  std::int64_t Line() const noexcept { return line_; }

  // Records the place, unless one is recorded already: the place nearest the fault names it
  // best (a file that failed to open while a cue sheet line was being handled is that file).
  void SetPlace(const std::string& Path, std::int64_t Line = 0) {
    if (!path_.empty()) return;
    path_ = Path;
    line_ = Line;
  }

 private:
  std::string path_;
  std::int64_t line_ = 0;
};

// Error with its place recorded, ready to throw: throw Placed(RunError("..."), Path).
template <typename Error>
Error Placed(Error E, const std::string& Path, std::int64_t Line = 0) {
  E.SetPlace(Path, Line);
  return E;
}

}  // namespace sorrelin
