// TrackCueSheet: the text of the cue sheet of the track files.
#include "conversion/TrackCueSheet.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "conversion/SectorGeometry.h"
#include "platform/TextRules.h"

namespace sorrelin {

namespace {

constexpr std::array<std::string_view, 11> kDiscKeywords = {
    "CATALOG", "TITLE", "PERFORMER", "SONGWRITER", "COMPOSER", "ARRANGER",
    "MESSAGE", "GENRE", "UPC_EAN",   "DISC_ID",    "REM"};
constexpr std::array<std::string_view, 9> kTrackKeywords = {
    "TITLE", "PERFORMER", "SONGWRITER", "COMPOSER", "ARRANGER", "MESSAGE", "ISRC", "FLAGS", "REM"};

template <std::size_t N>
bool IsOneOf(const std::string& Keyword, const std::array<std::string_view, N>& Keywords) {
  return std::find(Keywords.begin(), Keywords.end(), Keyword) != Keywords.end();
}

// The length of the UTF-8 sequence at Text[At], or 0 when none begins there.
std::size_t Utf8SequenceAt(std::string_view Text, std::size_t At) {
  const auto byte = [&Text](std::size_t I) { return static_cast<unsigned char>(Text[I]); };
  const unsigned char lead = byte(At);
  if (lead < 0x80) return 1;
  const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                             : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                            : 0;
  if (length == 0 || At + length > Text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i)
    if ((byte(At + i) & 0xC0) != 0x80) return 0;
  const unsigned char second = byte(At + 1);
  if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
      (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F))
    return 0;  // overlong, a surrogate, or past U+10FFFF
  return length;
}

bool IsUtf8(std::string_view Text) {
  for (std::size_t i = 0; i < Text.size();) {
    const std::size_t length = Utf8SequenceAt(Text, i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

// A carried line (or a mode keyword) as it goes into the sheet: in UTF-8 (CD-TEXT from older tools is Latin-1), and
// with no control character that could end the line or hide in it.
std::string Carried(const std::string& Text) {
  std::string line;
  const bool utf8 = IsUtf8(Text);
  for (const char ch : Text) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte < 0x20 && ch != '\t') {
      line += ' ';
    } else if (byte >= 0x80 && !utf8) {
      line += static_cast<char>(0xC0 | (byte >> 6));
      line += static_cast<char>(0x80 | (byte & 0x3F));
    } else {
      line += ch;
    }
  }
  return line;
}

class SheetText {
 public:
  void Line(int Indent, const std::string& Text) {
    text_.append(static_cast<std::size_t>(Indent), ' ');
    text_ += Text;
    text_ += "\r\n";
  }
  void Index(int Number, std::int64_t Frames) {
    Line(4, "INDEX " + TwoDigits(Number) + " " + CueTime(Frames));
  }
  std::string Take() { return std::move(text_); }

 private:
  std::string text_;
};

void FileLine(SheetText& Sheet, const CueTrack& Track) {
  Sheet.Line(0, "FILE \"" + Track.FileName + "\" " + (Track.Wave ? "WAVE" : "BINARY"));
}

// The TRACK line and what stands under it before the INDEX lines.
void TrackHead(SheetText& Sheet, const CueTrack& Track) {
  Sheet.Line(2, "TRACK " + TwoDigits(Track.Number) + " " + Carried(Track.Mode));
  for (const PassedLine& line : Track.Lines)
    if (IsOneOf(line.Keyword, kTrackKeywords)) Sheet.Line(4, Carried(line.Text));
  if (Track.PregapFrames > 0) Sheet.Line(4, "PREGAP " + CueTime(Track.PregapFrames));
}

// INDEX 01, and those after it that lie later in the file; then the POSTGAP line.
void TrackTail(SheetText& Sheet, const CueTrack& Track) {
  Sheet.Index(1, Track.Index01);
  std::int64_t previous = Track.Index01;
  for (const auto& [number, frames] : Track.LaterIndexes) {
    if (frames <= previous) continue;  // readers take index points in order only
    Sheet.Index(number, frames);
    previous = frames;
  }
  for (const PassedLine& line : Track.Lines)
    if (line.Keyword == "POSTGAP") Sheet.Line(4, Carried(line.Text));
}

}  // namespace

std::string CueModeOf(const std::string& Mode, std::int32_t SectorSize) {
  if (Mode == "AUDIO") return Mode;
  if (SectorSize == kMode1DataSize) return "MODE1/2048";
  if (SectorSize == kMode2DataSize) return "MODE2/2336";
  return Mode;
}

std::string CueTime(std::int64_t Frames) {
  const auto field = [](std::int64_t Value) {
    return (Value < 10 ? "0" : "") + std::to_string(Value);
  };
  return field(Frames / (60 * kFramesPerSecond)) + ":" + field(Frames / kFramesPerSecond % 60) +
         ":" + field(Frames % kFramesPerSecond);
}

std::string TrackCueSheetText(const std::vector<PassedLine>& DiscLines,
                              const std::vector<CueTrack>& Tracks) {
  SheetText sheet;
  for (const PassedLine& line : DiscLines)
    if (IsOneOf(line.Keyword, kDiscKeywords)) sheet.Line(0, Carried(line.Text));
  for (const CueTrack& track : Tracks) {
    if (track.Index00InPrevious) {
      // The gap lies in the file before: the track begins there, as rippers write it.
      TrackHead(sheet, track);
      sheet.Index(0, *track.Index00InPrevious);
      FileLine(sheet, track);
    } else {
      FileLine(sheet, track);
      TrackHead(sheet, track);
      if (track.Index00) sheet.Index(0, 0);
    }
    TrackTail(sheet, track);
  }
  return sheet.Take();
}

}  // namespace sorrelin
