// SectorCut: the bytes of each image sector that reach a track file, as a window on the sector.
// A raw sector cut to fewer bytes (2048 for an ISO, 2336 for a PlayStation track) gives its user
// data, from byte 16; any other sector is written from its start, as it is: a sector of the
// image that holds fewer bytes than the track is written with gives those it holds, never zeros
// made up for the rest. Cutting is choosing the window; the bytes are never moved for it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sorrelin {

struct SectorWindow {
  std::size_t From = 0;   // the first byte of the sector written
  std::size_t Count = 0;  // the bytes written
};

// The window on a ReadSize-byte sector of the image for a track of SectorSize bytes a sector.
SectorWindow CutSector(std::size_t ReadSize, std::int32_t SectorSize);

}  // namespace sorrelin
