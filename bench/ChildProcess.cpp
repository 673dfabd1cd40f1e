// ChildProcess: posix_spawn, then wait4 for the time and the page faults. Peak memory is the
// child's own high-water mark (VmHWM) sampled from /proc until it exits: the kernel's
// ru_maxrss will not do, as a spawned child's figure includes the high-water mark of the
// address space it was started from, here the benchmark's own.
#include "bench/ChildProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>

extern char** environ;

namespace sorrelin::bench {

namespace {

constexpr useconds_t kSampleMicroseconds = 500;

// The VmHWM line of /proc/PID/status, in KiB; 0 once the process has gone.
long HighWaterKiB(pid_t Pid) {
  std::ifstream status("/proc/" + std::to_string(Pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

pid_t Spawn(const std::vector<std::string>& Argv, const ChildOptions& Options) {
  std::vector<char*> argv;
  for (const auto& arg : Argv) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (Options.StdoutPath.empty())
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  else
    posix_spawn_file_actions_addopen(&actions, 1, Options.StdoutPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int err = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (err != 0) throw std::runtime_error("cannot start " + Argv[0] + ": " + std::strerror(err));
  return pid;
}

}  // namespace

ChildRun RunChild(const std::vector<std::string>& Argv, const ChildOptions& Options) {
  ChildRun run;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = Spawn(Argv, Options);
  int status = 0;
  rusage usage{};
  for (;;) {
    if (Options.SamplePeakMemory) run.PeakKiB = std::max(run.PeakKiB, HighWaterKiB(pid));
    const pid_t done = ::wait4(pid, &status, Options.SamplePeakMemory ? WNOHANG : 0, &usage);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) throw std::runtime_error("cannot wait for " + Argv[0]);
    if (Options.SamplePeakMemory) ::usleep(kSampleMicroseconds);
  }
  run.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.ExitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.PageFaults = usage.ru_minflt + usage.ru_majflt;
  return run;
}

}  // namespace sorrelin::bench
