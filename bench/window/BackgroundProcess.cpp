// BackgroundProcess: posix_spawn, then waitpid without blocking until the end.
#include "bench/window/BackgroundProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <stdexcept>
#include <thread>

// Starts a child process and tracks it through pid_, which is -1 whenever there is no child left
// to wait for. Running polls without blocking and reaps a child that has ended; Stop builds on it,
// and the destructor calls Stop.
extern char** environ;

namespace sorrelin::bench {

namespace {

constexpr auto kStopWait = std::chrono::seconds(2);
constexpr auto kPoll = std::chrono::milliseconds(5);

std::vector<std::string> EnvironmentWith(const std::vector<std::string>& Changes) {
  std::vector<std::string> result;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string variable = *entry;
    // The name keeps its "=", so a change to "PATH=" does not replace a variable such as
    // "PATHEXT=".
    const std::string name = variable.substr(0, variable.find('=') + 1);
    bool replaced = false;
    for (const std::string& change : Changes) replaced = replaced || change.rfind(name, 0) == 0;
    if (!replaced) result.push_back(variable);
  }
  result.insert(result.end(), Changes.begin(), Changes.end());
  return result;
}

// The pointers borrow the strings' own buffers, so Strings must outlive them unchanged. The
// closing null ends the list for posix_spawn.
std::vector<char*> Pointers(std::vector<std::string>& Strings) {
  std::vector<char*> pointers;
  for (std::string& text : Strings) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

BackgroundProcess::BackgroundProcess(const std::vector<std::string>& Argv,
                                     const std::vector<std::string>& Environment,
                                     const std::string& LogPath) {
  std::vector<std::string> args = Argv, env = EnvironmentWith(Environment);
  std::vector<char*> argv = Pointers(args), envp = Pointers(env);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, LogPath.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                   0644);
  // The actions run in the order added: descriptor 1 must already be the log when it is duplicated
  // onto 2.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  const int err = ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns its error number directly, so errno is not consulted.
  if (err != 0) {
    pid_ = -1;
    throw std::runtime_error("cannot start " + Argv[0] + ": " + std::strerror(err));
  }
}

BackgroundProcess::~BackgroundProcess() { Stop(); }

bool BackgroundProcess::Running() {
  if (pid_ < 0) return false;
  int status = 0;
  if (::waitpid(pid_, &status, WNOHANG) == 0) return true;
  // Forgetting the pid once the child is reaped matters because the system may give that number to
  // another process, which Stop would then signal.
  pid_ = -1;
  return false;
}

void BackgroundProcess::Stop() {
  if (!Running()) return;
  ::kill(pid_, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + kStopWait;
  while (Running() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(kPoll);
  if (!Running()) return;
  ::kill(pid_, SIGKILL);
  // SIGKILL cannot be caught or ignored, so this wait may block; it reaps the child.
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
}

}  // namespace sorrelin::bench
