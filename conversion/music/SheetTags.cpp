// SheetTags: the cue sheet's text mapped to the Vorbis comment names players read.
#include "conversion/music/SheetTags.h"

#include <cctype>
#include <string_view>

namespace sorrelin::music {

namespace {

// Turns cue sheet text into an ordered tag list. SheetTags gathers the fields that come from REM
// lines through Remark, which asks RemarkValue for the track's lines and then the disc's;
// RemarkValue in turn lets ValueOf split each line into key and value. Empty strings stand for "no
// value" all the way through, and the last loop of SheetTags drops them, so a lookup that finds
// nothing needs no separate signal. There is no shared state.
bool IsBlank(char C) { return C == ' ' || C == '\t' || C == '\r' || C == '\n'; }

std::string_view Trimmed(std::string_view Text) {
  while (!Text.empty() && IsBlank(Text.front())) Text.remove_prefix(1);
  while (!Text.empty() && IsBlank(Text.back())) Text.remove_suffix(1);
  return Text;
}

bool SameWord(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (std::size_t i = 0; i < A.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(A[i])) !=
        std::toupper(static_cast<unsigned char>(B[i])))
      return false;
  }
  return true;
}

// The value of one remark when its key is Key: the text after the key, unquoted.
bool ValueOf(std::string_view Remark, std::string_view Key, std::string& Value) {
  Remark = Trimmed(Remark);
  std::size_t end = 0;
  while (end < Remark.size() && !IsBlank(Remark[end])) ++end;
  if (!SameWord(Remark.substr(0, end), Key)) return false;
  std::string_view rest = Trimmed(Remark.substr(end));
  // At least two characters are needed, so a lone quote mark stays as the value instead of
  // counting as both opening and closing quote. For GENRE "Rock" the rest is six characters long,
  // and the four between the quotes are kept.
  if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"')
    rest = rest.substr(1, rest.size() - 2);
  Value = std::string(rest);
  return true;
}

// The track's remark of Key, else the disc's.
std::string Remark(const DiscText& Disc, const TrackText& Track, const std::string& Key) {
  std::string value = RemarkValue(Track.Remarks, Key);
  return value.empty() ? RemarkValue(Disc.Remarks, Key) : value;
}

const std::string& Either(const std::string& First, const std::string& Second) {
  return First.empty() ? Second : First;
}

}  // namespace

std::string RemarkValue(const std::vector<std::string>& Remarks, const std::string& Key) {
  std::string value;
  for (const std::string& remark : Remarks) {
    // The first remark with the key decides, even when its value is empty; later duplicates are
    // not read.
    if (ValueOf(remark, Key, value)) return value;
  }
  return {};
}

TagList SheetTags(const DiscText& Disc, const TrackText& Track, int TrackTotal) {
  std::string discNumber = Remark(Disc, Track, "DISCNUMBER");
  std::string discTotal = Remark(Disc, Track, "DISCTOTAL");
  if (discTotal.empty()) discTotal = Remark(Disc, Track, "TOTALDISCS");
  if (const std::size_t slash = discNumber.find('/'); slash != std::string::npos) {
    // An explicit total wins over the one behind the slash. This has to run before discNumber is
    // shortened: "1/2" first gives the total "2", then the number "1".
    if (discTotal.empty()) discTotal = std::string(Trimmed(discNumber.substr(slash + 1)));
    discNumber = std::string(Trimmed(discNumber.substr(0, slash)));
  }
  const std::pair<const char*, std::string> fields[] = {
      {"TITLE", Track.Title},
      {"ARTIST", Either(Track.Performer, Disc.Performer)},
      {"ALBUM", Disc.Title},
      {"ALBUMARTIST", Disc.Performer},
      {"COMPOSER", Either(Track.Songwriter, Disc.Songwriter)},
      {"TRACKNUMBER", Track.Number > 0 ? std::to_string(Track.Number) : ""},
      {"TRACKTOTAL", TrackTotal > 0 ? std::to_string(TrackTotal) : ""},
      {"DISCNUMBER", discNumber},
      {"DISCTOTAL", discTotal},
      {"DATE", Remark(Disc, Track, "DATE")},
      {"GENRE", Remark(Disc, Track, "GENRE")},
      {"COMMENT", Remark(Disc, Track, "COMMENT")},
      {"ISRC", Track.Isrc},
      {"REPLAYGAIN_ALBUM_GAIN", Remark(Disc, Track, "REPLAYGAIN_ALBUM_GAIN")},
      {"REPLAYGAIN_ALBUM_PEAK", Remark(Disc, Track, "REPLAYGAIN_ALBUM_PEAK")},
      {"REPLAYGAIN_TRACK_GAIN", Remark(Disc, Track, "REPLAYGAIN_TRACK_GAIN")},
      {"REPLAYGAIN_TRACK_PEAK", Remark(Disc, Track, "REPLAYGAIN_TRACK_PEAK")},
  };
  TagList tags;
  for (const auto& [name, value] : fields) {
    if (!value.empty()) tags.push_back({name, value});
  }
  return tags;
}

}  // namespace sorrelin::music
