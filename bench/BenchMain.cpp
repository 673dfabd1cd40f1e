// sorrelin-bench: the EDC alone; the core conversion against a plain copy of the same images;
// sorrelin-cli, run as a user runs it, against cp and cat; and the peak memory and page faults of
// sorrelin-cli. Images live in a scratch folder under TMPDIR for the run alone.
#include <benchmark/benchmark.h>

#include <exception>
#include <iostream>

#include "bench/CliBenchmarks.h"
#include "bench/ConversionBenchmarks.h"
#include "bench/EdcBenchmarks.h"
#include "bench/FigureReporter.h"
#include "bench/RipBenchmarks.h"

namespace {

// cli/cp targets: a full disc, the many short tracks of an audio disc (each a file to create
// and close), and a disc where start-up is most of the work.
constexpr double kFullDiscTarget = 1.05;
constexpr double kManyTracksTarget = 1.10;
constexpr double kStartUpTarget = 1.5;
constexpr int kAudioDiscTracks = 99;

}  // namespace

int main(int argc, char** argv) {
  using namespace sorrelin::bench;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  try {
    TempDir scratch;
    std::cout << "Writing the images in " << scratch.Path() << " ..." << std::endl;
    const std::vector<BenchDisc> full = WriteFullDiscs(scratch);
    const BenchDisc audio = WriteBenchDisc(scratch.Path(), "audio", DiscLayout::Audio,
                                           kFullDiscBytes, kAudioDiscTracks);
    const BenchDisc small =
        WriteBenchDisc(scratch.Path(), "small", DiscLayout::MixedMode, kStartUpDiscBytes);
    const BenchDisc huge = WriteSparseDisc(scratch.Path(), "huge", kHugeDiscBytes);
    const std::vector<BenchDisc> forMemory = {small, full.front(), huge};
    const std::vector<RipDisc> rips = WriteRips(scratch);

    RegisterEdcBenchmarks();
    RegisterCopyAndCore(scratch, full);
    const auto& settings = AllSettings();
    for (const BenchDisc& disc : full)
      RegisterCliTiming(scratch, SORRELIN_CLI_PATH, disc, LayoutName(disc.Layout), settings,
                        kFullDiscTarget, kCliRounds);
    RegisterCliTiming(scratch, SORRELIN_CLI_PATH, full.front(), LayoutName(full.front().Layout),
                      TracksSettings(), kFullDiscTarget, kCliRounds);
    RegisterCliTiming(scratch, SORRELIN_CLI_PATH, audio, "Audio99Tracks",
                      {settings[0], settings[1]}, kManyTracksTarget, kCliRounds);
    RegisterCliTiming(scratch, SORRELIN_CLI_PATH, small, "StartUp2MB", {settings[0]},
                      kStartUpTarget, kStartUpRounds);
    RegisterRipTiming(scratch, SORRELIN_CLI_PATH, rips);
    RegisterCliMemory(scratch, SORRELIN_CLI_PATH, forMemory);
    const int status = RunAndSummarise();
    benchmark::Shutdown();
    return status;
  } catch (const std::exception& e) {
    std::cerr << "sorrelin-bench: " << e.what() << "\n";
    return 1;
  }
}
