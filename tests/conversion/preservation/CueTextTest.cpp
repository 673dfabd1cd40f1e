// Tests of the preservation set's names and cue sheet: the names' padding, the cue text byte for
// byte for discs of one, two and twelve tracks, and the text read back by libcue's cueprint.
#include <gtest/gtest.h>

#include "conversion/preservation/CueText.h"
#include "tests/conversion/preservation/CommandOutput.h"
#include "tests/support/DiscFixture.h"

namespace sorrelin {
namespace {

// With the defaults this is a Mode 1 data track without a gap, for which the sheet has no INDEX 00
// line.
SetTrack Track(int Number, SetTrackMode Mode = SetTrackMode::Mode1, std::int32_t GapFrames = 0) {
  SetTrack track;
  track.Number = Number;
  track.Mode = Mode;
  track.GapFrames = GapFrames;
  return track;
}

SetDisc DiscOfNumbers(const std::vector<int>& Numbers) {
  SetDisc disc;
  for (const int number : Numbers) disc.Tracks.push_back(Track(number));
  return disc;
}

TEST(CueText, NamesTheFilesWithNumbersPaddedToTheHighest) {
  // A lone track gets no number in its name, even when it is track 4. Otherwise the highest
  // number, not the count of tracks, sets the width: 4 to 9 stay at one digit, while 9 and 10 are
  // two tracks and need two.
  const struct {
    std::vector<int> numbers;
    std::vector<std::string> names;
  } cases[] = {
      {{1}, {"G.bin"}},
      {{4}, {"G.bin"}},
      {{1, 2}, {"G (Track 1).bin", "G (Track 2).bin"}},
      {{4, 5, 6, 7, 8, 9},
       {"G (Track 4).bin", "G (Track 5).bin", "G (Track 6).bin", "G (Track 7).bin",
        "G (Track 8).bin", "G (Track 9).bin"}},
      {{9, 10}, {"G (Track 09).bin", "G (Track 10).bin"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.names.back());
    EXPECT_EQ(SetTrackFileNames("G", DiscOfNumbers(c.numbers)), c.names);
  }
  std::vector<int> twelve;
  for (int n = 1; n <= 12; ++n) twelve.push_back(n);
  const std::vector<std::string> names = SetTrackFileNames("Game (Europe)", DiscOfNumbers(twelve));
  EXPECT_EQ(names.front(), "Game (Europe) (Track 01).bin");
  EXPECT_EQ(names.back(), "Game (Europe) (Track 12).bin");
  EXPECT_EQ(SetCueFileName("Game (Europe)"), "Game (Europe).cue");
}

TEST(CueText, WritesADiscOfOneTrack) {
  const SetDisc disc = DiscOfNumbers({1});
  EXPECT_EQ(SetCueText(disc, SetTrackFileNames("G", disc)),
            "FILE \"G.bin\" BINARY\r\n"
            "  TRACK 01 MODE1/2352\r\n"
            "    INDEX 01 00:00:00\r\n");
}

// Data and audio, with a gap, CATALOG, CD-TEXT, FLAGS and ISRC, and an INDEX 02.
SetDisc MixedDisc() {
  SetDisc disc;
  disc.Catalog = "0000010271955";
  disc.CdText = {"PERFORMER \"Band\"", "TITLE \"Album\""};
  disc.Tracks.push_back(Track(1, SetTrackMode::Mode2));
  // The gap is written as minutes, seconds and frames, with 75 frames to a second and 4500 to a
  // minute: 9000 + 225 + 4 = 9229 frames, which the sheet gives as INDEX 01 02:03:04.
  SetTrack audio = Track(2, SetTrackMode::Audio, 2 * 4500 + 3 * 75 + 4);
  // Later indexes count from the start of the track's file, gap included, and not from INDEX 01:
  // 13500 frames come out as 03:00:00.
  audio.LaterIndexes = {3 * 4500};
  // TITLE comes first here and PERFORMER first in the disc's text, so the expected sheet shows
  // that the lines keep the order they are given in.
  audio.CdText = {"TITLE \"Song\"", "PERFORMER \"Singer\""};
  audio.Flags = "DCP PRE";
  audio.Isrc = "USABC9900001";
  disc.Tracks.push_back(audio);
  return disc;
}

TEST(CueText, WritesCatalogCdTextFlagsIsrcAndGapsInTheDatabasesOrder) {
  const SetDisc disc = MixedDisc();
  // Times start again at 00:00:00 in each FILE, since each track has its own file.
  EXPECT_EQ(SetCueText(disc, SetTrackFileNames("Game", disc)),
            "CATALOG 0000010271955\r\n"
            "PERFORMER \"Band\"\r\n"
            "TITLE \"Album\"\r\n"
            "FILE \"Game (Track 1).bin\" BINARY\r\n"
            "  TRACK 01 MODE2/2352\r\n"
            "    INDEX 01 00:00:00\r\n"
            "FILE \"Game (Track 2).bin\" BINARY\r\n"
            "  TRACK 02 AUDIO\r\n"
            "    TITLE \"Song\"\r\n"
            "    PERFORMER \"Singer\"\r\n"
            "    FLAGS DCP PRE\r\n"
            "    ISRC USABC9900001\r\n"
            "    INDEX 00 00:00:00\r\n"
            "    INDEX 01 02:03:04\r\n"
            "    INDEX 02 03:00:00\r\n");
}

TEST(CueText, WritesADiscOfTwelveTracks) {
  SetDisc disc;
  disc.Tracks.push_back(Track(1));
  // Track 2 has a gap of 150 frames, two seconds, and track 12 the smallest possible, one frame.
  // The tracks between have none, so they must show INDEX 01 alone.
  for (int n = 2; n <= 12; ++n)
    disc.Tracks.push_back(Track(n, SetTrackMode::Audio, n == 2 ? 150 : n == 12 ? 1 : 0));
  std::string expected =
      "FILE \"D (Track 01).bin\" BINARY\r\n"
      "  TRACK 01 MODE1/2352\r\n"
      "    INDEX 01 00:00:00\r\n"
      "FILE \"D (Track 02).bin\" BINARY\r\n"
      "  TRACK 02 AUDIO\r\n"
      "    INDEX 00 00:00:00\r\n"
      "    INDEX 01 00:02:00\r\n";
  // Strings rather than numbers, because the file name and the TRACK line both need the leading
  // zero.
  for (const char* n : {"03", "04", "05", "06", "07", "08", "09", "10", "11"})
    expected += std::string("FILE \"D (Track ") + n + ").bin\" BINARY\r\n  TRACK " + n +
                " AUDIO\r\n    INDEX 01 00:00:00\r\n";
  expected +=
      "FILE \"D (Track 12).bin\" BINARY\r\n"
      "  TRACK 12 AUDIO\r\n"
      "    INDEX 00 00:00:00\r\n"
      "    INDEX 01 00:00:01\r\n";
  EXPECT_EQ(SetCueText(disc, SetTrackFileNames("D", disc)), expected);
}

TEST(CueText, IsReadBackByLibcue) {
  const SetDisc disc = MixedDisc();
  testing::TempDir dir;
  // The sheet is written alone: cueprint is asked for its text, and the .bin files it names are
  // not made.
  testing::WriteFileBytes(dir / "Game.cue", SetCueText(disc, SetTrackFileNames("Game", disc)));
  // The -d format prints one line for the disc and the -t format one for each track. The \n in
  // them is a real newline by the time the shell sees it, kept by the single quotes.
  const testing::CommandResult result =
      testing::RunCommand("cueprint -i cue -d '%N|%P|%T|%U\n' -t '%n|%p|%t|%i\n' " +
                          testing::ShellQuoted(dir / "Game.cue"));
  // On failure the message holds what cueprint or the shell printed, such as a command that was
  // not found.
  ASSERT_EQ(result.Status, 0) << result.Output;
  // Track 1 has no text of its own, so its fields are empty and do not take the disc's.
  EXPECT_EQ(result.Output, "2|Band|Album|\n1|||\n2|Singer|Song|USABC9900001\n");
}

}  // namespace
}  // namespace sorrelin
