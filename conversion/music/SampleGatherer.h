// SampleGatherer: CD audio arrives in pieces of any length, the encoders take whole samples (4
// bytes: left then right, 16-bit little-endian). It hands each whole sample on and keeps the bytes
// of one a piece ends inside until the next piece completes it.
#pragma once

#include <cstddef>

namespace sorrelin::music {

class SampleGatherer {
 public:
  static constexpr std::size_t kSampleBytes = 4;

  // Calls Put(const unsigned char* Sample) for every sample completed by the Count bytes at Data,
  // in order; a trailing part of a sample is kept for the next call.
  template <typename PutSample>
  void Gather(const unsigned char* Data, std::size_t Count, PutSample&& Put) {
    while (partialBytes_ > 0 && Count > 0) {
      partial_[partialBytes_++] = *Data++;
      --Count;
      if (partialBytes_ == kSampleBytes) {
        partialBytes_ = 0;
        Put(partial_);
      }
    }
    for (; Count >= kSampleBytes; Data += kSampleBytes, Count -= kSampleBytes) Put(Data);
    for (; Count > 0; --Count) partial_[partialBytes_++] = *Data++;
  }

  // Whether the bytes so far end inside a sample.
  bool InsideSample() const { return partialBytes_ > 0; }

 private:
  unsigned char partial_[kSampleBytes] = {};  // the bytes of a sample a piece ended inside
  std::size_t partialBytes_ = 0;
};

}  // namespace sorrelin::music
