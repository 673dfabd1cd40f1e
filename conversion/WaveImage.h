// WaveImage: a RIFF/WAVE file used as a disc image. Its image is the audio of its data chunk,
// which must be CD audio; the other chunks are not part of it.
#pragma once

#include <string>

#include "platform/FileReader.h"

namespace sorrelin {

// Reads File's chunks in file order to its end (the RIFF size is not trusted; a chunk of odd
// size is followed by a pad byte), takes the first "fmt " and the first "data" chunk, and
// narrows File to the data chunk's bytes (those present, when the chunk claims more). Throws
// RunError "NAME is not a WAVE file" when File does not begin with RIFF....WAVE or has no data
// chunk, and "NAME is not CD audio: ..." when its format is not 16-bit stereo PCM at 44100 Hz;
// Name is the file's name without folder. Throws IOError when File cannot be read.
void NarrowToWaveData(FileReader& File, const std::string& Name);

}  // namespace sorrelin
