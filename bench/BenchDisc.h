// BenchDisc: a generated disc of a chosen size for the benchmarks, as a BIN image of raw
// 2352-byte sectors and its cue sheet. Two layouts: a mixed-mode disc (a MODE1/2352 data track,
// then ten AUDIO tracks with pregaps, INDEX 00 before INDEX 01) and a PlayStation-style disc
// (a MODE2/2352 data track, then the same ten audio tracks).
#pragma once

#include <cstdint>
#include <string>

namespace sorrelin::bench {

enum class DiscLayout { MixedMode, PlayStation };

// "MixedMode" or "PlayStation", for benchmark names.
const char* LayoutName(DiscLayout Layout);

struct BenchDisc {
  DiscLayout Layout = DiscLayout::MixedMode;
  std::string CuePath;
  std::string BinPath;
  std::int64_t Bytes = 0;  // size of the BIN image
};

// Writes Folder + Name + ".bin" and ".cue" for an image of about ApproxBytes (whole sectors),
// and waits until the image is on the disk, so that later measurements see a clean page cache
// holding it and no writeback of it competes with them. Throws std::runtime_error.
BenchDisc WriteBenchDisc(const std::string& Folder, const std::string& Name, DiscLayout Layout,
                         std::int64_t ApproxBytes);

}  // namespace sorrelin::bench
