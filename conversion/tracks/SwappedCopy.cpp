// SwappedCopy: the writes of the pieces the swap thread hands over.
#include "conversion/tracks/SwappedCopy.h"

#include <sys/uio.h>

#include "conversion/sectors/SectorGeometry.h"
#include "conversion/tracks/PagePlacement.h"

namespace sorrelin {

// Moves whole raw sectors from the swap thread's buffers to the track file. The check comes first,
// as Available makes the thread that CopySwapped then starts. The loop takes a piece with Next,
// counts its sectors, writes them and frees the buffer with Done.
bool FitsSwappedCopy(PieceCopy& Copy, SwapThread& Thread) {
  const std::size_t readSize = Copy.Source.ReadSize();
  return Copy.Window.Count == readSize && readSize == static_cast<std::size_t>(kRawSectorSize) &&
         Copy.InLoop.Empty() && Copy.Source.File().Descriptor() >= 0 && Thread.Available();
}

std::int64_t CopySwapped(PieceCopy& Copy, SwapThread& Thread) {
  FileReader& image = Copy.Source.File();
  const std::size_t readSize = Copy.Source.ReadSize();
  const auto sector = static_cast<std::int64_t>(readSize);
  const std::int64_t start = Copy.Source.Position();
  const std::int64_t end = WholeSectorsEnd(Copy.Piece, image, start, sector);
  if (end == start) return 0;
  std::int64_t phase = Copy.OutputStart - start;
  if (CopiesSlowly(phase - image.Base())) phase -= kCopyAliasBytes;
  Thread.Start(image.Descriptor(), image.Base(), start, end, phase);
  // Stops the thread on every way out from here, also when a write throws.
  struct EndsSwaps {
    SwapThread& thread;
    ~EndsSwaps() { thread.Stop(); }
  } endsSwaps{Thread};
  std::int64_t at = start;
  bool stopping = false;
  while (at < end && !stopping) {
    const std::span<const unsigned char> piece = Thread.Next();
    if (piece.empty()) break;
    std::size_t taken = 0;
    while (taken < piece.size() && !stopping) {
      // The sector is counted before Tend can cancel, so a stop at a piece's third sector still
      // writes 3 * 2352 = 7056 bytes.
      taken += readSize;
      Copy.Source.Skipped(1, at + static_cast<std::int64_t>(taken));
      image.Seek(at + static_cast<std::int64_t>(taken));
      stopping = Copy.Tend();
    }
    iovec out{const_cast<unsigned char*>(piece.data()), taken};
    Copy.Out.WritePieces(&out, 1);
    at += static_cast<std::int64_t>(taken);
    Thread.Done();
  }
  // Adds no sectors, as the loop has counted each one.
  Copy.Source.Skipped(0, at);
  image.Seek(at);
  return at - start;
}

}  // namespace sorrelin
