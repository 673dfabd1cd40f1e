// Tests of the words a cue sheet gives its disc and tracks, as the names and tags take them.
#include <gtest/gtest.h>

#include <fstream>

#include "conversion/music/CueText.h"
#include "tests/support/TempDir.h"

namespace sorrelin::music {
namespace {

CueText ReadSheet(const std::string& Text, const std::string& CodePage = {}) {
  const testing::TempDir folder;
  std::ofstream(folder / "disc.cue", std::ios::binary) << Text;
  return ReadCueText(CueSheetReader(folder / "disc.cue"), CodePage);
}

// An EAC rip: REM lines first, the disc's words, each track's own; the words are sorted by the
// TRACK line they stand under, quotes taken off, bare values kept whole.
TEST(CueText, SortsTheWordsOfARip) {
  const CueText text = ReadSheet(
      "REM GENRE \"Hard Rock\"\r\nREM DATE 1980\r\nPERFORMER \"AC/DC\"\r\nTITLE \"Back in "
      "Black\"\r\nFILE \"disc.wav\" WAVE\r\n  TRACK 01 AUDIO\r\n    TITLE \"Hells Bells\"\r\n"
      "    PERFORMER AC/DC live\r\n    SONGWRITER \"Young/Johnson\"\r\n    ISRC AUAP08000001\r\n"
      "    REM REPLAYGAIN_TRACK_GAIN -8.1 dB\r\n    INDEX 01 00:00:00\r\n  TRACK 02 AUDIO\r\n"
      "    TITLE \"Who? Me: \"Live\"\"\r\n    TITLE \"Second title\"\r\n    INDEX 01 05:10:00\r\n"
      "  TRACK 03 AUDIO\r\n    TITLE \"Unclosed\r\n    INDEX 01 09:00:00\r\n");
  EXPECT_EQ(text.Disc.Title, "Back in Black");
  EXPECT_EQ(text.Disc.Performer, "AC/DC");
  EXPECT_EQ(text.Disc.Remarks, (std::vector<std::string>{"GENRE \"Hard Rock\"", "DATE 1980"}));
  ASSERT_EQ(text.Tracks.size(), 3u);
  EXPECT_EQ(text.Tracks[0].Title, "Hells Bells");
  EXPECT_EQ(text.Tracks[0].Performer, "AC/DC live");
  EXPECT_EQ(text.Tracks[0].Songwriter, "Young/Johnson");
  EXPECT_EQ(text.Tracks[0].Isrc, "AUAP08000001");
  EXPECT_EQ(text.Tracks[0].Remarks, std::vector<std::string>{"REPLAYGAIN_TRACK_GAIN -8.1 dB"});
  EXPECT_EQ(text.Tracks[1].Title, "Who? Me: \"Live\"");  // the first TITLE counts
  EXPECT_EQ(text.Tracks[1].Performer, "");
  EXPECT_EQ(text.Tracks[2].Title, "Unclosed");

  const NameFields fields = FieldsOf(text.Disc, text.Tracks[1], 2, "disc");
  EXPECT_EQ(fields.Number, 2);
  EXPECT_EQ(fields.Performer, "AC/DC");  // the disc's, as the track has none
  EXPECT_EQ(fields.Album, "Back in Black");
  EXPECT_EQ(fields.AlbumPerformer, "AC/DC");
  EXPECT_EQ(fields.Date, "1980");
  EXPECT_EQ(fields.Genre, "Hard Rock");
  EXPECT_EQ(fields.Base, "disc");
}

// The words reach the names and tags in UTF-8, read in the code page the run settled on (an
// image's name found in it), else in the one the sheet's words are all valid in.
TEST(CueText, WordsInTheSheetsEncoding) {
  struct Case {
    const char* name;
    std::string title;  // as the sheet holds it
    std::string codePage;
    std::string utf8;
  };
  const Case cases[] = {
      {"UTF-8", "Caf\xc3\xa9", "", "Caf\xc3\xa9"},
      {"Windows-1252", "Caf\xe9", "", "Caf\xc3\xa9"},
      // 0x81 is no Windows-1252 character.
      {"CP932", "\x81\x41\x93\xfa\x96\x7b", "", "\xe3\x80\x81\xe6\x97\xa5\xe6\x9c\xac"},
      // Bytes valid in both: the run's choice decides.
      {"CP932 by the run", "\x93\xfa\x96\x7b", "CP932", "\xe6\x97\xa5\xe6\x9c\xac"},
      {"CP1252 by default", "\x93\xfa\x96\x7b", "", "\xe2\x80\x9c\xc3\xba\xe2\x80\x93{"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CueText text = ReadSheet("TITLE \"" + c.title +
                                       "\"\r\nFILE \"d.wav\" WAVE\r\n  TRACK 01 "
                                       "AUDIO\r\n    TITLE \"" +
                                       c.title + "\"\r\n    INDEX 01 00:00:00\r\n",
                                   c.codePage);
    EXPECT_EQ(text.Disc.Title, c.utf8);
    EXPECT_EQ(text.Tracks.at(0).Title, c.utf8);
  }
}

}  // namespace
}  // namespace sorrelin::music
