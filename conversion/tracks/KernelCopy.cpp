// KernelCopy: the copy inside the kernel, a read-ahead's worth at a time.
#include "conversion/tracks/KernelCopy.h"

#include <algorithm>

#include "conversion/tracks/PagePlacement.h"

namespace sorrelin {

bool FitsKernelCopy(PieceCopy& Copy, bool Changed, bool KernelCopies) {
  const FileReader& image = Copy.Source.File();
  return KernelCopies && Copy.Window.Count == Copy.Source.ReadSize() && !Changed &&
         Copy.InLoop.Empty() && image.Descriptor() >= 0 &&
         InPage(Copy.OutputStart - image.Base() - Copy.Piece.StartByte) == 0;
}

std::int64_t CopyInKernel(PieceCopy& Copy, bool& KernelCopies) {
  FileReader& image = Copy.Source.File();
  const auto sector = static_cast<std::int64_t>(Copy.Source.ReadSize());
  const std::int64_t start = Copy.Source.Position();
  if (start > Copy.Piece.EndByte) return 0;
  std::int64_t end = WholeSectorsEnd(Copy.Piece, image, start, sector);
  constexpr auto piece = static_cast<std::int64_t>(FileReader::kReadAhead);
  std::int64_t done = start;  // the end of the last whole sector copied
  std::int64_t at = start;    // the next byte to copy
  bool stopping = false;      // cancelled
  while (at < end) {
    // Each copy ends where the track file's offset is a multiple of the piece size, a power of
    // two: the system then makes the file's pages in large runs. Copies of whole sectors, or
    // pieces of the smaller read-ahead of a small image, which end elsewhere, measured a
    // quarter slower than the copy loop.
    const std::int64_t outAt = Copy.OutputStart + (at - start);
    const std::int64_t asked = std::min(end - at, (outAt / piece + 1) * piece - outAt);
    const auto got = static_cast<std::int64_t>(Copy.Out.CopyInKernel(
        image.Descriptor(), image.Base() + at, static_cast<std::size_t>(asked)));
    at += got;
    // What the copy loop does after each sector, for those the piece completed: the progress,
    // the window and Cancel. A host that counts on those calls to keep the window live gets
    // as many as before, once a piece. After a cancel the sectors are only counted.
    for (; done + sector <= at; done += sector) {
      Copy.Source.Skipped(1, done + sector);
      if (stopping) continue;
      image.Seek(done + sector);
      stopping = Copy.Tend();
    }
    if (Copy.Behind != nullptr) Copy.Behind->Reached(done);
    if (got < asked) {
      KernelCopies = false;
      break;
    }
    // A cancel stops the copy at the end of the piece, with the sector it ends in finished.
    if (stopping) end = std::min(end, at > done ? done + sector : done);
  }
  // The rest of a sector the system left unfinished is the copy loop's to write again.
  if (done < at) Copy.Out.Seek(Copy.OutputStart + (done - start));
  Copy.Source.Skipped(0, done);
  image.Seek(done);
  return done - start;
}

}  // namespace sorrelin
