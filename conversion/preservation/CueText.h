// CueText: the names of a disc preservation set's files and its cue sheet, in the layout the
// preservation databases give their own: one raw BIN per track, each starting at its track's
// INDEX 00, named "BASE.bin" on a disc of one track and "BASE (Track N).bin" on any other, N
// padded with zeros to as many digits as the highest track number has; and "BASE.cue".
//
// The cue sheet's text, byte for byte: CR LF line ends; CATALOG, then the disc's CD-TEXT lines;
// then per track `FILE "NAME" BINARY` at the margin, `  TRACK NN MODE1/2352` (MODE2/2352, AUDIO),
// the track's CD-TEXT lines, FLAGS, ISRC, and its INDEX lines, those under TRACK four blanks in.
// A track with a gap has `INDEX 00 00:00:00` and `INDEX 01 MM:SS:FF` (the gap's length), one
// without it `INDEX 01 00:00:00` alone; any later index follows at its place in the file.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace sorrelin {

enum class SetTrackMode { Mode1, Mode2, Audio };

struct SetTrack {
  int Number = 1;
  SetTrackMode Mode = SetTrackMode::Mode1;
  // Sectors from the file's start (INDEX 00) to INDEX 01; 0 when the track has no gap.
  std::int32_t GapFrames = 0;
  // INDEX 02 on, each in sectors from the file's start.
  std::vector<std::int32_t> LaterIndexes;
  // The track's CD-TEXT lines (TITLE "...", PERFORMER "...", ...) without their indent, in the
  // source's order.
  std::vector<std::string> CdText;
  std::string Flags;  // FLAGS's value ("DCP", "DCP PRE"), empty when the track has none
  std::string Isrc;   // ISRC's value, empty when none
};

struct SetDisc {
  std::string Catalog;              // CATALOG's value, empty when none
  std::vector<std::string> CdText;  // the disc's CD-TEXT lines, in the source's order
  std::vector<SetTrack> Tracks;     // in disc order
};

// The names of the tracks' files, in the order of Disc's tracks.
std::vector<std::string> SetTrackFileNames(const std::string& Base, const SetDisc& Disc);
// "BASE.cue".
std::string SetCueFileName(const std::string& Base);
// The cue sheet of Disc whose tracks are in the files FileNames (one per track, in order).
std::string SetCueText(const SetDisc& Disc, std::span<const std::string> FileNames);

}  // namespace sorrelin
