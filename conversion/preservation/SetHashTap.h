// SetHashTap: what the copy of a track shows the set's hashes (DiscHashes): each sector of the
// piece being copied, where it lies in the disc, as the set holds it. A tap on the thread that
// reads the image again behind the copy sees the image's own bytes, so it swaps big-endian audio
// itself; one in the copy loop sees it swapped already.
#pragma once

#include <cstdint>
#include <span>

#include "conversion/preservation/DiscHashes.h"

namespace sorrelin {

class SetHashTap {
 public:
  // Hashes must outlive the tap.
  explicit SetHashTap(DiscHashes& Hashes) : hashes_(Hashes) {}

  // The piece to be copied lies in an image whose first sector is disc sector ImageStart; its
  // sectors come with their 16-bit samples big-endian where SwapSamples.
  void StartPiece(std::int64_t ImageStart, bool SwapSamples) {
    imageStart_ = ImageStart;
    swap_ = SwapSamples;
  }
  // Sector, the image's sector at block Block.
  void See(std::span<const unsigned char> Sector, std::int64_t Block);
  // Whole sectors one after another, the first the image's sector at block FirstBlock.
  void SeeRow(std::span<const unsigned char> Sectors, std::int64_t FirstBlock);

 private:
  DiscHashes& hashes_;
  std::int64_t imageStart_ = 0;
  bool swap_ = false;
};

}  // namespace sorrelin
