// CommandLine: the arguments of sorrelin-cli.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace sorrelin {

struct CommandLine {
  bool Psx = false;    // "Truncate to 2336 for PSX"
  bool Cda = false;    // "Convert to CDA"
  bool Quiet = false;  // no run log
  bool Help = false;
  bool Version = false;
  std::optional<std::string> BinFile;  // where the image is when it is not beside the cue sheet
  std::string CueFile;
  std::string Output;
};

// Reads Args (without the program name). Throws UsageError for unknown options, a missing
// option value, or other than two operands (unless --help or --version is given). "--" ends
// the options.
CommandLine ParseCommandLine(const std::vector<std::string>& Args);

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The text --help prints.
std::string UsageText();

// The output name as the Save As dialog would give it: a name with no folder part lies in the
// current folder.
std::string OutputNameOf(const std::string& Output);

}  // namespace sorrelin
