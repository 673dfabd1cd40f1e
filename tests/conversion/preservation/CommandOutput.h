// CommandOutput: a shell command's standard output and exit status, for the tests that check
// this program's files with other tools (sha1sum, xmllint, zip, cueprint).
#pragma once

#include <string>

namespace sorrelin::testing {

struct CommandResult {
  int Status = -1;  // the exit status; -1 when the command did not end normally
  std::string Output;
};

// Runs Command with /bin/sh, its standard error joined to its output.
CommandResult RunCommand(const std::string& Command);

// Path quoted for the shell.
std::string ShellQuoted(const std::string& Path);

}  // namespace sorrelin::testing
