// DiscHashes: the hashes of a disc's tracks as a preservation set holds them (one raw file per
// track, 2352 bytes a sector, each from its INDEX 00 and track 1 from the disc's first sector,
// audio little-endian), whatever the files a run writes are cut to. It is shown the disc's
// sectors as the copy passes them (on any one thread at a time) and reads for itself only those
// no copy passes: the gaps a run leaves out, and the whole disc where no copy shows it any.
//
// Sectors are numbered through the disc: the images in the sheet's order, one after another.
// The tracks follow each other without a hole, track 1 from sector 0; each ends where the run
// says, before the sector the next one starts with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "conversion/preservation/TrackDigest.h"

namespace sorrelin {

class DiscHashes {
 public:
  // Reads Count whole sectors of track Track (counted from 0) from disc sector First into Into
  // (Count * 2352 bytes), as the set holds them, and returns the bytes that came: fewer at the
  // disc's end, a partial last sector padded with zeros to the whole sector.
  using Reader = std::function<std::size_t(std::size_t Track, std::int64_t First, std::size_t Count,
                                           unsigned char* Into)>;

  DiscHashes(bool WithMd5, Reader Read);

  // The next track whose end is not yet known ends before disc sector End.
  void EndTrackAt(std::int64_t End);
  // The disc's sector Sector, whole, or the bytes an image holds of its partial last sector.
  // Sectors must come in the disc's order; one shown again (or behind) is passed over. One that
  // comes after a hole is taken as the next: fill holes first with ReadTo.
  void See(std::span<const unsigned char> Bytes, std::int64_t Sector);
  // Whole sectors one after another, the first disc sector First, on the same terms. A row long
  // enough is hashed where it lies, not gathered first.
  void SeeRow(std::span<const unsigned char> Sectors, std::int64_t First);
  // Reads and hashes the sectors that nobody has shown, up to disc sector To (or the disc's
  // end, when it comes first). Throws what Read throws.
  void ReadTo(std::int64_t To);
  // The disc sector shown or read next.
  std::int64_t Next() const noexcept { return next_; }
  // The digest of track Track (counted from 0), once every sector before its end was shown or
  // read (after ReadTo its end, the track is done even where the disc ended before it).
  std::optional<Digest> Done(std::size_t Track);

 private:
  void Take(const unsigned char* Sector, std::size_t Count);
  void CloseDoneTracks();
  void Flush();

  TrackDigest digest_;
  Reader read_;
  std::vector<std::int64_t> ends_;
  std::vector<Digest> done_;
  std::int64_t next_ = 0;
  // Sectors gathered before they are hashed: pieces large enough for the hasher to take the
  // CRC-32 beside the SHA-1. Left uninitialised, so that only the part rows too short to be
  // hashed in place ever use takes memory.
  std::unique_ptr<unsigned char[]> batch_;
  std::size_t used_ = 0;
  std::vector<unsigned char> reads_;  // ReadTo's
};

}  // namespace sorrelin
