// WaveImage: a RIFF/WAVE file used as a disc image. Its image is the audio of its data chunk,
// which must be CD audio; the other chunks are not part of it.
#pragma once

#include <functional>
#include <string>

#include "platform/FileReader.h"

namespace sorrelin {

// Reads File's chunks in file order to its end (the RIFF size is not trusted; a chunk of odd
// size is followed by a pad byte), takes the first "fmt " and the first "data" chunk, and
// narrows File to the data chunk's bytes (those present, when the chunk claims more). Throws
// RunError "NAME is not a WAVE file" when File does not begin with RIFF....WAVE, has no data
// chunk, or meets a chunk whose id is not four printable ASCII characters (no WAVE file holds
// one: it is not walked on), and "NAME is not CD audio: ..." when its format is not 16-bit
// stereo PCM at 44100 Hz; Name is the file's name without folder. Throws IOError when File
// cannot be read. Calls BetweenChunks, when given, every few thousand chunks of a long walk:
// whatever it throws ends the walk.
void NarrowToWaveData(FileReader& File, const std::string& Name,
                      const std::function<void()>& BetweenChunks = {});

}  // namespace sorrelin
