// SectorGeometry: the fixed sizes of a raw CD sector in an image.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sorrelin {

// Every sector of the image is this long, whatever the track's mode.
inline constexpr std::int32_t kRawSectorSize = 2352;
// User data of a sector begins after its sync and header.
inline constexpr std::int32_t kSectorHeaderSize = 16;
// Sector size values: bytes of each raw sector that go to the output.
inline constexpr std::int32_t kMode1DataSize = 2048;
inline constexpr std::int32_t kMode2DataSize = 2336;
// Where the 2048 bytes of Form 1 data begin in a Mode 2 sector: after the sync, header and
// subheader of a raw sector, after the subheader of a cooked (2336-byte) one.
inline constexpr std::int32_t kForm1DataInRaw = 24;
inline constexpr std::int32_t kForm1DataInCooked = 8;
// The run's sector buffer, larger than one sector.
inline constexpr std::size_t kSectorBufferSize = 2453;
// CD time: frames (sectors) per second.
inline constexpr std::int32_t kFramesPerSecond = 75;

}  // namespace sorrelin
