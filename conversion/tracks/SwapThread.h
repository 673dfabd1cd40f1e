// SwapThread: big-endian audio swapped on a thread of its own. While the track writer writes one
// piece of whole sectors, the thread reads the next from the image's file itself into the other
// of two small buffers and swaps its samples there, so that on a second processor the writer
// does no more than a plain copy does. (Swapped in the copy's own read-ahead, the audio costs
// the copy one more pass over all its bytes; a thread swapping there would share the lines that
// the next read overwrites, which the sector checks measured slower.)
#pragma once

#include <pthread.h>

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>

#include "platform/PageBuffer.h"

namespace sorrelin {

// Swaps the two bytes of every 16-bit sample in the Count bytes at Data (a last odd byte stays).
void SwapSamples(unsigned char* Data, std::size_t Count);

class SwapThread {
 public:
  SwapThread() = default;
  SwapThread(const SwapThread&) = delete;
  SwapThread& operator=(const SwapThread&) = delete;
  // Ends the thread.
  ~SwapThread();

  // True when the thread runs, or has now been made: not where this process has one processor
  // only, nor where the thread or its buffers cannot be made.
  bool Available();

  // Starts on the open file Descriptor, to read and swap the whole 2352-byte sectors from
  // position From to End, position P lying at file offset Base + P. Each piece lies in its
  // buffer at the address that agrees within the page with Phase + its position. Needs
  // Available() and no piece running (Stop since the last Start).
  void Start(int Descriptor, std::int64_t Base, std::int64_t From, std::int64_t End,
             std::int64_t Phase);
  // The next piece in order, swapped: whole sectors, as many as a buffer holds or as are left;
  // fewer where the file did not give them all, after which none come. Empty at End. Valid
  // until Done.
  std::span<const unsigned char> Next() noexcept;
  // The writer is done with the piece Next gave: its buffer may be filled again.
  void Done() noexcept;
  // Ends the reads and waits until the thread has left the file and the buffers: at the end, a
  // cancel or an error, before the file closes.
  void Stop() noexcept;

 private:
  struct Slot {
    PageBuffer buffer;
    const unsigned char* data = nullptr;  // the piece, when full
    std::size_t bytes = 0;
    bool full = false;
  };

  void MakeThread();
  static void* Run(void* Self);
  void Serve() noexcept;
  void Fill(std::unique_lock<std::mutex>& Lock, Slot& Into);

  std::array<Slot, 2> slots_;
  pthread_t thread_{};
  bool made_ = false;       // thread_ runs
  bool tried_ = false;      // Available has tried to make it
  std::size_t taking_ = 0;  // the writer's next slot

  // What the writer and the thread share, under mutex_ (the slots' fields but their buffers).
  std::mutex mutex_;
  std::condition_variable work_;   // for the thread: a piece, a free slot, the stop or the end
  std::condition_variable ready_;  // for the writer: a full slot, or the piece has ended
  int descriptor_ = -1;
  std::int64_t base_ = 0;
  std::int64_t at_ = 0;  // the next position to read
  std::int64_t end_ = 0;
  std::int64_t phase_ = 0;
  std::size_t filling_ = 0;  // the thread's next slot
  bool running_ = false;     // a piece is being read
  bool stopping_ = false;    // Stop: read no more
  bool quit_ = false;        // the writer goes
  bool broken_ = false;      // the thread has ended of itself: Available no more
};

}  // namespace sorrelin
