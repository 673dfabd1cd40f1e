// sorrelin-preservation-bench: the track hashes' speed beside libcrypto's SHA-1 alone and
// zlib's CRC-32 alone, in bytes a second over a buffer larger than the processor's caches, and
// the time to load a DAT of 40,000 roms. The hashes are timed by the clock on the wall, as their
// CRC-32 and MD5 run on a thread of their own. And the shipped sorrelin-cli as a process on a
// 600 MB mixed-mode disc: with --hashes against `openssl dgst -sha1` of the image alone (and the
// same run without them), and the preservation set against the prepended layout of the other
// settings and against cp, side by side in rounds. Run by scripts/bench in Release.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <unistd.h>
#include <zlib.h>

#include <random>
#include <span>
#include <string>
#include <vector>

#include "bench/BenchDisc.h"
#include "bench/ChildProcess.h"
#include "bench/CliBenchmarks.h"
#include "bench/ConversionBenchmarks.h"
#include "bench/FigureReporter.h"
#include "bench/PairedTiming.h"
#include "conversion/preservation/DatFile.h"
#include "conversion/preservation/TrackDigest.h"
#include "tests/support/DiscFixture.h"
#include "tests/support/TempDir.h"

namespace sorrelin::bench {
namespace {

// 64 MiB in pieces of 1 MiB, the size of the track writer's reads.
constexpr std::size_t kBufferBytes = std::size_t{64} << 20;
constexpr std::size_t kPiece = std::size_t{1} << 20;
constexpr int kDatGames = 10'000;
constexpr int kRomsPerGame = 4;

const std::vector<unsigned char>& Buffer() {
  static const std::vector<unsigned char> bytes = [] {
    std::vector<unsigned char> b(kBufferBytes);
    std::mt19937 random(28);
    for (unsigned char& c : b) c = static_cast<unsigned char>(random());
    return b;
  }();
  return bytes;
}

template <typename Hash>
void OverPieces(benchmark::State& State, Hash&& Add) {
  const std::vector<unsigned char>& bytes = Buffer();
  for (auto _ : State)
    for (std::size_t at = 0; at < bytes.size(); at += kPiece)
      Add(std::span(bytes).subspan(at, kPiece));
  State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations() * bytes.size()));
}

void TrackDigestRow(benchmark::State& State, bool WithMd5) {
  TrackDigest digest(WithMd5);
  OverPieces(State, [&](std::span<const unsigned char> Piece) { digest.Add(Piece); });
  benchmark::DoNotOptimize(digest.Finish());
}

void OpenSslSha1Row(benchmark::State& State) {
  EVP_MD* sha1 = EVP_MD_fetch(nullptr, "SHA1", nullptr);
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  EVP_DigestInit_ex(context, sha1, nullptr);
  OverPieces(State, [&](std::span<const unsigned char> Piece) {
    EVP_DigestUpdate(context, Piece.data(), Piece.size());
  });
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_DigestFinal_ex(context, out, &length);
  benchmark::DoNotOptimize(out);
  EVP_MD_CTX_free(context);
  EVP_MD_free(sha1);
}

void Crc32Row(benchmark::State& State) {
  uLong crc = crc32_z(0, nullptr, 0);
  OverPieces(State, [&](std::span<const unsigned char> Piece) {
    crc = crc32_z(crc, Piece.data(), Piece.size());
  });
  benchmark::DoNotOptimize(crc);
}

// A DAT in the databases' layout: games of a data track, audio tracks and a cue sheet.
std::string LargeDat() {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<datafile>\n\t<header>\n"
      "\t\t<name>Bench</name>\n\t\t<description>Bench</description>\n"
      "\t\t<version>1</version>\n\t\t<author>bench</author>\n\t</header>\n";
  std::mt19937 random(40000);
  const auto hex = [&](int Digits) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (int i = 0; i < Digits; ++i) text += kDigits[random() & 15];
    return text;
  };
  for (int g = 0; g < kDatGames; ++g) {
    const std::string game = "Game " + std::to_string(g) + " (Europe) (En,Fr,De)";
    xml += "\t<game name=\"" + game + "\">\n\t\t<category>Games</category>\n\t\t<description>" +
           game + "</description>\n";
    for (int r = 1; r <= kRomsPerGame; ++r)
      xml += "\t\t<rom name=\"" + game + " (Track " + std::to_string(r) + ").bin\" size=\"" +
             std::to_string(2352 * (1000 + random() % 300000)) + "\" crc=\"" + hex(8) +
             "\" md5=\"" + hex(32) + "\" sha1=\"" + hex(40) + "\"/>\n";
    xml += "\t</game>\n";
  }
  return xml + "</datafile>\n";
}

