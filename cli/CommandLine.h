// CommandLine: the arguments of sorrelin-cli.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "conversion/host/ConversionHost.h"

namespace sorrelin {

// The options of a batch: many INPUTs (cue sheets, CHD images, folders) into one folder.
struct BatchLine {
  bool On = false;                    // -o DIR was given, so the operands are INPUTs
  std::string OutputFolder;           // -o DIR
  std::vector<std::string> Inputs;    // the operands
  bool Recursive = false;             // -r: sub-folders of folder INPUTs too
  bool Flat = false;                  // --flat: every disc into DIR itself
  bool Logs = false;                  // --logs: DIR/NAME/NAME.log
  bool StopOnError = false;           // --stop-on-error
  std::optional<std::string> Report;  // --report FILE: the TSV
  bool Playlists = false;             // --m3u
};

struct CommandLine {
  Mode2Setting Mode2 = Mode2Setting::Keep2352;  // --mode2=2352|2336|2048; --psx is 2336
  AudioSetting Audio = AudioSetting::Wav;       // --audio=wav|cda|flac|wavpack; --cda is cda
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
  std::optional<std::string> Output;      // left out: the current folder
  int FlacLevel = 5;                      // --flac-level=0..8
  std::string Names = "{base}_Track{n}";  // --names=TEMPLATE, checked as it is read
  BatchLine Batch;                        // -o DIR INPUT...: many discs
};

// Reads Args (without the program name). Throws UsageError for unknown options, a missing
// or unknown option value, "-" or an empty name as a file name, or other than one or two
// operands (unless --help or --version is given). "--" ends the options. With -o DIR the
// operands are a batch's INPUTs (one or more); without it, more than two operands, or a folder
// as the first, are refused as a batch that needs -o DIR, and the batch's options are refused
// outside a batch, as is --bin inside one.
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
