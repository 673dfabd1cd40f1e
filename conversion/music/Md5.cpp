// Md5: RFC 1321, one 64-byte block at a time.
#include "conversion/music/Md5.h"

#include <algorithm>
#include <cstring>

namespace sorrelin::music {

namespace {

// Hashes a message handed over in pieces of any length. Add sends whole blocks to Block, which
// folds them into state_, and keeps the remainder in pending_; bytes_ gives both the message
// length and, modulo 64, how much is pending. Finish pads through Add itself, so the state
// afterwards no longer stands for the message alone.
constexpr std::uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
constexpr int kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                            5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                            4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                            6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

// N must stay within 1 to 31, since a shift by 32 is undefined; kShift holds 4 to 23.
std::uint32_t Rotated(std::uint32_t X, int N) { return X << N | X >> (32 - N); }

}  // namespace

void Md5::Block(const unsigned char* Data) {
  std::uint32_t word[16];
  for (int i = 0; i < 16; ++i) {
    // Little-endian on any host: bytes 01 02 03 04 give 0x04030201. The top byte is widened first,
    // as a set high bit would not fit a signed int.
    word[i] = Data[4 * i] | Data[4 * i + 1] << 8 | Data[4 * i + 2] << 16 |
              static_cast<std::uint32_t>(Data[4 * i + 3]) << 24;
  }
  std::uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
  for (int i = 0; i < 64; ++i) {
    std::uint32_t f;
    int g;
    if (i < 16) {
      f = (b & c) | (~b & d);
      g = i;
    } else if (i < 32) {
      f = (d & b) | (~d & c);
      // Steps 16 to 19 take words 1, 6, 11 and 0; each group of sixteen steps uses every word
      // once.
      g = (5 * i + 1) % 16;
    } else if (i < 48) {
      f = b ^ c ^ d;
      g = (3 * i + 5) % 16;
    } else {
      f = c ^ (b | ~d);
      g = 7 * i % 16;
    }
    // Needs the old a and b, so it is computed before the registers move along. Sums wrap modulo
    // 2^32.
    const std::uint32_t next = b + Rotated(a + f + kSine[i] + word[g], kShift[i]);
    a = d;
    d = c;
    c = b;
    b = next;
  }
  state_[0] += a;
  state_[1] += b;
  state_[2] += c;
  state_[3] += d;
}

void Md5::Add(const void* Data, std::size_t Count) {
  const auto* in = static_cast<const unsigned char*>(Data);
  std::size_t held = bytes_ % 64;
  bytes_ += Count;
  if (held > 0) {
    // With 60 bytes held and 10 given, 4 complete the block and 6 end up pending.
    const std::size_t take = std::min(Count, 64 - held);
    std::memcpy(pending_ + held, in, take);
    in += take;
    Count -= take;
    // Block must not run on a partly filled buffer.
    if (held + take < 64) return;
    Block(pending_);
  }
  for (; Count >= 64; in += 64, Count -= 64) Block(in);
  std::memcpy(pending_, in, Count);
}

std::array<unsigned char, 16> Md5::Finish() {
  // Taken before the padding, which also advances bytes_.
  const std::uint64_t bits = bytes_ * 8;
  const unsigned char one = 0x80;
  Add(&one, 1);
  // Zeros up to 56 leave eight bytes for the length: a 3-byte message gets 52, a 60-byte one 59
  // and a second block.
  const unsigned char zero = 0;
  while (bytes_ % 64 != 56) Add(&zero, 1);
  unsigned char length[8];
  for (int i = 0; i < 8; ++i) length[i] = static_cast<unsigned char>(bits >> (8 * i));
  Add(length, 8);
  std::array<unsigned char, 16> digest;
  // Low byte first: digest[5] is state_[1] shifted right by 8.
  for (int i = 0; i < 16; ++i)
    digest[i] = static_cast<unsigned char>(state_[i / 4] >> (8 * (i % 4)));
  return digest;
}

}  // namespace sorrelin::music
