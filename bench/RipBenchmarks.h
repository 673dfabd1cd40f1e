// RipBenchmarks: sorrelin-cli on the rip of a whole audio CD in one compressed file, as FLAC
// and as WavPack with its cue sheet, against the decoder's own tool unpacking the same file to
// one WAV file (`flac -d`, `wvunpack`). "Rip/<format>" times both in alternation; its ratio
// "cli/decoder" is the figure to meet.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace sorrelin::bench {

using testing::TempDir;

// About 700 MB of decoded audio: a full CD of music.
inline constexpr std::int64_t kRipBytes = 700'000'000;
inline constexpr double kRipTarget = 1.15;
inline constexpr int kRipRounds = 7;

struct RipDisc {
  std::string Format;                // "FLAC", "WavPack"
  std::string CuePath;               // tracks with gaps, as rippers write them
  std::string AudioPath;             // the compressed file
  std::vector<std::string> Decoder;  // its tool's command line, without the output
};

// Writes Samples of generated music-like CD audio (16-bit little-endian stereo) to Path: a few
// tones of slowly changing loudness and some noise, which the coders compress to about what they
// make of a real CD. Throws std::runtime_error.
void WriteMusicPcm(const std::string& Path, std::int64_t Samples);

// Writes about kRipBytes of generated music-like CD audio, encodes it into Scratch as FLAC and
// as WavPack with the Debian tools (at their default settings), with a cue sheet for each.
// Throws std::runtime_error.
std::vector<RipDisc> WriteRips(const TempDir& Scratch);

// Registers Rip/<format> for each rip: sorrelin-cli writing its WAV tracks, and the decoder
// writing one WAV, in rounds. Outputs go to Scratch's folder "out", removed after each run.
void RegisterRipTiming(const TempDir& Scratch, const std::string& CliPath,
                       const std::vector<RipDisc>& Rips);

}  // namespace sorrelin::bench
