// SectorBatch: the sectors copied since the last write to a track file, written with one system
// call. They are taken where they lie (the image's read-ahead) or, for those that cannot be
// written from there (a padded last sector), made in a store, and written before the read-ahead
// is refilled, when the store is full, when the copy stops, and on the way out of an error. The
// store is filled from the address that agrees within the page with the file position it goes
// to, so its writes copy page to page as those from the read-ahead do. The file holds at every
// stop what a write per sector would have left there, through the file's own buffer.
#pragma once

#include <sys/uio.h>

#include <array>
#include <cstddef>
#include <cstdint>

#include "conversion/sectors/SectorGeometry.h"
#include "platform/FileReader.h"
#include "platform/FileWriter.h"
#include "platform/PageBuffer.h"

namespace sorrelin {

// The most sectors a batch holds: those whole in one read-ahead, and the one before them.
inline constexpr std::size_t kBatchSectors = FileReader::kReadAhead / kMode1DataSize + 1;

class SectorBatch final : public ReadAheadUser {
 public:
  // FileOffset: where in File the batch's first byte goes. Store is made when first needed and
  // may serve one batch after another.
  SectorBatch(FileWriter& File, PageBuffer& Store, std::int64_t FileOffset);
  SectorBatch(const SectorBatch&) = delete;
  SectorBatch& operator=(const SectorBatch&) = delete;
  // Writes what is left, an error then swallowed: only reached that way on the way out of one.
  ~SectorBatch();

  // The Count bytes at Data, which stay where they are until the batch is next written.
  void Add(const unsigned char* Data, std::size_t Count) {
    if (count_ > 0) {
      iovec& last = pieces_[count_ - 1];
      if (static_cast<const unsigned char*>(last.iov_base) + last.iov_len == Data) {
        last.iov_len += Count;  // whole sectors lie end to end
        fileOffset_ += static_cast<std::int64_t>(Count);
        return;
      }
    }
    if (count_ == pieces_.size()) Write();
    pieces_[count_++] = {const_cast<unsigned char*>(Data), Count};
    fileOffset_ += static_cast<std::int64_t>(Count);
  }

  // Room in the store for the next Count bytes of the file (at most a sector), which the caller
  // fills before the batch is next written.
  unsigned char* Make(std::size_t Count);

  // Writes the batch. Throws IOError.
  void Write();

  void BeforeRefill() override { Write(); }

  // Where in the file the byte after those added goes.
  std::int64_t End() const { return fileOffset_; }

 private:
  static constexpr std::size_t kStoreBytes = kBatchSectors * kRawSectorSize + kPageSize;

  // The store is free again: its next byte goes where the file's next byte lies within the page.
  void Restart();

  FileWriter& file_;
  PageBuffer& store_;
  std::int64_t fileOffset_;
  std::size_t storeUsed_ = 0;  // the store's bytes before the next one to make
  std::array<iovec, kBatchSectors> pieces_{};
  std::size_t count_ = 0;
};

}  // namespace sorrelin
