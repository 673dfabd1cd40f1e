// TrackCueSheet: the text of the cue sheet of the track files.
#include "conversion/sheet/TrackCueSheet.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "conversion/sectors/SectorGeometry.h"
#include "platform/NameEncoding.h"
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

// Text of no known encoding read as Latin-1, in UTF-8.
std::string Latin1ToUtf8(const std::string& Text) {
  std::string utf8;
  for (const char ch : Text) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte < 0x80) {
      utf8 += ch;
    } else {
      utf8 += static_cast<char>(0xC0 | (byte >> 6));
      utf8 += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return utf8;
}

// A carried line (or a mode keyword) as it goes into the sheet: in UTF-8 (CD-TEXT from tools
// on Windows is in its code page, CodePage where it is valid), with no control character that
// could end the line or hide in it.
std::string Carried(const std::string& Text, const std::string& CodePage) {
  std::string line = Text;
  if (!IsUtf8(line)) {
    const std::vector<CodePageReading> readings = LegacyReadings(line);
    std::optional<std::string> reading = ReadingIn(line, CodePage);
    if (!reading) reading = readings.empty() ? Latin1ToUtf8(line) : readings.front().Text;
    line = std::move(*reading);
  }
  for (char& ch : line)
    if (static_cast<unsigned char>(ch) < 0x20 && ch != '\t') ch = ' ';
  return line;
}

// The code page every one of Texts that is not UTF-8 is valid in, the first of those a sheet
// from Windows may be in; empty when there is none.
std::string CodePageOfAll(const std::vector<const std::string*>& Texts) {
  for (const char* codePage : {"CP1252", "CP932"}) {
    const bool valid = std::all_of(Texts.begin(), Texts.end(), [codePage](const std::string* T) {
      return IsUtf8(*T) || ReadingIn(*T, codePage).has_value();
    });
    if (valid) return codePage;
  }
  return {};
}

std::string SheetCodePage(const std::vector<PassedLine>& DiscLines,
                          const std::vector<CueTrack>& Tracks) {
  std::vector<const std::string*> texts;
  for (const PassedLine& line : DiscLines) texts.push_back(&line.Text);
  for (const CueTrack& track : Tracks) {
    texts.push_back(&track.Mode);
    for (const PassedLine& line : track.Lines) texts.push_back(&line.Text);
  }
  return CodePageOfAll(texts);
}

class SheetText {
 public:
  explicit SheetText(std::string CodePage) : codePage_(std::move(CodePage)) {}
  std::string Carried(const std::string& Text) const { return sorrelin::Carried(Text, codePage_); }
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
  std::string codePage_;  // of the carried lines
  std::string text_;
};

void FileLine(SheetText& Sheet, const CueTrack& Track) {
  Sheet.Line(0, "FILE \"" + Track.FileName + "\" " + (Track.Wave ? "WAVE" : "BINARY"));
}

// The TRACK line and what stands under it before the INDEX lines.
void TrackHead(SheetText& Sheet, const CueTrack& Track) {
  Sheet.Line(2, "TRACK " + TwoDigits(Track.Number) + " " + Sheet.Carried(Track.Mode));
  for (const PassedLine& line : Track.Lines)
    if (IsOneOf(line.Keyword, kTrackKeywords)) Sheet.Line(4, Sheet.Carried(line.Text));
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
    if (line.Keyword == "POSTGAP") Sheet.Line(4, Sheet.Carried(line.Text));
}

}  // namespace

std::string CarriedText(const std::string& Text, const std::string& CodePage) {
  return Carried(Text, CodePage);
}

std::string CarriedCodePage(const CueSheetReader& Sheet) {
  std::vector<const std::string*> texts;
  for (const PassedLine& line : Sheet.DiscLines()) texts.push_back(&line.Text);
  for (std::size_t i = 0; i < Sheet.TrackCount(); ++i)
    for (const PassedLine& line : Sheet.LinesOfTrack(i).Lines) texts.push_back(&line.Text);
  return CodePageOfAll(texts);
}

std::string CueModeOf(const std::string& Mode, std::int32_t SectorSize) {
  if (Mode == "AUDIO") return Mode;
  if (SectorSize == kMode1DataSize) return "MODE1/2048";
  if (SectorSize == kMode2DataSize) return "MODE2/2336";
  return Mode;
}

std::string CueTime(std::int64_t Frames) {
  const auto field = [](std::int64_t Value) {
    return std::string(Value < 10 ? 1 : 0, '0') + std::to_string(Value);
  };
  return field(Frames / (60 * kFramesPerSecond)) + ":" + field(Frames / kFramesPerSecond % 60) +
         ":" + field(Frames % kFramesPerSecond);
}

std::string TrackCueSheetText(const std::vector<PassedLine>& DiscLines,
                              const std::vector<CueTrack>& Tracks, const std::string& CodePage) {
  SheetText sheet(CodePage.empty() ? SheetCodePage(DiscLines, Tracks) : CodePage);
  for (const PassedLine& line : DiscLines)
    if (IsOneOf(line.Keyword, kDiscKeywords)) sheet.Line(0, sheet.Carried(line.Text));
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
