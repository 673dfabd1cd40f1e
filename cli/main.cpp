// sorrelin-cli: converts a cue sheet and its BIN image, or a CHD image, into track files without
// a window.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <exception>

#include "cli/ConsoleHost.h"
#include "cli/ErrorLine.h"
#include "conversion/ConvertDisc.h"
#include "platform/ErrorText.h"

namespace {
constexpr int kExitError = 1;
constexpr int kExitUsage = 2;
// The tracks are written, but what the image gave for them is incomplete, damaged or lossy.
constexpr int kExitDataProblem = 3;
// The tracks are written, but they are not the files the DAT lists.
constexpr int kExitNotVerified = 4;
// A run cancelled by a signal ends as the shell reports a process that the signal ended.
constexpr int kExitBySignal = 128;

void ReportLogFailure(const sorrelin::ConsoleHost& Host) {
  if (Host.LogError() != 0)
    std::fprintf(stderr, "sorrelin-cli: the run log could not be written to standard output (%s)\n",
                 std::strerror(Host.LogError()));
}
}  // namespace

int main(int argc, char** argv) {
  using namespace sorrelin;
  ConsoleHost::PrepareProcess();
  CommandLine line;
  try {
    line = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const UsageError& e) {
    std::fprintf(stderr, "sorrelin-cli: %s\n%s", PrintableText(e.what()).c_str(),
                 UsageText().c_str());
    return kExitUsage;
  }
  if (line.Help) {
    std::fputs(UsageText().c_str(), stdout);
    return 0;
  }
  if (line.Version) {
    std::puts("sorrelin-cli " SORRELIN_VERSION);
    return 0;
  }
  ConsoleHost host(line, stdout, stderr, ::isatty(STDERR_FILENO) == 1);
  try {
    ConvertDisc(host);
  } catch (const std::exception& e) {
    host.FinishProgress();
    ReportLogFailure(host);
    std::fprintf(stderr, "%s\n", ErrorLine(e).c_str());
    return kExitError;
  }
  host.FinishProgress();
  ReportLogFailure(host);
  // Only a cancel the run acted on counts; a signal after the last sector changed nothing.
  if (host.Cancelled()) return kExitBySignal + ConsoleHost::StopSignal();
  if (host.NotVerified()) host.ReportVerdict();
  if (host.DataProblems()) {
    host.ReportDataProblems();
    return kExitDataProblem;  // a damaged image explains a verdict, not the other way round
  }
  return host.NotVerified() ? kExitNotVerified : 0;
}
