// SectorLoop: the copy loop, which takes a piece's sectors one by one from the source, changes
// them by the piece's transform (the sample swap, or none), shows each to the observers in the
// loop, and writes the window the cut leaves of it through a SectorBatch. It is made once for
// each transform, and for a piece followed by the thread behind the copy or not, so that the
// loop itself tests for no feature: a plain copy costs what its reads and writes cost.
#pragma once

#include <cstdint>

#include "conversion/tracks/PieceCopy.h"
#include "platform/PageBuffer.h"

namespace sorrelin {

// Copies the sectors of the piece from the source's position on while they begin inside the
// image and at or before the piece's end, Copy.Window of each, to the track file from its byte
// Copy.OutputStart + Copied on (Copied: what a faster copy wrote of the piece before), their
// samples swapped where Swaps. Stops after a short read or a cancel, and copies nothing where
// Cancelled. Store: where the batches make the sectors that cannot be written from the
// read-ahead, one per run. Returns where in the track file the piece's bytes end. Throws IOError.
std::int64_t CopySectors(PieceCopy& Copy, PageBuffer& Store, std::int64_t Copied, bool Cancelled,
                         bool Swaps);

}  // namespace sorrelin
