// ConvertImage: the conversion run. It reads the cue sheet by position (the FILE line, then
// per track a TRACK line and its INDEX lines), works out where each track begins and ends in
// the images (by the gap setting, read at each track's start), logs what it finds and hands
// each track to WriteTrack.
#include "conversion/ConvertImage.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <vector>

#include "conversion/PreservationRun.h"
#include "conversion/RunState.h"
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

namespace {

// A sector of one image, as a cue sheet time places it.
struct SheetPoint {
  std::size_t Image = 0;
  std::int32_t Frame = 0;
};

// The time of sector Frame as the run writes a time it works out: mm:ss:ff, a "0" before a
// field below 10.
std::string TimeText(std::int32_t Frame) {
  return TwoDigits(Frame / (60 * kFramesPerSecond)) + ":" +
         TwoDigits(Frame / kFramesPerSecond % 60) + ":" + TwoDigits(Frame % kFramesPerSecond);
}

// One conversion run: the host it reports to, its state, and the writer of its tracks. Its
// steps are the run's, in their order: the start, one pass per track, the end. A run given
// Planned writes no track: it appends to Planned the path of each track file it would write.
class ConversionRun {
 public:
  explicit ConversionRun(ConversionHost& Host, std::vector<std::string>* Planned = nullptr)
      : host_(Host), writer_(state_, Host), planned_(Planned) {}

  void Run() {
    StartRun();
    do {
      TrackPass();
    } while (!state_.RunDone);
    if (writeCueSheet_ && !cancelled_) WriteOrPlanCueSheet();
    if (preservation_ && !cancelled_) FinishPreservation();
    state_.Images.Close();
  }

 private:
  void StartRun();
  void OpenImages();
  void TrackPass();
  void StartOfTrack();
  bool EndOfTrack();
  void EndBeforeFollower(std::size_t Image, std::int32_t Index01);
  void RebuildMissingIndex00();
  void EndAtImageEnd();
  void EndWithImage();
  bool EndInGapMode();
  std::optional<SheetPoint> FollowerIndex01();
  void EndBefore(std::optional<SheetPoint> End);
  bool IsLastTrack();
  std::int32_t DecodeIndex(std::string& Line, std::int64_t LineNumber, bool AsWritten = true);
  std::int64_t ByteOf(std::size_t ImageIndex, std::int32_t Frame) {
    return static_cast<std::int64_t>(Frame) * state_.Images[ImageIndex].SectorSize;
  }
  void WriteOrPlanTrack();
  CueTrack DescribeTrack() const;
  std::optional<std::int64_t> FileSector(const std::vector<TrackPiece>& Pieces,
                                         SheetPoint Point) const;
  std::int64_t SectorsBetween(SheetPoint From, SheetPoint To) const;
  std::int64_t SectorsHeld(const std::vector<TrackPiece>& Pieces, SheetPoint From,
                           SheetPoint To) const;
  std::string CueSheetPath() const;
  void RefuseNameOutOfCueSheets() const;
  void RefuseCueSheetOverAnInput() const;
  void WriteOrPlanCueSheet();
  // The preservation set, the hashes and the DAT (PreservationRun), where the run meets them.
  void StartPreservation();
  bool SetOn() const { return preservation_ && preservation_->Set(); }
  void ParseMode(std::string& Line, std::string& Extension, std::int32_t& SectorSize);
  std::string PathOfTrack() const;
  void WriteTrackWithHashes();
  void FinishPreservation();

  ConversionHost& host_;
  RunState state_;
  TrackWriter writer_;
  std::vector<std::string>* planned_;

  // Where the gaps go, read at each track's start.
  GapSetting gaps_ = GapSetting::LeaveOut;
  // Where the track being handled starts when the gap setting places it.
  SheetPoint start_;
  // The next track's first INDEX line when it is not its INDEX 01: where its gap starts, and
  // that line's time as the TrackStart line gives it.
  std::optional<SheetPoint> followerGap_;
  std::string followerGapText_;
  // The next track's INDEX 01, once read.
  SheetPoint followerIndex01_;
  // The sector size value of the track before the one being handled.
  std::int32_t previousSectorSize_ = kRawSectorSize;
  // What the track being handled takes from the images.
  std::vector<TrackPiece> pieces_;

