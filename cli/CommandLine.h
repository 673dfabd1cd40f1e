// CommandLine: the arguments of sorrelin-cli.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "conversion/host/ConversionHost.h"

namespace sorrelin {

struct CommandLine {
  Mode2Setting Mode2 = Mode2Setting::Keep2352;  // --mode2=2352|2336|2048; --psx is 2336
  bool Cda = false;                             // "Convert to CDA"
  bool Quiet = false;                           // no run log
  bool NoClobber = false;                       // no existing track file is replaced
  GapSetting Gaps = GapSetting::LeaveOut;       // --gaps=leave-out|append|prepend
  bool Cue = false;                             // "Write a cue sheet for the tracks"
  bool NoCheck = false;                         // "Check data sectors" off
  bool Chd = false;                             // "Also make a CHD image"
  // --preservation-set, --hashes, --md5, --dat FILE, --write-dat, --dat-names.
  PreservationSettings Preservation;
  bool Help = false;
  bool Version = false;
  std::optional<std::string> BinFile;  // the sheet's first image, opened in place of its own
  std::string CueFile;
  std::optional<std::string> Output;  // left out: the current folder
};

// Reads Args (without the program name). Throws UsageError for unknown options, a missing
// or unknown option value, "-" or an empty name as a file name, or other than one or two
// operands (unless --help or --version is given). "--" ends the options.
CommandLine ParseCommandLine(const std::vector<std::string>& Args);

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The text --help prints.
std::string UsageText();

// The output name as the Save As dialog would give it, whose folder and text before the first
// "." the track files take. OUTPUT names a file as it stands; when it is an existing folder,
// ends with "/", or is left out (the current folder), the name is that folder followed by the
// cue sheet's file name.
std::string OutputNameOf(const std::optional<std::string>& Output, const std::string& CueFile);

}  // namespace sorrelin
