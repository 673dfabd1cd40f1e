// DecodedAudio: what the decoders of audio images (FLAC, WavPack, AIFF) have in common: an
// image served as its CD audio bytes, 16-bit little-endian stereo samples, decoded as the run
// reads them. A read that goes on from the last one decodes on; one further away seeks there.
// Where the stream cannot be decoded, the bytes end; a read that begins there throws
// "NAME is damaged at sample S".
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "conversion/host/RunError.h"
#include "platform/ByteSource.h"

namespace sorrelin {

// The one shape of audio a decoded image may hold.
inline constexpr int kCdAudioChannels = 2;
inline constexpr int kCdAudioBits = 16;
inline constexpr long kCdAudioRate = 44100;
inline constexpr std::int64_t kCdAudioFrameBytes = 4;  // one sample of both channels

class DecodedAudio : public ByteSource {
 public:
  std::int64_t Size() const override { return samples_ * kCdAudioFrameBytes; }
  std::size_t ReadAt(std::int64_t Offset, unsigned char* Out, std::size_t Count) override;

 protected:
  // Path is the image's file, Name its name without folder, as errors give them.
  DecodedAudio(std::string Path, std::string Name);

  // The image's name without folder, as messages give it.
  const std::string& Name() const { return name_; }
  // The count of samples (of both channels) the stream holds.
  void SetSamples(std::int64_t Samples) { samples_ = Samples; }
  // Decodes the samples that follow those decoded last into Block(), as CD audio bytes, and
  // returns their count in bytes: 0 at the stream's end or where it cannot be decoded.
  virtual std::size_t DecodeNext() = 0;
  // Makes the next DecodeNext begin at sample Sample or, when the stream cannot seek there,
  // at its first sample; returns which.
  virtual std::int64_t SeekTo(std::int64_t Sample) = 0;
  // Room for Bytes bytes of a decoded block: kept from block to block, so it grows only.
  unsigned char* Block(std::size_t Bytes);

  // The error of a stream that cannot be decoded from sample Sample on, or whose shape is
  // not CD audio.
  [[noreturn]] void ThrowDamaged(std::int64_t Sample) const;
  [[noreturn]] void ThrowNotCdAudio() const;

  // The decoder's library: Library is a struct that loads it (a SharedLibrary) and takes its
  // functions in its constructor. Loaded on the first call and kept for the process, so that a
  // run without such images never maps it. Throws RunError "NAME cannot be decoded: ..." with
  // the loader's reason.
  template <typename Library>
  const Library& Load() const {
    static std::unique_ptr<const Library> library;
    if (library == nullptr) {
      try {
        library = std::make_unique<const Library>();
      } catch (const std::runtime_error& e) {
        throw Placed(RunError(name_ + " cannot be decoded: " + e.what()), path_);
      }
    }
    return *library;
  }

 private:
  void MoveTo(std::int64_t Offset);
  bool DecodeOn();

  std::string path_;
  std::string name_;
  std::int64_t samples_ = 0;
  std::vector<unsigned char> block_;
  std::int64_t blockStart_ = 0;  // the offset of block_'s first byte
  std::size_t blockLength_ = 0;  // the bytes it holds
  std::int64_t damagedAt_ = -1;  // the offset where decoding failed, if it has
};

// Samples of 16 bits in 32-bit integers, one array a channel, as CD audio bytes at Out.
void InterleaveCdAudio(const std::int32_t* Left, const std::int32_t* Right, std::size_t Samples,
                       unsigned char* Out);

}  // namespace sorrelin
