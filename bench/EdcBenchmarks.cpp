// EdcBenchmarks: the EDC over one disc's worth of sector spans in memory.
#include "bench/EdcBenchmarks.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "conversion/sectors/SectorCheck.h"
#include "tests/support/RawSectors.h"

namespace sorrelin::bench {

namespace {

// 16 MiB: more than the processor's caches, as a disc's sectors are.
constexpr std::size_t kBufferBytes = std::size_t{16} << 20;

// Filled once, on the first call, and shared by the Edc runs after that. The fixed seed gives the
// same bytes in every run of the program, so figures can be compared between runs.
const std::vector<unsigned char>& RandomBuffer() {
  static const std::vector<unsigned char> buffer = [] {
    std::vector<unsigned char> bytes(kBufferBytes);
    std::mt19937 random(2352);
    for (unsigned char& b : bytes) b = static_cast<unsigned char>(random());
    return bytes;
  }();
  return buffer;
}

using EdcFunction = std::uint32_t (*)(std::span<const unsigned char>, std::uint32_t);

// The EDC of every SpanBytes of the buffer's 2352-byte sectors.
void Edc(benchmark::State& State, EdcFunction Compute, std::size_t SpanBytes) {
  const std::vector<unsigned char>& buffer = RandomBuffer();
  // Rounds down: 16,777,216 / 2352 gives 7133 sectors, and the last 400 bytes of the buffer go
  // unread.
  const std::size_t sectors = buffer.size() / 2352;
  for (auto _ : State) {
    std::uint32_t all = 0;
    // Each span starts where a sector starts. XORing the results into one value makes every one of
    // them count, so the compiler cannot drop a call.
    for (std::size_t s = 0; s < sectors; ++s)
      all ^= Compute({buffer.data() + s * 2352, SpanBytes}, 0);
    benchmark::DoNotOptimize(all);
  }
  // Counts the spans alone, not the bytes skipped between them: for 2064 that is 7133 * 2064 =
  // 14,722,512 bytes an iteration.
  State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations() * sectors * SpanBytes));
}

// Builds 4096 sectors ahead of the timed loop, which then steps through them 2352 bytes at a time.
// The rate counts whole sectors, unlike that of Edc, which counts spans.
void CheckMode1Sectors(benchmark::State& State) {
  std::string track;
  for (int block = 0; block < 4096; ++block)
    track += testing::Mode1Sector(testing::FrameOfBlock(block));
  const auto* bytes = reinterpret_cast<const unsigned char*>(track.data());
  SectorChecker checker;
  for (auto _ : State) {
    // Each iteration begins the track anew, as its block numbers start from 0 again.
    checker.StartTrack("MODE1/2352");
    for (std::int64_t block = 0; block < 4096; ++block)
      checker.Check({bytes + block * 2352, 2352}, block);
    benchmark::DoNotOptimize(checker.Failures());
  }
  State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations() * track.size()));
}

}  // namespace

void RegisterEdcBenchmarks() {
  for (const std::size_t span : {std::size_t{2064}, std::size_t{2332}}) {
    std::string tables = "Edc/Tables/";
    tables += std::to_string(span);
    benchmark::RegisterBenchmark(tables.c_str(), Edc, ComputeEdcByTables, span);
    // A way of computing that the processor cannot run is not registered at all, and the wide one
    // is considered only where plain folding works.
    if (!CanFoldEdc()) continue;
    std::string folding = "Edc/Folding/";
    folding += std::to_string(span);
    benchmark::RegisterBenchmark(folding.c_str(), Edc, ComputeEdcByFolding, span);
    if (!CanFoldEdcWide()) continue;
    std::string wide = "Edc/WideFolding/";
    wide += std::to_string(span);
    benchmark::RegisterBenchmark(wide.c_str(), Edc, ComputeEdcByWideFolding, span);
  }
  benchmark::RegisterBenchmark("Edc/CheckSector/Mode1", CheckMode1Sectors);
}

}  // namespace sorrelin::bench
