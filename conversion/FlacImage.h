// FlacImage: a FLAC file used as a disc image, decoded by the reference decoder (libFLAC). Its
// image is its audio as CD audio bytes, which it must hold: 16-bit stereo at 44100 Hz.
#pragma once

#include <memory>
#include <string>

#include "platform/ByteSource.h"
#include "platform/FileReader.h"

namespace sorrelin {

// The decoded audio of the FLAC file File, opened from Path. Reads its metadata now, the
// frames as the audio is read. Throws RunError "NAME is not CD audio: ..." for audio of
// another shape, "NAME is damaged at sample S" for a stream that cannot be decoded (then or
// later, at the first sample it cannot give), and IOError as File's reads do.
std::unique_ptr<ByteSource> DecodeFlac(FileReader File, const std::string& Path);

}  // namespace sorrelin
