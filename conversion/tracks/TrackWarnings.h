// TrackWarnings: the warnings after a track written whole but for what its images lack or
// misstate, each told to the host once a run as a DataProblem. A track that asks for sectors its
// images do not hold (PieceSectorsAsked; a data sector they hold only part of counts as one they
// lack) is written as far as they go; a warning then gives both counts, or, for a track that
// starts at or past its images' ends, says so (DataProblem::ImageTooShort). A data track whose
// first sectors, in an image of raw sectors that is a whole number of 2048-byte ones, all lack
// the sync pattern is most likely an image of user data alone listed as raw: it is written as the
// sheet says, followed by a warning (DataProblem::NoSyncPattern).
#pragma once

#include <cstdint>
#include <span>

#include "conversion/host/ConversionHost.h"
#include "conversion/images/ImageSet.h"
#include "conversion/tracks/TrackPiece.h"
#include "conversion/tracks/TrackSource.h"

namespace sorrelin {

// True when the first sectors of Piece (of an image of raw sectors whose size is a whole number
// of 2048-byte ones) all lack the sync pattern; Source then reads Piece's image. Throws IOError.
bool CarriesNoSync(TrackSource& Source, const TrackPiece& Piece);

class TrackWarnings {
 public:
  // Host must outlive the warnings.
  explicit TrackWarnings(ConversionHost& Host) : host_(Host) {}

  // After a track of Pieces out of Images that asked for SectorsAsked sectors and got Written,
  // Held of them whole: the warning where the images held fewer.
  void ShortImage(std::span<const TrackPiece> Pieces, const ImageSet& Images,
                  std::int64_t SectorsAsked, std::int64_t Written, std::int64_t Held);
  // After a track whose sectors carry no sync pattern (CarriesNoSync).
  void NoSync();

 private:
  ConversionHost& host_;
  bool toldShort_ = false;   // the host knows of a short image in this run
  bool toldNoSync_ = false;  // the host knows of raw tracks without the sync pattern
};

}  // namespace sorrelin
