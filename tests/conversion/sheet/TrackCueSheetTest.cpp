// Tests of the cue sheet written for the track files: its lines byte for byte, for each way a
// track's gap can lie and each kind of track, and what it carries from the source sheet.
#include <gtest/gtest.h>

#include "conversion/sheet/TrackCueSheet.h"

namespace sorrelin {
namespace {

// Lines joined with the sheet's CR LF ends.
std::string Crlf(std::initializer_list<const char*> Lines) {
  std::string text;
  for (const char* line : Lines) text += std::string(line) + "\r\n";
  return text;
}

CueTrack Track(const char* Name, bool Wave, int Number, const char* Mode) {
  CueTrack track;
  track.FileName = Name;
  track.Wave = Wave;
  track.Number = Number;
  track.Mode = Mode;
  return track;
}

TEST(TrackCueSheet, PlacesEachGapAsItsFileHoldsIt) {
  CueTrack leftOut = Track("d_Track02.wav", true, 2, "AUDIO");
  leftOut.PregapFrames = 150;
  CueTrack prepended = Track("d_Track02.wav", true, 2, "AUDIO");
  prepended.Index00 = true;
  prepended.Index01 = 150;
  prepended.LaterIndexes = {{2, 300}, {3, 200}, {4, 301}};  // 3 lies before 2: readers refuse it
  CueTrack first = Track("d_Track01.cda", false, 1, "AUDIO");
  CueTrack appended = Track("d_Track02.cda", false, 2, "AUDIO");
  appended.Lines = {{"TITLE", "TITLE \"Two\""}};
  appended.Index00InPrevious = 4425;
  CueTrack third = Track("d_Track03.cda", false, 3, "AUDIO");
  third.Lines = {{"TITLE", "TITLE \"Three\""}};
  third.Index00 = true;
  third.Index01 = 2;
  CueTrack fourth = Track("d_Track04.cda", false, 4, "AUDIO");
  fourth.Index00InPrevious = 10;
  CueTrack fifth = Track("d_Track05.cda", false, 5, "AUDIO");
  CueTrack data = Track("d_Track01.iso", false, 1, "MODE1/2048");
  data.Index00 = true;
  data.Index01 = 75;
  const struct {
    const char* name;
    std::vector<CueTrack> tracks;
    std::string expected;
  } cases[] = {
      {"left out",
       {leftOut},
       Crlf({"FILE \"d_Track02.wav\" WAVE", "  TRACK 02 AUDIO", "    PREGAP 00:02:00",
             "    INDEX 01 00:00:00"})},
      {"prepended, with later index points",
       {prepended},
       Crlf({"FILE \"d_Track02.wav\" WAVE", "  TRACK 02 AUDIO", "    INDEX 00 00:00:00",
             "    INDEX 01 00:02:00", "    INDEX 02 00:04:00", "    INDEX 04 00:04:01"})},
      // A track that begins in the file before gives its TRACK line there; every other track,
      // also one right after such a track, its FILE line first.
      {"appended to the track before",
       {first, appended, third, fourth, fifth},
       Crlf({"FILE \"d_Track01.cda\" BINARY",
             "  TRACK 01 AUDIO",
             "    INDEX 01 00:00:00",
             "  TRACK 02 AUDIO",
             "    TITLE \"Two\"",
             "    INDEX 00 00:59:00",
             "FILE \"d_Track02.cda\" BINARY",
             "    INDEX 01 00:00:00",
             "FILE \"d_Track03.cda\" BINARY",
             "  TRACK 03 AUDIO",
             "    TITLE \"Three\"",
             "    INDEX 00 00:00:00",
             "    INDEX 01 00:00:02",
             "  TRACK 04 AUDIO",
             "    INDEX 00 00:00:10",
             "FILE \"d_Track04.cda\" BINARY",
             "    INDEX 01 00:00:00",
             "FILE \"d_Track05.cda\" BINARY",
             "  TRACK 05 AUDIO",
             "    INDEX 01 00:00:00"})},
      {"a data track whose file begins before its INDEX 01",
       {data},
       Crlf({"FILE \"d_Track01.iso\" BINARY", "  TRACK 01 MODE1/2048", "    INDEX 00 00:00:00",
             "    INDEX 01 00:01:00"})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TrackCueSheetText({}, c.tracks), c.expected);
  }
}

// The disc's and the track's lines of the kinds a sheet carries, as the source writes them (the
// reader has dropped their indent), in its order; POSTGAP after the INDEX lines.
TEST(TrackCueSheet, CarriesTheSourcesDiscAndTrackLines) {
  const std::vector<PassedLine> disc = {
      {"REM", "REM GENRE Rock"},          {"CATALOG", "CATALOG 0123456789012"},
      {"CDTEXTFILE", "CDTEXTFILE x.cdt"}, {"TITLE", "TITLE \"Caf\xE9 Live \x80\""},
      {"TOC_INFO1", "TOC_INFO1 01"},      {"SIZE_INFO", "SIZE_INFO 01"},
      {"DISC_ID", "DISC_ID 1234ABCD"},    {"ISRC", "ISRC USAAA0000001"}};
  CueTrack track = Track("d_Track01.wav", true, 1, "AUDIO");
  track.Lines = {{"POSTGAP", "POSTGAP 00:02:00"},    {"FLAGS", "FLAGS DCP"},
                 {"TITLE", "TITLE \"Caf\xC3\xA9\""}, {"GENRE", "GENRE Rock"},
                 {"ISRC", "ISRC USAAA0000001"},      {"REM", "REM a\nb\tc"}};
  EXPECT_EQ(
      TrackCueSheetText(disc, {track}),
      Crlf({"REM GENRE Rock", "CATALOG 0123456789012", "TITLE \"Caf\xC3\xA9 Live \xE2\x82\xAC\"",
            "DISC_ID 1234ABCD", "FILE \"d_Track01.wav\" WAVE", "  TRACK 01 AUDIO", "    FLAGS DCP",
            "    TITLE \"Caf\xC3\xA9\"", "    ISRC USAAA0000001", "    REM a b\tc",
            "    INDEX 01 00:00:00", "    POSTGAP 00:02:00"}));
}

TEST(TrackCueSheet, ModesAndTimes) {
  const struct {
    const char* mode;
    std::int32_t size;
    const char* written;
  } modes[] = {{"MODE1/2352", 2048, "MODE1/2048"},
               {"MODE1/2048", 2048, "MODE1/2048"},
               {"MODE2/2352", 2352, "MODE2/2352"},
               {"MODE2/2352", 2336, "MODE2/2336"},
               {"MODE2/2336", 2336, "MODE2/2336"},
               {"AUDIO", 2352, "AUDIO"},
               {"CDG", 2352, "CDG"}};
  for (const auto& m : modes) EXPECT_EQ(CueModeOf(m.mode, m.size), m.written) << m.mode;
  // An unknown keyword is written as the sheet has it, but a control byte cannot end the line.
  EXPECT_EQ(TrackCueSheetText({}, {Track("t.iso", false, 1, "X\nY")}),
            Crlf({"FILE \"t.iso\" BINARY", "  TRACK 01 X Y", "    INDEX 01 00:00:00"}));
  EXPECT_EQ(CueTime(0), "00:00:00");
  EXPECT_EQ(CueTime(74), "00:00:74");
  EXPECT_EQ(CueTime(4499), "00:59:74");
  EXPECT_EQ(CueTime(100 * 4500 + 75 + 1), "100:01:01");
}

}  // namespace
}  // namespace sorrelin
