// Tests of the tags a track gets from its cue sheet's text.
#include <gtest/gtest.h>

#include "conversion/music/SheetTags.h"

namespace sorrelin::music {
namespace {

// A rip's sheet as rippers write it: the disc's text, its REM lines, and a track with its own.
DiscText Album() {
  return {"Live at the Hall",
          "The Band",
          "Ann Writer",
          {"GENRE \"Progressive Rock\"", "DATE 1994", "DISCID 8A0B5C0C",
           "COMMENT \"ExactAudioCopy v1.0b3\"", "REPLAYGAIN_ALBUM_GAIN -7.41 dB",
           "REPLAYGAIN_ALBUM_PEAK 0.988739", "DISCNUMBER 2", "TOTALDISCS 3"}};
}

TrackText Numbered(int Number) {
  TrackText track;
  track.Number = Number;
  return track;
}

TEST(SheetTags, EveryTagOfARipInOrder) {
  const TrackText track{3,
                        "Opening",
                        "Guest Singer",
                        "Bo Composer",
                        "USRC17607839",
                        {"REPLAYGAIN_TRACK_GAIN -6.02 dB", "REPLAYGAIN_TRACK_PEAK 0.912"}};
  const TagList expected = {
      {"TITLE", "Opening"},
      {"ARTIST", "Guest Singer"},
      {"ALBUM", "Live at the Hall"},
      {"ALBUMARTIST", "The Band"},
      {"COMPOSER", "Bo Composer"},
      {"TRACKNUMBER", "3"},
      {"TRACKTOTAL", "12"},
      {"DISCNUMBER", "2"},
      {"DISCTOTAL", "3"},
      {"DATE", "1994"},
      {"GENRE", "Progressive Rock"},
      {"COMMENT", "ExactAudioCopy v1.0b3"},
      {"ISRC", "USRC17607839"},
      {"REPLAYGAIN_ALBUM_GAIN", "-7.41 dB"},
      {"REPLAYGAIN_ALBUM_PEAK", "0.988739"},
      {"REPLAYGAIN_TRACK_GAIN", "-6.02 dB"},
      {"REPLAYGAIN_TRACK_PEAK", "0.912"},
  };
  EXPECT_EQ(SheetTags(Album(), track, 12), expected);
}

// A track without its own text takes the disc's performer and songwriter; empty values and
// remarks of no known key give no tag.
TEST(SheetTags, DiscTextStandsInAndEmptyValuesAreLeftOut) {
  const DiscText disc{"", "The Band", "Ann Writer", {"DISCID 8A0B5C0C", "GENRE \"\""}};
  const TagList expected = {{"ARTIST", "The Band"},
                            {"ALBUMARTIST", "The Band"},
                            {"COMPOSER", "Ann Writer"},
                            {"TRACKNUMBER", "1"},
                            {"TRACKTOTAL", "2"}};
  EXPECT_EQ(SheetTags(disc, Numbered(1), 2), expected);
}

TEST(SheetTags, RemarkValuesQuotedOrBare) {
  const struct {
    const char* Remark;
    const char* Key;
    const char* Value;
  } kCases[] = {
      {"DATE 1994", "DATE", "1994"},
      {"GENRE \"Rock\"", "GENRE", "Rock"},
      {"GENRE Hard Rock", "GENRE", "Hard Rock"},
      {"genre  \"Jazz\"  ", "GENRE", "Jazz"},
      {"\tDATE\t2001-05-01\r", "DATE", "2001-05-01"},
      {"COMMENT \"say \"hi\"\"", "COMMENT", "say \"hi\""},
      {"DATES 1994", "DATE", ""},
      {"DATE", "DATE", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.Remark);
    EXPECT_EQ(RemarkValue({c.Remark}, c.Key), c.Value);
  }
}

TEST(SheetTags, DiscNumberWithItsTotal) {
  DiscText disc;
  disc.Remarks = {"DISCNUMBER 1/2"};
  const TagList tags = SheetTags(disc, Numbered(1), 0);
  const TagList expected = {{"TRACKNUMBER", "1"}, {"DISCNUMBER", "1"}, {"DISCTOTAL", "2"}};
  EXPECT_EQ(tags, expected);
}

}  // namespace
}  // namespace sorrelin::music
