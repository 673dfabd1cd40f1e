// Tests of a track's file while it is encoded: nothing at its name until it is committed, no
// working file left on any way out, and the replace and refuse rules at its name.
#include <gtest/gtest.h>
#include <unistd.h>

#include "conversion/music/TrackFile.h"
#include "platform/IOError.h"
#include "tests/conversion/music/MusicFixture.h"
#include "tests/support/DiscFixture.h"
#include "tests/support/TempDir.h"

namespace sorrelin::music {
namespace {

using testing::FilesIn;

TEST(TrackFile, AppearsAtItsNameOnlyWhenCommitted) {
  testing::TempDir dir;
  {
    // The inner scope destroys the object before the folder is listed again, so the second listing
    // shows what is left after both the commit and the destructor.
    TrackFile file(dir / "01.flac", ExistingEntry::Refuse);
    file.Write("abc", 3);
    // The size is asserted first because the next line indexes the listing. The one entry is the
    // working file, which sits in the target's own folder.
    ASSERT_EQ(FilesIn(dir.Path()).size(), 1u);
    EXPECT_TRUE(FilesIn(dir.Path())[0].starts_with(".sorrelin-")) << FilesIn(dir.Path())[0];
    file.Commit();
  }
  EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{"01.flac"});
  EXPECT_EQ(testing::ReadFileBytes(dir / "01.flac"), "abc");
}

// Neither file is committed. Leaving the scope destroys one that is still open and one already
// closed, so Close alone must not put a file at its name.
TEST(TrackFile, GoneWhenAbandonedClosedOrNot) {
  testing::TempDir dir;
  {
    TrackFile open(dir / "01.flac", ExistingEntry::Replace);
    open.Write("abc", 3);
    TrackFile closed(dir / "02.flac", ExistingEntry::Replace);
    closed.Close();
  }
  EXPECT_TRUE(FilesIn(dir.Path()).empty());
}

TEST(TrackFile, ReplaceTakesTheLinkNotItsTarget) {
  testing::TempDir dir;
  testing::WriteFileBytes(dir / "target", "keep");
  ASSERT_EQ(::symlink((dir / "target").c_str(), (dir / "01.flac").c_str()), 0);
  // A commit that wrote through the link would turn the target's "keep" into "new"; reading both
  // paths afterwards tells the two outcomes apart.
  TrackFile file(dir / "01.flac", ExistingEntry::Replace);
  file.Write("new", 3);
  file.Commit();
  EXPECT_EQ(testing::ReadFileBytes(dir / "target"), "keep");
  EXPECT_EQ(testing::ReadFileBytes(dir / "01.flac"), "new");
}

TEST(TrackFile, RefusedAtOnceOrAtTheCommit) {
  testing::TempDir dir;
  testing::WriteFileBytes(dir / "01.flac", "old");
  try {
    TrackFile file(dir / "01.flac", ExistingEntry::Refuse);
    ADD_FAILURE() << "created beside an existing file";
  } catch (const IOError& e) {
    EXPECT_STREQ(e.what(), "File exists");
    EXPECT_EQ(e.Path(), dir / "01.flac");
  }
  // Another program makes the name while the track is encoded: the commit refuses it and
  // leaves no working file.
  {
    // The name is still free here, so the constructor accepts it and the clash first arises at
    // Commit.
    TrackFile file(dir / "02.flac", ExistingEntry::Refuse);
    testing::WriteFileBytes(dir / "02.flac", "theirs");
    EXPECT_THROW(file.Commit(), IOError);
  }
  EXPECT_EQ(testing::ReadFileBytes(dir / "02.flac"), "theirs");
  EXPECT_EQ(FilesIn(dir.Path()), (std::vector<std::string>{"01.flac", "02.flac"}));
}

TEST(TrackFile, ErrorsNameTheTracksPath) {
  testing::TempDir dir;
  // The first path lacks its folder, the second is a folder itself. The + 6 is the length of
  // "folder", so renaming that folder means changing the number too.
  const struct {
    std::string Path;
    int Code;
  } kCases[] = {
      {dir / "missing/01.flac", kInvalidFilename},
      {dir.SubFolder("folder").substr(0, dir.Path().size() + 6), kAccessDenied},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.Path);
    try {
      TrackFile file(c.Path, ExistingEntry::Replace);
      ADD_FAILURE() << "created";
    } catch (const IOError& e) {
      EXPECT_EQ(e.Code(), c.Code);
      // The path must be the one the caller asked for, not the working file's.
      EXPECT_EQ(e.Path(), c.Path);
    }
  }
}

TEST(TrackFile, FoldersMadeAsNeeded) {
  testing::TempDir dir;
  MakeFolders(dir.Path(), "The Band/Live/01.flac");
  // The folders exist by now, which must not count as an error.
  MakeFolders(dir.Path(), "The Band/Live/02.flac");
  EXPECT_EQ(FilesIn(dir / "The Band"), std::vector<std::string>{"Live"});
  // The last component is the file's own name, so no folder 01.flac may appear.
  EXPECT_TRUE(FilesIn(dir / "The Band/Live").empty());
  testing::WriteFileBytes(dir / "file", "");
  EXPECT_THROW(MakeFolders(dir.Path(), "file/01.flac"), IOError);
}

}  // namespace
}  // namespace sorrelin::music
