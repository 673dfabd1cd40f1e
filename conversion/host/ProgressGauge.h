// ProgressGauge: the progress position of a run, 0 to 100, for a read position in a whole of a
// given size: the share read, in whole percent to the nearest. It works the position out
// only when a read leaves the span of positions that give the last one, in integer arithmetic,
// so that asking after every sector costs two comparisons.
#pragma once

#include <cstdint>

namespace sorrelin {

class ProgressGauge {
 public:
  // A whole of Total bytes; one of none (or less) is done: 100 at every position.
  explicit ProgressGauge(std::int64_t Total = 0) : total_(Total) {}

  // The position for Read bytes read (clamped to 0 to 100).
  int At(std::int64_t Read) {
    if (Read < from_ || Read >= to_) Recompute(Read);
    return percent_;
  }

 private:
  void Recompute(std::int64_t Read);
  std::int64_t FirstReadAt(int Percent) const;

  std::int64_t total_;
  int percent_ = 0;
  std::int64_t from_ = 0;  // the positions that give percent_: from_ up to, not including, to_
  std::int64_t to_ = 0;
};

}  // namespace sorrelin
