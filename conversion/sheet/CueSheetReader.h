// CueSheetReader: the cue sheet as the run reads it, one layout line at a time. Layout lines
// are the FILE line, TRACK lines and INDEX 00 / INDEX 01 lines; everything real mastering and
// ripping tools add around them (empty lines, REM, CATALOG, CD-TEXT, FLAGS, ISRC, PREGAP,
// POSTGAP, INDEX 02 and up) is passed over wherever it stands, so the run's positional reading
// sees the layout it expects. Blanks and tabs at the right end of a layout line are dropped, and
// a tab between its words (outside double quotes) is handed out as a blank.
// FILE lines after the first layout line name further images: they are kept apart, and every
// layout line knows the image it lies in. The lines passed over are kept too, with the TRACK
// line they follow, for a cue sheet that carries them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sorrelin {

// The largest cue sheet read. Real ones are a few KB, and a 99-track sheet with full CD-TEXT is
// under 64 KB; anything larger is no cue sheet, and reading it would only cost time and memory.
inline constexpr std::int64_t kLargestCueSheet = 1024 * 1024;

// A line passed over: its first word in capitals, and its text without indent or trailing blanks
// and tabs.
struct PassedLine {
  std::string Keyword;
  std::string Text;
};

// An INDEX 02 (or later) line: its number, the image it lies in and its text.
struct LaterIndex {
  int Number = 0;
  std::size_t Image = 0;
  std::string Text;
};

// What the lines passed over say of one track: those after its TRACK line, before the next one.
struct TrackLines {
  std::vector<PassedLine> Lines;         // in sheet order, INDEX and PREGAP lines not among them
  std::vector<LaterIndex> LaterIndexes;  // INDEX 02 and up
  std::int32_t PregapFrames = 0;         // the length its PREGAP line gives (0: none readable)
};

class CueSheetReader {
 public:
  // Reads the whole cue sheet Path and sorts its lines. Throws IOError, and RunError for a file
  // larger than kLargestCueSheet or for a folder, FIFO, socket or device ("NAME is not a
  // regular file"), found before anything of it is read.
  explicit CueSheetReader(const std::string& Path);

  // The text of every FILE line: the first layout line, whatever its word, and every later
  // layout line whose first word is FILE. Later FILE lines are not handed out as layout lines;
  // each names the image in which the lines after it lie.
  const std::vector<std::string>& FileLines() const noexcept { return fileLines_; }
  // The line number in the cue sheet (counted from 1) of each of FileLines().
  const std::vector<std::int64_t>& FileLineNumbers() const noexcept { return fileLineNumbers_; }
  // The lines passed over before the first TRACK line, in sheet order.
  const std::vector<PassedLine>& DiscLines() const noexcept { return discLines_; }
  // How many TRACK lines the sheet has.
  std::size_t TrackCount() const noexcept { return tracks_.size(); }
  // What the lines passed over say of the Track-th TRACK line (counted from 0 in sheet order).
  const TrackLines& LinesOfTrack(std::size_t Track) const { return tracks_.at(Track); }
  // The TRACK line (counted from 0) that the line last handed out is, or follows; nothing when
  // it comes before the first.
  std::optional<std::size_t> LastLineTrack() const noexcept { return last_.Track; }

  // True when a layout line begins with the word TRACK (in any letter case): the sheet lists a
  // track at all.
  bool ListsATrack() const noexcept { return listsATrack_; }
  // The sector size of each image (one per FileLines() entry): that of the tracks whose INDEX 01
  // line lies in it, or, for a track without an INDEX 01 line, its last line (2048 or 2336 for
  // cooked sectors, see ImageSectorSizeOf), 2352 when none does. Throws RunError, placed at the
  // TRACK line that disagrees, when tracks of different sizes lie in one image.
  std::vector<std::int32_t> ImageSectorSizes() const;

  // The next layout line; an empty line when none is left.
  std::string ReadLine();
  // Consumes the next layout line and returns it, for the lines the run does not decode.
  std::string SkipLine() { return ReadLine(); }
  // True when no layout line is left.
  bool AtEnd() const noexcept { return next_ == lines_.size(); }
  // The next layout line without consuming it: its text, image and line number.
  struct PeekedLine {
    std::string Text;
    std::size_t Image = 0;
    std::int64_t Number = 0;
  };
  // Nothing when no layout line is left.
  std::optional<PeekedLine> PeekLine() const;
  // True when the next layout line is an INDEX line whose number reads as Number.
  bool NextIsIndex(int Number) const;
  // True when a PREGAP line was passed over between the last TRACK line and the line last
  // handed out: that track's gap is not in the image.
  bool LastLineFollowsPregap() const noexcept { return last_.FollowsPregap; }
  // The image (an index into FileLines()) in which the line last handed out lies.
  std::size_t LastLineImage() const noexcept { return last_.Image; }
  // The line number in the cue sheet (counted from 1) of the line last handed out; 0 when it
  // was read beyond the end.
  std::int64_t LastLineNumber() const noexcept { return last_.Number; }

  // True when Line is an INDEX line whose number reads as Number.
  static bool IsIndexLine(const std::string& Line, int Number);

 private:
  struct LayoutLine {
    std::string Text;
    bool FollowsPregap = false;
    std::size_t Image = 0;
    std::int64_t Number = 0;
    std::optional<std::size_t> Track;
  };
  void Sort(std::string Line, std::int64_t Number);
  void Keep(const std::string& Keyword, std::string Line);
  std::optional<std::size_t> TrackNow() const;

  std::string path_;
  std::vector<LayoutLine> lines_;
  std::vector<std::string> fileLines_;
  std::vector<std::int64_t> fileLineNumbers_;
  std::vector<PassedLine> discLines_;
  std::vector<TrackLines> tracks_;
  bool listsATrack_ = false;
  std::size_t next_ = 0;
  LayoutLine last_;
  bool pregapInTrack_ = false;
};

}  // namespace sorrelin
