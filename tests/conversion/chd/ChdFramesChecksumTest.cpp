// Tests of ChdFramesChecksum against chdman's own "Data SHA1": discs of data and audio tracks
// whose lengths are not multiples of 4 frames, with stored gaps and PREGAPs, extracted by chdman
// and fed back in pieces of odd sizes; and a changed, missing or extra byte found.
#include <gtest/gtest.h>

#include <functional>

#include "conversion/chd/ChdFramesChecksum.h"
#include "platform/TextRules.h"
#include "tests/conversion/chd/ChdDiscs.h"
#include "tests/support/TempDir.h"

namespace sorrelin {
namespace {

using testing::TempDir;

// Adds Bytes to Check in pieces of 1000 bytes, which fall across frames and tracks.
void AddInPieces(ChdFramesChecksum& Check, const std::vector<unsigned char>& Bytes) {
  for (std::size_t at = 0; at < Bytes.size(); at += 1000)
    Check.Add(std::span(Bytes).subspan(at, std::min<std::size_t>(1000, Bytes.size() - at)));
}

std::vector<unsigned char> Joined(const FixtureDisc& Disc) {
  std::vector<unsigned char> bytes;
  for (const auto& track : Disc.TrackBytes) bytes.insert(bytes.end(), track.begin(), track.end());
  return bytes;
}

struct DiscCase {
  const char* Name;
  std::vector<FixtureTrack> Tracks;
};

const DiscCase kDiscs[] = {
    {"mixed", {{"MODE1/2352", 103, 0, 0}, {"AUDIO", 48, 2, 0}, {"AUDIO", 33, 0, 3}}},
    {"cooked", {{"MODE1/2048", 85, 0, 0}, {"MODE1/2048", 6, 1, 0}}},
    {"audio", {{"AUDIO", 81, 0, 0}, {"AUDIO", 1, 0, 2}, {"AUDIO", 4, 0, 0}, {"AUDIO", 7, 3, 0}}},
};

// The extracted image is the source image, byte for byte (one BIN, no padding, samples low
// byte first), and its frames as the CHD stores them give chdman's Data SHA1.
TEST(ChdFramesChecksum, GivesChdmansDataSha1ForTheExtractedImage) {
  for (const DiscCase& disc : kDiscs) {
    SCOPED_TRACE(disc.Name);
    TempDir dir;
    const FixtureDisc source = MakeChd(dir, disc.Tracks, dir / "disc.chd");
    RunTool({"chdman", "extractcd", "-i", dir / "disc.chd", "-o", dir / "out.cue", "-ob",
             dir / "out.bin"});
    const std::vector<unsigned char> extracted = FileBytes(dir / "out.bin");
    EXPECT_EQ(extracted, Joined(source));

    const ChdLayout layout = ReadChdLayout(dir / "disc.chd");
    EXPECT_TRUE(ChdFramesChecksum::Checkable(layout));
    ChdFramesChecksum check = ChdFramesChecksum::ForLayout(layout);
    AddInPieces(check, extracted);
    EXPECT_TRUE(check.Complete());
    EXPECT_EQ(HexText(check.Finish()), ChdmanDataSha1(dir / "disc.chd"));
  }
}

TEST(ChdFramesChecksum, FindsAChangedMissingOrExtraByte) {
  TempDir dir;
  MakeChd(dir, kDiscs[0].Tracks, dir / "disc.chd");
  const ChdLayout layout = ReadChdLayout(dir / "disc.chd");
  const std::vector<unsigned char> image = FileBytes(dir / "disc.bin");
  struct Case {
    const char* Name;
    std::function<void(std::vector<unsigned char>&)> Change;
  };
  const Case cases[] = {
      {"none", [](std::vector<unsigned char>&) {}},
      {"first byte", [](std::vector<unsigned char>& B) { B[0] ^= 1; }},
      {"in the audio", [](std::vector<unsigned char>& B) { B[103 * 2352 + 5] ^= 0x80; }},
      {"samples swapped",
       [](std::vector<unsigned char>& B) { std::swap(B[110 * 2352], B[110 * 2352 + 1]); }},
      {"last byte", [](std::vector<unsigned char>& B) { B.back() ^= 1; }},
      {"last byte missing", [](std::vector<unsigned char>& B) { B.pop_back(); }},
      {"a byte more", [](std::vector<unsigned char>& B) { B.push_back(0); }},
      {"a frame of zeros more", [](std::vector<unsigned char>& B) { B.resize(B.size() + 2352); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<unsigned char> bytes = image;
    c.Change(bytes);
    ChdFramesChecksum check = ChdFramesChecksum::ForLayout(layout);
    AddInPieces(check, bytes);
    EXPECT_EQ(check.Matches(layout.DataSha1), bytes == image);
  }
}

// chdman extracts a CHD whose Deflate hunk is damaged with exit status 0 and wrong bytes; the
// check finds them.
TEST(ChdFramesChecksum, FindsDamageThatChdmanExtractsWithoutComplaint) {
  TempDir dir;
  const FixtureDisc source = MakeChd(dir, {{"MODE1/2352", 100, 0, 0, true}}, dir / "disc.chd");
  PatchFile(dir / "disc.chd", 600, "\x55");  // within the compressed data of one hunk
  RunTool({"chdman", "extractcd", "-i", dir / "disc.chd", "-o", dir / "out.cue", "-ob",
           dir / "out.bin"});
  const std::vector<unsigned char> extracted = FileBytes(dir / "out.bin");
  ASSERT_EQ(extracted.size(), source.TrackBytes[0].size());
  ASSERT_NE(extracted, source.TrackBytes[0]);
  const ChdLayout layout = ReadChdLayout(dir / "disc.chd");
  ChdFramesChecksum check = ChdFramesChecksum::ForLayout(layout);
  AddInPieces(check, extracted);
  EXPECT_FALSE(check.Matches(layout.DataSha1));
}

TEST(ChdFramesChecksum, ChecksOnlyLayoutsWhoseStoredFramesItKnows) {
  ChdLayout cd;
  cd.Kind = ChdKind::Cd;
  cd.Version = 5;
  cd.UnitBytes = 2448;
  cd.Tracks = {{.Number = 1, .Type = "MODE1_RAW", .Frames = 103},
               {.Number = 2, .Type = "AUDIO", .Frames = 5}};
  cd.LogicalBytes = (104 + 8) * 2448;
  EXPECT_TRUE(ChdFramesChecksum::Checkable(cd));
  struct Case {
    const char* Name;
    std::function<void(ChdLayout&)> Change;
  };
  const Case cases[] = {
      {"version 4", [](ChdLayout& L) { L.Version = 4; }},
      {"GD-ROM", [](ChdLayout& L) { L.Kind = ChdKind::GdRom; }},
      {"no tracks", [](ChdLayout& L) { L.Tracks.clear(); }},
      {"subcode stored", [](ChdLayout& L) { L.Tracks[1].Subtype = "RW"; }},
      {"unknown type", [](ChdLayout& L) { L.Tracks[0].Type = "MODE3"; }},
      {"frames not padded to 4", [](ChdLayout& L) { L.LogicalBytes = (103 + 5) * 2448; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ChdLayout layout = cd;
    c.Change(layout);
    EXPECT_FALSE(ChdFramesChecksum::Checkable(layout));
  }
}

}  // namespace
}  // namespace sorrelin
