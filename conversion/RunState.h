// RunState: the state of one conversion run, made when the run starts, worked on by
// ConvertImage and WriteTrack, and gone when the run ends. Its files close with it on every
// way out of the run.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "conversion/CueSheetReader.h"
#include "conversion/SectorGeometry.h"
#include "platform/FileReader.h"
#include "platform/FileWriter.h"

namespace sorrelin {

struct RunState {
  std::string OutputDirectory;  // folder of the output name, with its final "/", or empty
  std::string OutputBaseName;   // file name of the output name, cut before its first "."
  std::string CuePath;
  std::optional<CueSheetReader> CueFile;
  std::string BinPath;
  FileReader BinFile;
  std::array<unsigned char, kSectorBufferSize> SectorBuffer{};
  FileWriter OutputFile;  // the track file being written
  std::int64_t BinPosition = 0;

  std::int32_t TrackNumber = 1;
  std::string TrackMode;
  std::string TrackExtension;
  std::int32_t TrackSectorSize = 0;
  std::string NextMode;  // the following TRACK line, cut down to its mode keyword
  std::string NextExtension;
  std::int32_t NextSectorSize = 0;
  std::string StartLine;
  std::string EndLine;
  std::string IndexNumber;
  std::int32_t Minutes = 0;
  std::int32_t Seconds = 0;
  std::int32_t Frames = 0;
  std::int64_t StartByte = 0;
  std::int64_t EndByte = 0;
  bool StartLineHeld = false;  // the INDEX 01 line that ended a track starts the next one
  bool RunDone = false;
};

}  // namespace sorrelin
