// DiscRun: one disc converted on the command line, the one way sorrelin-cli converts a disc,
// alone or in a batch: the run through a console host, then what it left to say on standard
// error (the error that ended it, the problems of its images' data) and the exit status that
// tells it.
#pragma once

#include <optional>
#include <string>

#include "cli/ConsoleHost.h"

namespace sorrelin {

struct DiscRunResult {
  int ExitStatus = 0;  // as sorrelin-cli CUEFILE ends: 0, 1, 3, or 128 + the signal
  bool Failed = false;
  bool Cancelled = false;     // the run acted on a stop signal
  bool DataProblems = false;  // written, but the image's data is incomplete, damaged or lossy
  std::string Message;        // the error (its line without the program's name), or the
                              // first data problem's warning
  std::optional<int> Tracks;  // the tracks written, when the run went to its end
  // The DAT's verdict line, and whether it verifies the disc; empty and true without a DAT.
  std::string Verdict;
  bool Verified = true;
};

// Converts the disc Host names. Nothing escapes: the error that ends the run is written to
// standard error as a line of its own (see ErrorLine) and returned.
DiscRunResult RunDisc(ConsoleHost& Host);

}  // namespace sorrelin
