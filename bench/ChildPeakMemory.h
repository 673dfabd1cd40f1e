// ChildPeakMemory: runs a program as a child process and reports its peak memory, the maximum
// resident set of its own address space (sampled every half millisecond while it runs).
#pragma once

#include <string>
#include <vector>

namespace sorrelin::bench {

struct ChildRun {
  int ExitStatus = -1;  // the exit code, or -1 when the child died of a signal
  long PeakKiB = 0;     // maximum resident set size (VmHWM)
};

// Runs Argv (Argv[0] is the program's path) with standard input, output and error on
// /dev/null, and waits for it. Throws std::runtime_error when it cannot be started.
ChildRun RunChild(const std::vector<std::string>& Argv);

}  // namespace sorrelin::bench
