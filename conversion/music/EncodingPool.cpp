// EncodingPool: one queue of pieces per track, a shared bound over them all, and workers that
// take the earliest track nobody has taken.
#include "conversion/music/EncodingPool.h"

#include <sched.h>

#include <algorithm>
#include <cstring>

namespace sorrelin::music {

namespace {
constexpr std::size_t kPieceBytes = 256 * 1024;
}  // namespace

struct EncodingPool::Job {
  std::unique_ptr<TrackEncoder> Encoder;
  std::string Path;
  std::string Name;
  std::deque<std::vector<unsigned char>> Pieces;
  bool Ended = false;  // the run has handed all its audio
  bool Taken = false;  // a worker encodes it
  bool Done = false;   // its encoding has ended, well or not
  std::exception_ptr Error;
};

int EncodingPool::DefaultWorkers() {
  cpu_set_t set;
  CPU_ZERO(&set);
  int processors = 0;
  if (::sched_getaffinity(0, sizeof set, &set) == 0) processors = CPU_COUNT(&set);
  if (processors <= 0) processors = static_cast<int>(std::thread::hardware_concurrency());
  return std::max(1, processors);
}

EncodingPool::EncodingPool(int Workers, std::size_t BytesPerWorker)
    : bound_(std::min(static_cast<std::size_t>(std::max(1, Workers)) * BytesPerWorker,
                      std::max(BytesPerWorker, kMostQueuedBytes))) {
  for (int i = 0; i < std::max(1, Workers); ++i) workers_.emplace_back([this] { Work(); });
}

EncodingPool::~EncodingPool() { Cancel(); }

void EncodingPool::BeginTrack(std::unique_ptr<TrackEncoder> Encoder) {
  EndTrack();  // a track left open would keep its worker waiting
  auto job = std::make_unique<Job>();
  job->Path = Encoder->Path();
  job->Name = Encoder->Name();
  job->Encoder = std::move(Encoder);
  std::lock_guard lock(mutex_);
  if (cancelled_) return;  // the encoder goes with job, its file removed
  jobs_.push_back(std::move(job));
  work_.notify_all();
}

void EncodingPool::Append(const unsigned char* Data, std::size_t Count) {
  while (Count > 0) {
    if (filling_.capacity() < kPieceBytes) filling_.reserve(kPieceBytes);
    const std::size_t take = std::min(Count, kPieceBytes - filling_.size());
    filling_.insert(filling_.end(), Data, Data + take);
    Data += take;
    Count -= take;
    if (filling_.size() == kPieceBytes) Push();
  }
}

void EncodingPool::EndTrack() {
  Push();
  std::lock_guard lock(mutex_);
  if (!jobs_.empty()) jobs_.back()->Ended = true;
  work_.notify_all();
}

// Hands the piece being filled to the track begun last, once the queue has room for it.
void EncodingPool::Push() {
  if (filling_.empty()) return;
  std::unique_lock lock(mutex_);
  room_.wait(lock,
             [&] { return cancelled_ || queued_ == 0 || queued_ + filling_.size() <= bound_; });
  Job* job = jobs_.empty() ? nullptr : jobs_.back().get();
  if (cancelled_ || job == nullptr || job->Done) {
    filling_.clear();
    return;
  }
  queued_ += filling_.size();
  peak_ = std::max(peak_, queued_);
  job->Pieces.push_back(std::move(filling_));
  filling_.clear();
  if (!spare_.empty()) {
    filling_ = std::move(spare_.back());
    spare_.pop_back();
    filling_.clear();
  }
  work_.notify_all();
}

void EncodingPool::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    auto next = [&] {
      return std::find_if(jobs_.begin(), jobs_.end(), [](const auto& J) { return !J->Taken; });
    };
    work_.wait(lock, [&] { return cancelled_ || finishing_ || next() != jobs_.end(); });
    if (cancelled_) return;
    const auto found = next();
    if (found == jobs_.end()) return;  // finishing, and nothing left to take
    Job& job = **found;
    job.Taken = true;
    lock.unlock();
    Encode(job);
    lock.lock();
  }
}

