// EncodedTracks: a run's FLAC and WavPack tracks, as the run hands them to the encoders and as
// its log tells of them. The run's thread begins each encoded track, appends its audio as it
// reads it and ends it, then reads on while workers encode (EncodingPool); between tracks and
// at the end it logs "NAME has been written" for each track whose file is complete, always in
// track order. On a cancel every track begun and not yet logged is stopped and its file removed,
// each logged as the track writer logs a cancelled track ("NAME aborted", "NAME has been
// deleted").
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <memory>
#include <string>

#include "conversion/host/ConversionHost.h"
#include "conversion/music/EncodingPool.h"
#include "conversion/music/TrackEncoder.h"

namespace sorrelin::music {

// The encoder of the format whose extension is Extension ("flac" or "wv"), made from Output.
std::unique_ptr<TrackEncoder> MakeTrackEncoder(const std::string& Extension,
                                               const TrackOutput& Output);

class EncodedTracks {
 public:
  // Tracks logged through Host, encoded by Workers threads (made when the first track begins).
  explicit EncodedTracks(ConversionHost& Host, int Workers = EncodingPool::DefaultWorkers());
  EncodedTracks(const EncodedTracks&) = delete;
  EncodedTracks& operator=(const EncodedTracks&) = delete;
  // Stops what is not logged and removes its files, silently: the way out of an error.
  ~EncodedTracks();

  // Begins the next track: its file is created at once under its working name (throwing as
  // TrackFile does: "File exists" where Output.Existing refuses an entry at Output.Path).
  void Begin(const std::string& Extension, const TrackOutput& Output);
  // The track's CD audio, in pieces of any length; waits while the encoders are behind.
  void Append(const unsigned char* Data, std::size_t Count);
  // The track's audio is all appended.
  void End();

  // Logs the tracks whose files are complete, in order, without waiting. Throws the error of a
  // track that failed (its file removed, the tracks after it stopped and removed by the
  // destructor), after logging the tracks before it.
  void LogWritten();
  // The same, waiting at most Most for the next track to be complete.
  void LogWrittenWithin(std::chrono::milliseconds Most);
  // Waits for every track begun, then logs them as LogWritten does.
  void Finish();
  // Stops every track begun and not yet logged and removes its file, logging each.
  void Cancel();

  // True when a track is begun and not yet logged.
  bool Pending() const { return !names_.empty(); }

 private:
  void Log(const std::vector<EncodedTrack>& Drained);

  ConversionHost& host_;
  int workers_;
  std::unique_ptr<EncodingPool> pool_;
  std::deque<std::string> names_;  // of the tracks begun and not yet logged, in order
};

}  // namespace sorrelin::music
