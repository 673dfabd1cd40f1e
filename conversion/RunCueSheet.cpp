// RunCueSheet: the run's cue sheet of the track files: each track as that sheet describes it,
// and the sheet written (or planned) after the last track.
#include <algorithm>
#include <optional>
#include <vector>

#include "conversion/ConversionRun.h"
#include "conversion/host/CancelCheck.h"
#include "conversion/host/RunError.h"
#include "conversion/sheet/CueLineParsers.h"
#include "conversion/sheet/TrackCueSheet.h"
#include "conversion/tracks/WriteTrack.h"
#include "platform/FileSystem.h"
#include "platform/FileWriter.h"
#include "platform/IOError.h"
#include "platform/LocalPath.h"
#include "platform/TextRules.h"

namespace sorrelin {

// The track being handled as the cue sheet of the track files describes it: its INDEX points
// where they lie in its file, its gap where a file holds it (its own, or the file of the track
// before when that took it), else as a PREGAP.
CueTrack ConversionRun::DescribeTrack() const {
  CueTrack track;
  track.FileName = trackName_;
  // As rippers write it: a FILE line's type says what the samples are, not how they are packed.
  track.Wave = state_.TrackExtension != "iso" && state_.TrackExtension != "cda";
  track.Number = state_.TrackNumber;
  track.Mode = CueModeOf(state_.TrackMode, state_.TrackSectorSize);
  track.Index01 = FileSector(pieces_, index01_).value_or(0);
  track.Index00 = track.Index01 > 0;
  if (trackLines_) {
    const TrackLines& lines = state_.CueFile->LinesOfTrack(*trackLines_);
    track.Lines = lines.Lines;
    track.PregapFrames = lines.PregapFrames;
    for (const LaterIndex& index : lines.LaterIndexes) {
      const auto frame = FrameNumberOf(index.Text);
      const SheetPoint point{state_.Images.OfFileLine(index.Image), frame.value_or(0)};
      const auto sector = frame ? FileSector(pieces_, point) : std::nullopt;
      if (sector) track.LaterIndexes.emplace_back(index.Number, *sector);
    }
  }
  if (ownGap_ && !track.Index00) {
    const auto inPrevious = previousTookGap_ ? FileSector(previousPieces_, *ownGap_) : std::nullopt;
    if (inPrevious)
      track.Index00InPrevious = inPrevious;
    else  // what the file before holds of the gap is described there
      track.PregapFrames +=
          SectorsBetween(*ownGap_, index01_) - SectorsHeld(previousPieces_, *ownGap_, index01_);
  }
  return track;
}

// The sector of a track file made of Pieces that holds Point; nothing when none does.
std::optional<std::int64_t> ConversionRun::FileSector(const std::vector<TrackPiece>& Pieces,
                                                      SheetPoint Point) const {
  std::int64_t before = 0;
  for (const TrackPiece& piece : Pieces) {
    const Image& image = state_.Images[piece.Image];
    const std::int64_t count = PieceSectors(piece, image);
    const std::int64_t byte = static_cast<std::int64_t>(Point.Frame) * image.SectorSize;
    const std::int64_t offset = byte - piece.StartByte;
    if (piece.Image == Point.Image && offset >= 0 && offset < count * image.SectorSize)
      return before + offset / image.SectorSize;
    before += count;
  }
  return std::nullopt;
}

// The sectors from From up to, not including, To, in sheet order through the images.
std::int64_t ConversionRun::SectorsBetween(SheetPoint From, SheetPoint To) const {
  if (To.Image < From.Image) return 0;
  if (To.Image == From.Image) return std::max(0, To.Frame - From.Frame);
  std::int64_t sectors = 0;
  for (std::size_t i = From.Image; i < To.Image; ++i) {
    const Image& image = state_.Images[i];
    sectors += PieceSectors({i, 0, image.Size}, image);
  }
  return std::max<std::int64_t>(0, sectors - From.Frame + To.Frame);
}

// The sectors from From up to, not including, To, in sheet order through the images, that a
// track file made of Pieces holds.
std::int64_t ConversionRun::SectorsHeld(const std::vector<TrackPiece>& Pieces, SheetPoint From,
                                        SheetPoint To) const {
  std::int64_t held = 0;
  for (const TrackPiece& piece : Pieces) {
    if (piece.Image < From.Image || piece.Image > To.Image) continue;
    const Image& image = state_.Images[piece.Image];
    const std::int64_t first = piece.StartByte / image.SectorSize;
    const std::int64_t end = first + PieceSectors(piece, image);
    const std::int64_t from = piece.Image == From.Image ? From.Frame : 0;
    const std::int64_t to = piece.Image == To.Image ? To.Frame : end;
    held += std::max<std::int64_t>(0, std::min(end, to) - std::max(first, from));
  }
  return held;
}

std::string ConversionRun::CueSheetPath() const {
  return state_.OutputDirectory + state_.OutputBaseName + "_Tracks.cue";
}

// The track files' names go into the sheet's FILE lines between double quotes: no reader takes
// a quote there, and readers take a backslash there for a folder separator.
void ConversionRun::RefuseNameOutOfCueSheets() const {
  if (state_.OutputBaseName.find_first_of("\"\\") != std::string::npos)
    throw RunError(state_.OutputBaseName +
                   " cannot be written into a cue sheet: it holds a quote or backslash");
}

// The sheet is refused as a track file is where it would replace an input of the run.
void ConversionRun::RefuseCueSheetOverAnInput() const {
  const std::string path = CueSheetPath();
  if (state_.Images.Holds(path) || SameFile(path, state_.CuePath))
    throw Placed(IOError(kAccessDenied), path);
}

// After the last track: the cue sheet of the track files (checked again, since the setting may
// have been turned on during the run). A sheet that cannot be written whole is removed.
void ConversionRun::WriteOrPlanCueSheet() {
  const std::string path = CueSheetPath();
  RefuseNameOutOfCueSheets();
  if (planned_ != nullptr) {
    planned_->push_back(path);
    return;
  }
  RefuseCueSheetOverAnInput();
  const std::string text =
      TrackCueSheetText(state_.CueFile->DiscLines(), cueTracks_, state_.Images.CodePage());
  WriteWholeFile(path, text, ReplaceIf(host_.MayReplaceTrackFiles()));
  host_.AppendLog(FileNamePart(path) + " has been written");
}

}  // namespace sorrelin
