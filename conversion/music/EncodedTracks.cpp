// EncodedTracks: the pool of the run's encoders and the log lines of their tracks.
#include "conversion/music/EncodedTracks.h"

namespace sorrelin::music {

// Keeps one queued name for each track handed to the pool and not yet drained, in the order begun.
// The pool drains in that same order, so Log can match each result to the front name without a
// search. Begin must come before Append and End, which use the pool without a check; the other
// calls accept a missing pool.
std::unique_ptr<TrackEncoder> MakeTrackEncoder(const std::string& Extension,
                                               const TrackOutput& Output) {
  return Extension == "wv" ? MakeWavPackEncoder(Output) : MakeFlacEncoder(Output);
}

EncodedTracks::EncodedTracks(ConversionHost& Host, int Workers) : host_(Host), workers_(Workers) {}

EncodedTracks::~EncodedTracks() = default;  // the pool cancels what it holds

void EncodedTracks::Begin(const std::string& Extension, const TrackOutput& Output) {
  // Made first, so a constructor that throws leaves neither a pool nor a queued name behind.
  std::unique_ptr<TrackEncoder> encoder = MakeTrackEncoder(Extension, Output);
  if (!pool_) pool_ = std::make_unique<EncodingPool>(workers_);
  pool_->BeginTrack(std::move(encoder));
  names_.push_back(Output.Name);
}

void EncodedTracks::Append(const unsigned char* Data, std::size_t Count) {
  pool_->Append(Data, Count);
}

void EncodedTracks::End() { pool_->EndTrack(); }

void EncodedTracks::LogWritten() {
  if (pool_) Log(pool_->Drain());
}

void EncodedTracks::LogWrittenWithin(std::chrono::milliseconds Most) {
  if (pool_) Log(pool_->DrainWithin(Most));
}

void EncodedTracks::Finish() {
  if (!pool_) return;
  const std::vector<EncodedTrack> drained = pool_->Finish();
  // Reset before Log, which may rethrow a track's error.
  pool_.reset();  // its workers have left; a later run makes its own
  Log(drained);
}

void EncodedTracks::Cancel() {
  // Workers are joined and files removed before the lines below report it.
  if (pool_) pool_->Cancel();
  pool_.reset();
  for (const std::string& name : names_) {
    host_.AppendLog(name + " aborted");
    host_.AppendLog(name + " has been deleted");
  }
  names_.clear();
}

void EncodedTracks::Log(const std::vector<EncodedTrack>& Drained) {
  for (const EncodedTrack& track : Drained) {
    // Popped before the rethrow, so a later Cancel does not report the failed track as aborted.
    names_.pop_front();
    if (track.Error) std::rethrow_exception(track.Error);
    host_.AppendLog(track.Name + " has been written");
  }
}

}  // namespace sorrelin::music
