// sorrelin-bench: the EDC alone; the core conversion against a plain copy of the same images;
// sorrelin-cli, run as a user runs it, against cp and cat (and on a CHD image against chdman's
// extraction and cp); and the peak memory and page faults of
// sorrelin-cli. Images live in a scratch folder under TMPDIR for the run alone.
#include <benchmark/benchmark.h>

#include <exception>
#include <iostream>

#include "bench/ChdBenchmarks.h"
#include "bench/CliBenchmarks.h"
#include "bench/ConversionBenchmarks.h"
#include "bench/EdcBenchmarks.h"
#include "bench/FigureReporter.h"
#include "bench/ImageSetBenchmarks.h"
#include "bench/RipBenchmarks.h"

namespace {

// cli/cp targets: a full disc, the many short tracks of an audio disc (each a file to create
// and close), and a disc where start-up is most of the work.
constexpr double kFullDiscTarget = 1.05;
constexpr double kManyTracksTarget = 1.10;
constexpr double kStartUpTarget = 1.5;
// cli/cp with the sector checks, on a disc of data sectors that all pass them, and the checks'
// cost on a MODE1 disc: cli against cli --no-check. On the Mode 2 disc the latter is shown.
constexpr double kCheckedDiscTarget = 1.2;
constexpr double kChecksOverNoCheckTarget = 1.15;
constexpr int kAudioDiscTracks = 99;
constexpr int kWaveImages = 20;
// The thousand images of the memory figures: small, so that writing them costs little.
constexpr std::int64_t kManyImagesBytes = 60'000'000;
// "Extract 2048 for mounting", timed on the encoded Mode 2 disc only.
const sorrelin::bench::ConversionSetting kExtract2048 = {2, 0, "Extract2048/WAV"};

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
    const BenchDisc encodedMode1 =
        WriteEncodedDisc(scratch.Path(), "mode1", DiscLayout::MixedMode, kFullDiscBytes);
    const BenchDisc encodedMode2 =
        WriteEncodedDisc(scratch.Path(), "mode2", DiscLayout::PlayStation, kFullDiscBytes);
    const std::vector<BenchDisc> forMemory = {small, full.front(), huge};
    const std::vector<RipDisc> rips = WriteRips(scratch);
    const std::string chd = WriteChd(scratch, full.front(), "mixed");

    RegisterEdcBenchmarks();
    RegisterCopyAndCore(scratch, full);
    const auto& settings = AllSettings();
    for (const BenchDisc& disc : full)
      RegisterCliTiming(scratch, SORRELIN_CLI_PATH, disc, LayoutName(disc.Layout), settings,
                        kFullDiscTarget, kCliRounds);
    RegisterCliTiming(scratch, SORRELIN_CLI_PATH, full.front(), LayoutName(full.front().Layout),
                      TracksSettings(), kFullDiscTarget, kCliRounds);
    RegisterCliTiming(scratch, SORRELIN_CLI_PATH, full.back(), LayoutName(full.back().Layout),
                      UncheckedSettings(), kFullDiscTarget, kCliRounds);
    RegisterCliTiming(scratch, SORRELIN_CLI_PATH, audio, "Audio99Tracks",
                      {settings[0], settings[1]}, kManyTracksTarget, kCliRounds);
    RegisterCliTiming(scratch, SORRELIN_CLI_PATH, small, "StartUp2MB", {settings[0]},
                      kStartUpTarget, kStartUpRounds);
    RegisterRipTiming(scratch, SORRELIN_CLI_PATH, rips);
    RegisterChdTiming(scratch, SORRELIN_CLI_PATH, chd, LayoutName(full.front().Layout));
    RegisterCheckTiming(scratch, SORRELIN_CLI_PATH, encodedMode1, "EncodedMode1", {settings[0]},
                        kCheckedDiscTarget, kChecksOverNoCheckTarget, kCliRounds);
    RegisterCheckTiming(scratch, SORRELIN_CLI_PATH, encodedMode2, "EncodedPlayStation",
                        {settings[0], settings[2], kExtract2048}, kCheckedDiscTarget, 0,
                        kCliRounds);
    RegisterCliMemory(scratch, SORRELIN_CLI_PATH, forMemory);

    // Other image kinds than one BIN, each against what it should cost as much as.
    const std::string motorola = WriteCueOfType(audio, "audio-motorola", "MOTOROLA");
    RegisterMotorolaTiming(scratch, SORRELIN_CLI_PATH, audio, motorola, {settings[0], settings[1]},
                           kCliRounds);
    std::vector<ImageSetDisc> sets;
    for (const int images : {25, kAudioDiscTracks})
      sets.push_back(WriteImageSetDisc(scratch.Path(), "bins" + std::to_string(images), images,
                                       kFullDiscBytes, ImageKind::Binary));
    sets.push_back(
        WriteImageSetDisc(scratch.Path(), "waves", kWaveImages, kFullDiscBytes, ImageKind::Wave));
    for (const ImageSetDisc& set : sets) {
      const bool wave = &set == &sets.back();
      RegisterImageSetTiming(
          scratch, SORRELIN_CLI_PATH, set,
          (wave ? "Wave" : "Images") + std::to_string(set.ImagePaths.size()),
          wave ? nullptr : &audio,
          wave ? std::vector{settings[0]} : std::vector{settings[0], settings[1]}, kCliRounds);
    }
    const ImageSetDisc one{audio.CuePath, {audio.BinPath}, audio.Bytes};
    const ImageSetDisc thousand =
        WriteImageSetDisc(scratch.Path(), "many", 1000, kManyImagesBytes, ImageKind::Binary);
    const ImageSetDisc tenThousand =
        WriteImageSetDisc(scratch.Path(), "most", kTimedImages, 1, ImageKind::Binary);
    RegisterImageSetMemory(scratch, SORRELIN_CLI_PATH,
                           {&one, &sets[0], &sets[1], &thousand, &tenThousand});
    const int status = RunAndSummarise();
    benchmark::Shutdown();
    return status;
  } catch (const std::exception& e) {
    std::cerr << "sorrelin-bench: " << e.what() << "\n";
    return 1;
  }
}
