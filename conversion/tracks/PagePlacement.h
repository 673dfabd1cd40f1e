// PagePlacement: where within the page a copy's bytes lie. The system copies between a buffer
// and its page cache at a fraction of its speed when the destination lies this little (1 to 31
// bytes) past the source within the page, on the read into the image's read-ahead and on the
// write out of it alike; the copies of a track place their buffers to keep out of that band.
#pragma once

#include <cstdint>

#include "platform/PageBuffer.h"

namespace sorrelin {

inline constexpr std::int64_t kCopyAliasBytes = 32;
inline constexpr auto kPage = static_cast<std::int64_t>(kPageSize);

// Distance's place within the page, 0 to kPage - 1, for a distance of either sign.
inline std::int64_t InPage(std::int64_t Distance) { return (Distance % kPage + kPage) % kPage; }

// True when a copy whose destination lies Distance past its source copies slowly.
inline bool CopiesSlowly(std::int64_t Distance) {
  const std::int64_t inPage = InPage(Distance);
  return inPage > 0 && inPage < kCopyAliasBytes;
}

}  // namespace sorrelin
