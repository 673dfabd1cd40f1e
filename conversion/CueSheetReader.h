// CueSheetReader: the cue sheet as the run reads it, one layout line at a time. Layout lines
// are the FILE line, TRACK lines and INDEX 00 / INDEX 01 lines; everything real mastering and
// ripping tools add around them (empty lines, REM, CATALOG, CD-TEXT, FLAGS, ISRC, PREGAP,
// POSTGAP, INDEX 02 and up) is passed over wherever it stands, so the run's positional reading
// sees the layout it expects. Blanks and tabs at the right end of a layout line are dropped.
#pragma once

#include <optional>
#include <string>

#include "platform/TextFile.h"

namespace sorrelin {

class CueSheetReader {
 public:
  // Opens the cue sheet Path for reading. Throws IOError.
  explicit CueSheetReader(const std::string& Path);

  // The next layout line; an empty line when none is left. Throws IOError, and RunError when
  // the line is a second FILE line (one BIN file per track is not supported).
  std::string ReadLine();
  // Consumes the next layout line and returns it, for the lines the run does not decode.
  std::string SkipLine() { return ReadLine(); }
  // True when no layout line is left. Throws as ReadLine does.
  bool AtEnd();
  // True when the next layout line is an INDEX line whose number reads as Number.
  bool NextIsIndex(int Number);
  // True when a PREGAP line was passed over between the last TRACK line and the line last
  // handed out: that track's gap is not in the image.
  bool LastLineFollowsPregap() const noexcept { return lastFollowsPregap_; }
  void Close() { text_.Close(); }

  // True when Line is an INDEX line whose number reads as Number.
  static bool IsIndexLine(const std::string& Line, int Number);

 private:
  struct LayoutLine {
    std::string Text;
    bool FollowsPregap;
  };
  // Fills lookahead_ with the next layout line; false when none is left.
  bool Fetch();

  TextFile text_;
  std::optional<LayoutLine> lookahead_;
  bool firstLine_ = true;
  bool fileLineSeen_ = false;
  bool pregapInTrack_ = false;
  bool lastFollowsPregap_ = false;
};

}  // namespace sorrelin
