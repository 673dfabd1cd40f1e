// CheckThread: the thread, its reads and the handover of pieces between it and the writer.
#include "conversion/tracks/CheckThread.h"

#include <pthread.h>

#include <algorithm>
#include <exception>

#include "conversion/sectors/SectorGeometry.h"
#include "conversion/tracks/WorkerThread.h"

namespace sorrelin {

namespace {

constexpr auto kSector = static_cast<std::int64_t>(kRawSectorSize);
// The thread reads 16 sectors at a time (37 KiB, which stay in the processor's cache between
// the read and the checks, and add little to the process's memory; 8 or 32 measured no faster)
// and sleeps until the copy is 128 sectors ahead of it, so that it is woken a few times for
// each read-ahead the copy makes, not for every sector.
constexpr std::int64_t kReadSectors = 16;
constexpr std::int64_t kWakeBytes = 128 * kSector;
// An observer that takes rows at once (the hashes) gets 448 sectors a read (1 MiB): it hashes
// them where they were read, and its hasher's own thread takes the CRC-32 of each such row.
constexpr std::int64_t kRowReadSectors = 448;

}  // namespace

CheckThread::~CheckThread() {
  if (!made_) return;
  {
    const std::lock_guard lock(mutex_);
    stop_ = true;
  }
  work_.notify_one();
  ::pthread_join(thread_, nullptr);
}

bool CheckThread::Available() {
  if (!tried_) {
    tried_ = true;
    if (Processors() >= 2) MakeThread();
  }
  const std::lock_guard lock(mutex_);
  return made_ && !broken_;
}

// Where the thread cannot be made, the writer checks in place.
void CheckThread::MakeThread() { made_ = StartWorker(thread_, &CheckThread::Run, this); }

void* CheckThread::Run(void* Self) {
  static_cast<CheckThread*>(Self)->Serve();
  return nullptr;
}

void CheckThread::Start(int Descriptor, std::int64_t Base, std::int64_t From, bool Rows) {
  {
    const std::lock_guard lock(mutex_);
    readSectors_ = Rows ? kRowReadSectors : kReadSectors;  // the thread reads none meanwhile
    buffer_.resize(static_cast<std::size_t>(readSectors_ * kSector));
    descriptor_ = Descriptor;
    base_ = Base;
    from_ = From;
    reached_ = From;
    ended_ = false;
    running_ = true;
  }
  work_.notify_one();
}

void CheckThread::Reached(std::int64_t To) {
  const std::lock_guard lock(mutex_);
  reached_ = To;
  if (waiting_ && To >= wakeAt_) work_.notify_one();
}

std::int64_t CheckThread::Finish(std::int64_t To) noexcept {
  std::unique_lock lock(mutex_);
  if (!running_) return checkedTo_;
  end_ = std::max(To, reached_);
  ended_ = true;
  work_.notify_one();
  idle_.wait(lock, [this] { return !running_; });
  return checkedTo_;
}

void CheckThread::Abandon() noexcept {
  std::int64_t reached = 0;
  {
    const std::lock_guard lock(mutex_);
    reached = reached_;
  }
  Finish(reached);
}

// The thread: each piece handed over is checked as far as the copy took it, until the
// writer goes. Nothing leaves it by an exception: should anything fail, the piece ends where
// the checks stood, and the writer checks the rest.
void CheckThread::Serve() noexcept {
  std::unique_lock lock(mutex_, std::defer_lock);
  std::int64_t at = 0;
  try {
    lock.lock();
    for (;;) {
      work_.wait(lock, [this] { return stop_ || running_; });
      if (stop_) return;
      at = from_;
      for (;;) {
        WaitForSectors(lock, at);
        if (stop_) return;
        const std::int64_t until = ended_ ? end_ : reached_;
        if (ended_ && at >= until) break;
        lock.unlock();
        const bool read = CheckFromFile(at, until);
        lock.lock();
        if (!read) break;
      }
      checkedTo_ = at;
      running_ = false;
      idle_.notify_one();
    }
  } catch (...) {
    if (!lock.owns_lock()) lock.lock();
    checkedTo_ = at;
    running_ = false;
    broken_ = true;
    idle_.notify_one();
  }
}

// Sleeps until the copy has taken enough sectors past At, or has ended.
void CheckThread::WaitForSectors(std::unique_lock<std::mutex>& Lock, std::int64_t At) {
  waiting_ = true;
  wakeAt_ = At + kWakeBytes;
  work_.wait(Lock, [&] { return ended_ || stop_ || reached_ >= wakeAt_; });
  waiting_ = false;
}

// Reads and shows the sectors from At to Until, moving At past those shown; false when the
// file did not give them all (an error, or a file cut short since the copy read it).
bool CheckThread::CheckFromFile(std::int64_t& At, std::int64_t Until) {
  while (At < Until) {
    const auto wanted =
        static_cast<std::size_t>(std::min<std::int64_t>(readSectors_ * kSector, Until - At));
    if (ReadFromFile(descriptor_, buffer_.data(), wanted, base_ + At) < wanted) return false;
    observer_.SeeRow({buffer_.data(), wanted}, At / kSector);
    At += static_cast<std::int64_t>(wanted);
  }
  return true;
}

}  // namespace sorrelin
