// RunState: the state of one conversion run: its files (where its track files go, its cue sheet
// and its images) and the cue sheet's parse state from one track to the next. Made when the run
// starts and gone when it ends; its files close with it on every way out of the run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "conversion/sheet/CueSheetReader.h"
#include "conversion/tracks/RunFiles.h"

namespace sorrelin {

struct RunState : RunFiles {
  std::optional<CueSheetReader> CueFile;
  // The track files' names, by track number from 1, where the run names them itself (the
  // preservation set); empty: the name template names them.
  std::vector<std::string> TrackFileNames;

  std::int32_t TrackNumber = 1;
  std::string TrackMode;
  std::string TrackExtension;
  std::int32_t TrackSectorSize = 0;
  std::string NextMode;  // the following TRACK line, cut down to its mode keyword
  std::string NextExtension;
  std::int32_t NextSectorSize = 0;
  std::string StartLine;
  std::string EndLine;
  std::int64_t StartLineNumber = 0;  // where StartLine stands in the cue sheet; 0: nowhere
  std::string IndexNumber;
  std::int32_t Minutes = 0;
  std::int32_t Seconds = 0;
  std::int32_t Frames = 0;
  std::int64_t StartByte = 0;
  std::int64_t EndByte = 0;
  bool StartLineHeld = false;  // the INDEX 01 line that ended a track starts the next one
  // The image (an index into Images) of StartLine.
  std::size_t StartImage = 0;
  bool RunDone = false;
};

}  // namespace sorrelin
