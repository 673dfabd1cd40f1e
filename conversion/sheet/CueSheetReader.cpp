// CueSheetReader: sorting cue sheet lines into layout lines and lines to pass over.
#include "conversion/sheet/CueSheetReader.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "conversion/host/RunError.h"
#include "conversion/sectors/SectorGeometry.h"
#include "conversion/sheet/CueLineParsers.h"
#include "platform/FileSystem.h"
#include "platform/LocalPath.h"
#include "platform/TextFile.h"
#include "platform/TextRules.h"

namespace sorrelin {

namespace {

// The line's words after the left trim, split at blanks and tabs: the first, and the one after.
struct Words {
  std::string First;
  std::string Second;
};

Words FirstWords(const std::string& Line) {
  std::string rest = Line;
  TrimLeft(rest);
  const auto end = std::find_if(rest.begin(), rest.end(), IsBlankOrTab);
  Words words{
      UpperCase(std::string_view(rest.data(), static_cast<std::size_t>(end - rest.begin()))), {}};
  const auto start = std::find_if_not(end, rest.end(), IsBlankOrTab);
  words.Second.assign(start, std::find_if(start, rest.end(), IsBlankOrTab));
  return words;
}

// The index number of an INDEX line, or nothing when the line is none or its number is unreadable.
std::optional<int> IndexNumberOf(const Words& W) {
  return W.First == "INDEX" ? IndexNumberValue(W.Second) : std::nullopt;
}

bool IsPassedOver(const Words& W) {
  static constexpr std::array<std::string_view, 18> kOtherKeywords = {
      "REM",        "CATALOG", "CDTEXTFILE", "FLAGS",     "ISRC",     "PERFORMER",
      "SONGWRITER", "TITLE",   "POSTGAP",    "COMPOSER",  "ARRANGER", "MESSAGE",
      "DISC_ID",    "GENRE",   "TOC_INFO1",  "TOC_INFO2", "UPC_EAN",  "SIZE_INFO"};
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

void TrimLeftBlanksAndTabs(std::string& Line) {
  Line.erase(0, std::min(Line.size(), Line.find_first_not_of(" \t")));
}

// Tabs between the words of a layout line become blanks, which is what the line parsers cut
// at; the indentation is left as it is, and so is a tab inside a quoted file name.
void TabsBetweenWordsToBlanks(std::string& Line) {
  bool quoted = false;
  for (std::size_t i = Line.find_first_not_of(" \t"); i < Line.size(); ++i) {
    if (Line[i] == '"') quoted = !quoted;
    if (Line[i] == '\t' && !quoted) Line[i] = ' ';
  }
}

}  // namespace

CueSheetReader::CueSheetReader(const std::string& Path) : path_(Path) {
  // A folder reads as a denied access and a pipe as a failed seek; neither is a cue sheet.
  if (KindOf(Path) == PathKind::Other)
    throw Placed(RunError(FileNamePart(Path) + " is not a regular file"), Path);
  TextFile text(Path);
  if (text.Size() > kLargestCueSheet)
    throw Placed(RunError("The cue sheet is too large (" + std::to_string(text.Size()) +
                          " bytes); a cue sheet is a small text file"),
                 Path);
  for (std::int64_t number = 1; !text.AtEnd(); ++number) {
    Sort(text.ReadLine(), number);
  }
  text.Close();
}

// Keeps Line, line Number of the cue sheet, as a layout line or a FILE line, or passes over it.
void CueSheetReader::Sort(std::string Line, std::int64_t Number) {
  if (IsBlankOrTabsOnly(Line)) return;
  const Words words = FirstWords(Line);
  if (words.First == "PREGAP") {
    pregapInTrack_ = true;
    if (!tracks_.empty()) {
      TabsBetweenWordsToBlanks(Line);
      tracks_.back().PregapFrames = std::max(0, FrameNumberOf(Line).value_or(0));
    }
    return;
  }
  if (IsPassedOver(words)) {
    Keep(words.First, std::move(Line));
    return;
  }
  TrimRightBlanksAndTabs(Line);
  TabsBetweenWordsToBlanks(Line);
  const bool firstLayoutLine = fileLines_.empty();
  if (firstLayoutLine || words.First == "FILE") {
    fileLines_.push_back(Line);
    fileLineNumbers_.push_back(Number);
  }
  if (!firstLayoutLine && words.First == "FILE") return;
  if (words.First == "TRACK") {
    pregapInTrack_ = false;
    listsATrack_ = true;
    tracks_.emplace_back();
  }
  lines_.push_back({std::move(Line), pregapInTrack_, fileLines_.size() - 1, Number, TrackNow()});
}

// Keeps a line passed over with the track it follows, or with the disc's lines before any.
void CueSheetReader::Keep(const std::string& Keyword, std::string Line) {
  TrimLeftBlanksAndTabs(Line);
  TrimRightBlanksAndTabs(Line);
  if (tracks_.empty()) {
    discLines_.push_back({Keyword, std::move(Line)});
    return;
  }
  if (Keyword == "INDEX") {
    TabsBetweenWordsToBlanks(Line);
    const auto number = IndexNumberOf(FirstWords(Line));
    const std::size_t image = fileLines_.empty() ? 0 : fileLines_.size() - 1;
    tracks_.back().LaterIndexes.push_back({number.value_or(0), image, std::move(Line)});
    return;
  }
  tracks_.back().Lines.push_back({Keyword, std::move(Line)});
}

std::optional<std::size_t> CueSheetReader::TrackNow() const {
  if (tracks_.empty()) return std::nullopt;
  return tracks_.size() - 1;
}

std::vector<std::int32_t> CueSheetReader::ImageSectorSizes() const {
  std::vector<std::int32_t> sizes(std::max<std::size_t>(fileLines_.size(), 1), kRawSectorSize);
  std::vector<bool> known(sizes.size(), false);
  const auto place = [&](const LayoutLine& Track, std::size_t Image) {
    const std::int32_t size = ImageSectorSizeOf(ModeKeywordOf(Track.Text));
    if (known[Image] && sizes[Image] != size)
      throw Placed(RunError("This cue sheet puts tracks of different sector sizes in one image, "
                            "which is not supported"),
                   path_, Track.Number);
    sizes[Image] = size;
    known[Image] = true;
  };
  // A track's sectors start in the image of its INDEX 01 line; a track without one (its INDEX
  // 01 hidden on another line) still has its sectors where its own lines end, and the run
  // reads them there.
  const LayoutLine* track = nullptr;
  const LayoutLine* last = nullptr;  // the last line of a track without an INDEX 01 so far
  for (const LayoutLine& line : lines_) {
    const Words words = FirstWords(line.Text);
    if (words.First == "TRACK") {
      if (track != nullptr) place(*track, last->Image);
      track = &line;
    } else if (track != nullptr && IndexNumberOf(words) == 1) {
      place(*track, line.Image);
      track = nullptr;  // a second INDEX 01 of a track is not its start
      continue;
    }
    last = &line;
  }
  if (track != nullptr) place(*track, last->Image);
  return sizes;
}

bool CueSheetReader::IsIndexLine(const std::string& Line, int Number) {
  const auto index = IndexNumberOf(FirstWords(Line));
  return index && *index == Number;
}

std::string CueSheetReader::ReadLine() {
  if (AtEnd()) {
    // Read beyond the end: an empty line in the image the text ended in.
    last_ = {{}, false, fileLines_.empty() ? 0 : fileLines_.size() - 1, 0, TrackNow()};
    return {};
  }
  last_ = std::move(lines_[next_++]);
  return last_.Text;
}

std::optional<CueSheetReader::PeekedLine> CueSheetReader::PeekLine() const {
  if (AtEnd()) return std::nullopt;
  const LayoutLine& line = lines_[next_];
  return PeekedLine{line.Text, line.Image, line.Number};
}

bool CueSheetReader::NextIsIndex(int Number) const {
  return !AtEnd() && IsIndexLine(lines_[next_].Text, Number);
}

}  // namespace sorrelin
