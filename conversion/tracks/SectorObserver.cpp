// SectorObserver: the fan of a piece's observers, defined here alone (its vtable with it).
#include "conversion/tracks/SectorObserver.h"

namespace sorrelin {

void ObserverFan::See(std::span<const unsigned char> Sector, std::int64_t Block) {
  SeeEach(Sector, Block);
}

}  // namespace sorrelin
