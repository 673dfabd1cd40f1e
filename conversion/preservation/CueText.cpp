// CueText: the set's file names and cue sheet, line by line.
#include "conversion/preservation/CueText.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "conversion/sheet/TrackCueSheet.h"

namespace sorrelin {

namespace {

constexpr const char* kEnd = "\r\n";

// Digits is a least width, not a limit: Padded(7, 2) gives "07", while Padded(123, 2) gives "123".
std::string Padded(int Number, int Digits) {
  char text[32];
  std::snprintf(text, sizeof text, "%0*d", Digits, Number);
  return text;
}

const char* ModeKeyword(SetTrackMode Mode) {
  switch (Mode) {
    case SetTrackMode::Mode1:
      return "MODE1/2352";
    case SetTrackMode::Mode2:
      return "MODE2/2352";
    case SetTrackMode::Audio:
      return "AUDIO";
  }
  // Reached only by a value that is none of the three enumerators; such a track is written as
  // AUDIO.
  return "AUDIO";
}

}  // namespace

std::vector<std::string> SetTrackFileNames(const std::string& Base, const SetDisc& Disc) {
  if (Disc.Tracks.size() == 1) return {Base + ".bin"};
  // A disc without tracks passes through here too: highest stays 0, the loop below adds nothing
  // and the list comes back empty.
  int highest = 0;
  for (const SetTrack& track : Disc.Tracks) highest = std::max(highest, track.Number);
  // The width comes from the highest number, not the count of tracks: with 12 as the highest,
  // track 3 becomes "(Track 03)"; with 9 it stays "(Track 3)".
  const int digits = static_cast<int>(std::to_string(highest).size());
  std::vector<std::string> names;
  for (const SetTrack& track : Disc.Tracks)
    names.push_back(Base + " (Track " + Padded(track.Number, digits) + ").bin");
  return names;
}

std::string SetCueFileName(const std::string& Base) { return Base + ".cue"; }

std::string SetCueText(const SetDisc& Disc, std::span<const std::string> FileNames) {
  // The loop below indexes FileNames by track position, so unequal lengths are refused before any
  // text is built.
  if (FileNames.size() != Disc.Tracks.size())
    throw std::invalid_argument("SetCueText: one file name a track");
  std::string text;
  // Each line is ended here, so the last line of the sheet has its CR LF as well.
  const auto line = [&](const std::string& Indent, const std::string& Line) {
    text += Indent + Line + kEnd;
  };
  if (!Disc.Catalog.empty()) line("", "CATALOG " + Disc.Catalog);
  for (const std::string& cdText : Disc.CdText) line("", cdText);
  for (std::size_t i = 0; i < Disc.Tracks.size(); ++i) {
    const SetTrack& track = Disc.Tracks[i];
    line("", "FILE \"" + FileNames[i] + "\" BINARY");
    line("  ", "TRACK " + Padded(track.Number, 2) + " " + ModeKeyword(track.Mode));
    for (const std::string& cdText : track.CdText) line("    ", cdText);
    if (!track.Flags.empty()) line("    ", "FLAGS " + track.Flags);
    if (!track.Isrc.empty()) line("    ", "ISRC " + track.Isrc);
    if (track.GapFrames > 0) line("    ", "INDEX 00 00:00:00");
    line("    ", "INDEX 01 " + CueTime(track.GapFrames));
    // LaterIndexes[0] is INDEX 02, hence n + 2: a list of two entries is written as INDEX 02 and
    // INDEX 03.
    for (std::size_t n = 0; n < track.LaterIndexes.size(); ++n)
      line("    ",
           "INDEX " + Padded(static_cast<int>(n) + 2, 2) + " " + CueTime(track.LaterIndexes[n]));
  }
  return text;
}

}  // namespace sorrelin
