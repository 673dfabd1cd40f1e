// AiffImage: an AIFF or AIFF-C file used as a disc image, read by libsndfile. Its image is its
// sound as CD audio bytes, which it must hold: 16-bit integer stereo at 44100 Hz, uncompressed
// (big-endian) or "sowt" (little-endian).
#pragma once

#include <memory>
#include <string>

#include "platform/ByteSource.h"
#include "platform/FileReader.h"

namespace sorrelin {

// The sound of the AIFF file File, opened from Path, as CD audio. Throws RunError "NAME is not
// CD audio: ..." for sound of another shape or compression, "NAME is damaged at sample S" for
// a file that cannot be read as AIFF (S then 0) or whose sound cannot be read on, and IOError
// as File's reads do. A sound chunk that claims more than the file holds is what it holds.
std::unique_ptr<ByteSource> DecodeAiff(FileReader File, const std::string& Path);

}  // namespace sorrelin
