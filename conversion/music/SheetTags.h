// SheetTags: a track's tags from the text its cue sheet holds: the disc's and the track's TITLE,
// PERFORMER and SONGWRITER, the track's ISRC and number, and the REM lines rippers write for what
// the sheet has no command for (REM DATE 1994, REM GENRE "Rock", REM REPLAYGAIN_TRACK_GAIN ...).
#pragma once

#include <string>
#include <vector>

#include "conversion/music/TagList.h"

namespace sorrelin::music {

// The disc's text: what stands before the first TRACK. Remarks holds each REM line's text after
// the word REM, as the sheet gives it ("DATE 1994", "GENRE \"Rock\"").
struct DiscText {
  std::string Title;
  std::string Performer;
  std::string Songwriter;
  std::vector<std::string> Remarks;
};

// One track's text, from its TRACK command to the next.
struct TrackText {
  int Number = 0;
  std::string Title;
  std::string Performer;
  std::string Songwriter;
  std::string Isrc;
  std::vector<std::string> Remarks;
};

// The tags of Track on Disc, a disc of TrackTotal tracks, in this order, each only where its
// value is not empty: TITLE, ARTIST (the track's PERFORMER, else the disc's), ALBUM (the disc's
// TITLE), ALBUMARTIST (the disc's PERFORMER), COMPOSER (the track's SONGWRITER, else the
// disc's), TRACKNUMBER, TRACKTOTAL, DISCNUMBER, DISCTOTAL, DATE, GENRE, COMMENT, ISRC, then
// REPLAYGAIN_ALBUM_GAIN, REPLAYGAIN_ALBUM_PEAK, REPLAYGAIN_TRACK_GAIN, REPLAYGAIN_TRACK_PEAK.
// The REM values come from the disc's remarks, a track's own remark of the same key taking
// precedence; keys are matched without regard to case; a value in double quotes loses them, a
// bare one is the rest of the line. DISCNUMBER may read "1/2", which also gives DISCTOTAL;
// DISCTOTAL is also read from TOTALDISCS. Other remarks (DISCID, anything unknown) give no tag.
TagList SheetTags(const DiscText& Disc, const TrackText& Track, int TrackTotal);

// The value of the REM key Key in Remarks ("" when none): as SheetTags reads them.
std::string RemarkValue(const std::vector<std::string>& Remarks, const std::string& Key);

}  // namespace sorrelin::music
