// SheetSetDisc: the source sheet's lines sorted into the set's disc.
#include "conversion/preservation/SheetSetDisc.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace sorrelin {

namespace {

// The CD-TEXT a cue sheet carries, of the disc and of a track.
constexpr std::array<std::string_view, 9> kDiscCdText = {"TITLE",    "PERFORMER", "SONGWRITER",
                                                         "COMPOSER", "ARRANGER",  "MESSAGE",
                                                         "GENRE",    "DISC_ID",   "UPC_EAN"};
constexpr std::array<std::string_view, 6> kTrackCdText = {"TITLE",    "PERFORMER", "SONGWRITER",
                                                          "COMPOSER", "ARRANGER",  "MESSAGE"};

template <std::size_t N>
bool IsOneOf(const std::string& Keyword, const std::array<std::string_view, N>& Keywords) {
  return std::find(Keywords.begin(), Keywords.end(), Keyword) != Keywords.end();
}

// A line's text with no control character that could end it or hide in it.
std::string Clean(std::string Text) {
  for (char& ch : Text)
    if (static_cast<unsigned char>(ch) < 0x20 && ch != '\t') ch = ' ';
  return Text;
}

// What follows a line's keyword, without the blanks between.
std::string ValueOf(const PassedLine& Line) {
  const std::size_t start = Line.Text.find_first_not_of(" \t", Line.Keyword.size());
  return start == std::string::npos ? std::string() : Clean(Line.Text.substr(start));
}

SetTrack SetTrackOf(const CueTrack& Track) {
  SetTrack set;
  set.Number = Track.Number;
  set.Mode = SetModeOf(Track.Mode).value_or(SetTrackMode::Mode1);
  set.GapFrames = static_cast<std::int32_t>(Track.Index01);
  std::int64_t previous = Track.Index01;
  for (const auto& [number, frames] : Track.LaterIndexes) {
    if (frames <= previous) continue;  // readers take index points in order only
    set.LaterIndexes.push_back(static_cast<std::int32_t>(frames));
    previous = frames;
  }
  for (const PassedLine& line : Track.Lines) {
    if (IsOneOf(line.Keyword, kTrackCdText)) set.CdText.push_back(Clean(line.Text));
    if (line.Keyword == "FLAGS" && set.Flags.empty()) set.Flags = ValueOf(line);
    if (line.Keyword == "ISRC" && set.Isrc.empty()) set.Isrc = ValueOf(line);
  }
  return set;
}

}  // namespace

std::optional<SetTrackMode> SetModeOf(const std::string& Keyword) {
  if (Keyword == "MODE1/2352") return SetTrackMode::Mode1;
  if (Keyword == "MODE2/2352") return SetTrackMode::Mode2;
  if (Keyword == "AUDIO") return SetTrackMode::Audio;
  return std::nullopt;
}

SetDisc SetDiscOf(const std::vector<PassedLine>& DiscLines, const std::vector<CueTrack>& Tracks) {
  SetDisc disc;
  for (const PassedLine& line : DiscLines) {
    if (line.Keyword == "CATALOG" && disc.Catalog.empty()) disc.Catalog = ValueOf(line);
    if (IsOneOf(line.Keyword, kDiscCdText)) disc.CdText.push_back(Clean(line.Text));
  }
  for (const CueTrack& track : Tracks) disc.Tracks.push_back(SetTrackOf(track));
  return disc;
}

}  // namespace sorrelin
