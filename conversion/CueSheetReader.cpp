// CueSheetReader: sorting cue sheet lines into layout lines and lines to pass over.
#include "conversion/CueSheetReader.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>
#include <utility>

#include "conversion/RunError.h"
#include "platform/ConvertError.h"
#include "platform/TextRules.h"

namespace sorrelin {

namespace {

// Taken off the sheet's first line only. Left there it would join the first keyword, so an opening
// REM line would match no known word and be handed out as a layout line.
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

bool IsBlankOrTab(char Ch) { return Ch == ' ' || Ch == '\t'; }

std::string Upper(std::string_view Text) {
  std::string out(Text);
  // The unsigned char matters: toupper is undefined for the negative values a plain char can hold.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
  return out;
}

// The line's words after the left trim, split at blanks and tabs: the first, and the one after.
struct Words {
  std::string First;
  std::string Second;
};

// Only the first word is upper-cased: "index 01 00:02:00" gives "INDEX" and "01". A line of one
// word leaves Second empty.
Words FirstWords(const std::string& Line) {
  std::string rest = Line;
  TrimLeft(rest);
  const auto end = std::find_if(rest.begin(), rest.end(), IsBlankOrTab);
  Words words{Upper(std::string_view(rest.data(), static_cast<std::size_t>(end - rest.begin()))),
              {}};
  const auto start = std::find_if_not(end, rest.end(), IsBlankOrTab);
  words.Second.assign(start, std::find_if(start, rest.end(), IsBlankOrTab));
  return words;
}

// The index number of an INDEX line, or nothing when the line is none or its number is unreadable.
std::optional<int> IndexNumberOf(const Words& W) {
  if (W.First != "INDEX") return std::nullopt;
  try {
    return StrToInt(W.Second);
  } catch (const ConvertError&) {
    // An INDEX line with an unreadable number is therefore not passed over; it reaches the run as
    // a layout line.
    return std::nullopt;
  }
}

bool IsPassedOver(const Words& W) {
  static constexpr std::array<std::string_view, 9> kOtherKeywords = {
      "REM",       "CATALOG",    "CDTEXTFILE", "FLAGS",  "ISRC",
      "PERFORMER", "SONGWRITER", "TITLE",      "POSTGAP"};
  if (std::find(kOtherKeywords.begin(), kOtherKeywords.end(), W.First) != kOtherKeywords.end())
    return true;
  const auto index = IndexNumberOf(W);
  return index && *index >= 2;  // points inside a track, not its edges
}

bool IsBlankOrTabsOnly(const std::string& Line) {
  return std::all_of(Line.begin(), Line.end(), IsBlankOrTab);
}

void TrimRightBlanksAndTabs(std::string& Line) {
  while (!Line.empty() && IsBlankOrTab(Line.back())) Line.pop_back();
}

}  // namespace

CueSheetReader::CueSheetReader(const std::string& Path) : text_(Path) {}

bool CueSheetReader::IsIndexLine(const std::string& Line, int Number) {
  const auto index = IndexNumberOf(FirstWords(Line));
  return index && *index == Number;
}

// Keeps one line of lookahead: while it is filled nothing more is read, so AtEnd and NextIsIndex
// can be called repeatedly without consuming a line.
bool CueSheetReader::Fetch() {
  while (!lookahead_ && !text_.AtEnd()) {
    std::string line = text_.ReadLine();
    if (std::exchange(firstLine_, false) && line.starts_with(kUtf8Bom))
      line.erase(0, kUtf8Bom.size());
    if (IsBlankOrTabsOnly(line)) continue;
    const Words words = FirstWords(line);
    // PREGAP is not among the words of IsPassedOver, so it must be caught here. The flag then
    // marks each layout line up to the next TRACK.
    if (words.First == "PREGAP") {
      pregapInTrack_ = true;
      continue;
    }
    if (IsPassedOver(words)) continue;
    // The first FILE line sets the flag and passes; the next one throws, even when AtEnd or
    // NextIsIndex fetched it.
    if (words.First == "FILE" && std::exchange(fileLineSeen_, true))
      throw RunError("This cue sheet names more than one BIN file, which is not supported");
    // Cleared before the line is stored, so a TRACK line never carries the previous track's
    // PREGAP.
    if (words.First == "TRACK") pregapInTrack_ = false;
    TrimRightBlanksAndTabs(line);
    lookahead_ = LayoutLine{std::move(line), pregapInTrack_};
  }
  return lookahead_.has_value();
}

std::string CueSheetReader::ReadLine() {
  if (!Fetch()) {
    lastFollowsPregap_ = false;
    return {};
  }
  LayoutLine line = std::move(*lookahead_);
  // A moved-from optional still holds a value; without the reset, Fetch would offer the emptied
  // line again.
  lookahead_.reset();
  lastFollowsPregap_ = line.FollowsPregap;
  return std::move(line.Text);
}

bool CueSheetReader::AtEnd() { return !Fetch(); }

bool CueSheetReader::NextIsIndex(int Number) {
  return Fetch() && IsIndexLine(lookahead_->Text, Number);
}

}  // namespace sorrelin
