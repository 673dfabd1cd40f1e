// CommandOutput: popen, read to the end, pclose.
#include "tests/conversion/preservation/CommandOutput.h"

#include <sys/wait.h>

#include <cstdio>
#include <stdexcept>

namespace sorrelin::testing {

CommandResult RunCommand(const std::string& Command) {
  // The redirection is appended to the text, so in a pipeline it applies to the last command.
  FILE* pipe = ::popen((Command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("popen: " + Command);
  CommandResult result;
  char buffer[4096];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.Output.append(buffer, got);
  const int status = ::pclose(pipe);
  // A command killed by a signal has no exit status and gives -1.
  result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::string ShellQuoted(const std::string& Path) {
  std::string quoted = "'";
  // A quote closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
  for (const char c : Path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace sorrelin::testing
