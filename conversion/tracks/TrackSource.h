// TrackSource: hands out a track's sectors from its pieces, one image after another, and counts
// them. It places each image's read-ahead for the copy that follows (see PlaceReads), gives each
// sector where it lies in the read-ahead, or, for a partial last sector of the image, padded with
// zeros in a buffer of its own, and counts the sectors handed out and those of them the image
// holds only part of: a track that asks for more than its images hold is written as far as they
// go, and the count says by how much it fell short. The copies that bypass the sectors one by one
// (inside the kernel, through the swap thread) move its position and add to its count.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "conversion/images/ImageSet.h"
#include "conversion/sectors/SectorGeometry.h"
#include "conversion/tracks/TrackPiece.h"
#include "platform/FileReader.h"

namespace sorrelin {

class TrackSource {
 public:
  // Images must outlive the source.
  explicit TrackSource(ImageSet& Images) : images_(Images) {}
  TrackSource(const TrackSource&) = delete;
  TrackSource& operator=(const TrackSource&) = delete;

  // A new track: nothing handed out yet.
  void StartTrack() {
    sectors_ = 0;
    partial_ = 0;
  }
  // Makes Piece's image the one read (the image set opens it where it is not open).
  // Throws IOError.
  void SelectImage(const TrackPiece& Piece) {
    image_ = Piece.Image;
    current_ = &images_.Reading(image_);
  }
  // Places the read-ahead for sectors that go to the track file from its byte OutputStart on,
  // whole (WholeSectors) or cut, and moves to the piece's start.
  void StartPiece(const TrackPiece& Piece, std::int64_t OutputStart, bool WholeSectors);

  // The image selected, and its file.
  sorrelin::Image& Image() const { return *current_; }
  FileReader& File() const { return current_->BinFile; }
  std::size_t ReadSize() const { return static_cast<std::size_t>(current_->SectorSize); }
  // The progress through the whole set at the position read.
  int Progress() { return images_.Progress(image_); }

  // The image's offset of the next sector to hand out.
  std::int64_t Position() const { return position_; }
  // True while Piece has a sector left to hand out: one that begins at or before its end and in
  // the image.
  bool HasMore(const TrackPiece& Piece) const {
    return !File().AtEnd() && position_ <= Piece.EndByte;
  }
  // The next sector, ReadSize() bytes, the image reading it as one to be changed in place where
  // ToChange; Got says how many of them the image gave (fewer for a partial last sector, whose
  // zeros then make sure no earlier sector's bytes reach the output). Valid until the next call.
  // Hands User the read-ahead's refills. Throws IOError.
  template <bool ToChange>
  unsigned char* Next(ReadAheadUser& User, std::size_t& Got);
  // True when Sector, from Next, lies in the source's own buffer (and is taken by the next).
  bool Padded(const unsigned char* Sector) const { return Sector == buffer_.data(); }
  // The sector from Next is handed out, Got bytes of it from the image.
  void Took(std::size_t Got) {
    ++sectors_;
    if (Got < ReadSize()) ++partial_;
    position_ += static_cast<std::int64_t>(Got);
  }
  // Sectors whole sectors up to To were copied past the source, which now stands at To.
  void Skipped(std::int64_t Sectors, std::int64_t To);

  // The sectors of the track handed out so far, and of those, the ones the image holds only
  // part of.
  std::int64_t Sectors() const { return sectors_; }
  std::int64_t PartialSectors() const { return partial_; }

  // Reads Count bytes of the image at At into the source's own buffer: the bytes, fewer when the
  // image ends before. For checks and probes off the copy. Throws IOError.
  std::span<const unsigned char> Peek(std::int64_t At, std::size_t Count);

 private:
  void PlaceReads(std::int64_t StartByte, std::int64_t OutputStart, bool WholeSectors);

  ImageSet& images_;
  std::size_t image_ = 0;               // the image of the piece being copied
  sorrelin::Image* current_ = nullptr;  // the same, open
  std::int64_t position_ = 0;           // offset in the image of the next sector to read
  std::int64_t sectors_ = 0;            // of the track being written
  std::int64_t partial_ = 0;            // of those, sectors the image holds only part of
  // Receives a short last sector with its padding; written before it is read, so it needs no
  // clearing.
  std::array<unsigned char, kSectorBufferSize> buffer_;
};

template <bool ToChange>
unsigned char* TrackSource::Next(ReadAheadUser& User, std::size_t& Got) {
  FileReader& file = File();
  const std::size_t whole = ReadSize();
  unsigned char* sector = nullptr;
  if constexpr (ToChange) {
    const std::span<unsigned char> read = file.ReadToChange(whole, buffer_.data(), &User);
    sector = read.data();
    Got = read.size();
  } else {
    const std::span<const unsigned char> read = file.Read(whole, buffer_.data(), &User);
    sector = const_cast<unsigned char*>(read.data());
    Got = read.size();
  }
  if (Got >= whole) return sector;
  if (sector != buffer_.data()) std::memmove(buffer_.data(), sector, Got);
  std::memset(buffer_.data() + Got, 0, whole - Got);
  return buffer_.data();
}

}  // namespace sorrelin
