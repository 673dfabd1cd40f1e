// Tests of DiscPlaylists: disc markers and the game they leave, discs grouped and ordered by
// number with paths relative to the playlist, and the file written byte for byte under the
// replace rules.
#include <gtest/gtest.h>

#include "conversion/batch/BatchDiscovery.h"
#include "conversion/batch/DiscPlaylists.h"
#include "platform/IOError.h"
#include "tests/conversion/batch/BatchTree.h"
#include "tests/support/DiscFixture.h"
#include "tests/support/TempDir.h"

namespace sorrelin::batch {
namespace {

using testing::ReadFileBytes;
using testing::WriteFileBytes;

// A marker is a whole parenthesis: Disc, Disk or CD in any letter case, at most one space, digits,
// and optionally "of" with a total. Cutting it takes one neighbouring space along, so "Game (Disc
// 1) (USA)" leaves "Game (USA)". Only one marker is cut, and a name that is nothing but a marker
// has none, as no game would remain. Leading zeros are dropped, and ten digits are refused.
TEST(DiscPlaylistsTest, DiscMarkersAndTheirGame) {
  const struct {
    const char* Name;
    const char* Game;  // nullptr: no marker
    long Number;
  } cases[] = {
      {"Game (Disc 1)", "Game", 1},
      {"Game (Disc 2 of 3)", "Game", 2},
      {"Game (Disk 1)", "Game", 1},
      {"Game (CD1)", "Game", 1},
      {"Game (cd 12)", "Game", 12},
      {"Game (DISC 3)", "Game", 3},
      {"Game (disk 2 OF 2)", "Game", 2},
      {"Game (Disc 1) (USA)", "Game (USA)", 1},
      {"Final Fantasy IX (USA) (Disc 2) (v1.1)", "Final Fantasy IX (USA) (v1.1)", 2},
      {"Game (1997)(Sony)(Disc 1 of 3)", "Game (1997)(Sony)", 1},
      {"(Disc 1) Game", "Game", 1},
      {"Game (Disc 1) (Disc 1)", "Game (Disc 1)", 1},
      {"Game (Disc 007)", "Game", 7},
      {"Game", nullptr, 0},
      {"(Disc 1)", nullptr, 0},
      {"Game (Disc)", nullptr, 0},
      {"Game (Disc A)", nullptr, 0},
      {"Game (Discs 1)", nullptr, 0},
      {"Game (Disc 1", nullptr, 0},
      {"Game (Disc  1)", nullptr, 0},
      {"Game (Disc 1 of)", nullptr, 0},
      {"Game (Disc 1234567890)", nullptr, 0},
      {"Game Disc 1", nullptr, 0},
      {"Game (Discovery Edition)", nullptr, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto marker = DiscMarkerOf(c.Name);
    ASSERT_EQ(marker.has_value(), c.Game != nullptr);
    // Names without a marker are done here; going on would read an empty optional and compare with
    // a null Game.
    if (!marker) continue;
    EXPECT_EQ(marker->Game, c.Game);
    EXPECT_EQ(marker->Number, c.Number);
  }
}

// The test makes none of these paths, so the answer has to come from their text. "out" and "out/"
// mean the same folder, and "." parts and doubled slashes drop out. In the last case the file has
// the folder's own name, which gives "../a" and not an empty path.
TEST(DiscPlaylistsTest, RelativePaths) {
  const struct {
    const char* Folder;
    const char* File;
    const char* Relative;
  } cases[] = {
      {"out/", "out/G (Disc 1)/G (Disc 1)_Tracks.cue", "G (Disc 1)/G (Disc 1)_Tracks.cue"},
      {"out", "out/G.cue", "G.cue"},
      {"/m/out/", "/m/out/G.chd", "G.chd"},
      {"./out//", "out/./a/b.cue", "a/b.cue"},
      {"out/x/", "out/y/b.cue", "../y/b.cue"},
      {"out/a/", "out/a", "../a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.File);
    EXPECT_EQ(RelativePath(c.Folder, c.File), c.Relative);
  }
}

// Discs belong together when both the folder and the game match exactly. "epic" differs in case,
// Epic's disc 1 lies in another folder, Saga has one disc and Solo no marker, so none of these
// joins a list or makes one. The numbers sort as numbers: as text, 10 would come before 2.
TEST(DiscPlaylistsTest, DiscsOfOneGameInOneFolderOrderedByNumber) {
  // Gives the disc a folder of its own below Folder. The CHD among the discs is spelled out
  // instead, because it lies in Folder itself and its line has no folder part.
  const auto disc = [](const std::string& Name, const std::string& Folder) {
    return PlaylistDisc{Name, Folder, Folder + Name + "/" + Name + "_Tracks.cue"};
  };
  const std::vector<PlaylistDisc> discs{
      disc("Epic (Disc 10)", "out/"),
      disc("Saga (Disc 3) (USA)", "out/"),
      disc("Epic (Disc 2)", "out/"),
      disc("Epic (Disc 1)", "out/other/"),
      disc("Solo", "out/"),
      disc("Epic (CD1)", "out/"),
      disc("Quest (Disc 2) (USA)", "out/"),
      {"Quest (Disc 1) (USA)", "out/", "out/Quest (Disc 1) (USA).chd"},
      disc("epic (Disc 3)", "out/"),
  };
  const auto lists = PlaylistsOf(discs);
  ASSERT_EQ(lists.size(), 2u);
  EXPECT_EQ(lists[0].Path, "out/Epic.m3u");
  EXPECT_EQ(PlaylistText(lists[0]),
            "Epic (CD1)/Epic (CD1)_Tracks.cue\n"
            "Epic (Disc 2)/Epic (Disc 2)_Tracks.cue\n"
            "Epic (Disc 10)/Epic (Disc 10)_Tracks.cue\n");
  EXPECT_EQ(lists[1].Path, "out/Quest (USA).m3u");
  EXPECT_EQ(PlaylistText(lists[1]),
            "Quest (Disc 1) (USA).chd\n"
            "Quest (Disc 2) (USA)/Quest (Disc 2) (USA)_Tracks.cue\n");
  // A game with a single disc gets no playlist.
  EXPECT_TRUE(PlaylistsOf({disc("Epic (Disc 1)", "out/")}).empty());
}

// Passes discovery's own entries to PlaylistsOf. PlaylistFolder has to be the folder above the
// discs' own, out/Games/, because each disc's OutputFolder differs and would never group. No track
// sheet is written: the paths alone are enough.
TEST(DiscPlaylistsTest, TheCollectionsGameOfTwoDiscsGetsOnePlaylist) {
  testing::TempDir dir;
  testing::batch_tree::MakeBatchTree(dir.SubFolder("in"));
  std::vector<PlaylistDisc> written;
  for (const BatchEntry& entry : DiscoverBatch({{dir / "in"}, dir / "out", true, false}))
    if (entry.Action == EntryAction::Convert)
      written.push_back(
          {entry.Name, entry.PlaylistFolder, entry.OutputFolder + entry.Name + "_Tracks.cue"});
  const auto lists = PlaylistsOf(written);
  ASSERT_EQ(lists.size(), 1u);
  EXPECT_EQ(lists[0].Path, dir / "out/Games/Quest (USA).m3u");
  EXPECT_EQ(PlaylistText(lists[0]),
            "Quest (Disc 1) (USA)/Quest (Disc 1) (USA)_Tracks.cue\n"
            "Quest (Disc 2) (USA)/Quest (Disc 2) (USA)_Tracks.cue\n");
}

TEST(DiscPlaylistsTest, WrittenByteForByteUnderTheReplaceRules) {
  testing::TempDir dir;
  const std::string cp932 = "\x83\x5C\x83\x6A\x83\x62\x83\x4E";  // a name in CP932, as on disk
  // The CP932 bytes must reach the file unchanged, as a player finds the disc by the name on disk;
  // turning them into UTF-8 would name a different file.
  const Playlist list{dir / "Game.m3u", {"Game (Disc 1)/a.cue", cp932 + " (Disc 2)/b.cue"}};
  const std::string bytes = "Game (Disc 1)/a.cue\n" + cp932 + " (Disc 2)/b.cue\n";
  // Refuse writes normally while nothing is at the path.
  WritePlaylist(list, ExistingEntry::Refuse);
  EXPECT_EQ(ReadFileBytes(list.Path), bytes);

  WriteFileBytes(list.Path, "old\r\n");
  WritePlaylist(list, ExistingEntry::Replace);
  EXPECT_EQ(ReadFileBytes(list.Path), bytes);

  // Puts the old content back, since the replacement above left the new bytes there and the last
  // check could not tell a refusal from a write.
  WriteFileBytes(list.Path, "old\r\n");
  try {
    WritePlaylist(list, ExistingEntry::Refuse);
    ADD_FAILURE() << "an existing playlist replaced";
  } catch (const IOError& e) {
    EXPECT_STREQ(e.what(), "File exists");
    EXPECT_EQ(e.Path(), list.Path);
  }
  // A refused write must leave the old file as it was, not emptied.
  EXPECT_EQ(ReadFileBytes(list.Path), "old\r\n");
}

// A playlist holds one path a line, so a line break inside a path would make two entries of it.
// The odd path stands second: a writer that checked each line as it went could already have left a
// file with the first. Replace is used so that the refusal cannot come from an existing file.
TEST(DiscPlaylistsTest, ALineBreakInAPathIsRefusedBeforeWriting) {
  testing::TempDir dir;
  for (const char* odd : {"a\nb/x.cue", "a\rb/x.cue"}) {
    SCOPED_TRACE(odd);
    const Playlist list{dir / "G.m3u", {"G (Disc 1)/x.cue", odd}};
    try {
      WritePlaylist(list, ExistingEntry::Replace);
      ADD_FAILURE() << "written";
    } catch (const ProgramError& e) {
      // The error names the playlist, not the path that holds the line break.
      EXPECT_EQ(e.Path(), list.Path);
    }
    EXPECT_FALSE(testing::FileExists(list.Path));
  }
}

}  // namespace
}  // namespace sorrelin::batch
