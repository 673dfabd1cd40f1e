// WriteTrack: the track writer. It writes one track's output file from the run's BIN image:
// raw sectors (whole or their user data) for "iso" and "cda", a RIFF/WAVE header and whole
// sectors for "wav". It reports each step in the run log, keeps the progress position and the
// window live after every sector, and deletes the file when the user cancelled during it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "conversion/ConversionHost.h"
#include "conversion/RunState.h"
#include "conversion/SectorGeometry.h"
#include "platform/FileWriter.h"
#include "platform/PageBuffer.h"

namespace sorrelin {

// The file name suffix of a track: "_Track07.iso", "_Track12.wav", "_Track100.cda".
std::string TrackSuffix(std::int32_t TrackNumber, const std::string& Extension);

class TrackWriter {
 public:
  // Writes tracks for the run whose state is State (its output folder and base name, its open
  // BIN image, its input paths), reporting through Host. Both must outlive the writer.
  TrackWriter(RunState& State, ConversionHost& Host);
  TrackWriter(const TrackWriter&) = delete;
  TrackWriter& operator=(const TrackWriter&) = delete;

  // The track file's path: OutputDirectory + OutputBaseName + TrackSuffix(TrackNumber, Extension).
  std::string TrackPath(std::int32_t TrackNumber, const std::string& Extension) const;

  // Writes the track file TrackPath(TrackNumber, Extension): every
  // 2352-byte sector of the image from StartByte while it begins at or before EndByte and inside
  // the image, SectorSize bytes of each (from byte 0 for 2352, from byte 16 otherwise), behind a
  // WAV header for "wav". Mode is the track's mode keyword, logged and compared with
  // "MODE2/2352". Throws IOError (the file keeps what was written, a WAV header then stating
  // what the file holds; the writer closes it when it goes), among them "File exists" for a
  // track file that exists when Host may replace none and "File access denied" for an entry
  // made at its name between the removal of the old one and the create; RunError for a WAV
  // track too long for its header; every error names the track file unless the image failed. Leaves
  // the cancel request as it finds it.
  void WriteTrack(std::int64_t StartByte, std::int64_t EndByte, std::int32_t SectorSize,
                  std::int32_t TrackNumber, const std::string& Extension, const std::string& Mode);

 private:
  void CopyRaw(std::int64_t StartByte, std::int64_t EndByte, std::int32_t SectorSize,
               const std::string& Mode);
  void CopyWave(std::int64_t StartByte, std::int64_t EndByte, std::int64_t AudioBytes);
  void CopyLoop(std::int64_t StartByte, std::int64_t OutputStart, std::int64_t EndByte,
                std::int32_t SectorSize, std::size_t From);
  const unsigned char* NextSector(ReadAheadUser& User, std::size_t& Got);
  void StateWhatTheWaveHolds();
  void PlaceReads(std::int64_t StartByte, std::int64_t OutputStart, std::int32_t SectorSize);
  void ShowProgress();
  // The image the track being written is taken from.
  sorrelin::Image& Image();

  RunState& state_;
  ConversionHost& host_;
  FileWriter OutputFile;         // the track file being written
  PageBuffer Gather;             // the track files' write buffer (their WAV headers), one per run
  std::int64_t BinPosition = 0;  // offset in the image of the next sector to read
  // Receives a short last sector with its padding; written before it is read, so it needs no
  // clearing.
  std::array<unsigned char, kSectorBufferSize> SectorBuffer;
  // Where sectors that cannot be written from the read-ahead are made, in many-sector batches:
  // those whose samples are swapped, a padded last sector. One per run, made when first needed.
  PageBuffer Store;
  bool swapsSamples_ = false;  // the track's audio is big-endian in its image
};

}  // namespace sorrelin