  // For the cue sheet of the track files: whether to write it (read at each track's start),
  // and what the run knows of the track being handled and of the one before it.
  bool writeCueSheet_ = false;
  bool cancelled_ = false;
  std::optional<std::size_t> trackLines_;      // its TRACK line among the sheet's
  std::optional<std::size_t> nextTrackLines_;  // the next one's
  SheetPoint index01_;                         // its INDEX 01
  std::optional<SheetPoint> ownGap_;           // its INDEX 00
  bool tookFollowerGap_ = false;               // it holds the next track's gap
  bool previousTookGap_ = false;
  std::vector<TrackPiece> previousPieces_;
  std::vector<CueTrack> cueTracks_;  // every track written
  std::optional<PreservationRun> preservation_;
};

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
    host_.ClearCancelRequested();
    host_.SetCancelEnabled(false);
    host_.AppendLog("***CANCELED BY USER***");
    host_.AppendLog("");
    state_.RunDone = true;
    cancelled_ = true;
  }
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
  host_.AppendLog(" TrackEnd is " + TimeText(last) + "   End Block is " + std::to_string(last));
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
      host_.AppendLog(" TrackEnd is " + TimeText(lastFrame) + "   End Block is " +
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
  if (AsWritten && frame < 0)
    throw Placed(RunError("The INDEX time " + Line + " lies before the start of the image"),
                 state_.CuePath, LineNumber);
  return frame;
}

void ConversionRun::WriteOrPlanTrack() {
  if (gaps_ == GapSetting::LeaveOut)
    pieces_ = {{state_.TrackImage, state_.StartByte, state_.EndByte}};
  // Described whatever the setting says now: it may be turned on before the last track.
  cueTracks_.push_back(DescribeTrack());
  if (planned_ != nullptr) {
    planned_->push_back(PathOfTrack());
    return;
  }
  if (preservation_) {
    WriteTrackWithHashes();
    return;
  }
  writer_.WriteTrack(pieces_, state_.TrackSectorSize, state_.TrackNumber, state_.TrackExtension,
                     state_.TrackMode);
}

// Settled before anything is written: the settings, the DAT, the tracks the set cannot hold
// and the set's names. A run that only plans its files needs the names alone.
void ConversionRun::StartPreservation() {
  PreservationSettings settings = host_.Preservation();
  if (planned_ != nullptr) {
    settings.Hashes = false;
    settings.Dat.clear();
  }
  if (!settings.Set && !settings.Hashes && settings.Dat.empty()) return;
  if (planned_ != nullptr && !settings.Set) return;
  preservation_.emplace(host_, settings);
  preservation_->CheckTracks(*state_.CueFile, state_.CuePath, state_.OutputBaseName);
}

void ConversionRun::ParseMode(std::string& Line, std::string& Extension, std::int32_t& SectorSize) {
  if (preservation_ && preservation_->ParseSetMode(Line, Extension, SectorSize)) return;
  ParseTrackMode(Line, Extension, SectorSize, host_);
}

std::string ConversionRun::PathOfTrack() const {
  if (SetOn()) return state_.OutputDirectory + preservation_->TrackFileName(state_.TrackNumber);
  return writer_.TrackPath(state_.TrackNumber, state_.TrackExtension);
}

// The track, its hashes taken as the set holds it: from its INDEX 00 (track 1 from the disc's
// start) to the next track's, whatever the copy takes of it.
void ConversionRun::WriteTrackWithHashes() {
  PreservationRun& set = *preservation_;
  const auto discSector = [&](SheetPoint Point) {
    return set.DiscSector(Point.Image, Point.Frame);
  };
  if (set.Hashing()) {
    const std::int64_t setEnd = IsLastTrack()  ? set.DiscEnd()
                                : followerGap_ ? discSector(*followerGap_)
                                               : discSector(followerIndex01_);
    const TrackPiece& first = pieces_.front();
    const std::int32_t size = state_.Images[first.Image].SectorSize;
    set.BeforeTrack(state_.TrackNumber, setEnd,
                    set.DiscSector(first.Image, first.StartByte / size));
  }
  writer_.WriteTrack(pieces_, state_.TrackSectorSize, state_.TrackNumber, state_.TrackExtension,
                     state_.TrackMode);
  if (SetOn() && !host_.ReadCancelRequested()) {
    const std::string written = writer_.TrackPath(state_.TrackNumber, state_.TrackExtension);
    if (std::rename(written.c_str(), PathOfTrack().c_str()) != 0)
      ThrowIOError(errno, PathOfTrack());
  }
  set.AfterTrack(state_.TrackNumber);
}

void ConversionRun::FinishPreservation() {
  if (planned_ != nullptr) {
    if (!SetOn()) return;
    planned_->push_back(state_.OutputDirectory + preservation_->CueFileName());
    if (host_.Preservation().WriteDat)
      planned_->push_back(state_.OutputDirectory + preservation_->DatFileName());
    return;
  }
  preservation_->Finish(state_.CueFile->DiscLines(), cueTracks_, state_);
}

