// DiscHashes: the set's track hashes from the sectors shown and those read.
#include "conversion/preservation/DiscHashes.h"

#include <algorithm>
#include <cstring>

namespace sorrelin {

namespace {
constexpr std::size_t kSector = 2352;
// The sectors shown are hashed 448 at a time (1 MiB): far above the piece from which TrackDigest
// takes CRC-32 and MD5 on its own thread, and few enough hand-overs to that thread that they cost
// next to nothing. Reads of what nobody showed (the gaps left out) go 112 at a time.
constexpr std::size_t kBatchSectors = 448;
constexpr std::size_t kReadSectors = 112;
// A row shown of at least 28 sectors (64 KiB, from which TrackDigest takes the CRC-32 on its own
// thread) is hashed where it lies, when nothing waits gathered before it.
constexpr std::size_t kRowSectors = 28;
}  // namespace

DiscHashes::DiscHashes(bool WithMd5, Reader Read)
    : digest_(WithMd5),
      read_(std::move(Read)),
      batch_(std::make_unique_for_overwrite<unsigned char[]>(kBatchSectors * kSector)) {}

void DiscHashes::EndTrackAt(std::int64_t End) {
  ends_.push_back(End);
  CloseDoneTracks();
}

void DiscHashes::See(std::span<const unsigned char> Bytes, std::int64_t Sector) {
  if (Sector < next_) return;
  if (Bytes.size() >= kSector) {
    Take(Bytes.data(), 1);
    return;
  }
  unsigned char padded[kSector] = {};
  std::memcpy(padded, Bytes.data(), Bytes.size());
  Take(padded, 1);
}

void DiscHashes::SeeRow(std::span<const unsigned char> Sectors, std::int64_t First) {
  const unsigned char* at = Sectors.data();
  auto count = static_cast<std::int64_t>(Sectors.size() / kSector);
  const std::int64_t behind = std::min(count, std::max<std::int64_t>(next_ - First, 0));
  at += behind * static_cast<std::int64_t>(kSector);
  count -= behind;
  while (count > 0) {
    CloseDoneTracks();
    // A row is hashed up to its track's end, where the next track's digest begins.
    std::int64_t here = count;
    if (done_.size() < ends_.size()) here = std::min(here, ends_[done_.size()] - next_);
    const auto bytes = static_cast<std::size_t>(here) * kSector;
    if (used_ == 0 && here >= static_cast<std::int64_t>(kRowSectors)) {
      digest_.Add({at, bytes});
      next_ += here;
    } else {
      Take(at, static_cast<std::size_t>(here));
    }
    at += bytes;
    count -= here;
  }
}

void DiscHashes::ReadTo(std::int64_t To) {
  if (reads_.empty()) reads_.resize(kReadSectors * kSector);
  while (next_ < To) {
    CloseDoneTracks();
    // A read stays inside one track, which decides how its sectors are read.
    const std::size_t track = done_.size();
    std::int64_t until = To;
    if (track < ends_.size()) until = std::min(until, ends_[track]);
    const auto count = static_cast<std::size_t>(
        std::min<std::int64_t>(until - next_, static_cast<std::int64_t>(kReadSectors)));
    const std::size_t got = read_(track, next_, count, reads_.data());
    Take(reads_.data(), got / kSector);
    if (got < count * kSector) {
      next_ = To;  // the disc ends here: what follows is not in the set either
      break;
    }
  }
  CloseDoneTracks();
}

std::optional<Digest> DiscHashes::Done(std::size_t Track) {
  CloseDoneTracks();
  if (Track >= done_.size()) return std::nullopt;
  return done_[Track];
}

// Sectors from next_ on, each of its track.
void DiscHashes::Take(const unsigned char* Sector, std::size_t Count) {
  for (std::size_t i = 0; i < Count; ++i) {
    CloseDoneTracks();
    std::memcpy(batch_.get() + used_, Sector + i * kSector, kSector);
    used_ += kSector;
    if (used_ == kBatchSectors * kSector) Flush();
    ++next_;
  }
}

void DiscHashes::CloseDoneTracks() {
  while (done_.size() < ends_.size() && next_ >= ends_[done_.size()]) {
    Flush();
    done_.push_back(digest_.Finish());
  }
}

void DiscHashes::Flush() {
  if (used_ == 0) return;
  digest_.Add({batch_.get(), used_});
  used_ = 0;
}

}  // namespace sorrelin