void DatLoadRow(benchmark::State& State) {
  testing::TempDir dir;
  testing::WriteFileBytes(dir / "large.dat", LargeDat());
  for (auto _ : State) benchmark::DoNotOptimize(DatFile::Load(dir / "large.dat"));
  State.counters["roms"] = kDatGames * kRomsPerGame;
}

// The hashed conversion against the system's fastest SHA-1 of the image alone.
constexpr double kHashesOverOpenSslTarget = 1.15;
// The set against the other layouts' copy.
constexpr double kSetOverPrependTarget = 1.05;

// The 600 MB disc, written at the first row that needs it, with a scratch folder for the runs.
struct SetScratch {
  TempDir Dir;
  BenchDisc Disc = WriteBenchDisc(Dir.Path(), "mixed", DiscLayout::MixedMode, kFullDiscBytes);
};
SetScratch& Scratch() {
  static SetScratch scratch;
  return scratch;
}

double Timed(const std::vector<std::string>& Argv) {
  const ChildRun run = RunChild(Argv);
  if (run.ExitStatus != 0) throw std::runtime_error(Argv[0] + " failed");
  return run.Seconds;
}

std::vector<std::string> Cli(std::vector<std::string> Options) {
  const SetScratch& scratch = Scratch();
  std::vector<std::string> argv = {SORRELIN_CLI_PATH, "--quiet"};
  argv.insert(argv.end(), Options.begin(), Options.end());
  argv.push_back(scratch.Disc.CuePath);
  argv.push_back(scratch.Dir.SubFolder("out") + "track");
  return argv;
}

void Tidy() {
  Scratch().Dir.Empty("out");
  ::sync();
}

void SetCliRow(benchmark::State& State, std::vector<std::string> Measured,
               std::vector<std::pair<std::string, std::vector<std::string>>> Against,
               double Target) {
  const std::vector<std::string> measured = Cli(std::move(Measured));
  std::vector<Yardstick> yardsticks;
  for (auto& [name, argv] : Against) yardsticks.push_back({name, [argv] { return Timed(argv); }});
  if (!TryRounds(
          State, [&] { return Timed(measured); }, yardsticks, Tidy))
    return;
  State.SetBytesProcessed(State.iterations() * Scratch().Disc.Bytes);
  State.counters["image_MB"] = static_cast<double>(Scratch().Disc.Bytes) / 1e6;
  State.counters["target"] = Target;
}

void HashesRow(benchmark::State& State) {
  const std::string bin = Scratch().Disc.BinPath;
  SetCliRow(
      State, {"--hashes"},
      {{"cli/openssl", {"/usr/bin/openssl", "dgst", "-sha1", bin}}, {"cli/no-hashes", Cli({})}},
      kHashesOverOpenSslTarget);
}

void SetRow(benchmark::State& State) {
  const std::string bin = Scratch().Disc.BinPath;
  SetCliRow(State, {"--preservation-set"},
            {{"set/prepend", Cli({"--gaps=prepend", "--cda"})},
             {"set/cp",
              {"/usr/bin/cp", "--reflink=never", bin, Scratch().Dir.SubFolder("out") + "copy"}}},
            kSetOverPrependTarget);
}

BENCHMARK(HashesRow)
    ->Name("SetCli/Hashes/MixedMode600MB")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kCliRounds);
BENCHMARK(SetRow)
    ->Name("SetCli/PreservationSet/MixedMode600MB")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kCliRounds);

BENCHMARK_CAPTURE(TrackDigestRow, CrcAndSha1, false)
    ->Name("Hash/TrackDigest/CRC32+SHA1")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(TrackDigestRow, CrcSha1AndMd5, true)
    ->Name("Hash/TrackDigest/CRC32+SHA1+MD5")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(OpenSslSha1Row)->Name("Hash/OpenSSL/SHA1")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Crc32Row)->Name("Hash/zlib/CRC32")->Unit(benchmark::kMillisecond);
BENCHMARK(DatLoadRow)->Name("Dat/Load/40000roms")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sorrelin::bench

BENCHMARK_MAIN();
