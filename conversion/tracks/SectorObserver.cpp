// SectorObserver: a row of sectors shown one by one, and the fan of a piece's observers, defined
// here alone (its vtable with it).
#include "conversion/tracks/SectorObserver.h"

#include "conversion/sectors/SectorGeometry.h"

namespace sorrelin {

void SectorObserver::SeeRow(std::span<const unsigned char> Sectors, std::int64_t FirstBlock) {
  constexpr auto kSector = static_cast<std::size_t>(kRawSectorSize);
  for (std::size_t at = 0; at + kSector <= Sectors.size(); at += kSector)
    See(Sectors.subspan(at, kSector), FirstBlock + static_cast<std::int64_t>(at / kSector));
}

void ObserverFan::SeeRow(std::span<const unsigned char> Sectors, std::int64_t FirstBlock) {
  for (SectorObserver* observer : observers_) observer->SeeRow(Sectors, FirstBlock);
}

void ObserverFan::See(std::span<const unsigned char> Sector, std::int64_t Block) {
  SeeEach(Sector, Block);
}

}  // namespace sorrelin
