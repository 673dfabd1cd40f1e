// Tests of the MD5 digest: RFC 1321's own examples, and the same digest however the bytes are cut.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "conversion/music/Md5.h"

namespace sorrelin::music {
namespace {

// Checks that the digest depends on the bytes alone: each text is fed to one Md5 object in pieces
// of a chosen size, finished, turned into lower-case hex and compared with the expected string.
std::string Hex(const std::array<unsigned char, 16>& Digest) {
  std::string hex;
  char digit[3];
  for (unsigned char byte : Digest) {
    std::snprintf(digit, sizeof digit, "%02x", byte);
    hex += digit;
  }
  return hex;
}

std::string DigestOf(const std::string& Text, std::size_t Piece) {
  Md5 md5;
  // An empty text never enters the loop, so its digest comes from Finish with no Add before it.
  for (std::size_t at = 0; at < Text.size(); at += Piece)
    md5.Add(Text.data() + at, std::min(Piece, Text.size() - at));
  return Hex(md5.Finish());
}

TEST(Md5, RfcExamplesInAnyPieces) {
  const struct {
    const char* Text;
    const char* Digest;
  } kCases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& c : kCases) {
    // MD5 works on 64-byte blocks, so these sizes fall below, on and just past a block edge: the
    // 80-byte text in pieces of 63 arrives as 63 and 17, and in pieces of 1000 as one.
    for (std::size_t piece : {1, 7, 63, 64, 65, 1000}) {
      SCOPED_TRACE(std::string(c.Text) + " in pieces of " + std::to_string(piece));
      EXPECT_EQ(DigestOf(c.Text, piece), c.Digest);
    }
  }
}

}  // namespace
}  // namespace sorrelin::music
