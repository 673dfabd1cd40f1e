// SwapThread: the swap, the thread's reads and the handover of buffers between it and the writer.
#include "conversion/tracks/SwapThread.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "conversion/sectors/SectorGeometry.h"
#include "conversion/tracks/WorkerThread.h"

namespace sorrelin {

namespace {

constexpr auto kSector = static_cast<std::size_t>(kRawSectorSize);
// The whole sectors in 256 KiB: two such buffers keep the thread a piece ahead of the writer
// and add little to the process's memory.
constexpr std::size_t kPieceBytes = 256 * 1024 / kSector * kSector;
constexpr auto kPage = static_cast<std::int64_t>(kPageSize);

// Sixteen 16-bit samples, for the swap: every compiler turns a shift of these into vector
// instructions (one with AVX2, two without), where a loop over bytes is vectorised only at the
// highest optimisation.
using SampleVector = std::uint16_t __attribute__((vector_size(32)));

}  // namespace

// Made twice, with AVX2 and without, and the one the processor runs picked at start: AVX2
// halves the swap's cost.
__attribute__((target_clones("avx2", "default"))) void SwapSamples(unsigned char* Data,
                                                                   std::size_t Count) {
  std::size_t i = 0;
  for (; i + sizeof(SampleVector) <= Count; i += sizeof(SampleVector)) {
    SampleVector samples;
    std::memcpy(&samples, Data + i, sizeof samples);
    samples = (samples << 8) | (samples >> 8);
    std::memcpy(Data + i, &samples, sizeof samples);
  }
  for (; i + 1 < Count; i += 2) std::swap(Data[i], Data[i + 1]);
}

SwapThread::~SwapThread() {
  if (!made_) return;
  {
    const std::lock_guard lock(mutex_);
    quit_ = true;
  }
  work_.notify_one();
  ::pthread_join(thread_, nullptr);
}

bool SwapThread::Available() {
  if (!tried_) {
    tried_ = true;
    if (Processors() >= 2) MakeThread();
  }
  const std::lock_guard lock(mutex_);
  return made_ && !broken_;
}

// Where the thread or its buffers cannot be made, the writer swaps in place.
void SwapThread::MakeThread() {
  try {
    for (Slot& slot : slots_) slot.buffer = PageBuffer(kPieceBytes + kPageSize);
  } catch (const std::bad_alloc&) {
    return;
  }
  made_ = StartWorker(thread_, &SwapThread::Run, this);
}

void* SwapThread::Run(void* Self) {
  static_cast<SwapThread*>(Self)->Serve();
  return nullptr;
}

void SwapThread::Start(int Descriptor, std::int64_t Base, std::int64_t From, std::int64_t End,
                       std::int64_t Phase) {
  {
    const std::lock_guard lock(mutex_);
    descriptor_ = Descriptor;
    base_ = Base;
    at_ = From;
    end_ = End;
    phase_ = Phase;
    for (Slot& slot : slots_) slot.full = false;
    taking_ = 0;
    filling_ = 0;
    stopping_ = false;
    running_ = true;
  }
  work_.notify_one();
}

std::span<const unsigned char> SwapThread::Next() noexcept {
  std::unique_lock lock(mutex_);
  const Slot& slot = slots_[taking_];
  ready_.wait(lock, [&] { return slot.full || !running_; });
  if (!slot.full) return {};
  return {slot.data, slot.bytes};
}

void SwapThread::Done() noexcept {
  {
    const std::lock_guard lock(mutex_);
    slots_[taking_].full = false;
    taking_ ^= 1;
  }
  work_.notify_one();
}

void SwapThread::Stop() noexcept {
  std::unique_lock lock(mutex_);
  if (!running_) return;
  stopping_ = true;
  work_.notify_one();
  ready_.wait(lock, [this] { return !running_; });
}

// The thread: fills the two slots in turn, each as soon as the writer is done with it, until
// the piece ends or is stopped. Nothing leaves it by an exception: should anything fail, the
// piece ends there, and the writer copies the rest in place.
void SwapThread::Serve() noexcept {
  std::unique_lock lock(mutex_, std::defer_lock);
  try {
    lock.lock();
    for (;;) {
      work_.wait(lock, [this] {
        return quit_ || (running_ && (stopping_ || at_ >= end_ || !slots_[filling_].full));
      });
      if (quit_) return;
      if (stopping_ || at_ >= end_) {
        running_ = false;
        ready_.notify_one();
        continue;
      }
      Fill(lock, slots_[filling_]);
      filling_ ^= 1;
      ready_.notify_one();
    }
  } catch (...) {
    if (!lock.owns_lock()) lock.lock();
    running_ = false;
    broken_ = true;
    ready_.notify_one();
  }
}

// Reads the next piece into Into, outside the lock, and swaps it there. A piece the file did
// not give whole (an error, or a file cut short since it was opened) is the last.
void SwapThread::Fill(std::unique_lock<std::mutex>& Lock, Slot& Into) {
  const std::int64_t at = at_;
  const auto wanted = static_cast<std::size_t>(std::min<std::int64_t>(kPieceBytes, end_ - at));
  unsigned char* const data =
      Into.buffer.data() + static_cast<std::size_t>(((phase_ + at) % kPage + kPage) % kPage);
  const int descriptor = descriptor_;
  const std::int64_t offset = base_ + at;
  Lock.unlock();
  const std::size_t got = ReadFromFile(descriptor, data, wanted, offset) / kSector * kSector;
  SwapSamples(data, got);
  Lock.lock();
  Into.data = data;
  Into.bytes = got;
  Into.full = true;
  at_ = got < wanted ? end_ : at + static_cast<std::int64_t>(got);
}

}  // namespace sorrelin
