// ProgressGauge: whole percent of a share, and the span of reads that keeps it.
#include "conversion/host/ProgressGauge.h"

#include <algorithm>
#include <limits>

#include "platform/TextRules.h"

namespace sorrelin {

namespace {

// 128 bits, so that no product of a position and 200 overflows.
__extension__ using Wide = __int128;

constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kEver = std::numeric_limits<std::int64_t>::min();

// The share at an exact half percent, as the run has always worked it out: in long double,
// where the division's rounding puts it above or below the half, and only then to even.
int PercentAtAHalf(std::int64_t Read, std::int64_t Total) {
  const long double share = static_cast<long double>(Read) / Total * 100;
  return static_cast<int>(std::clamp<std::int64_t>(RoundHalfEven(share), 0, 100));
}

// 100 * Read / Total to the nearest whole, for 0 <= Read. Away from an exact half the long
// double figure lies on the same side of it for any size below 2^56 bytes: its error is below
// 2^-57, the distance at least 1 / (2 Total).
int PercentOf(std::int64_t Read, std::int64_t Total) {
  const Wide scaled = static_cast<Wide>(Read) * 100;
  const auto quotient = static_cast<std::int64_t>(scaled / Total);
  const Wide twiceRest = 2 * (scaled % Total);
  if (twiceRest == Total) return PercentAtAHalf(Read, Total);
  return static_cast<int>(std::min<std::int64_t>(quotient + (twiceRest > Total ? 1 : 0), 100));
}

}  // namespace

// The least read that gives Percent or more: the least above (Percent - 1/2) * Total / 100, or
// that point itself when it is a whole position that gives Percent.
std::int64_t ProgressGauge::FirstReadAt(int Percent) const {
  const Wide half = static_cast<Wide>(2 * Percent - 1) * total_;  // 200 times the point
  const auto below = static_cast<std::int64_t>(half / 200);
  return half % 200 == 0 && PercentAtAHalf(below, total_) >= Percent ? below : below + 1;
}

void ProgressGauge::Recompute(std::int64_t Read) {
  if (total_ <= 0) {
    percent_ = 100;
    from_ = kEver;
    to_ = kNever;
    return;
  }
  percent_ = Read <= 0 ? 0 : PercentOf(Read, total_);
  from_ = percent_ == 0 ? kEver : FirstReadAt(percent_);
  to_ = percent_ == 100 ? kNever : FirstReadAt(percent_ + 1);
}

}  // namespace sorrelin
