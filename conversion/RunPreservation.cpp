// RunPreservation: where a conversion run meets the preservation set, the hashes and the DAT.
#include "conversion/ConversionRun.h"
#include "conversion/sheet/CueLineParsers.h"

namespace sorrelin {

// Settled before anything is written: the settings, the DAT, the tracks the set cannot hold
// and the set's names. A run that only plans its files needs the names alone.
void ConversionRun::StartPreservation() {
  PreservationSettings settings = host_.Preservation();
  if (planned_ != nullptr) {
    settings.Hashes = false;
    settings.Dat.clear();
  }
  if (!settings.Set && !settings.Hashes && settings.Dat.empty()) return;
  preservation_.emplace(host_, settings);
  preservation_->CheckTracks(*state_.CueFile, state_.CuePath, state_.OutputBaseName);
  if (settings.Set) state_.TrackFileNames = preservation_->TrackFileNames();
}

void ConversionRun::ParseMode(std::string& Line, std::string& Extension, std::int32_t& SectorSize) {
  if (preservation_ && preservation_->ParseSetMode(Line, Extension, SectorSize)) return;
  ParseTrackMode(Line, Extension, SectorSize, host_);
}

// The track, its hashes taken as the set holds it: from its INDEX 00 (track 1 from the disc's
// start) to the next track's, whatever the copy takes of it.
void ConversionRun::WriteTrackWithHashes() {
  PreservationRun& set = *preservation_;
  if (set.Hashing()) {
    const auto discSector = [&](SheetPoint Point) {
      return set.DiscSector(Point.Image, Point.Frame);
    };
    const std::int64_t setEnd = IsLastTrack()  ? set.DiscEnd()
                                : followerGap_ ? discSector(*followerGap_)
                                               : discSector(followerIndex01_);
    const TrackPiece& first = pieces_.front();
    const std::int32_t size = state_.Images[first.Image].SectorSize;
    set.BeforeTrack(state_.TrackNumber, setEnd,
                    set.DiscSector(first.Image, first.StartByte / size));
  }
  writer_.ObservePieces(set.Observer());
  WriteTheTrack();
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

}  // namespace sorrelin
