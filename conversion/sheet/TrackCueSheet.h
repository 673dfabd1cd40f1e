// TrackCueSheet: the cue sheet a run writes for the track files it made, so that they can be
// burned, mounted or converted again as the disc they came from. It carries the source sheet's
// disc and track lines and gives each track's INDEX times in its own file (or, for a gap
// appended to the track before, in that one's file, as rippers write it: its TRACK line before
// its own FILE line; every other track gives its FILE line first).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "conversion/sheet/CueSheetReader.h"

namespace sorrelin {

// One track file as the sheet describes it. Positions are sectors of the file (for a .wav, of
// its audio after the header), counted from 0.
struct CueTrack {
  std::string FileName;  // the track file's name, without folder
  bool Wave = false;     // FILE type WAVE; BINARY otherwise
  std::int32_t Number = 0;
  std::string Mode;               // the TRACK line's mode keyword
  std::vector<PassedLine> Lines;  // the source's lines of the track (those carried are kept)
  std::int64_t PregapFrames = 0;  // a PREGAP line of this length, when above 0
  bool Index00 = false;           // its file begins with its gap: INDEX 00 at 00:00:00
  // Where its gap begins in the file of the track before it, which holds that gap.
  std::optional<std::int64_t> Index00InPrevious;
  std::int64_t Index01 = 0;
  std::vector<std::pair<int, std::int64_t>> LaterIndexes;  // INDEX 02 and up, where they lie
};

// The mode keyword of a track file written from a track of mode keyword Mode with SectorSize
// bytes a sector: MODE1/2048 and MODE2/2336 by the size, AUDIO and MODE2/2352 kept whole as
// they are, any other keyword as the sheet wrote it.
std::string CueModeOf(const std::string& Mode, std::int32_t SectorSize);

// A time in a file of Frames sectors: mm:ss:ff, two digits each at least.
std::string CueTime(std::int64_t Frames);

// A carried line's text as the written sheet gives it: in UTF-8, read in CodePage when it is not
// UTF-8 (as TrackCueSheetText reads it), no control character in it but tabs.
std::string CarriedText(const std::string& Text, const std::string& CodePage);
// The code page TrackCueSheetText reads Sheet's carried lines in when the run gives it none.
std::string CarriedCodePage(const CueSheetReader& Sheet);

// The sheet's text: UTF-8, CR LF line ends, the
// DiscLines of the kinds a disc carries at the left margin, then each track: its FILE line, its
// TRACK line indented by two blanks, its carried lines, PREGAP, INDEX and POSTGAP lines by four.
// The carried lines that are not UTF-8 are read in one code page for the whole sheet: CodePage
// (as iconv names it: the one in which the run found an image) when given, else the first of
// Windows-1252 and Japanese Windows (CP932) in which all of them are valid; a line not valid in
// it is read as Windows-1252, else as CP932, else as Latin-1.
std::string TrackCueSheetText(const std::vector<PassedLine>& DiscLines,
                              const std::vector<CueTrack>& Tracks,
                              const std::string& CodePage = {});

}  // namespace sorrelin
