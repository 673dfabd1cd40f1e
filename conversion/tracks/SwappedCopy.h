// SwappedCopy: a piece of big-endian audio whose whole raw sectors the swap thread reads from the
// image's file and swaps on a second processor, while the writer only writes them out, as a
// plain copy does.
#pragma once

#include <cstdint>

#include "conversion/tracks/PieceCopy.h"
#include "conversion/tracks/SwapThread.h"

namespace sorrelin {

// True when Copy's sectors, whose samples are swapped, go through Thread: whole raw sectors read
// from a file (not decoded) and seen by no observer in the loop, with a processor for the
// thread (made here when first asked for).
bool FitsSwappedCopy(PieceCopy& Copy, SwapThread& Thread);

// Copies the whole sectors of the piece from the source's position on, swapped by Thread, into
// the track file from Copy.OutputStart on, tending the progress, the window and Cancel after
// each sector as the copy loop does. Returns the bytes of the sectors written; the source stands
// after them. Where the thread's reads fell short, the copy loop reads on. Throws IOError.
std::int64_t CopySwapped(PieceCopy& Copy, SwapThread& Thread);

}  // namespace sorrelin
