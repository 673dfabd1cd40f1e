// ConversionRun: the run's steps, from its start through each track's pass.
#include "conversion/ConversionRun.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "conversion/host/CancelCheck.h"
#include "conversion/host/RunError.h"
#include "conversion/music/TrackFile.h"
#include "conversion/sheet/CueLineParsers.h"
#include "conversion/sheet/TrackCueSheet.h"
#include "conversion/tracks/WriteTrack.h"
#include "platform/FileSystem.h"
#include "platform/FileWriter.h"
#include "platform/IOError.h"
#include "platform/LocalPath.h"
#include "platform/TextRules.h"

namespace sorrelin {

void ConversionRun::StartRun() {
  host_.SetOpenEnabled(false);
  host_.SetSaveAsEnabled(false);
  host_.ClearLog();
  const std::string output = host_.OutputName();
  state_.OutputDirectory = FolderPart(output);
  state_.OutputBaseName = BaseNameOf(FileNamePart(output));
  // What the cue sheet of the track files needs is settled before anything is written.
  const bool cueSheetNow = host_.WriteCueSheet() && !host_.Preservation().Set;
  if (cueSheetNow) RefuseNameOutOfCueSheets();
  namer_.emplace(music::NameTemplate(host_.NameTemplate()));
  state_.CuePath = host_.CueSheetPath();
  state_.CueFile.emplace(state_.CuePath);
  if (!state_.CueFile->ListsATrack())
    throw Placed(RunError("The cue sheet lists no track"), state_.CuePath);
  StartPreservation();
  CheckCancel(host_);
  OpenImages();
  if (preservation_) preservation_->RefuseSetOverInputs(state_);
  if (preservation_ && planned_ == nullptr) preservation_->StartHashes(state_);
  if (cueSheetNow) RefuseCueSheetOverAnInput();
  StartNames();
  CheckCancel(host_);
  state_.TrackNumber = 1;
  host_.ClearCancelRequested();
  host_.SetCancelEnabled(true);
  state_.RunDone = false;
  state_.StartLineHeld = false;
}

// Opens every image the cue sheet names, then takes the first layout line, read by position
// as the FILE line.
void ConversionRun::OpenImages() {
  const std::vector<std::int32_t> sectorSizes = state_.CueFile->ImageSectorSizes();
  state_.Images.Open(state_.CueFile->FileLines(), state_.CuePath, host_,
                     state_.CueFile->FileLineNumbers(), sectorSizes);
  state_.CueFile->ReadLine();
}

void ConversionRun::TrackPass() {
  if (planned_ != nullptr) CheckCancel(host_);  // a pass that writes nothing is one step
  host_.AppendLog("Track " + std::to_string(state_.TrackNumber));
  if (planned_ == nullptr) {
    const auto count = static_cast<int>(state_.CueFile->TrackCount());
    host_.ShowTrack(state_.TrackNumber, std::max(count, state_.TrackNumber));
  }
  gaps_ = SetOn() ? GapSetting::Prepend : host_.Gaps();
  writeCueSheet_ = !SetOn() && host_.WriteCueSheet();
  tookFollowerGap_ = false;
  StartOfTrack();
  const bool endedWithImage = !state_.CueFile->AtEnd() && EndOfTrack();
  if (IsLastTrack() && !endedWithImage) EndWithImage();
  WriteOrPlanTrack();
  previousSectorSize_ = state_.TrackSectorSize;
  previousTookGap_ = tookFollowerGap_;
  previousPieces_ = pieces_;
  if (IsLastTrack()) state_.RunDone = true;
  host_.AppendLog("");
  state_.TrackNumber += 1;
  if (host_.ReadCancelRequested()) {
    ActOnCancel();
    state_.RunDone = true;
  }
}

void ConversionRun::ActOnCancel() {
  host_.ClearCancelRequested();
  host_.SetCancelEnabled(false);
  encoded_.Cancel();
  host_.AppendLog("***CANCELED BY USER***");
  host_.AppendLog("");
  cancelled_ = true;
}

void ConversionRun::StartOfTrack() {
  CueSheetReader& cue = *state_.CueFile;
  if (state_.TrackNumber == 1) {
    state_.TrackMode = cue.ReadLine();
    trackLines_ = cue.LastLineTrack();
    ParseMode(state_.TrackMode, state_.TrackExtension, state_.TrackSectorSize);
    // Track 1 starts at the image's start, whatever its INDEX lines say; they place its INDEX
    // points in its file only.
    std::string index = cue.SkipLine();
    ownGap_.reset();
    if (CueSheetReader::IsIndexLine(index, 0) && cue.NextIsIndex(1)) {
      ownGap_ = SheetPoint{state_.Images.OfFileLine(cue.LastLineImage()),
                           FrameNumberOf(index).value_or(0)};
      index = cue.SkipLine();
    }
    index01_ = {state_.Images.OfFileLine(cue.LastLineImage()), FrameNumberOf(index).value_or(0)};
    state_.TrackImage = state_.Images.OfFileLine(cue.LastLineImage());
    state_.StartByte = 0;
    // Prepended, its gap and whatever lies before it go with it: the sheet's first image whole.
    start_ = {gaps_ == GapSetting::Prepend ? 0 : state_.TrackImage, 0};
    return;
  }
  state_.TrackMode = state_.NextMode;
  state_.TrackExtension = state_.NextExtension;
  state_.TrackSectorSize = state_.NextSectorSize;
  trackLines_ = nextTrackLines_;
  ownGap_ = followerGap_;
  if (!state_.StartLineHeld) {
    state_.StartLine = cue.ReadLine();
    state_.StartImage = state_.Images.OfFileLine(cue.LastLineImage());
    state_.StartLineNumber = cue.LastLineNumber();
  }
  state_.StartLineHeld = false;
  state_.TrackImage = state_.StartImage;
  const std::int32_t startFrame = DecodeIndex(state_.StartLine, state_.StartLineNumber);
  // Its gap goes with it when prepended, and when the track before cannot take it whole.
  const bool startsAtGap =
      followerGap_ && (gaps_ == GapSetting::Prepend ||
                       (gaps_ == GapSetting::Append && previousSectorSize_ != kRawSectorSize));
  if (startsAtGap) {
    start_ = *followerGap_;
    host_.AppendLog("TrackStart is " + followerGapText_ + "  Start Block is " +
                    std::to_string(start_.Frame));
  } else {
    start_ = {state_.StartImage, startFrame};
    host_.AppendLog("TrackStart is " + state_.StartLine + "  Start Block is " +
                    std::to_string(startFrame));
  }
  state_.StartByte = ByteOf(state_.StartImage, startFrame);
  index01_ = {state_.StartImage, startFrame};
}

// Returns true when the track ends at its image's end (its End Block line logged): the first
// INDEX line after the next TRACK line lies in another image.
bool ConversionRun::EndOfTrack() {
  CueSheetReader& cue = *state_.CueFile;
  state_.NextMode = cue.ReadLine();
  nextTrackLines_ = cue.LastLineTrack();
  ParseMode(state_.NextMode, state_.NextExtension, state_.NextSectorSize);
  state_.EndLine = cue.ReadLine();
  const std::size_t endImage = state_.Images.OfFileLine(cue.LastLineImage());
  const std::int64_t endLineNumber = cue.LastLineNumber();
  const std::int32_t firstFrame = DecodeIndex(state_.EndLine, endLineNumber);
  const bool sameImage = endImage == state_.TrackImage;
  if (IndexNumberIs(state_.IndexNumber, 1)) {
    state_.StartLineHeld = true;
    state_.StartLine = state_.EndLine;
    state_.StartImage = endImage;
    state_.StartLineNumber = endLineNumber;
    followerGap_.reset();
    followerIndex01_ = {endImage, firstFrame};
    if (gaps_ != GapSetting::LeaveOut) return EndInGapMode();
    if (!sameImage) {
      EndAtImageEnd();
      return true;
    }
    // After a PREGAP the gap is not in the image: the track before ends before this one starts.
    if (cue.LastLineFollowsPregap()) {
      EndBeforeFollower(endImage, firstFrame);
      return false;
    }
    host_.AppendLog("Warning:  Fixing missing INDEX 00 from CUE file");
    RebuildMissingIndex00();
  } else {
    state_.StartLineHeld = false;
    followerGap_ = SheetPoint{endImage, firstFrame};
    followerGapText_ = state_.EndLine;
    if (gaps_ != GapSetting::LeaveOut) return EndInGapMode();
    if (!sameImage) {
      EndAtImageEnd();
      return true;
    }
    // A gap of no sectors in the image: the follower's first sector is not this track's.
    const auto next = cue.PeekLine();
    if (cue.NextIsIndex(1) && state_.Images.OfFileLine(next->Image) == endImage) {
      const std::optional<std::int32_t> index01 = FrameNumberOf(next->Text);
      if (index01 && *index01 <= firstFrame) {
        EndBeforeFollower(endImage, *index01);
        return false;
      }
    }
  }
  // Decoded as written above; a rebuilt time may lie before the image's start.
  const std::int32_t endFrame = DecodeIndex(state_.EndLine, endLineNumber, false);
  host_.AppendLog(" TrackEnd is " + state_.EndLine + "   End Block is " + std::to_string(endFrame));
  state_.EndByte = ByteOf(endImage, endFrame);
  return false;
}

// With the gaps left out a track ends with the sector its follower's gap begins with, but never
// with the follower's first sector (its INDEX 01 in Image): no sector goes into two files.
void ConversionRun::EndBeforeFollower(std::size_t Image, std::int32_t Index01) {
  const std::int32_t last = Index01 - 1;
  host_.AppendLog(" TrackEnd is " + CueTime(last) + "   End Block is " + std::to_string(last));
  state_.EndByte = ByteOf(Image, last);
}

// Rebuilds the end of a track whose follower has no INDEX 00 line: two seconds less, one
// frame more than the follower's INDEX 01 time.
void ConversionRun::RebuildMissingIndex00() {
  state_.Frames += 1;
  state_.Seconds -= 2;
  if (state_.Seconds < 0) {
    state_.Seconds += 60;
    state_.Minutes -= 1;
  }
  state_.EndLine =
      TwoDigits(state_.Minutes) + ":" + TwoDigits(state_.Seconds) + ":" + TwoDigits(state_.Frames);
}

// The track ends with the last sector of its own image: the last track, and a track whose
// follower begins in another image.
void ConversionRun::EndAtImageEnd() {
  const Image& image = state_.Images[state_.TrackImage];
  state_.EndByte = image.Size;
  host_.AppendLog("End Block is " + std::to_string(image.RoundedSectors()));
}

void ConversionRun::EndWithImage() {
  if (gaps_ == GapSetting::LeaveOut)
    EndAtImageEnd();
  else
    EndBefore(std::nullopt);
}

// With the gaps appended or prepended, once the next track's first INDEX line is read: a track
// ends before its follower's INDEX 01 when it takes the follower's gap (appended, and a track
// of whole sectors, which loses no byte of them), else before the follower's start. A follower
// with no INDEX 01 is not written: the track is the last and ends with its image. Returns true:
// the end is logged.
bool ConversionRun::EndInGapMode() {
  const bool takesGap = gaps_ == GapSetting::Append && state_.TrackSectorSize == kRawSectorSize;
  const std::optional<SheetPoint> end =
      takesGap || !followerGap_ ? FollowerIndex01() : followerGap_;
  tookFollowerGap_ = takesGap && end && !IsLastTrack();
  EndBefore(IsLastTrack() ? std::nullopt : end);
  return true;
}

// The next track's INDEX 01: the line just read, or the one after that next track's INDEX 00
// line (read again as the next track's start); nothing when the sheet ends before it.
std::optional<SheetPoint> ConversionRun::FollowerIndex01() {
  if (!followerGap_) return followerIndex01_;
  auto next = state_.CueFile->PeekLine();
  if (!next) return std::nullopt;
  followerIndex01_ = {state_.Images.OfFileLine(next->Image), DecodeIndex(next->Text, next->Number)};
  return followerIndex01_;
}

// The track takes every sector from start_ up to, not including, End, in sheet order through
// the images: the rest of start_'s image, any whole images between, the part of End's image
// before End. Without End, or with an End in an earlier image, it ends with the last of its own
// images. Logs where it ends in each image it leaves, and each image it runs on into.
void ConversionRun::EndBefore(std::optional<SheetPoint> End) {
  std::size_t lastImage = std::max(start_.Image, state_.TrackImage);
  std::optional<std::int64_t> endByte;  // nothing: the last image's end
  if (End && End->Image >= start_.Image) {
    if (End->Image > start_.Image && End->Frame <= 0) {
      lastImage = End->Image - 1;  // nothing of End's image comes before End
    } else {
      lastImage = End->Image;
      endByte = ByteOf(End->Image, End->Frame);
    }
  }
  pieces_.clear();
  std::int64_t from = ByteOf(start_.Image, start_.Frame);
  for (std::size_t image = start_.Image;; ++image) {
    const bool last = image == lastImage;
    if (last && endByte) {
      pieces_.push_back({image, from, *endByte - 1});
      const std::int32_t lastFrame = End->Frame - 1;
      host_.AppendLog(" TrackEnd is " + CueTime(lastFrame) + "   End Block is " +
                      std::to_string(lastFrame));
      return;
    }
    const Image& whole = state_.Images[image];
    pieces_.push_back({image, from, whole.Size});
    host_.AppendLog("End Block is " + std::to_string(whole.RoundedSectors()));
    if (last) return;
    host_.AppendLog("Continues in " + state_.Images[image + 1].Name);
    from = 0;
  }
}

bool ConversionRun::IsLastTrack() { return state_.CueFile->AtEnd() && !state_.StartLineHeld; }

// Decodes Line, read from line LineNumber of the cue sheet (0: read beyond its end), which an
// error then names. A time AsWritten in the sheet must not lie before the image's start.
std::int32_t ConversionRun::DecodeIndex(std::string& Line, std::int64_t LineNumber,
                                        bool AsWritten) {
  std::int32_t frame = 0;
  try {
    frame = ParseIndexLine(Line, state_.Minutes, state_.Seconds, state_.Frames, state_.IndexNumber);
  } catch (ProgramError& e) {
    e.SetPlace(state_.CuePath, LineNumber);
    throw;
  }
  if (AsWritten && frame < 0) {
    // A message ends at a NUL byte wherever it is shown: the sheet's are shown as the "?" that
    // stands for every control byte.
    std::string time = Line;
    std::replace(time.begin(), time.end(), '\0', '?');
    throw Placed(RunError("The INDEX time " + time + " lies before the start of the image"),
                 state_.CuePath, LineNumber);
  }
  return frame;
}

void ConversionRun::WriteOrPlanTrack() {
  if (gaps_ == GapSetting::LeaveOut)
    pieces_ = {{state_.TrackImage, state_.StartByte, state_.EndByte}};
  // The preservation set names its files itself; the template names the others.
  const auto setIndex = static_cast<std::size_t>(state_.TrackNumber - 1);
  trackName_ = setIndex < state_.TrackFileNames.size()
                   ? state_.TrackFileNames[setIndex]
                   : namer_->Name(NameTrack(), "." + state_.TrackExtension);
  // Described whatever the setting says now: it may be turned on before the last track.
  cueTracks_.push_back(DescribeTrack());
  if (planned_ != nullptr) {
    planned_->push_back(state_.OutputDirectory + trackName_);
    return;
  }
  music::MakeFolders(state_.OutputDirectory, trackName_);
  if (preservation_)
    WriteTrackWithHashes();
  else
    WriteTheTrack();
  // The encoded tracks complete by now, in order; after a cancel, those stopped, logged as a
  // cancelled track is, before the track's blank line.
  if (host_.ReadCancelRequested())
    encoded_.Cancel();
  else
    encoded_.LogWritten();
}

}  // namespace sorrelin