// Encodes one track's pieces as they come; its encoder is let go here when it fails or is
// cancelled, kept for the commit when it finishes.
void EncodingPool::Encode(Job& Track) {
  std::unique_ptr<TrackEncoder> abandoned;
  try {
    for (;;) {
      std::vector<unsigned char> piece;
      {
        std::unique_lock lock(mutex_);
        work_.wait(lock, [&] { return cancelled_ || !Track.Pieces.empty() || Track.Ended; });
        if (cancelled_) break;
        if (Track.Pieces.empty()) break;
        piece = std::move(Track.Pieces.front());
        Track.Pieces.pop_front();
      }
      Track.Encoder->Write(piece.data(), piece.size());
      std::lock_guard lock(mutex_);
      queued_ -= piece.size();
      spare_.push_back(std::move(piece));
      room_.notify_all();
    }
    bool cancelled;
    {
      std::lock_guard lock(mutex_);
      cancelled = cancelled_;
    }
    if (!cancelled) Track.Encoder->Finish();
  } catch (...) {
    std::lock_guard lock(mutex_);
    Track.Error = std::current_exception();
    abandoned = std::move(Track.Encoder);
    for (const auto& piece : Track.Pieces) queued_ -= piece.size();
    Track.Pieces.clear();
    room_.notify_all();
  }
  abandoned.reset();  // its working file removed, outside the lock
  std::lock_guard lock(mutex_);
  Track.Done = true;
  ended_.notify_all();
}

std::vector<EncodedTrack> EncodingPool::DrainLocked(std::unique_lock<std::mutex>& Lock) {
  std::vector<EncodedTrack> drained;
  while (!cancelled_ && !jobs_.empty() && jobs_.front()->Done) {
    std::unique_ptr<Job> job = std::move(jobs_.front());
    jobs_.pop_front();
    EncodedTrack track{drained_++, job->Path, job->Name, job->Error};
    Lock.unlock();
    if (!track.Error) {
      try {
        job->Encoder->Commit();
      } catch (...) {
        track.Error = std::current_exception();
      }
    }
    job.reset();
    Lock.lock();
    drained.push_back(std::move(track));
    if (drained.back().Error) break;
  }
  return drained;
}

std::vector<EncodedTrack> EncodingPool::Drain() {
  std::unique_lock lock(mutex_);
  return DrainLocked(lock);
}

std::vector<EncodedTrack> EncodingPool::DrainWithin(std::chrono::milliseconds Most) {
  Push();
  std::unique_lock lock(mutex_);
  ended_.wait_for(lock, Most, [&] { return cancelled_ || jobs_.empty() || jobs_.front()->Done; });
  return DrainLocked(lock);
}

std::vector<EncodedTrack> EncodingPool::Finish() {
  Push();
  std::unique_lock lock(mutex_);
  finishing_ = true;
  for (auto& job : jobs_) job->Ended = true;
  work_.notify_all();
  ended_.wait(lock, [&] {
    return cancelled_ ||
           std::all_of(jobs_.begin(), jobs_.end(), [](const auto& J) { return J->Done; });
  });
  std::vector<EncodedTrack> drained = DrainLocked(lock);
  lock.unlock();
  Stop();  // every track has ended: the workers have left
  return drained;
}

void EncodingPool::Cancel() {
  {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
    work_.notify_all();
    room_.notify_all();
    ended_.notify_all();
  }
  Stop();
  std::deque<std::unique_ptr<Job>> left;
  {
    std::lock_guard lock(mutex_);
    left.swap(jobs_);
    queued_ = 0;
  }
  left.clear();  // every encoder not drained goes, with its file
}

void EncodingPool::Stop() {
  for (std::thread& worker : workers_) {
    if (worker.joinable()) worker.join();
  }
}

std::size_t EncodingPool::PeakQueuedBytes() const {
  std::lock_guard lock(mutex_);
  return peak_;
}

}  // namespace sorrelin::music
