// ChdFramesChecksum: the check of a CD's data, as chdman extracted it, against the CHD's own
// "Data SHA1", made while the data is read. A CD CHD (version 5) stores each frame as its data
// (audio with the bytes of each sample swapped), zeros to 2352 bytes where the data is shorter,
// then 96 bytes of subcode, zeros where none was stored, and each track padded with frames of
// zeros to a multiple of 4; the Data SHA1 is the SHA-1 of those frames. The extracted image
// holds each track's frames one after the other, their data only, samples as on a CD (low byte
// first), and no padding.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "conversion/chd/ChdLayout.h"

namespace sorrelin {

// A track as the extracted image holds it: its frames, the bytes of each, and whether it is audio.
struct ExtractedTrack {
  std::int64_t Frames = 0;
  int FrameBytes = 2352;
  bool Audio = false;
};

class ChdFramesChecksum {
 public:
  // A check of an image that holds Tracks in that order.
  explicit ChdFramesChecksum(std::vector<ExtractedTrack> Tracks);
  // A check of the image chdman extracts from a CHD of Layout: each track's Frames of
  // DataBytes. True from Checkable when the Data SHA1 of Layout is one this check makes: a
  // version 5 CD CHD of tracks of known types without stored subcode (whose bytes the image
  // lacks), whose padded frames make up its data.
  static ChdFramesChecksum ForLayout(const ChdLayout& Layout);
  static bool Checkable(const ChdLayout& Layout);
  ChdFramesChecksum(ChdFramesChecksum&&) noexcept;
  ChdFramesChecksum& operator=(ChdFramesChecksum&&) noexcept;
  ~ChdFramesChecksum();

  // The image's next bytes, in pieces of any size.
  void Add(std::span<const unsigned char> Bytes);
  // True when the bytes added are exactly those the tracks hold and their SHA-1, as stored,
  // is Expected. Call once, after the last Add.
  bool Matches(const Sha1Digest& Expected);
  // The SHA-1 of the frames as stored, the bytes added so far taken for the whole image. Call
  // once, after the last Add (as Matches does).
  Sha1Digest Finish();
  // True when exactly the bytes the tracks hold have been added.
  bool Complete() const noexcept { return track_ == tracks_.size() && !overrun_; }

 private:
  void EndFrame();
  void EndTrack();

  struct Digest;
  std::unique_ptr<Digest> digest_;
  std::vector<ExtractedTrack> tracks_;
  std::size_t track_ = 0;                  // the track the next byte belongs to
  std::int64_t frame_ = 0;                 // frames of it done
  std::vector<unsigned char> frameBytes_;  // the frame being filled, as stored
  std::size_t filled_ = 0;                 // its bytes so far
  bool overrun_ = false;                   // bytes came after the last track
};

}  // namespace sorrelin
