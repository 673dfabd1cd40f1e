// TrackPiece: a stretch of one image that a track takes (a track may run on from one image into
// the next), and how many sectors it gives and asks for.
#pragma once

#include <cstddef>
#include <cstdint>

#include "conversion/images/ImageSet.h"
#include "platform/FileReader.h"

namespace sorrelin {

// Its sectors from the one at StartByte while they begin at or before EndByte and inside the
// image.
struct TrackPiece {
  std::size_t Image = 0;  // an index into the run's images
  std::int64_t StartByte = 0;
  std::int64_t EndByte = 0;
};

// The sectors a copy of Piece out of From writes when nobody cancels: a partial last sector of
// the image counts as one.
std::int64_t PieceSectors(const TrackPiece& Piece, const Image& From);
// The sectors Piece asks of From, held or not: those from its start to its end, or, for a piece
// that ends at the image's end, those the image holds and at least one.
std::int64_t PieceSectorsAsked(const TrackPiece& Piece, const Image& From);

// The end of the whole Sector-byte sectors of Piece from Start on that begin at or before its
// end and lie in Image; Start when there are none. A partial last sector is left to the copy
// loop, which pads it.
std::int64_t WholeSectorsEnd(const TrackPiece& Piece, const FileReader& Image, std::int64_t Start,
                             std::int64_t Sector);

}  // namespace sorrelin
