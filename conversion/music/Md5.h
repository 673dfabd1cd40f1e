// Md5: the MD5 digest of a byte stream fed in pieces, as WavPack files store it for their
// audio (FLAC's own is made inside libFLAC).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace sorrelin::music {

class Md5 {
 public:
  // Adds Count bytes at Data to the stream.
  void Add(const void* Data, std::size_t Count);
  // The digest of everything added. The object is spent afterwards.
  std::array<unsigned char, 16> Finish();

 private:
  void Block(const unsigned char* Data);

  std::uint32_t state_[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
  std::uint64_t bytes_ = 0;
  unsigned char pending_[64];
};

}  // namespace sorrelin::music
