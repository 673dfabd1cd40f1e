// WriteTrack: writes one track's output file from the BIN image: raw sectors (whole or their
// user data) for "iso" and "cda", a RIFF/WAVE header and whole sectors for "wav". Reports each
// step in the run log, keeps the progress position and the window live after every sector, and
// deletes the file when the user cancelled during it.
#pragma once

#include <cstdint>
#include <string>

#include "conversion/ConversionHost.h"
#include "conversion/RunState.h"

namespace sorrelin {

// The file name suffix of a track: "_Track07.iso", "_Track12.wav", "_Track100.cda".
std::string TrackSuffix(std::int32_t TrackNumber, const std::string& Extension);

// The bytes a copy from StartByte to EndByte (the sector beginning there included) writes for
// an image of ImageSize bytes, sector size value 2352, when nobody cancels.
std::int64_t CopiedAudioBytes(std::int64_t StartByte, std::int64_t EndByte, std::int64_t ImageSize);

// Writes State.OutputDirectory + State.OutputBaseName + TrackSuffix(...) from State.BinFile:
// every 2352-byte sector from StartByte while it begins at or before EndByte and inside the
// image, SectorSize bytes of each (from byte 0 for 2352, from byte 16 otherwise). Needs an open
// BIN image. Throws IOError (the file keeps what was written and is left open in State for the
// run's end steps to close), RunError for a WAV track too long for its header; leaves
// the cancel request as it finds it.
void WriteTrack(RunState& State, ConversionHost& Host, std::int64_t StartByte, std::int64_t EndByte,
                std::int32_t SectorSize, std::int32_t TrackNumber, const std::string& Extension,
                const std::string& Mode);

}  // namespace sorrelin
