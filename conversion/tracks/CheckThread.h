// CheckThread: the observers of a track's sectors (the sector checks) on a thread of their own.
// While the track writer copies a piece of an image, the thread reads the same whole sectors
// from the image's file itself, a little behind the copy, into a small buffer of its own, and
// shows them in order to its observer (a fan of several, or the writer's checker). On a second
// processor the checks then cost the copy next to nothing. (Checking the copy's own read-ahead from
// another processor was measured to slow the copy's system calls by more than the checks cost: the
// processors then share the lines of the buffer that the next read overwrites.)
#pragma once

#include <pthread.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "conversion/sectors/SectorCheck.h"
#include "conversion/tracks/SectorObserver.h"

namespace sorrelin {

class CheckThread {
 public:
  // Shows the sectors to Observer, which must outlive the thread and is the thread's alone from
  // Start to Finish.
  explicit CheckThread(SectorObserver& Observer) : observer_(Observer) {}
  // Checks them with Checker, on the same terms.
  explicit CheckThread(SectorChecker& Checker) : checks_(&Checker), observer_(checks_) {}
  CheckThread(const CheckThread&) = delete;
  CheckThread& operator=(const CheckThread&) = delete;
  // Ends the thread.
  ~CheckThread();

  // True when the thread runs, or has now been made: not where this process has one processor
  // only (the thread would take turns with the copy), nor where it cannot be made.
  bool Available();

  // Starts on the whole 2352-byte sectors of the open file Descriptor, position P lying at file
  // offset Base + P and being the sector of block P / 2352, from position From on; it shows the
  // observer those the copy has taken (Reached), in order, in rows (SeeRow): long ones where
  // Rows (for an observer that takes rows at once), else of 16 sectors. Needs Available() and
  // no piece being checked.
  void Start(int Descriptor, std::int64_t Base, std::int64_t From, bool Rows = false);
  // The copy has taken the whole sectors before position To (From plus whole sectors).
  void Reached(std::int64_t To);
  // The copy has ended, after the whole sectors before To. Waits until the thread has shown
  // them, then returns the position up to which it did: To, or less when it could not read
  // them all from the file (the sectors after it are then the caller's to show). Returns at
  // once when no piece is being checked.
  std::int64_t Finish(std::int64_t To) noexcept;
  // Finish at the last position Reached: for the way out of an error, before the file closes.
  void Abandon() noexcept;

 private:
  void MakeThread();
  static void* Run(void* Self);
  void Serve() noexcept;
  void WaitForSectors(std::unique_lock<std::mutex>& Lock, std::int64_t At);
  bool CheckFromFile(std::int64_t& At, std::int64_t Until);

  // The checker as an observer, for a thread made on one.
  struct Checks final : SectorObserver {
    explicit Checks(SectorChecker* Checker) : checker(Checker) {}
    void See(std::span<const unsigned char> Sector, std::int64_t Block) override {
      checker->Check(Sector, Block);
    }
    SectorChecker* checker;
  };

  Checks checks_{nullptr};
  SectorObserver& observer_;
  std::vector<unsigned char> buffer_;  // the thread's reads
  std::int64_t readSectors_ = 0;       // of the piece being checked
  pthread_t thread_{};
  bool made_ = false;   // thread_ runs
  bool tried_ = false;  // Available has tried to make it

  // What the writer and the thread share, under mutex_.
  std::mutex mutex_;
  std::condition_variable work_;  // for the thread: a piece, sectors to check, the end or stop
  std::condition_variable idle_;  // for the writer: the piece is checked
  int descriptor_ = -1;
  std::int64_t base_ = 0;
  std::int64_t from_ = 0;
  std::int64_t reached_ = 0;    // the copy has taken the whole sectors before it
  std::int64_t end_ = 0;        // when ended_: the copy took no sector from it on
  std::int64_t wakeAt_ = 0;     // when waiting_: the thread wants waking once reached_ gets here
  std::int64_t checkedTo_ = 0;  // of the last piece, once it is no longer running_
  bool running_ = false;        // a piece is being checked
  bool ended_ = false;
  bool waiting_ = false;
  bool stop_ = false;
  bool broken_ = false;  // the thread has ended of itself: Available no more
};

}  // namespace sorrelin
