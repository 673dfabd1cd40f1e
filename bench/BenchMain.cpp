// sorrelin-bench: the core conversion against a plain copy of the same images, and the peak
// memory of sorrelin-cli. Images live in a scratch folder under TMPDIR for the run alone.
#include <benchmark/benchmark.h>

#include <exception>
#include <iostream>

#include "bench/CliMemoryBenchmarks.h"
#include "bench/ConversionBenchmarks.h"
#include "bench/FigureReporter.h"

int main(int argc, char** argv) {
  using namespace sorrelin::bench;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  try {
    TempDir scratch;
    std::cout << "Writing the images in " << scratch.Path() << " ..." << std::endl;
    const std::vector<BenchDisc> full = WriteFullDiscs(scratch);
    const std::vector<BenchDisc> forMemory = {
        WriteBenchDisc(scratch.Path(), "small", DiscLayout::MixedMode, kSmallDiscBytes),
        full.front()};
    RegisterCopyAndCore(scratch, full);
    RegisterCliMemory(scratch, SORRELIN_CLI_PATH, forMemory);
    const int status = RunAndSummarise();
    benchmark::Shutdown();
    return status;
  } catch (const std::exception& e) {
    std::cerr << "sorrelin-bench: " << e.what() << "\n";
    return 1;
  }
}
