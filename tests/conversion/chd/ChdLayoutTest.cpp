// Tests of ChdLayout: the tracks, kind and data SHA-1 read from CHDs that chdman made, and the
// refusal of files that are no CHD or are damaged.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "conversion/chd/ChdLayout.h"
#include "platform/TextRules.h"
#include "tests/conversion/chd/ChdDiscs.h"
#include "tests/support/TempDir.h"

namespace sorrelin {
namespace {

using testing::TempDir;

std::string ErrorOf(const std::string& Path) {
  try {
    ReadChdLayout(Path);
  } catch (const ChdError& e) {
    EXPECT_EQ(e.Path(), Path);
    return e.what();
  }
  return "(read)";
}

// A data track, one with its gap stored and one with a PREGAP, neither a multiple of 4 frames.
const std::vector<FixtureTrack> kMixedDisc = {
    {"MODE1/2352", 103, 0, 0}, {"AUDIO", 48, 2, 0}, {"AUDIO", 33, 0, 3}};

TEST(ChdLayout, ReadsTheTracksOfACd) {
  TempDir dir;
  MakeChd(dir, kMixedDisc, dir / "mixed.chd");
  const ChdLayout layout = ReadChdLayout(dir / "mixed.chd");
  EXPECT_EQ(layout.Kind, ChdKind::Cd);
  EXPECT_EQ(layout.Version, 5);
  EXPECT_EQ(HexText(layout.DataSha1), ChdmanDataSha1(dir / "mixed.chd"));
  EXPECT_EQ(layout.UnitBytes, 2448u);
  EXPECT_EQ(layout.LogicalBytes, (104u + 52 + 36) * 2448);
  EXPECT_FALSE(layout.HasParent);
  struct Expected {
    int Number;
    const char* Type;
    int Frames, Pregap;
    const char* PregapType;
    bool Stored, Audio;
    int DataBytes;
  };
  const Expected expected[] = {{1, "MODE1_RAW", 103, 0, "MODE1", false, false, 2352},
                               {2, "AUDIO", 50, 2, "VAUDIO", true, true, 2352},
                               {3, "AUDIO", 33, 3, "MODE1", false, true, 2352}};
  ASSERT_EQ(layout.Tracks.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const ChdTrack& track = layout.Tracks[i];
    EXPECT_EQ(track.Number, expected[i].Number);
    EXPECT_EQ(track.Type, expected[i].Type);
    EXPECT_EQ(track.Subtype, "NONE");
    EXPECT_EQ(track.Frames, expected[i].Frames);
    EXPECT_EQ(track.Pregap, expected[i].Pregap);
    EXPECT_EQ(track.PregapType, expected[i].PregapType);
    EXPECT_EQ(track.PregapStored(), expected[i].Stored);
    EXPECT_EQ(track.Audio(), expected[i].Audio);
    EXPECT_EQ(track.DataBytes(), expected[i].DataBytes);
    EXPECT_EQ(track.Postgap, 0);
  }
}

TEST(ChdLayout, TellsADvdAndAHardDiskFromACd) {
  TempDir dir;
  MakeDvdChd(dir, dir / "dvd.chd");
  MakeHardDiskChd(dir / "disk.chd");
  EXPECT_EQ(ReadChdLayout(dir / "dvd.chd").Kind, ChdKind::Dvd);
  EXPECT_EQ(ReadChdLayout(dir / "dvd-raw.chd").Kind, ChdKind::Dvd);  // its map not compressed
  const ChdLayout disk = ReadChdLayout(dir / "disk.chd");
  EXPECT_EQ(disk.Kind, ChdKind::HardDisk);
  EXPECT_TRUE(disk.Tracks.empty());
  EXPECT_EQ(NotACdMessage(dir / "dvd.chd"), "dvd.chd is a CHD of a hard disk or DVD, not of a CD");
}

TEST(ChdLayout, RefusesWhatIsNoCHDOrIsDamaged) {
  TempDir dir;
  MakeChd(dir, kMixedDisc, dir / "good.chd");
  const long size = static_cast<long>(FileBytes(dir / "good.chd").size());
  // The first metadata entry follows the 124-byte header: its tag, flags and length, then the
  // offset of the next entry, then "TRACK:1 TYPE:MODE1_RAW SUBTYPE:NONE FRAMES:103 ...".
  struct Case {
    const char* Name;
    std::function<void(const std::string&)> Spoil;
    const char* Message;
  };
  const Case cases[] = {
      {"text.chd", [](const std::string& P) { std::ofstream(P, std::ios::trunc) << "CD\n"; },
       "text.chd is not a CHD image"},
      {"empty.chd", [](const std::string& P) { truncate(P.c_str(), 0); },
       "empty.chd is not a CHD image"},
      {"header.chd", [](const std::string& P) { truncate(P.c_str(), 100); },
       "header.chd is damaged: it is cut short"},
      {"half.chd", [=](const std::string& P) { truncate(P.c_str(), size / 2); },
       "half.chd is damaged: it is cut short"},
      {"old.chd", [](const std::string& P) { PatchFile(P, 15, "\x02"); },
       "old.chd is a CHD of version 2, which cannot be read"},
      {"length.chd", [](const std::string& P) { PatchFile(P, 11, "\x7d"); },
       "length.chd is damaged: its header cannot be read"},
      {"loop.chd",
       [](const std::string& P) { PatchFile(P, 132, std::string("\0\0\0\0\0\0\0\x7c", 8)); },
       "loop.chd is damaged: its metadata cannot be read"},
      {"far.chd",
       [](const std::string& P) { PatchFile(P, 132, std::string("\0\0\0\x7f\0\0\0\0", 8)); },
       "far.chd is damaged: it is cut short"},
      {"frames.chd", [](const std::string& P) { PatchFile(P, 124 + 16 + 43, "1x3"); },
       "frames.chd is damaged: its metadata cannot be read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string path = dir / c.Name;
    std::filesystem::copy_file(dir / "good.chd", path);
    c.Spoil(path);
    EXPECT_EQ(ErrorOf(path), c.Message);
  }
}

// A version 4 CHD, as older chdman made them: its header's fields lie elsewhere.
TEST(ChdLayout, ReadsTheHeaderOfVersion4) {
  TempDir dir;
  std::string file("MComprHD", 8);
  auto number = [&](std::uint64_t Value, int Bytes) {
    for (int i = Bytes - 1; i >= 0; --i) file += static_cast<char>(Value >> (8 * i) & 0xff);
  };
  const std::string track = std::string("TRACK:1 TYPE:AUDIO SUBTYPE:NONE FRAMES:8") + '\0';
  number(108, 4);                // header length
  number(4, 4);                  // version
  number(0, 4);                  // flags
  number(5, 4);                  // compression
  number(2, 4);                  // hunks
  number(8 * 2448, 8);           // logical bytes
  number(108 + 2 * 16, 8);       // metadata offset, after the map
  number(4 * 2448, 4);           // hunk bytes
  file += std::string(40, 'S');  // SHA-1 of data and metadata, of the parent
  file += std::string(20, 'R');  // SHA-1 of the data
  file += std::string(2 * 16, '\0');
  file += "CHTR";
  number(1, 1);
  number(track.size(), 3);
  number(0, 8);
  file += track;
  std::ofstream(dir / "v4.chd", std::ios::binary) << file;

  const ChdLayout layout = ReadChdLayout(dir / "v4.chd");
  EXPECT_EQ(layout.Version, 4);
  EXPECT_EQ(layout.Kind, ChdKind::Cd);
  EXPECT_EQ(layout.HunkBytes, 4u * 2448);
  EXPECT_EQ(layout.LogicalBytes, 8u * 2448);
  EXPECT_EQ(HexText(layout.DataSha1), "5252525252525252525252525252525252525252");
  ASSERT_EQ(layout.Tracks.size(), 1u);
  EXPECT_EQ(layout.Tracks[0].Type, "AUDIO");
  EXPECT_EQ(layout.Tracks[0].Frames, 8);
  EXPECT_EQ(layout.Tracks[0].PregapType, "");
}

}  // namespace
}  // namespace sorrelin
