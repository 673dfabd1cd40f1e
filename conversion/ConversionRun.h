// ConversionRun: one conversion run, as ConvertImage runs it and as it works out the track files
// it would write. It reads the cue sheet by position (the FILE line, then per track a TRACK line
// and its INDEX lines), works out where each track begins and ends in the images (by the gap
// setting, read at each track's start), logs what it finds and hands each track to the track
// writer; after the last, it writes the cue sheet of the track files where asked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "conversion/PreservationRun.h"
#include "conversion/RunState.h"
#include "conversion/host/ConversionHost.h"
#include "conversion/music/CueText.h"
#include "conversion/music/EncodedTracks.h"
#include "conversion/music/TagList.h"
#include "conversion/sheet/TrackCueSheet.h"
#include "conversion/tracks/WriteTrack.h"

namespace sorrelin {

// A sector of one image, as a cue sheet time places it.
struct SheetPoint {
  std::size_t Image = 0;
  std::int32_t Frame = 0;
};

// One conversion run: the host it reports to, its state, and the writer of its tracks. Its
// steps are the run's, in their order: the start, one pass per track, the end. A run given
// Planned writes no track: it appends to Planned the path of each track file it would write.
class ConversionRun {
 public:
  explicit ConversionRun(ConversionHost& Host, std::vector<std::string>* Planned = nullptr)
      : host_(Host), writer_(state_, Host), planned_(Planned), encoded_(Host) {}

  void Run() {
    StartRun();
    do {
      TrackPass();
    } while (!state_.RunDone);
    FinishEncoding();
    if (writeCueSheet_ && !cancelled_) WriteOrPlanCueSheet();
    if (preservation_ && !cancelled_) FinishPreservation();
    state_.Images.Close();
  }

 private:
  void StartRun();
  void OpenImages();
  void TrackPass();
  // Acts on the user's Cancel: the encoders stopped, the cancel logged, the run marked cancelled.
  void ActOnCancel();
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
  // The names, tags and encoders of the tracks (RunMusic).
  void StartNames();
  music::NameFields NameTrack() const;
  music::TagList TrackTags() const;
  // The track being handled, at trackName_: by the encoders for FLAC and WavPack.
  void WriteTheTrack();
  void WriteEncodedTrack();
  void FinishEncoding();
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
  // The preservation set, the hashes and the DAT (PreservationRun), where the run meets them
  // (RunPreservation.cpp).
  void StartPreservation();
  bool SetOn() const { return preservation_ && preservation_->Set(); }
  void ParseMode(std::string& Line, std::string& Extension, std::int32_t& SectorSize);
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

  // The names of the track files, from the template read when the run starts and the sheet's
  // words; the name of the track being handled, relative to the output folder.
  std::optional<music::TrackNamer> namer_;
  music::CueText text_;
  std::string trackName_;
  // The FLAC and WavPack tracks being encoded; on the way out of an error they stop, their
  // files removed.
  music::EncodedTracks encoded_;
};

}  // namespace sorrelin
