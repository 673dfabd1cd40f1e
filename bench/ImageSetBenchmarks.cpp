// ImageSetBenchmarks: discs of many images, and sorrelin-cli over them against cp and itself.
#include "bench/ImageSetBenchmarks.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "bench/ChildProcess.h"
#include "bench/CliBenchmarks.h"
#include "bench/PairedTiming.h"

namespace sorrelin::bench {

namespace {

constexpr std::int64_t kSector = 2352;
constexpr int kMemoryRuns = 3;

// A short write counts as a failure and is not continued. The descriptor is closed before the
// throw, so the caller must not close it again.
void WriteAll(int Fd, const void* Data, std::size_t Count, const std::string& Path) {
  if (::write(Fd, Data, Count) != static_cast<ssize_t>(Count)) {
    ::close(Fd);
    throw std::runtime_error("cannot write " + Path);
  }
}

// A little-endian field of Bytes bytes.
std::string Field(std::uint32_t Value, int Bytes) {
  // Shifting by value makes the result independent of the machine's byte order: 44100 in four
  // bytes becomes 44 AC 00 00 in hexadecimal. Bytes may be at most 4, the width of Value.
  std::string text;
  for (int i = 0; i < Bytes; ++i) text += static_cast<char>((Value >> (8 * i)) & 0xFF);
  return text;
}

// The 44-byte header of 16-bit stereo PCM at 44100 Hz: 4 bytes a frame, 176400 a second. The RIFF
// size leaves out the first 8 bytes, hence 36 more than the data: 2352 bytes of samples give 2388.
std::string WaveHeader(std::uint32_t DataBytes) {
  return "RIFF" + Field(DataBytes + 36, 4) + "WAVEfmt " + Field(16, 4) + Field(1, 2) + Field(2, 2) +
         Field(44100, 4) + Field(44100 * 4, 4) + Field(4, 2) + Field(16, 2) + "data" +
         Field(DataBytes, 4);
}

// An image of Sectors sectors of recognisable bytes, First its first sector's number.
void WriteImage(const std::string& Path, std::int64_t Sectors, std::int64_t First, bool Wave) {
  const int fd = ::open(Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw std::runtime_error("cannot create " + Path + ": " + std::strerror(errno));
  if (Wave) {
    // The size field has 32 bits, so a WAVE image must stay below 4 GiB, header included.
    const std::string header = WaveHeader(static_cast<std::uint32_t>(Sectors * kSector));
    WriteAll(fd, header.data(), header.size(), Path);
  }
  constexpr std::int64_t kBlock = 256;
  std::vector<unsigned char> block(kBlock * kSector);
  // Writes up to 256 sectors at a time, the last block being shorter: 600 sectors go out as 256,
  // 256 and 88.
  for (std::int64_t done = 0; done < Sectors; done += kBlock) {
    const std::int64_t count = std::min(kBlock, Sectors - done);
    // First shifts the pattern, so neighbouring one-sector images differ: sector 1 starts with
    // 131, sector 2 with 262 & 0xFF = 6. A step of 256 sectors changes nothing, so the pattern
    // runs on unbroken from block to block.
    for (std::size_t i = 0; i < static_cast<std::size_t>(count * kSector); ++i)
      block[i] = static_cast<unsigned char>(((First + done) * 131 + i * 7) & 0xFF);
    WriteAll(fd, block.data(), static_cast<std::size_t>(count * kSector), Path);
  }
  // close() can be the first call to report a write that failed late, so its result counts too.
  if (::close(fd) != 0) throw std::runtime_error("cannot write " + Path);
}

void WriteText(const std::string& Path, const std::string& Text) {
  std::ofstream out(Path, std::ios::binary | std::ios::trunc);
  out << Text;
  // The flush brings out errors still hidden by the buffer. A file that could not be opened ends
  // here as well, because the stream stays failed.
  if (!out.flush()) throw std::runtime_error("cannot write " + Path);
}

// Padding to five digits keeps the names in numerical order when sorted as text: number 7 of "set"
// becomes "set00007.bin".
std::string NumberedName(const std::string& Name, int Number, const char* Suffix) {
  char text[32];
  std::snprintf(text, sizeof text, "%05d", Number);
  return Name + text + Suffix;
}

// The sync after the removal lets pending disk work finish here instead of slowing the run that
// follows.
void Tidy(const TempDir& Scratch) {
  Scratch.Empty("out");
  ::sync();
}

// Throws on a failed child, so that the time of a run cut short never enters a ratio.
double TimedChild(const std::vector<std::string>& Argv) {
  const ChildRun run = RunChild(Argv);
  if (run.ExitStatus != 0) throw std::runtime_error(Argv[0] + " failed");
  return run.Seconds;
}

// Only CuePath is filled in, so CliCommand must not depend on another field of the disc.
std::vector<std::string> CliArgs(const std::string& CliPath, const std::string& Cue,
                                 const ConversionSetting& Setting, const std::string& Output) {
  BenchDisc disc;
  disc.CuePath = Cue;
  return CliCommand(CliPath, disc, Setting, Output);
}

void CompareRuns(benchmark::State& State, const TempDir* Scratch, std::vector<std::string> Measured,
                 std::vector<Yardstick> Yardsticks, double Bytes, double Target) {
  // When the rounds fail, no counters are set and the summary has no image size to print a speed
  // from.
  if (!TryRounds(
          State, [&] { return TimedChild(Measured); }, Yardsticks, [&] { Tidy(*Scratch); }))
    return;
  State.counters["image_MB"] = Bytes / 1e6;
  // Without this counter the summary takes the target as 0 and prints a cli/cp ratio without a
  // verdict.
  if (Target > 0) State.counters["target"] = Target;
}

// The commands and yardsticks move into the registration, but Scratch is held by address and must
// outlive the run. Each iteration is one round, so Rounds fixes their number.
void Register(const std::string& Name, const TempDir& Scratch, std::vector<std::string> Measured,
              std::vector<Yardstick> Yardsticks, std::int64_t Bytes, double Target, int Rounds) {
  benchmark::RegisterBenchmark(Name.c_str(), CompareRuns, &Scratch, std::move(Measured),
                               std::move(Yardsticks), static_cast<double>(Bytes), Target)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(Rounds);
}

void MeasureImages(benchmark::State& State, const TempDir* Scratch, std::vector<std::string> Cli,
                   bool Timed) {
  double peak = 0;
  // Starts at the top of the range so that the first run replaces it. The fewest faults are kept,
  // as other activity can only add to them.
  long faults = LONG_MAX;
  std::vector<double> seconds;
  for (auto _ : State) {
    // Only runs that pass true here report peak_KiB below.
    const ChildRun run = RunChild(Cli, {"", !Timed});
    State.PauseTiming();
    Tidy(*Scratch);
    State.ResumeTiming();
    // Returns before the counters are set, since the list of seconds may still be empty and has no
    // middle element then.
    if (run.ExitStatus != 0) {
      State.SkipWithError("sorrelin-cli failed");
      return;
    }
    peak = std::max(peak, static_cast<double>(run.PeakKiB));
    faults = std::min(faults, run.PageFaults);
    seconds.push_back(run.Seconds);
  }
  std::sort(seconds.begin(), seconds.end());
  if (!Timed) State.counters["peak_KiB"] = peak;
  State.counters["page_faults"] = static_cast<double>(faults);
  // With three sorted runs this is index 1, the median.
  State.counters["seconds"] = seconds[seconds.size() / 2];
}

}  // namespace

// Splits the size evenly, rounding down, with at least one sector per image: 60'000'000 bytes over
// 100 images gives 255 sectors each and 59'976'000 bytes in total. Images must be at least 1, as
// it is a divisor.
ImageSetDisc WriteImageSetDisc(const std::string& Folder, const std::string& Name, int Images,
                               std::int64_t ApproxBytes, ImageKind Kind) {
  ImageSetDisc disc;
  disc.CuePath = Folder + Name + ".cue";
  const std::int64_t sectors = std::max<std::int64_t>(ApproxBytes / kSector / Images, 1);
  const bool wave = Kind == ImageKind::Wave;
  std::string cue;
  for (int i = 0; i < Images; ++i) {
    const std::string file = NumberedName(Name, i, wave ? ".wav" : ".bin");
    // Sector numbers run on from image to image, which gives the files different contents.
    WriteImage(Folder + file, sectors, i * sectors, wave);
    disc.ImagePaths.push_back(Folder + file);
    char track[64];
    // Each track begins at the start of its own file. The number has at least two digits and grows
    // as needed, so image 100 becomes TRACK 100.
    std::snprintf(track, sizeof track, "  TRACK %02d AUDIO\r\n    INDEX 01 00:00:00\r\n", i + 1);
    cue += "FILE \"" + file + (wave ? "\" WAVE\r\n" : "\" BINARY\r\n") + track;
  }
  // Counts sector data only; the headers of WAVE images are left out.
  disc.Bytes = sectors * kSector * Images;
  WriteText(disc.CuePath, cue);
  ::sync();
  return disc;
}

// Puts the changed sheet in the folder of the original, so that file names relative to the sheet
// still lead to the same images.
std::string WriteCueOfType(const BenchDisc& Disc, const std::string& Name,
                           const std::string& Type) {
  std::ifstream in(Disc.CuePath, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::string cue = text.str();
  // Keeps the blank and swaps the six letters after it. The search resumes at the same place, so
  // Type must not itself begin with BINARY, or the loop would not end.
  for (std::size_t at = cue.find(" BINARY"); at != std::string::npos; at = cue.find(" BINARY", at))
    cue.replace(at + 1, 6, Type);
  // Without a slash, rfind gives npos, which plus 1 wraps to 0 and leaves the folder part empty.
  const std::string path = Disc.CuePath.substr(0, Disc.CuePath.rfind('/') + 1) + Name + ".cue";
  WriteText(path, cue);
  return path;
}

// Both sides run the same tool with the same setting and differ only in the sheet. The target
// passed is 0 because TargetOf has a fixed limit for "motorola/binary".
void RegisterMotorolaTiming(const TempDir& Scratch, const std::string& CliPath,
                            const BenchDisc& Audio, const std::string& MotorolaCue,
                            const std::vector<ConversionSetting>& Settings, int Rounds) {
  const std::string out = Scratch.SubFolder("out") + "track";
  for (const ConversionSetting& setting : Settings) {
    const std::vector<std::string> binary = CliArgs(CliPath, Audio.CuePath, setting, out);
    Register("Cli/Motorola/" + std::string(setting.Name), Scratch,
             CliArgs(CliPath, MotorolaCue, setting, out),
             {{"motorola/binary", [binary] { return TimedChild(binary); }}}, Audio.Bytes, 0,
             Rounds);
  }
}

void RegisterImageSetTiming(const TempDir& Scratch, const std::string& CliPath,
                            const ImageSetDisc& Disc, const std::string& Label,
                            const BenchDisc* OneBin, const std::vector<ConversionSetting>& Settings,
                            int Rounds) {
  const std::string folder = Scratch.SubFolder("out");
  // One cp call takes all images, so starting the process is paid once, as it is for the tool.
  std::vector<std::string> cp = {"/usr/bin/cp", "--reflink=never"};
  cp.insert(cp.end(), Disc.ImagePaths.begin(), Disc.ImagePaths.end());
  cp.push_back(folder);
  for (const ConversionSetting& setting : Settings) {
    // The lambdas hold their commands by value, because they run after this function has returned.
    std::vector<Yardstick> yardsticks = {{"cli/cp", [cp] { return TimedChild(cp); }}};
    if (OneBin != nullptr) {
      const std::vector<std::string> one = CliArgs(CliPath, OneBin->CuePath, setting, folder + "t");
      yardsticks.push_back({"cli/onebin", [one] { return TimedChild(one); }});
    }
    // The target reaches the summary as a counter and applies to cli/cp alone; cli/onebin is only
    // shown.
    Register("Cli/" + Label + "/" + setting.Name, Scratch,
             CliArgs(CliPath, Disc.CuePath, setting, folder + "track"), std::move(yardsticks),
             Disc.Bytes, kImagesOverCopyTarget, Rounds);
  }
}

void RegisterImageSetMemory(const TempDir& Scratch, const std::string& CliPath,
                            const std::vector<const ImageSetDisc*>& Discs) {
  const std::string out = Scratch.SubFolder("out") + "track";
  for (const ImageSetDisc* disc : Discs) {
    const auto images = static_cast<int>(disc->ImagePaths.size());
    // PrintImageSets applies the same threshold to the count in the name, so name and flag must
    // come from the same number.
    const bool timed = images >= kTimedImages;
    benchmark::RegisterBenchmark(("CliImages/" + std::to_string(images)).c_str(), MeasureImages,
                                 &Scratch, CliArgs(CliPath, disc->CuePath, AllSettings()[0], out),
                                 timed)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(kMemoryRuns);
  }
}

}  // namespace sorrelin::bench
