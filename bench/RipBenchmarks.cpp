// RipBenchmarks: generated audio, its FLAC and WavPack files, and the timed rounds.
#include "bench/RipBenchmarks.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <stdexcept>

#include "bench/ChildProcess.h"
#include "bench/PairedTiming.h"

namespace sorrelin::bench {

namespace {

constexpr int kTracks = 12;
// One CD sector holds 588 stereo samples of 4 bytes, and 75 sectors make a second: 588 * 75 =
// 44100.
constexpr std::int64_t kSectorBytes = 2352;
constexpr std::int64_t kSamplesPerSecond = 44100;

}  // namespace

// More than pure tones, less than noise.
void WriteMusicPcm(const std::string& Path, std::int64_t Samples) {
  std::ofstream out(Path, std::ios::binary);
  std::vector<char> block;
  // The fixed seed makes every call produce the same hiss, so the files to compress do not vary
  // between runs.
  std::uint32_t noise = 12345;
  constexpr double kTwoPi = 2 * std::numbers::pi;
  for (std::int64_t i = 0; i < Samples; ++i) {
    const double t = static_cast<double>(i) / kSamplesPerSecond;
    const double loudness = 0.6 + 0.4 * std::sin(kTwoPi * t / 7.3);
    noise = noise * 1664525U + 1013904223U;
    // The top 12 bits of the generator give 0 to 4095, shifted here to -2048 to 2047. The tones
    // add at most 10000 on the left, so the sum stays near 12000 and the 16-bit cast below cannot
    // overflow.
    const double hiss = static_cast<double>(static_cast<std::int32_t>(noise >> 20) - 2048);
    const double left =
        loudness * (7000 * std::sin(kTwoPi * 220 * t) + 3000 * std::sin(kTwoPi * 331.7 * t)) + hiss;
    const double right =
        loudness * (6000 * std::sin(kTwoPi * 277.2 * t + 1) + 2500 * std::sin(kTwoPi * 440.9 * t)) -
        hiss / 2;
    for (const double value : {left, right}) {
      const auto sample = static_cast<std::int16_t>(std::lround(value));
      // Low byte first, matching the --endian=little that flac is given for this headerless data.
      block.push_back(static_cast<char>(sample & 0xFF));
      block.push_back(static_cast<char>((sample >> 8) & 0xFF));
    }
    if (block.size() >= (1 << 20)) {
      out.write(block.data(), static_cast<std::streamsize>(block.size()));
      block.clear();
    }
  }
  out.write(block.data(), static_cast<std::streamsize>(block.size()));
  // A failed open or write leaves the stream in a failed state, so this one check after the last
  // partial block covers them all.
  if (!out.flush()) throw std::runtime_error("cannot write " + Path);
}

namespace {

// Cue sheet time as minutes:seconds:frames, with 4500 sectors to the minute: sector 24801 becomes
// 05:30:51.
std::string TimeOf(std::int64_t Sectors) {
  char text[16];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(Sectors / 4500),
                static_cast<long long>(Sectors / 75 % 60), static_cast<long long>(Sectors % 75));
  return text;
}

// Tracks of equal length, each after the first with a two-second gap before its INDEX 01.
void WriteCue(const std::string& Path, const std::string& AudioName, std::int64_t Sectors) {
  std::ofstream out(Path, std::ios::binary);
  out << "FILE \"" << AudioName << "\" WAVE\r\n";
  for (int track = 1; track <= kTracks; ++track) {
    // Dividing first keeps the tracks equal: 297619 sectors give 24801 each, and the 7 left over
    // fall to the last track, which runs to the end of the file.
    const std::int64_t start = Sectors / kTracks * (track - 1);
    out << "  TRACK " << (track < 10 ? "0" : "") << track << " AUDIO\r\n";
    // The gap is the last 150 sectors before the track's start. Track 1 starts at 0, where
    // subtracting would give a negative time.
    if (track > 1) out << "    INDEX 00 " << TimeOf(start - 150) << "\r\n";
    out << "    INDEX 01 " << TimeOf(start) << "\r\n";
  }
  if (!out.flush()) throw std::runtime_error("cannot write " + Path);
}

void Run(const std::vector<std::string>& Argv) {
  if (RunChild(Argv).ExitStatus != 0) throw std::runtime_error(Argv[0] + " failed");
}

// Throwing on a failed child lets TryRounds skip the benchmark rather than count a broken run's
// time.
double TimedChild(const std::vector<std::string>& Argv) {
  const ChildRun run = RunChild(Argv);
  if (run.ExitStatus != 0) throw std::runtime_error(Argv[0] + " failed");
  return run.Seconds;
}

void CompareRip(benchmark::State& State, const TempDir* Scratch, std::string CliPath,
                const RipDisc* Rip) {
  const std::string out = Scratch->SubFolder("out");
  std::vector<std::string> decoder = Rip->Decoder;
  // The stored command line ends in "-o", so the output path has to be the next argument.
  decoder.push_back(out + "copy.wav");
  const TimedRun cli = [&] { return TimedChild({CliPath, "--quiet", Rip->CuePath, out + "t"}); };
  const auto tidy = [&] {
    Scratch->Empty("out");
    ::sync();
  };
  if (!TryRounds(State, cli, {{"cli/decoder", [&] { return TimedChild(decoder); }}}, tidy)) return;
  // Decoded size, not that of the compressed file, so MB/s is comparable between formats.
  State.counters["image_MB"] = static_cast<double>(kRipBytes) / 1e6;
  State.counters["target"] = kRipTarget;
}

}  // namespace

std::vector<RipDisc> WriteRips(const TempDir& Scratch) {
  const std::int64_t sectors = kRipBytes / kSectorBytes;
  const std::string raw = Scratch / "rip.raw";
  // Four bytes make one stereo sample, hence the division.
  WriteMusicPcm(raw, sectors * kSectorBytes / 4);
  const std::string flac = Scratch / "rip.flac", wv = Scratch / "rip.wv";
  Run({"/usr/bin/flac", "--silent", "--force", "--force-raw-format", "--endian=little",
       "--sign=signed", "--channels=2", "--bps=16", "--sample-rate=44100", "-o", flac, raw});
  Run({"/usr/bin/wavpack", "-q", "-y", "--raw-pcm", "-o", wv, raw});
  std::remove(raw.c_str());
  WriteCue(Scratch / "rip-flac.cue", "rip.flac", sectors);
  WriteCue(Scratch / "rip-wv.cue", "rip.wv", sectors);
  ::sync();
  return {{"FLAC",
           Scratch / "rip-flac.cue",
           flac,
           {"/usr/bin/flac", "--silent", "--force", "--decode", flac, "-o"}},
          {"WavPack", Scratch / "rip-wv.cue", wv, {"/usr/bin/wvunpack", "-q", "-y", wv, "-o"}}};
}

// The benchmarks run later and hold pointers to Scratch and to the elements of Rips, so both must
// outlive the run and Rips must not be resized. Each iteration is one round of both programs.
void RegisterRipTiming(const TempDir& Scratch, const std::string& CliPath,
                       const std::vector<RipDisc>& Rips) {
  for (const RipDisc& rip : Rips)
    benchmark::RegisterBenchmark(("Rip/" + rip.Format).c_str(), CompareRip, &Scratch, CliPath, &rip)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(kRipRounds);
}

}  // namespace sorrelin::bench
