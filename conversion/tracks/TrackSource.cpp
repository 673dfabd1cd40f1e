// TrackSource: the placement of the read-ahead, and the reads off the copy.
#include "conversion/tracks/TrackSource.h"

#include "conversion/tracks/PagePlacement.h"

namespace sorrelin {

void TrackSource::StartPiece(const TrackPiece& Piece, std::int64_t OutputStart, bool WholeSectors) {
  PlaceReads(Piece.StartByte, OutputStart, WholeSectors);
  File().Seek(Piece.StartByte);
  position_ = Piece.StartByte;
}

void TrackSource::Skipped(std::int64_t Sectors, std::int64_t To) {
  sectors_ += Sectors;
  position_ = To;
}

std::span<const unsigned char> TrackSource::Peek(std::int64_t At, std::size_t Count) {
  return {buffer_.data(), File().Peek(At, buffer_.data(), Count)};
}

// Sectors go from the image's read-ahead to the track file with no copy between, so where the
// read-ahead holds them decides both the read's and the write's place within the page; the sum
// of the two distances is fixed by the track's place in the image and in its file. Whole
// sectors keep it for the whole track: the read-ahead then holds each byte at the address its
// place in the track file has within the page, so once the read-ahead is next refilled every
// write starts on a page of the file and copies page to page, as a plain copy does; only the
// read copies across pages. Where that read would fall in the slow band, a step back of
// kCopyAliasBytes moves both copies out of it. Cut sectors shift by 16 bytes each, so no placement
// serves them all; they keep the read page to page.
void TrackSource::PlaceReads(std::int64_t StartByte, std::int64_t OutputStart, bool WholeSectors) {
  FileReader& image = File();
  if (!WholeSectors) {
    image.SetPhase(static_cast<std::size_t>(InPage(image.Base())));
    return;
  }
  std::int64_t phase = OutputStart - StartByte;
  if (CopiesSlowly(phase - image.Base())) phase -= kCopyAliasBytes;
  image.SetPhase(static_cast<std::size_t>(InPage(phase)));
}

}  // namespace sorrelin