// The track being handled as the cue sheet of the track files describes it: its INDEX points
// where they lie in its file, its gap where a file holds it (its own, or the file of the track
// before when that took it), else as a PREGAP.
CueTrack ConversionRun::DescribeTrack() const {
  CueTrack track;
  track.FileName = state_.OutputBaseName + TrackSuffix(state_.TrackNumber, state_.TrackExtension);
  track.Wave = state_.TrackExtension == "wav";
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
  FileWriter file = FileWriter::Create(
      path, {}, host_.MayReplaceTrackFiles() ? ExistingEntry::Replace : ExistingEntry::Refuse);
  try {
    file.Write(text.data(), text.size());
    file.Close();
  } catch (...) {
    file = FileWriter();  // closed, without reporting: the write's error is the one to report
    DeleteFile(path);
    throw;
  }
  host_.AppendLog(FileNamePart(path) + " has been written");
}

// The host of a run that only works out its track files: it answers as Host does what the run
// asks before writing (names, settings, an image given beforehand) and shows nothing. An image
// that must be asked for is asked of Host when AskHost is true; otherwise it ends the planning,
// and the run proper asks.
class PlanningHost final : public SilentHost {
 public:
  PlanningHost(ConversionHost& Host, bool AskHost) : host_(Host), askHost_(AskHost) {}
  std::string CueSheetPath() const override { return host_.CueSheetPath(); }
  std::string OutputName() const override { return host_.OutputName(); }
  std::optional<std::string> GivenImageLocation(const ImageRequest& Image) const override {
    return host_.GivenImageLocation(Image);
  }
  std::optional<std::string> AskImageLocation(const ImageRequest& Image) override {
    if (!askHost_) return {};
    return host_.AskImageLocation(Image);
  }
  Mode2Setting Mode2() const override { return host_.Mode2(); }
  AudioSetting Audio() const override { return host_.Audio(); }
  GapSetting Gaps() const override { return host_.Gaps(); }
  bool WriteCueSheet() const override { return host_.WriteCueSheet(); }
  PreservationSettings Preservation() const override { return host_.Preservation(); }
  // A cancel ends the planning too; the request stays for the run proper to act on.
  void ProcessMessagesBetweenSteps() override { host_.ProcessMessagesBetweenSteps(); }
  bool ReadCancelRequested() const override { return host_.ReadCancelRequested(); }

 private:
  ConversionHost& host_;
  bool askHost_;
};

// The track files of the run through Host that exist already, worked out by the same run
// without writing. Where that run ends by an error, the tracks before it count; the run proper
// then reports the error with its log. Cancelled, it finds none: the run proper then acts on
// the cancel before anything else.
std::vector<std::string> PlannedFilesThatExist(ConversionHost& Host, bool AskHost) {
  std::vector<std::string> planned;
  PlanningHost planning(Host, AskHost);
  try {
    ConversionRun(planning, &planned).Run();
  } catch (const ProgramError&) {
  } catch (const RunCancelled&) {
    return {};
  }
  std::vector<std::string> existing;
  for (const std::string& path : planned)
    if (PathExists(path)) existing.push_back(path);
  return existing;
}

// Ends the run before it writes anything when a track file it would write exists.
void RefuseExistingTrackFiles(ConversionHost& Host) {
  const auto existing = PlannedFilesThatExist(Host, false);
  if (!existing.empty()) throw Placed(RunError("File exists"), existing.front());
}

void EndRun(ConversionHost& Host) {
  Host.SetOpenEnabled(true);
  Host.SetSaveAsEnabled(false);
}

// A cancel acted on before the first track: logged as one during a track is.
void LogCancelBeforeTheTracks(ConversionHost& Host) {
  Host.ClearCancelRequested();
  Host.SetCancelEnabled(false);
  Host.AppendLog("***CANCELED BY USER***");
  Host.AppendLog("");
}

}  // namespace

std::vector<std::string> ExistingTrackFiles(ConversionHost& Host) {
  return PlannedFilesThatExist(Host, true);
}

void ConvertImage(ConversionHost& Host) {
  Host.ClearCancelRequested();  // a request from before the run is not for it
  try {
    if (!Host.MayReplaceTrackFiles()) RefuseExistingTrackFiles(Host);
    // The run's files close with it, silently: the first error is the one the user must see.
    ConversionRun(Host).Run();
  } catch (const RunCancelled&) {
    LogCancelBeforeTheTracks(Host);
  } catch (...) {
    EndRun(Host);
    throw;
  }
  EndRun(Host);
}

}  // namespace sorrelin
