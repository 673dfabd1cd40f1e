// SetHashTap: the copy's sectors into the set's hashes.
#include "conversion/preservation/SetHashTap.h"

#include <algorithm>
#include <array>
#include <utility>

namespace sorrelin {

void SetHashTap::SeeRow(std::span<const unsigned char> Sectors, std::int64_t FirstBlock) {
  // Passed on as one row, so that DiscHashes can hash a long one in place; swapped sectors go
  // singly and are gathered there.
  if (!swap_) {
    hashes_.SeeRow(Sectors, imageStart_ + FirstBlock);
    return;
  }
  constexpr std::size_t kSector = 2352;
  for (std::size_t at = 0; at + kSector <= Sectors.size(); at += kSector)
    See(Sectors.subspan(at, kSector), FirstBlock + static_cast<std::int64_t>(at / kSector));
}

void SetHashTap::See(std::span<const unsigned char> Sector, std::int64_t Block) {
  if (!swap_) {
    hashes_.See(Sector, imageStart_ + Block);
    return;
  }
  // The caller's bytes are read-only, so the swap is made in a copy.
  std::array<unsigned char, 2352> swapped{};
  const std::size_t size = std::min(Sector.size(), swapped.size());
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    swapped[i] = Sector[i + 1];
    swapped[i + 1] = Sector[i];
  }
  // An odd last byte has no partner and keeps its place: of 5 bytes, 0-1 and 2-3 are swapped.
  if (size % 2 != 0) swapped[size - 1] = Sector[size - 1];
  hashes_.See({swapped.data(), size}, imageStart_ + Block);
}

}  // namespace sorrelin
