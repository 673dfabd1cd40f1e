// TrackWarnings: the probe for the sync pattern and the warning lines.
#include "conversion/tracks/TrackWarnings.h"

#include <algorithm>
#include <string>

#include "conversion/sectors/SectorCheck.h"
#include "conversion/sectors/SectorGeometry.h"

namespace sorrelin {

// Where its first sectors are, in Piece, whole.
bool CarriesNoSync(TrackSource& Source, const TrackPiece& Piece) {
  constexpr std::int64_t kProbed = 16;
  Source.SelectImage(Piece);
  const Image& image = Source.Image();
  if (image.SectorSize != kRawSectorSize || image.Size % kMode1DataSize != 0) return false;
  const std::int64_t sectors = std::min(kProbed, PieceSectors(Piece, image));
  const auto sector = static_cast<std::size_t>(kRawSectorSize);
  std::int64_t probed = 0;
  for (; probed < sectors; ++probed) {
    const std::span<const unsigned char> read =
        Source.Peek(Piece.StartByte + probed * kRawSectorSize, sector);
    if (read.size() < sector) break;
    if (HasSync(read)) return false;
  }
  return probed > 0;
}

// A track of which the images hold nothing, not even a part of a sector, starts after their end.
void TrackWarnings::ShortImage(std::span<const TrackPiece> Pieces, const ImageSet& Images,
                               std::int64_t SectorsAsked, std::int64_t Written, std::int64_t Held) {
  if (Held >= SectorsAsked) return;
  const bool startsAfterEnd =
      Written == 0 && std::none_of(Pieces.begin(), Pieces.end(), [&](const TrackPiece& P) {
        return P.StartByte < Images[P.Image].Size;
      });
  if (startsAfterEnd)
    host_.AppendLog(
        "Warning:  This track starts after the image's end: the image holds none of its sectors");
  else
    host_.AppendLog("Warning:  The image ends before this track does: it holds " +
                    std::to_string(Held) + " of its " + std::to_string(SectorsAsked) + " sectors");
  if (!toldShort_) host_.NoteDataProblem(DataProblem::ImageTooShort);
  toldShort_ = true;
}

void TrackWarnings::NoSync() {
  host_.AppendLog(
      "Warning:  This track's sectors carry no sync pattern; the image may hold 2048-byte "
      "sectors");
  if (!toldNoSync_) host_.NoteDataProblem(DataProblem::NoSyncPattern);
  toldNoSync_ = true;
}

}  // namespace sorrelin
