// TrackPiece: the sector counts of a piece.
#include "conversion/tracks/TrackPiece.h"

#include <algorithm>

namespace sorrelin {

// Turns a piece's byte range into sector counts by integer division. EndByte is the last place a
// sector may begin, so divisions up to it add one.
std::int64_t PieceSectors(const TrackPiece& Piece, const Image& From) {
  const std::int64_t size = From.Size;
  const std::int64_t sector = From.SectorSize;
  if (Piece.StartByte < 0 || Piece.StartByte >= size || Piece.EndByte < Piece.StartByte) return 0;
  const std::int64_t upToEnd = (Piece.EndByte - Piece.StartByte) / sector + 1;
  const std::int64_t upToImageEnd = (size - Piece.StartByte + sector - 1) / sector;
  return std::min(upToEnd, upToImageEnd);
}

std::int64_t PieceSectorsAsked(const TrackPiece& Piece, const Image& From) {
  // For 4704 bytes from 0 in 2352-byte sectors, an EndByte of 4704 would give 3 by the division
  // below; the image's own count gives 2.
  if (Piece.EndByte == From.Size) return std::max<std::int64_t>(PieceSectors(Piece, From), 1);
  if (Piece.EndByte < Piece.StartByte) return 0;
  return (Piece.EndByte - Piece.StartByte) / From.SectorSize + 1;
}

std::int64_t WholeSectorsEnd(const TrackPiece& Piece, const FileReader& Image, std::int64_t Start,
                             std::int64_t Sector) {
  if (Start > Piece.EndByte) return Start;
  // Rounds the image's end down where PieceSectors rounds up: 5000 bytes give 2 sectors here, not
  // 3.
  const std::int64_t sectors =
      std::min((Piece.EndByte - Start) / Sector + 1, (Image.Size() - Start) / Sector);
  return Start + std::max<std::int64_t>(sectors, 0) * Sector;
}

}  // namespace sorrelin
