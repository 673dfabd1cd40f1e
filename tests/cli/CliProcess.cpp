// CliProcess: posix_spawn with the child's standard streams set up, and the pipes read to their
// end.
#include "tests/cli/CliProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

// Handed to the child as it stands at the spawn, so variables a test sets with setenv beforehand
// reach the program.
extern char** environ;

namespace sorrelin::testing {

pid_t StartProgram(const std::vector<std::string>& Argv, const std::string& Cwd, int Out, int Err) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, Out, 1);
  posix_spawn_file_actions_adddup2(&actions, Err, 2);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, Cwd.c_str());
  // posix_spawn takes pointers to non-const char, so they point into this copy, which must outlive
  // the call and not be resized after they are taken.
  std::vector<std::string> argv = Argv;
  std::vector<char*> cargv;
  for (auto& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv.front().c_str(), &actions, nullptr, cargv.data(), environ) != 0)
    throw std::runtime_error("spawn");
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

int ExitStatus(pid_t Pid) {
  int status = 0;
  ::waitpid(Pid, &status, 0);
  // A child ended by SIGKILL (9) gives 137; one that exits with 137 itself looks the same.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

CliResult RunProgram(const std::vector<std::string>& Argv, const std::string& Cwd,
                     const std::function<void(pid_t, const std::string&)>& OnOutput) {
  int out[2], err[2];
  if (::pipe(out) != 0 || ::pipe(err) != 0) throw std::runtime_error("pipe");
  // The parent's write ends are closed right after the start, since read reports the end only once
  // no process holds one.
  const pid_t pid = StartProgram(Argv, Cwd, out[1], err[1]);
  ::close(out[1]);
  ::close(err[1]);
  CliResult result;
  char buffer[4096];
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) {
    result.out.append(buffer, static_cast<std::size_t>(n));
    // The callback gets all the output so far, not just the new piece, so one that acts once must
    // remember it. The child is not yet reaped, so its pid is still valid for a signal.
    if (OnOutput) OnOutput(pid, result.out);
  }
  for (ssize_t n; (n = ::read(err[0], buffer, sizeof buffer)) > 0;)
    result.err.append(buffer, static_cast<std::size_t>(n));
  ::close(out[0]);
  ::close(err[0]);
  result.status = ExitStatus(pid);
  return result;
}

}  // namespace sorrelin::testing
