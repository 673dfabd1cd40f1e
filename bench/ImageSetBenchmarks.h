// ImageSetBenchmarks: sorrelin-cli over sheets of other image kinds than one BIN, a process of
// its own per conversion, each against what it should cost as much as.
// - "Cli/Motorola/<setting>": the audio disc's BIN read as MOTOROLA, against the same sheet as
//   BINARY ("motorola/binary").
// - "Cli/Images<n>/<setting>" and "Cli/Wave<n>/<setting>": the audio disc as n BIN or WAVE
//   images, one per track, against `cp --reflink=never` of the same files into the same folder
//   ("cli/cp", with its target) and, for BIN images, against the one-BIN disc ("cli/onebin").
// - "CliImages/<n>": peak memory and page faults of sheets of n images ("peak_KiB",
//   "page_faults"); from 10,000 images on, the time they take ("seconds").
#pragma once

#include <string>
#include <vector>

#include "bench/BenchDisc.h"
#include "bench/ConversionBenchmarks.h"

namespace sorrelin::bench {

inline constexpr double kMotorolaOverBinaryTarget = 1.10;
inline constexpr double kImagesOverCopyTarget = 1.10;
inline constexpr double kImagesPeakTargetBytes = 3e6;
inline constexpr double kImagesFaultsTarget = 400;
inline constexpr double kManyImagesSecondsTarget = 2;
// From this many images on, a CliImages run is timed, not weighed.
inline constexpr int kTimedImages = 10'000;

// A disc of several images: its cue sheet, one FILE line and one AUDIO track per image.
struct ImageSetDisc {
  std::string CuePath;
  std::vector<std::string> ImagePaths;
  std::int64_t Bytes = 0;  // of all the images' audio
};

enum class ImageKind { Binary, Wave };

// Writes Folder + Name + ".cue" and Images files Name + "NNNNN.bin" (or ".wav") of about
// ApproxBytes in all (whole sectors, at least one each), synced. Throws std::runtime_error.
ImageSetDisc WriteImageSetDisc(const std::string& Folder, const std::string& Name, int Images,
                               std::int64_t ApproxBytes, ImageKind Kind);

// Writes Disc's cue sheet again as Name + ".cue" beside it, every type word BINARY made Type.
std::string WriteCueOfType(const BenchDisc& Disc, const std::string& Name, const std::string& Type);

// Registers Cli/Motorola/<setting>: MotorolaCue (Audio's image as MOTOROLA) against Audio.
void RegisterMotorolaTiming(const TempDir& Scratch, const std::string& CliPath,
                            const BenchDisc& Audio, const std::string& MotorolaCue,
                            const std::vector<ConversionSetting>& Settings, int Rounds);

// Registers Cli/<Label>/<setting>: Disc against cp of its images and, when OneBin is given,
// against that disc.
void RegisterImageSetTiming(const TempDir& Scratch, const std::string& CliPath,
                            const ImageSetDisc& Disc, const std::string& Label,
                            const BenchDisc* OneBin, const std::vector<ConversionSetting>& Settings,
                            int Rounds);

// Registers CliImages/<n> for each disc, n its number of images.
void RegisterImageSetMemory(const TempDir& Scratch, const std::string& CliPath,
                            const std::vector<const ImageSetDisc*>& Discs);

}  // namespace sorrelin::bench
