// BackgroundProcess: a program a benchmark starts and leaves running while it works with it
// (the window under test, a window manager), ended when the benchmark is done with it: asked
// to end, then killed when it does not.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace sorrelin::bench {

class BackgroundProcess {
 public:
  // Starts Argv (Argv[0] is the program's path) with this process's environment, each
  // "NAME=value" of Environment added or put in place of the same name's, standard input on
  // /dev/null and its output and errors appended to LogPath. Throws std::runtime_error when
  // it cannot be started.
  BackgroundProcess(const std::vector<std::string>& Argv,
                    const std::vector<std::string>& Environment, const std::string& LogPath);
  ~BackgroundProcess();
  BackgroundProcess(const BackgroundProcess&) = delete;
  BackgroundProcess& operator=(const BackgroundProcess&) = delete;

  // Whether it still runs (one that has ended is reaped).
  bool Running();

  // Sends SIGTERM and waits up to two seconds for the end, then kills it. Nothing once it has
  // ended.
  void Stop();

 private:
  pid_t pid_ = -1;
};

}  // namespace sorrelin::bench
