// DecodedAudio: serving a decoder's blocks as bytes at any offset.
#include "conversion/images/DecodedAudio.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "conversion/host/RunError.h"

namespace sorrelin {

namespace {

// A read this far past the decoded bytes, or nearer, decodes on; a farther one seeks. A seek
// reads and decodes a few frames to find its place, which costs about as much.
constexpr std::int64_t kDecodeThrough = 256 * 1024;

}  // namespace

DecodedAudio::DecodedAudio(std::string Path, std::string Name)
    : path_(std::move(Path)), name_(std::move(Name)) {}

unsigned char* DecodedAudio::Block(std::size_t Bytes) {
  if (block_.size() < Bytes) block_.resize(Bytes);
  return block_.data();
}

void DecodedAudio::ThrowDamaged(std::int64_t Sample) const {
  throw Placed(RunError(name_ + " is damaged at sample " + std::to_string(Sample)), path_);
}

void DecodedAudio::ThrowNotCdAudio() const {
  throw Placed(
      RunError(name_ + " is not CD audio: an audio image must hold 16-bit stereo PCM at 44100 Hz"),
      path_);
}

std::size_t DecodedAudio::ReadAt(std::int64_t Offset, unsigned char* Out, std::size_t Count) {
  if (Offset >= Size()) return 0;
  Count = static_cast<std::size_t>(
      std::min<std::int64_t>(static_cast<std::int64_t>(Count), Size() - Offset));
  if (damagedAt_ >= 0 && Offset >= damagedAt_) ThrowDamaged(damagedAt_ / kCdAudioFrameBytes);
  MoveTo(Offset);
  std::size_t done = 0;
  while (done < Count) {
    const std::int64_t at = Offset + static_cast<std::int64_t>(done);
    const std::int64_t blockEnd = blockStart_ + static_cast<std::int64_t>(blockLength_);
    if (at >= blockEnd) {
      if (DecodeOn()) continue;
      if (done == 0) ThrowDamaged(damagedAt_ / kCdAudioFrameBytes);
      break;
    }
    const auto from = static_cast<std::size_t>(at - blockStart_);
    const std::size_t take = std::min(Count - done, blockLength_ - from);
    std::memcpy(Out + done, block_.data() + from, take);
    done += take;
  }
  return done;
}

// Makes the decoded block hold Offset, or end before it by less than a block with the
// decoder ready to go on to it.
void DecodedAudio::MoveTo(std::int64_t Offset) {
  const std::int64_t blockEnd = blockStart_ + static_cast<std::int64_t>(blockLength_);
  if (Offset >= blockStart_ && Offset - blockEnd <= kDecodeThrough) {
    while (Offset >= blockStart_ + static_cast<std::int64_t>(blockLength_))
      if (!DecodeOn()) ThrowDamaged(damagedAt_ / kCdAudioFrameBytes);
    return;
  }
  const std::int64_t sample = SeekTo(Offset / kCdAudioFrameBytes);
  blockStart_ = sample * kCdAudioFrameBytes;
  blockLength_ = 0;
  while (Offset >= blockStart_ + static_cast<std::int64_t>(blockLength_))
    if (!DecodeOn()) ThrowDamaged(damagedAt_ / kCdAudioFrameBytes);
}

// Decodes the next block; false, with the place recorded, where the stream ends before the
// samples it said it holds.
bool DecodedAudio::DecodeOn() {
  blockStart_ += static_cast<std::int64_t>(blockLength_);
  blockLength_ = 0;
  if (blockStart_ >= Size()) return false;
  blockLength_ = DecodeNext();
  if (blockLength_ > 0) return true;
  damagedAt_ = blockStart_;
  return false;
}

void InterleaveCdAudio(const std::int32_t* Left, const std::int32_t* Right, std::size_t Samples,
                       unsigned char* Out) {
  for (std::size_t i = 0; i < Samples; ++i, Out += kCdAudioFrameBytes) {
    const auto left = static_cast<std::uint32_t>(Left[i]);
    const auto right = static_cast<std::uint32_t>(Right[i]);
    Out[0] = static_cast<unsigned char>(left);
    Out[1] = static_cast<unsigned char>(left >> 8);
    Out[2] = static_cast<unsigned char>(right);
    Out[3] = static_cast<unsigned char>(right >> 8);
  }
}

}  // namespace sorrelin
