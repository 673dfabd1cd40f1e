// ChildPeakMemory: posix_spawn, then wait4 for the child's own resource usage (RUSAGE_CHILDREN
// would fold in every earlier child).
#include "ChildPeakMemory.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

// Starts a program with its standard streams on /dev/null, waits for that one process, and turns
// its wait status and resource usage into a ChildRun.
extern char** environ;

namespace sorrelin::bench {

ChildRun RunChild(const std::vector<std::string>& Argv) {
  std::vector<char*> argv;
  // These pointers borrow Argv's strings, so Argv must stay unchanged until the spawn.
  for (const auto& arg : Argv) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  // The path is used as given, with no PATH search. Errors come back as the return value, not in
  // errno.
  const int err = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (err != 0) throw std::runtime_error("cannot start " + Argv[0] + ": " + std::strerror(err));

  int status = 0;
  struct rusage usage {};
  // A signal can interrupt the wait while the child still runs, so EINTR just waits again.
  while (::wait4(pid, &status, 0, &usage) < 0) {
    if (errno != EINTR) throw std::runtime_error("cannot wait for " + Argv[0]);
  }
  ChildRun run;
  run.ExitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.PeakKiB = usage.ru_maxrss;
  return run;
}

}  // namespace sorrelin::bench
