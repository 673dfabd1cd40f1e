// FlacImage: a FLAC file used as a disc image, decoded by the reference decoder (libFLAC). Its
// image is its audio as CD audio bytes, which it must hold: 16-bit stereo at 44100 Hz.
#pragma once

#include <memory>
#include <string>

#include "platform/ByteSource.h"
#include "platform/FileReader.h"

namespace sorrelin {

// The decoded audio of the FLAC file File, opened from Path. Reads its metadata and its last
// frames now, the other frames as the audio is read. Its length is what the frames hold, by the
// sample numbers of their headers, whatever STREAMINFO states (0: unknown); where a stated
// count differs, Warning (when given) gets a log line naming the image, else it is emptied. A
// stream that ends inside a frame is one sample longer than its whole frames, so the read that
// reaches the cut fails. Throws RunError "NAME is not CD audio: ..." for audio of another shape,
// "NAME is damaged at sample S" for a stream that cannot be decoded (then or later, at the first
// sample it cannot give: a damaged frame, or a gap in the frames' sample numbers), and IOError as
// File's reads do.
std::unique_ptr<ByteSource> DecodeFlac(FileReader File, const std::string& Path,
                                       std::string* Warning = nullptr);

}  // namespace sorrelin
