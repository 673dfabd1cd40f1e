// WavPackImage: a WavPack file used as a disc image, decoded by WavPack's own library
// (libwavpack). Its image is its audio as CD audio bytes, which it must hold: 16-bit integer
// stereo at 44100 Hz. A hybrid file is decoded with its correction file, losslessly; without
// one, from its lossy part alone.
#pragma once

#include <memory>
#include <string>

#include "platform/ByteSource.h"
#include "platform/FileReader.h"

namespace sorrelin {

// The decoded audio of the WavPack file File, opened from Path. Reads its first block now, the
// rest as the audio is read. Throws RunError "NAME is not CD audio: ..." for audio of another
// shape, "NAME is damaged at sample S" for a stream that cannot be decoded (then or later, at
// the first block whose checksum fails or that is missing), and IOError as File's reads do.
// CorrectionPath names the correction file of a hybrid stream (empty: none is known; one that
// does not open is none). Lossy, when given, is set true when the stream is decoded lossy: a
// hybrid stream without its correction file.
std::unique_ptr<ByteSource> DecodeWavPack(FileReader File, const std::string& Path,
                                          const std::string& CorrectionPath, bool* Lossy = nullptr);

}  // namespace sorrelin
