// Tests of ChdSheet: the cue sheet made from a CHD's layout, its refusals, and the split of an
// extracted image of sectors of two sizes.
#include <gtest/gtest.h>

#include <fstream>

#include "conversion/chd/ChdError.h"
#include "conversion/chd/ChdSheet.h"
#include "tests/conversion/chd/ChdDiscs.h"
#include "tests/support/TempDir.h"

namespace sorrelin {
namespace {

// Leaves the fields it takes no value for, Subtype among them, at ChdTrack's defaults; a case that
// needs subcode sets Subtype itself.
ChdTrack Track(int Number, const std::string& Type, int Frames, int Pregap = 0,
               const std::string& PregapType = "") {
  ChdTrack track;
  track.Number = Number;
  track.Type = Type;
  track.Frames = Frames;
  track.Pregap = Pregap;
  track.PregapType = PregapType;
  return track;
}

// Sets only the kind and the tracks, so a test can describe a disc without making a CHD.
ChdLayout CdOf(std::vector<ChdTrack> Tracks) {
  ChdLayout layout;
  layout.Kind = ChdKind::Cd;
  layout.Tracks = std::move(Tracks);
  return layout;
}

// A stored gap is an INDEX 00, one the CHD does not store a PREGAP; sectors of another size
// begin a file of their own, whose times start again at 0.
TEST(ChdSheet, SheetOfTheLayout) {
  // The times count 75 frames to a second within their own file. Track 2's 180 frames include its
  // stored gap of 30 (the V of VAUDIO marks it stored), so INDEX 01 is at 00:00:30. Track 3 starts
  // at frame 180, 00:02:30; its PREGAP of 150 frames moves nothing after it, so track 4 starts at
  // 180 + 75 = 255, 00:03:30.
  const ChdSheet sheet =
      SheetOfChd("/x/game.chd",
                 CdOf({Track(1, "MODE1", 100), Track(2, "AUDIO", 180, 30, "VAUDIO"),
                       Track(3, "AUDIO", 75, 150, "AUDIO"), Track(4, "MODE2_RAW", 80)}),
                 "disc");
  EXPECT_EQ(sheet.Text,
            "FILE \"disc.bin\" BINARY\n"
            "  TRACK 01 MODE1/2048\n"
            "    INDEX 01 00:00:00\n"
            "FILE \"disc-2.bin\" BINARY\n"
            "  TRACK 02 AUDIO\n"
            "    INDEX 00 00:00:00\n"
            "    INDEX 01 00:00:30\n"
            "  TRACK 03 AUDIO\n"
            "    PREGAP 00:02:00\n"
            "    INDEX 01 00:02:30\n"
            "  TRACK 04 MODE2/2352\n"
            "    INDEX 01 00:03:30\n");
  ASSERT_EQ(sheet.Files.size(), 2u);
  EXPECT_EQ(sheet.Files[0].Name, "disc.bin");
  EXPECT_EQ(sheet.Files[0].Offset, 0u);
  EXPECT_EQ(sheet.Files[0].Bytes, 100u * 2048);
  EXPECT_EQ(sheet.Files[1].Name, "disc-2.bin");
  // Offset counts from the start of the whole extracted image, unlike the times in the sheet.
  EXPECT_EQ(sheet.Files[1].Offset, 100u * 2048);
  EXPECT_EQ(sheet.Files[1].Bytes, (180u + 75 + 80) * 2352);
}

TEST(ChdSheet, RefusesWhatNoSheetDescribes) {
  // Has no tracks either, so the message expected below also shows that the kind is judged before
  // the empty track list.
  ChdLayout dvd = CdOf({});
  dvd.Kind = ChdKind::Dvd;
  ChdLayout gdrom = CdOf({Track(1, "MODE1", 100)});
  gdrom.Kind = ChdKind::GdRom;
  ChdLayout subcode = CdOf({Track(1, "MODE1_RAW", 100)});
  subcode.Tracks[0].Subtype = "RW";
  const struct {
    ChdLayout Layout;
    const char* Message;
  } cases[] = {
      {dvd, "game.chd is a CHD of a hard disk or DVD, not of a CD"},
      {gdrom, "game.chd is a CHD of a GD-ROM, whose tracks cannot be converted"},
      {CdOf({}), "game.chd lists no tracks"},
      {subcode, "game.chd holds a track of type MODE1_RAW with subcode, which cannot be converted"},
      {CdOf({Track(1, "MODE1", 100), Track(2, "MODE2_FORM2", 100)}),
       "game.chd holds a track of type MODE2_FORM2, which cannot be converted"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Message);
    try {
      SheetOfChd("dir/game.chd", c.Layout, "disc");
      // Does not throw, so the remaining cases still run.
      ADD_FAILURE() << "not refused";
    } catch (const ChdError& e) {
      EXPECT_STREQ(e.what(), c.Message);
    }
  }
}

TEST(ChdSheet, SplitGivesEachFileItsBytes) {
  testing::TempDir dir;
  // Tracks 1 and 3 have sectors of one size but are not neighbours, so each gets its own file.
  const ChdSheet sheet = SheetOfChd(
      "game.chd", CdOf({Track(1, "MODE1", 3), Track(2, "AUDIO", 2), Track(3, "MODE1", 1)}), "disc");
  ASSERT_EQ(sheet.Files.size(), 3u);
  std::string image;
  // These values repeat every 1792 bytes, which divides neither 2048 nor 2352, so a file cut one
  // sector off would hold different bytes.
  for (int i = 0; i < 3 * 2048 + 2 * 2352 + 2048; ++i) image += static_cast<char>(i * 31 / 7);
  // The image lies under the name of the sheet's first file, so the split must also leave disc.bin
  // with just its own 3 * 2048 bytes.
  std::ofstream(dir / "disc.bin", std::ios::binary) << image;
  SplitExtractedImage(dir.Path(), sheet);
  std::size_t at = 0;
  for (const ChdSheetFile& file : sheet.Files) {
    SCOPED_TRACE(file.Name);
    const std::vector<unsigned char> bytes = FileBytes(dir / file.Name);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), image.substr(at, file.Bytes));
    at += file.Bytes;
  }
}

}  // namespace
}  // namespace sorrelin
