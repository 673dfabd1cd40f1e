// Tests of the track hashes: against sha1sum, md5sum and zlib's CRC-32 of a fixture fed in pieces
// of every kind, and the run log's line.
#include <gtest/gtest.h>
#include <zlib.h>

#include <random>

#include "conversion/preservation/TrackDigest.h"
#include "tests/conversion/preservation/CommandOutput.h"
#include "tests/support/DiscFixture.h"

namespace sorrelin {
namespace {

using testing::RunCommand;
using testing::ShellQuoted;
using testing::TempDir;

// A few sectors' worth and an odd tail, so no piece size below divides it.
constexpr std::size_t kFixtureBytes = 3 * 64 * 1024 + 2352 + 5;

std::vector<unsigned char> FixtureBytes() {
  std::vector<unsigned char> bytes(kFixtureBytes);
  std::mt19937 random(28);
  for (unsigned char& b : bytes) b = static_cast<unsigned char>(random());
  return bytes;
}

// The first word of a tool's output: the hash sha1sum and md5sum print before the file's name.
std::string ToolHash(const std::string& Tool, const std::string& Path) {
  const testing::CommandResult result = RunCommand(Tool + " " + ShellQuoted(Path));
  EXPECT_EQ(result.Status, 0) << result.Output;
  return result.Output.substr(0, result.Output.find(' '));
}

Digest DigestInPieces(const std::vector<unsigned char>& Bytes, std::size_t Piece, bool WithMd5) {
  TrackDigest digest(WithMd5);
  for (std::size_t at = 0; at < Bytes.size(); at += Piece)
    digest.Add(std::span(Bytes).subspan(at, std::min(Piece, Bytes.size() - at)));
  return digest.Finish();
}

TEST(TrackDigest, GivesTheToolsHashesWhateverThePieces) {
  const std::vector<unsigned char> bytes = FixtureBytes();
  TempDir dir;
  testing::WriteFileBytes(dir / "track.bin", std::string(bytes.begin(), bytes.end()));
  const std::string sha1 = ToolHash("sha1sum", dir / "track.bin");
  const std::string md5 = ToolHash("md5sum", dir / "track.bin");
  const std::uint32_t crc =
      static_cast<std::uint32_t>(crc32_z(crc32_z(0, nullptr, 0), bytes.data(), bytes.size()));
  for (const std::size_t piece : {kFixtureBytes, std::size_t{1}, std::size_t{7}, std::size_t{2352},
                                  std::size_t{64 * 1024 + 1}}) {
    SCOPED_TRACE(piece);
    const Digest digest = DigestInPieces(bytes, piece, true);
    EXPECT_EQ(digest.Size, static_cast<std::int64_t>(kFixtureBytes));
    EXPECT_EQ(digest.Crc32, crc);
    EXPECT_EQ(HexText(digest.Sha1), sha1);
    ASSERT_TRUE(digest.Md5);
    EXPECT_EQ(HexText(*digest.Md5), md5);
  }
}

TEST(TrackDigest, GivesMd5OnlyWhenAskedAndStartsAgainAfterFinish) {
  const std::vector<unsigned char> bytes = FixtureBytes();
  TrackDigest digest;
  digest.Add(std::span(bytes).first(100));
  const Digest first = digest.Finish();
  EXPECT_FALSE(first.Md5);
  // The empty file's well-known hashes, from the hasher that has just finished.
  const Digest empty = digest.Finish();
  EXPECT_EQ(empty.Size, 0);
  EXPECT_EQ(empty.Crc32, 0u);
  EXPECT_EQ(HexText(empty.Sha1), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
  digest.Add(bytes);
  EXPECT_EQ(digest.Finish(), DigestInPieces(bytes, kFixtureBytes, false));
}

TEST(TrackDigest, LogLineShowsSizeAndLowerCaseHex) {
  Digest value;
  value.Size = 123456789;
  value.Crc32 = 0x1A2B3C4D;
  for (std::size_t i = 0; i < value.Sha1.size(); ++i)
    value.Sha1[i] = static_cast<unsigned char>(0xA0 + i);
  EXPECT_EQ(DigestLogLine(1, value),
            "Track 01: size 123456789, CRC-32 1a2b3c4d, SHA-1 "
            "a0a1a2a3a4a5a6a7a8a9aaabacadaeafb0b1b2b3");
  value.Crc32 = 0xC;
  value.Md5.emplace();
  value.Md5->fill(0xEF);
  EXPECT_EQ(DigestLogLine(12, value),
            "Track 12: size 123456789, CRC-32 0000000c, SHA-1 "
            "a0a1a2a3a4a5a6a7a8a9aaabacadaeafb0b1b2b3, MD5 efefefefefefefefefefefefefefefef");
}

}  // namespace
}  // namespace sorrelin
