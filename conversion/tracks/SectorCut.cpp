// SectorCut: the window of a cut sector.
#include "conversion/tracks/SectorCut.h"

#include <algorithm>

#include "conversion/sectors/SectorGeometry.h"

namespace sorrelin {

// Derives the window from the two sizes alone: a 2352-byte sector cut to 2048 gives {16, 2048}.
SectorWindow CutSector(std::size_t ReadSize, std::int32_t SectorSize) {
  const bool raw = ReadSize == static_cast<std::size_t>(kRawSectorSize);
  const std::size_t from = raw && SectorSize != kRawSectorSize ? kSectorHeaderSize : 0;
  // A 2048-byte sector for a 2352-byte track gives {0, 2048}.
  return {from, std::min(static_cast<std::size_t>(SectorSize), ReadSize - from)};
}

}  // namespace sorrelin
