// DiscRun: the run, its last words on standard error and its exit status.
#include "cli/DiscRun.h"

#include <cstring>
#include <exception>

#include "cli/ErrorLine.h"
#include "conversion/ConvertDisc.h"

namespace sorrelin {

namespace {

constexpr int kExitError = 1;
// The tracks are written, but what the image gave for them is incomplete, damaged or lossy.
constexpr int kExitDataProblem = 3;
// The tracks are written, but they are not the files the DAT lists.
constexpr int kExitNotVerified = 4;
// A run cancelled by a signal ends as the shell reports a process that the signal ended.
constexpr int kExitBySignal = 128;

void ReportLogFailure(const ConsoleHost& Host) {
  if (Host.LogError() != 0)
    std::fprintf(stderr, "sorrelin-cli: the run log could not be written to standard output (%s)\n",
                 std::strerror(Host.LogError()));
}

std::string WithoutProgramName(const std::string& Line) {
  const std::string name = "sorrelin-cli: ";
  return Line.starts_with(name) ? Line.substr(name.size()) : Line;
}

}  // namespace

DiscRunResult RunDisc(ConsoleHost& Host) {
  DiscRunResult result;
  try {
    ConvertDisc(Host);
  } catch (const std::exception& e) {
    Host.FinishProgress();
    ReportLogFailure(Host);
    const std::string line = ErrorLine(e);
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    result.Failed = true;
    result.Message = WithoutProgramName(line);
    result.ExitStatus = kExitError;
    return result;
  }
  Host.FinishProgress();
  ReportLogFailure(Host);
  // Only a cancel the run acted on counts; a signal after the last sector changed nothing.
  if (Host.Cancelled()) {
    result.Cancelled = true;
    result.ExitStatus = kExitBySignal + ConsoleHost::StopSignal();
    return result;
  }
  result.Tracks = Host.TrackCount();
  result.Verdict = Host.Verdict();
  result.Verified = !Host.NotVerified();
  if (Host.NotVerified()) Host.ReportVerdict();
  if (Host.DataProblems()) {
    Host.ReportDataProblems();
    result.DataProblems = true;
    result.Message = DataProblemWarning(Host.FirstDataProblem());
    result.ExitStatus = kExitDataProblem;  // a damaged image explains a verdict, not the reverse
    return result;
  }
  if (Host.NotVerified()) {
    result.Message = result.Verdict;
    result.ExitStatus = kExitNotVerified;
  }
  return result;
}

}  // namespace sorrelin
