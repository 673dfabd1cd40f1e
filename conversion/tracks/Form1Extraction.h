// Form1Extraction: the 2048 bytes of Form 1 data taken out of Mode 2 sectors, for an ISO that can
// be mounted. A "MODE2/2352" or "MODE2/2336" track written with 2048 bytes a sector gets bytes
// 24 to 2071 of each raw sector, 8 to 2055 of each 2336-byte one; an image of 2048-byte sectors
// holds nothing else, whatever a line of the sheet calls its track, and is written as it is. The
// Form 2 sectors (video or audio), which such an ISO cannot hold, are counted as they pass and
// told in a warning after the track.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "conversion/host/ConversionHost.h"
#include "conversion/tracks/SectorCut.h"
#include "conversion/tracks/SectorObserver.h"

namespace sorrelin {

// True when a track of mode keyword Mode and SectorSize bytes a sector gets Form 1 data alone.
bool ExtractsForm1(const std::string& Mode, std::int32_t SectorSize);
// True when Form 1 data is taken out of the sectors of an image of ReadSize-byte sectors: raw
// or 2336-byte Mode 2 sectors, not those that hold only user data.
bool HoldsMoreThanForm1(std::size_t ReadSize);
// The window on a ReadSize-byte sector (HoldsMoreThanForm1) that holds its Form 1 data, at most
// SectorSize bytes of it.
SectorWindow Form1Window(std::size_t ReadSize, std::int32_t SectorSize);

// Counts the Form 2 sectors among the whole ones it sees of the pieces it is started on: a raw
// one only when it carries the sync pattern.
class Form2Count final : public SectorObserver {
 public:
  void StartTrack() { sectors_ = 0; }
  // The piece's image has ReadSize-byte sectors; a shorter one (a partial last sector) is not
  // counted.
  void StartPiece(std::size_t ReadSize) { readSize_ = ReadSize; }
  void See(std::span<const unsigned char> Sector, std::int64_t Block) override;
  std::int64_t Sectors() const { return sectors_; }
  // After a track with Form 2 sectors: the warning line.
  void Report(ConversionHost& Host) const;

 private:
  std::size_t readSize_ = 0;
  std::int64_t sectors_ = 0;
};

}  // namespace sorrelin
