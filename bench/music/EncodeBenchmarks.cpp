// sorrelin-encode-bench: sorrelin-cli writing FLAC tracks on every processor it may use, against
// the flac tool at its default level run on the same tracks one after another, as a user would
// encode them. The album is 74 minutes of generated music in 12 tracks, once as one WAV file and
// once as one FLAC file; both programs run under taskset on 2 and on 4 processors.
// "Encode/<image>/<n>cpus" gives the median of cli/flac over its rounds and the figure to meet.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/ChildProcess.h"
#include "bench/FigureReporter.h"
#include "bench/PairedTiming.h"
#include "bench/RipBenchmarks.h"
#include "tests/support/TempDir.h"

namespace sorrelin::bench {

namespace {

constexpr int kTracks = 12;
constexpr std::int64_t kAlbumSectors = 74 * 60 * 75;
constexpr std::int64_t kSectorBytes = 2352;
constexpr int kRounds = 5;

struct Album {
  std::string Label;    // "WAV", "FLAC": the image's kind
  std::string CuePath;  // one image, 12 tracks
};

std::string Time(std::int64_t Sectors) {
  char text[16];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(Sectors / 4500),
                static_cast<long long>(Sectors / 75 % 60), static_cast<long long>(Sectors % 75));
  return text;
}

void WriteCue(const std::string& Path, const std::string& Image, const std::string& Type) {
  std::ofstream out(Path, std::ios::binary);
  out << "PERFORMER \"Bench Band\"\r\nTITLE \"Bench Album\"\r\nREM DATE 2024\r\nFILE \"" << Image
      << "\" " << Type << "\r\n";
  for (int track = 1; track <= kTracks; ++track) {
    const std::int64_t start = kAlbumSectors / kTracks * (track - 1);
    out << "  TRACK " << (track < 10 ? "0" : "") << track << " AUDIO\r\n    TITLE \"Song " << track
        << "\"\r\n";
    if (track > 1) out << "    INDEX 00 " << Time(start - 150) << "\r\n";
    out << "    INDEX 01 " << Time(start) << "\r\n";
  }
  if (!out.flush()) throw std::runtime_error("cannot write " + Path);
}

void Run(const std::vector<std::string>& Argv) {
  if (RunChild(Argv).ExitStatus != 0) throw std::runtime_error(Argv[0] + " failed");
}

double Timed(const std::vector<std::string>& Argv) {
  const ChildRun run = RunChild(Argv);
  if (run.ExitStatus != 0) throw std::runtime_error(Argv[0] + " failed");
  return run.Seconds;
}

std::vector<std::string> OnProcessors(int Processors, std::vector<std::string> Argv) {
  Argv.insert(Argv.begin(), {"/usr/bin/taskset", "-c", "0-" + std::to_string(Processors - 1)});
  return Argv;
}

// The album as a WAV and as a FLAC image with their sheets, and its tracks as WAV files for
// the flac tool, cut by sorrelin-cli itself.
std::vector<Album> WriteAlbums(const TempDir& Scratch, const std::string& CliPath,
                               std::vector<std::string>& TrackWaves) {
  const std::string raw = Scratch / "album.raw";
  WriteMusicPcm(raw, kAlbumSectors * kSectorBytes / 4);
  Run({"/usr/bin/sox", "-q", "-t", "raw", "-r", "44100", "-e", "signed", "-b", "16", "-c", "2",
       "-L", raw, Scratch / "album.wav"});
  Run({"/usr/bin/flac", "--silent", "--force", "--force-raw-format", "--endian=little",
       "--sign=signed", "--channels=2", "--bps=16", "--sample-rate=44100", "-o",
       Scratch / "album.flac", raw});
  std::remove(raw.c_str());
  WriteCue(Scratch / "album-wav.cue", "album.wav", "WAVE");
  WriteCue(Scratch / "album-flac.cue", "album.flac", "WAVE");
  const std::string tracks = Scratch.SubFolder("tracks");
  Run({CliPath, "--quiet", Scratch / "album-wav.cue", tracks + "t"});
  for (int track = 1; track <= kTracks; ++track)
    TrackWaves.push_back(tracks + "t_Track" + (track < 10 ? "0" : "") + std::to_string(track) +
                         ".wav");
  ::sync();
  return {{"WAV", Scratch / "album-wav.cue"}, {"FLAC", Scratch / "album-flac.cue"}};
}

void CompareEncoding(benchmark::State& State, const TempDir* Scratch, std::string CliPath,
                     const Album* Disc, const std::vector<std::string>* TrackWaves, int Processors,
                     double Target) {
  const std::string out = Scratch->SubFolder("out");
  const TimedRun cli = [&] {
    return Timed(
        OnProcessors(Processors, {CliPath, "--quiet", "--audio=flac", Disc->CuePath, out + "t"}));
  };
  const TimedRun flac = [&] {
    double seconds = 0;
    for (std::size_t i = 0; i < TrackWaves->size(); ++i)
      seconds +=
          Timed(OnProcessors(Processors, {"/usr/bin/flac", "-5", "--silent", "--force", "-o",
                                          out + std::to_string(i) + ".flac", (*TrackWaves)[i]}));
    return seconds;
  };
  const auto tidy = [&] {
    Scratch->Empty("out");
    ::sync();
  };
  if (!TryRounds(State, cli, {{"cli/flac", flac}}, tidy)) return;
  State.counters["target"] = Target;
  State.counters["image_MB"] = static_cast<double>(kAlbumSectors * kSectorBytes) / 1e6;
}

}  // namespace

}  // namespace sorrelin::bench

int main(int argc, char** argv) {
  using namespace sorrelin::bench;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  try {
    const TempDir scratch;
    std::cout << "Writing the album in " << scratch.Path() << " ..." << std::endl;
    std::vector<std::string> trackWaves;
    const std::vector<Album> albums = WriteAlbums(scratch, SORRELIN_CLI_PATH, trackWaves);
    for (const Album& album : albums)
      for (const auto& [processors, target] : {std::pair{2, 0.6}, std::pair{4, 0.35}})
        benchmark::RegisterBenchmark(
            ("Encode/" + album.Label + "/" + std::to_string(processors) + "cpus").c_str(),
            CompareEncoding, &scratch, std::string(SORRELIN_CLI_PATH), &album, &trackWaves,
            processors, target)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(kRounds);
    const int status = RunAndSummarise();
    benchmark::Shutdown();
    return status;
  } catch (const std::exception& e) {
    std::cerr << "sorrelin-encode-bench: " << e.what() << "\n";
    return 1;
  }
}
