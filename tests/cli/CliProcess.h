// CliProcess: a program started as a child of the test, its standard output and error captured,
// standard input from /dev/null. The end-to-end tests run sorrelin-cli (and the odd tool that
// checks its files) through it.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace sorrelin::testing {

struct CliResult {
  int status = -1;
  std::string out;
  std::string err;
};

// Starts Argv (its program's full path first) in folder Cwd, standard output on Out, standard
// error on Err and standard input from /dev/null. Throws std::runtime_error when it cannot.
pid_t StartProgram(const std::vector<std::string>& Argv, const std::string& Cwd, int Out, int Err);

// Waits for Pid's end: its exit code, or 128 + the signal that ended it.
int ExitStatus(pid_t Pid);

// Runs Argv in folder Cwd to its end. OnOutput sees standard output as it grows and may signal
// the process.
CliResult RunProgram(const std::vector<std::string>& Argv, const std::string& Cwd,
                     const std::function<void(pid_t, const std::string&)>& OnOutput = {});

}  // namespace sorrelin::testing
