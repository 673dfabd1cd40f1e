// ChildProcess: runs a program as a child process, the way a user's shell would, and reports
// what it cost: its wall time, its page faults and, when asked, its peak memory (the maximum
// resident set of its own address space).
#pragma once

#include <string>
#include <vector>

namespace sorrelin::bench {

struct ChildRun {
  int ExitStatus = -1;  // the exit code, or -1 when the child died of a signal
  double Seconds = 0;   // from just before the start to the end of the wait
  long PageFaults = 0;  // minor and major, of the child alone
  long PeakKiB = 0;     // maximum resident set size (VmHWM); 0 unless sampled
};

struct ChildOptions {
  // Where standard output goes: created or truncated; /dev/null when empty.
  std::string StdoutPath;
  // Samples the child's high-water mark every half millisecond while it runs. Costs the
  // child a little time, so timed runs leave it off.
  bool SamplePeakMemory = false;
};

// Runs Argv (Argv[0] is the program's path) with standard input and error on /dev/null, and
// waits for it. Throws std::runtime_error when it cannot be started.
ChildRun RunChild(const std::vector<std::string>& Argv, const ChildOptions& Options = {});

}  // namespace sorrelin::bench
