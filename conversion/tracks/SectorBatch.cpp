// SectorBatch: the store and the write.
#include "conversion/tracks/SectorBatch.h"

#include <utility>

#include "conversion/tracks/PagePlacement.h"

namespace sorrelin {

SectorBatch::SectorBatch(FileWriter& File, PageBuffer& Store, std::int64_t FileOffset)
    : file_(File), store_(Store), fileOffset_(FileOffset) {
  Restart();
}

SectorBatch::~SectorBatch() {
  try {
    Write();
  } catch (...) {
    // Only reached on the way out of an error, which is the one to report.
  }
}

unsigned char* SectorBatch::Make(std::size_t Count) {
  if (store_.size() == 0) store_ = PageBuffer(kStoreBytes);
  if (storeUsed_ + Count > store_.size() || count_ == pieces_.size()) Write();
  unsigned char* const room = store_.data() + storeUsed_;
  storeUsed_ += Count;
  Add(room, Count);
  return room;
}

void SectorBatch::Write() {
  if (count_ > 0) file_.WritePieces(pieces_.data(), static_cast<int>(std::exchange(count_, 0)));
  Restart();
}

void SectorBatch::Restart() { storeUsed_ = static_cast<std::size_t>(InPage(fileOffset_)); }

}  // namespace sorrelin
