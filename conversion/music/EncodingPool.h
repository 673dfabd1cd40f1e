// EncodingPool: the tracks of a run encoded on worker threads while the run goes on reading.
// The run's thread begins a track with its encoder, hands it the track's audio as it reads it
// (Append copies it into a queue), ends it, and between tracks and at the end drains the tracks
// whose encoding has ended: always in the order they were begun, each put at its name (Commit)
// on the run's thread as it is drained, so a track's file appears, and its "has been written"
// line can be logged, in track order and only once the file is complete. Each worker encodes one
// track at a time, the earliest not yet taken; the bytes of every file depend only on its audio,
// never on the number of workers.
//
// Memory: the audio queued and not yet encoded stays within BytesPerWorker per worker (64 MiB
// by default, six minutes of CD audio: a track as long as most, so that the run can hand every
// worker a track of its own while the earlier ones are still being encoded; the piece a worker
// encodes counts in it), and within kMostQueuedBytes in all, plus one 256 KiB piece being
// filled on the run's side and each encoder's own working memory; Append waits while the
// queue is full.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "conversion/music/TrackEncoder.h"

namespace sorrelin::music {

// A track whose encoding has ended: committed at Path, or failed with Error (an error of the
// encoder, of its file or of the commit), its file removed.
struct EncodedTrack {
  std::size_t Index = 0;  // in the order tracks were begun, from 0
  std::string Path;
  std::string Name;
  std::exception_ptr Error;
};

class EncodingPool {
 public:
  static constexpr std::size_t kBytesPerWorker = 64 * 1024 * 1024;
  static constexpr std::size_t kMostQueuedBytes = 512 * 1024 * 1024;

  // The processors this process may run on (its affinity); at least 1. The run's own reading
  // takes none of its own: it hands audio over far faster than an encoder takes it, and waits
  // for room the rest of the time.
  static int DefaultWorkers();

  explicit EncodingPool(int Workers = DefaultWorkers(),
                        std::size_t BytesPerWorker = kBytesPerWorker);
  EncodingPool(const EncodingPool&) = delete;
  EncodingPool& operator=(const EncodingPool&) = delete;
  ~EncodingPool();  // cancels what is not drained

  // Begins the next track, to be encoded by Encoder, whose file it owns from now on. After a
  // cancel the encoder is let go at once (its file removed).
  void BeginTrack(std::unique_ptr<TrackEncoder> Encoder);
  // Appends audio to the track begun last; waits while the queue is full. Audio of a track
  // that has failed, or after a cancel, is dropped.
  void Append(const unsigned char* Data, std::size_t Count);
  // Ends the track begun last: its encoder finishes once its queue is encoded.
  void EndTrack();

  // The tracks at the head of the order whose encoding has ended, without waiting, each
  // committed. Stops after the first failed one, which it returns last; the caller, which ends
  // the run on it, cancels the rest.
  std::vector<EncodedTrack> Drain();
  // The same, waiting at most Most for the track at the head of the order to end first.
  std::vector<EncodedTrack> DrainWithin(std::chrono::milliseconds Most);
  // Waits until every track begun has ended, then drains them as Drain does. No track may be
  // begun afterwards.
  std::vector<EncodedTrack> Finish();
  // Stops every worker at once (each within the piece it encodes) and lets go of every track
  // not drained, finished or not, so that none of their files remains.
  void Cancel();

  // The most audio that was ever queued and not yet encoded, in bytes: for the tests of the
  // bound.
  std::size_t PeakQueuedBytes() const;

 private:
  struct Job;
  void Work();
  void Encode(Job& Track);
  void Push();
  std::vector<EncodedTrack> DrainLocked(std::unique_lock<std::mutex>& Lock);
  void Stop();

  const std::size_t bound_;
  mutable std::mutex mutex_;
  std::condition_variable work_;           // a worker may go on: audio, a track, the end, a cancel
  std::condition_variable room_;           // the queue has room again
  std::condition_variable ended_;          // a track's encoding has ended
  std::deque<std::unique_ptr<Job>> jobs_;  // begun and not yet drained, in order
  std::size_t drained_ = 0;                // tracks drained so far
  std::size_t queued_ = 0;
  std::size_t peak_ = 0;
  bool finishing_ = false;
  bool cancelled_ = false;
  std::vector<std::vector<unsigned char>> spare_;  // pieces to be filled again
  std::vector<unsigned char> filling_;             // the run's piece being filled
  std::vector<std::thread> workers_;
};

}  // namespace sorrelin::music
