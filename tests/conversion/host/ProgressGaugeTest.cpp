// Tests of the progress gauge: the same position at every read as the share worked out in long
// double and rounded half to even each time (at an exact half, long double falls either way),
// read forward sector by sector and at random.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <random>

#include "conversion/host/ProgressGauge.h"

namespace sorrelin {
namespace {

// The position as the run worked it out before the gauge: after every sector, in long double.
int LongDoublePercent(std::int64_t Read, std::int64_t Total) {
  if (Total <= 0) return 100;
  const long double share = static_cast<long double>(Read) / Total * 100;
  return static_cast<int>(std::clamp<long double>(std::nearbyintl(share), 0, 100));
}

TEST(ProgressGauge, GivesTheLongDoublePositionAtEveryRead) {
  ASSERT_EQ(std::fegetround(), FE_TONEAREST);  // nearbyintl rounds half to even
  // Sizes with ties at every other percent (200, 2352 * 1000), none (prime), and few sectors.
  const std::int64_t totals[] = {1, 3, 200, 2352 * 7 + 100, 999'983, 2352 * 1000};
  std::mt19937_64 random(7);
  for (const std::int64_t total : totals) {
    SCOPED_TRACE(total);
    ProgressGauge gauge(total);
    for (std::int64_t read = 0; read <= total; ++read)
      ASSERT_EQ(gauge.At(read), LongDoublePercent(read, total)) << "at " << read;
    std::uniform_int_distribution<std::int64_t> anywhere(-5, total + 5);
    for (int i = 0; i < 10'000; ++i) {
      const std::int64_t read = anywhere(random);
      ASSERT_EQ(gauge.At(read), LongDoublePercent(read, total)) << "at " << read;
    }
  }
  // Far beyond 32 bits, around each tie of a 4.7 GB disc.
  constexpr std::int64_t kDisc = 2'000'000 * std::int64_t{2352};
  ProgressGauge big(kDisc);
  for (int percent = 0; percent <= 100; ++percent) {
    const std::int64_t tie = (2 * percent - 1) * kDisc / 200;
    for (std::int64_t read = tie - 3; read <= tie + 3; ++read)
      ASSERT_EQ(big.At(read), LongDoublePercent(read, kDisc)) << "at " << read;
  }
  EXPECT_EQ(ProgressGauge(0).At(0), 100);
}

}  // namespace
}  // namespace sorrelin
