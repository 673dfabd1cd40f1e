// ConversionBenchmarks: the plain copy and the core conversion, timed over the same images.
#include "bench/ConversionBenchmarks.h"

#include "bench/PairedTiming.h"
#include "bench/PlainCopy.h"
#include "conversion/ConvertImage.h"
#include "platform/PageBuffer.h"
#include "tests/support/NullHost.h"

namespace sorrelin::bench {

namespace {

// The throughput counts the bytes of all iterations together, while image_MB is the size of one
// image, which the summary divides by the time of one iteration.
void SetImageCounter(benchmark::State& State, const BenchDisc& Disc) {
  State.SetBytesProcessed(State.iterations() * Disc.Bytes);
  State.counters["image_MB"] = static_cast<double>(Disc.Bytes) / 1e6;
}

void CopyImage(benchmark::State& State, const TempDir* Scratch, const BenchDisc* Disc) {
  const std::string out = Scratch->SubFolder("out");
  // Allocated once before the loop, so that the timing holds the copying alone.
  const PageBuffer block(kPlainCopyBlock);
  for (auto _ : State) {
    PlainCopy(Disc->BinPath, out + "copy.bin", block.data());
    // The folder is emptied with the clock stopped, and no iteration meets the file of the one
    // before.
    State.PauseTiming();
    Scratch->Empty("out");
    State.ResumeTiming();
  }
  SetImageCounter(State, *Disc);
}

// The conversion, paired with the plain copy of the same image for the ratio core/copy.
void ConvertThroughCore(benchmark::State& State, const TempDir* Scratch, const BenchDisc* Disc,
                        ConversionSetting Setting) {
  const std::string out = Scratch->SubFolder("out");
  const PageBuffer block(kPlainCopyBlock);
  // One host serves all conversions of the run, so its settings are fixed here, before the first.
  // Setting.Check is not passed on: it has no effect on this path.
  testing::NullHost host(Disc->CuePath, out + "track", Setting.Mode2, Setting.Audio);
  host.GapIndex = Setting.Gaps;
  host.WriteCue = Setting.Cue;
  // The measured work comes first, then its yardstick, then the clean-up of the folder that both
  // write to.
  RunPaired(
      State, [&] { ConvertImage(host); },
      [&] { PlainCopy(Disc->BinPath, out + "copy.bin", block.data()); },
      [&] { Scratch->Empty("out"); }, "core/copy");
  SetImageCounter(State, *Disc);
}

}  // namespace

const std::vector<ConversionSetting>& AllSettings() {
  // Built on the first call and kept until the program ends, so callers may hold the reference.
  // The order matters: RegisterImageSetMemory takes entry 0 as its setting.
  static const std::vector<ConversionSetting> settings = {
      {0, 0, "Keep2352/WAV"},
      {0, 1, "Keep2352/CDA"},
      {1, 0, "Truncate2336/WAV"},
      {1, 1, "Truncate2336/CDA"},
  };
  return settings;
}

const std::vector<ConversionSetting>& TracksSettings() {
  static const std::vector<ConversionSetting> settings = {
      {0, 0, "Keep2352/WAV/Append", 1, false},
      {0, 0, "Keep2352/WAV/Cue", 0, true},
  };
  return settings;
}

const std::vector<ConversionSetting>& UncheckedSettings() {
  static const std::vector<ConversionSetting> settings = {
      {0, 0, "Keep2352/WAV/NoCheck", 0, false, false},
      {0, 1, "Keep2352/CDA/NoCheck", 0, false, false},
  };
  return settings;
}

std::vector<BenchDisc> WriteFullDiscs(const TempDir& Scratch) {
  return {WriteBenchDisc(Scratch.Path(), "mixed", DiscLayout::MixedMode, kFullDiscBytes),
          WriteBenchDisc(Scratch.Path(), "psx", DiscLayout::PlayStation, kFullDiscBytes)};
}

// Hands Bench back so that the caller can chain its choice of clock: real time for the plain copy,
// manual time for the paired conversions.
benchmark::internal::Benchmark* ConversionTiming(benchmark::internal::Benchmark* Bench) {
  return Bench->Unit(benchmark::kMillisecond)->MinTime(2.0);
}

void RegisterCopy(const TempDir& Scratch, const BenchDisc& Disc) {
  ConversionTiming(
      benchmark::RegisterBenchmark(("Copy/" + std::string(LayoutName(Disc.Layout))).c_str(),
                                   CopyImage, &Scratch, &Disc))
      ->UseRealTime();
}

// The registered benchmarks keep pointers into Discs and to Scratch, so neither may be destroyed,
// nor Discs reallocated, before they have run.
void RegisterCopyAndCore(const TempDir& Scratch, const std::vector<BenchDisc>& Discs) {
  for (const BenchDisc& disc : Discs) {
    const std::string layout = LayoutName(disc.Layout);
    RegisterCopy(Scratch, disc);
    // A copy, because the shared list is const and the mixed-mode disc needs two more entries: six
    // conversions against four for the other layout.
    std::vector<ConversionSetting> settings = AllSettings();
    if (disc.Layout == DiscLayout::MixedMode)
      settings.insert(settings.end(), TracksSettings().begin(), TracksSettings().end());
    for (const ConversionSetting& setting : settings)
      ConversionTiming(benchmark::RegisterBenchmark(("Core/" + layout + "/" + setting.Name).c_str(),
                                                    ConvertThroughCore, &Scratch, &disc, setting))
          ->UseManualTime();
  }
}

}  // namespace sorrelin::bench
