// KernelCopy: a piece's whole sectors copied by the system inside the kernel, from the image's
// file to the track file, neither changed nor seen on the way but by the thread behind the
// copy, which reads them from the image itself. It is faster than the copy loop only where each
// byte lands at the place within the page that it has in the image: elsewhere it measures half
// as slow again as the loop, which places the read-ahead to suit the write.
#pragma once

#include <cstdint>

#include "conversion/tracks/PieceCopy.h"

namespace sorrelin {

// True when Copy's sectors are best copied inside the kernel: whole, unchanged and seen by no
// observer in the loop, read from a file whose offsets agree with the track file's within the
// page, while KernelCopies (the system has not stopped short this run).
bool FitsKernelCopy(PieceCopy& Copy, bool Changed, bool KernelCopies);

// Copies the whole sectors of the piece from the source's position on into the track file from
// Copy.OutputStart on, a full read-ahead's worth at a time, tending the progress, the window and
// Cancel after each. Returns the bytes of the sectors copied; where the system stopped short,
// KernelCopies turns false and the track file and the source stand after the last whole sector
// it copied. Throws IOError.
std::int64_t CopyInKernel(PieceCopy& Copy, bool& KernelCopies);

}  // namespace sorrelin
