// Tests of FreeSpace: the room an extraction needs, and the message when the folder lacks it,
// against a stand-in for statvfs.
#include <gtest/gtest.h>

#include "conversion/chd/FreeSpace.h"
#include "platform/IOError.h"
#include "tests/support/TempDir.h"

namespace sorrelin {
namespace {

TEST(FreeSpace, ExtractionTakesEachTracksFramesOfItsData) {
  ChdLayout layout;
  layout.Tracks = {{.Number = 1, .Type = "MODE1_RAW", .Frames = 103},
                   {.Number = 2, .Type = "MODE1", .Frames = 10},
                   {.Number = 3, .Type = "AUDIO", .Subtype = "RW", .Frames = 7}};
  // Frames count as listed, 103 and not padded to 104; subcode adds 96 bytes to each frame of
  // track 3.
  EXPECT_EQ(ExtractionBytes(layout), 103u * 2352 + 10 * 2048 + 7 * (2352 + 96) + 4096);
}

TEST(FreeSpace, RefusesLessThanNeededInWholeMegabytesRoundedUp) {
  struct Case {
    std::uint64_t Free;
    std::uint64_t Needed;
    const char* Message;  // empty: enough room
  };
  // Room equal to the need is enough. A megabyte is 1,000,000 bytes here, so 5,000,001 gives 6 and
  // 734,003,200 gives 735.
  const Case cases[] = {
      {5'000'000, 5'000'000, ""},
      {0, 0, ""},
      {4'999'999, 5'000'000, "game.chd needs 5 MB free in /out/"},
      {0, 5'000'001, "game.chd needs 6 MB free in /out/"},
      {0, 1, "game.chd needs 1 MB free in /out/"},
      {700'000'000, 734'003'200, "game.chd needs 735 MB free in /out/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Needed);
    std::string asked;
    // Notes the folder it is asked about and answers with the case's figure, so the result does
    // not depend on the real disk.
    const SpaceOfFolder space = [&](const std::string& Folder) {
      asked = Folder;
      return c.Free;
    };
    try {
      CheckFreeSpace("/discs/game.chd", c.Needed, "/out/", space);
      // Reached only when nothing was thrown, so it fails for a case that expects a message.
      EXPECT_STREQ("", c.Message);
    } catch (const ChdError& e) {
      EXPECT_STREQ(e.what(), c.Message);
    }
    EXPECT_EQ(asked, "/out/");
  }
}

TEST(FreeSpace, AsksTheSystemAboutTheFolder) {
  testing::TempDir dir;
  EXPECT_GT(AvailableBytes(dir.Path()), 0u);
  // A folder that cannot be queried throws instead of giving 0, which would look like a full disk.
  EXPECT_THROW(AvailableBytes(dir / "missing"), IOError);
}

}  // namespace
}  // namespace sorrelin
