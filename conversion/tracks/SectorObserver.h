// SectorObserver: what sees each sector of a track as it is copied, without changing it (the
// sector checks, the count of Form 2 sectors). An observer sees the image's own sector, whole as
// the image holds it (a raw one 2352 bytes), whatever the track file is cut to; a partial last
// sector of the image shows as the bytes the image holds. Observers of whole raw sectors read
// from a file may see them on the thread that reads the image again behind the copy
// (CheckThread) instead of in the copy loop; either way each sees exactly the sectors copied, in
// order, once. In the loop big-endian audio is seen swapped; the thread shows the file's bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace sorrelin {

class SectorObserver {
 public:
  // Sees Sector, of the image's sector at block Block (its byte offset in the image over 2352).
  virtual void See(std::span<const unsigned char> Sector, std::int64_t Block) = 0;
  // Sees whole 2352-byte sectors that follow each other in the image, the first at block
  // FirstBlock, as the thread behind the copy reads them: each shown to See, unless the
  // observer takes the row at once (the hashes, which then need not gather the sectors again).
  virtual void SeeRow(std::span<const unsigned char> Sectors, std::int64_t FirstBlock);

 protected:
  ~SectorObserver() = default;
};

// The observers of one piece, in the order they were added: an empty one costs the copy loop
// next to nothing.
class ObserverFan final : public SectorObserver {
 public:
  void Add(SectorObserver& Observer) { observers_.push_back(&Observer); }
  void Clear() {
    observers_.clear();
    takesRows_ = false;
  }
  bool Empty() const { return observers_.empty(); }
  void See(std::span<const unsigned char> Sector, std::int64_t Block) override;
  void SeeRow(std::span<const unsigned char> Sectors, std::int64_t FirstBlock) override;
  // Whether an observer takes rows at once, for which the thread behind the copy reads more
  // sectors at a time.
  bool TakesRows() const { return takesRows_; }
  void AddRowTaker(SectorObserver& Observer) {
    Add(Observer);
    takesRows_ = true;
  }
  // The same inline, for the copy loop: an empty fan costs it a comparison.
  void SeeEach(std::span<const unsigned char> Sector, std::int64_t Block) {
    for (SectorObserver* observer : observers_) observer->See(Sector, Block);
  }

 private:
  std::vector<SectorObserver*> observers_;
  bool takesRows_ = false;
};

// An observer of every piece a track writer copies (the preservation set's hashes), told of each
// piece before its sectors: the image it is copied from (an index into the run's images), and
// whether its sectors come with their samples big-endian (seen behind the copy, as the image's
// file holds them, where the copy swaps them).
class PieceObserver : public SectorObserver {
 public:
  virtual void StartPiece(std::size_t Image, bool Unswapped) = 0;

 protected:
  ~PieceObserver() = default;
};

}  // namespace sorrelin
