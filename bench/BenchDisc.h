// BenchDisc: a generated disc of a chosen size for the benchmarks, as a BIN image of raw
// 2352-byte sectors and its cue sheet. Three layouts: a mixed-mode disc (a MODE1/2352 data track,
// then AUDIO tracks with pregaps, INDEX 00 before INDEX 01), a PlayStation-style disc (a
// MODE2/2352 data track, then the same audio tracks) and an audio disc (AUDIO tracks only).
#pragma once

#include <cstdint>
#include <string>

namespace sorrelin::bench {

enum class DiscLayout { MixedMode, PlayStation, Audio };

// "MixedMode", "PlayStation" or "Audio", for benchmark names.
const char* LayoutName(DiscLayout Layout);

struct BenchDisc {
  DiscLayout Layout = DiscLayout::MixedMode;
  std::string CuePath;
  std::string BinPath;
  std::int64_t Bytes = 0;  // size of the BIN image
};

// Writes Folder + Name + ".bin" and ".cue" for an image of about ApproxBytes (whole sectors)
// with AudioTracks audio tracks (all tracks for the audio disc, those after the data track
// otherwise), and waits until the image is on the disk, so that later measurements see a
// clean page cache holding it and no writeback of it competes with them. Throws
// std::runtime_error.
BenchDisc WriteBenchDisc(const std::string& Folder, const std::string& Name, DiscLayout Layout,
                         std::int64_t ApproxBytes, int AudioTracks = 10);

// Writes Folder + Name + ".bin" and ".cue" for one data track of about ApproxBytes whose
// sectors carry what a disc's encoder puts there (sync pattern, address, mode, EDC), so that
// every sector is checked and passes: MODE1/2352 sectors for MixedMode, MODE2/2352 ones of
// Form 1 with every fourth sector Form 2 (as a PlayStation disc interleaves its video) for
// PlayStation. Waits until the image is on the disk. Throws std::runtime_error.
BenchDisc WriteEncodedDisc(const std::string& Folder, const std::string& Name, DiscLayout Layout,
                           std::int64_t ApproxBytes);

// Writes Folder + Name + ".bin", a sparse image of Bytes (rounded down to whole sectors) that
// takes no disk space, and a cue sheet of one MODE1/2352 track over all of it. The sizes a
// cue sheet's times reach stop near 1 GB; this one has no time but 00:00:00.
BenchDisc WriteSparseDisc(const std::string& Folder, const std::string& Name, std::int64_t Bytes);

}  // namespace sorrelin::bench
