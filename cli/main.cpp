// sorrelin-cli: converts a cue sheet and its BIN image into track files without a window.
#include <unistd.h>

#include <cstdio>
#include <exception>

#include "cli/ConsoleHost.h"
#include "conversion/ConvertImage.h"
#include "platform/ErrorText.h"

namespace {
constexpr int kExitError = 1;
constexpr int kExitUsage = 2;
constexpr int kExitCancelled = 130;
}  // namespace

int main(int argc, char** argv) {
  using namespace sorrelin;
  CommandLine line;
  try {
    line = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const UsageError& e) {
    std::fprintf(stderr, "sorrelin-cli: %s\n%s", e.what(), UsageText().c_str());
    return kExitUsage;
  }
  if (line.Help) {
    std::fputs(UsageText().c_str(), stdout);
    return 0;
  }
  if (line.Version) {
    std::puts("sorrelin-cli " SORRELIN_VERSION);
    return 0;
  }
  ConsoleHost host(line, stdout, stderr, ::isatty(STDERR_FILENO) == 1);
  ConsoleHost::CatchInterrupt();
  try {
    ConvertImage(host);
  } catch (const std::exception& e) {
    host.FinishProgress();
    std::fprintf(stderr, "%s\n", ErrorBoxText(e.what()).c_str());
    return kExitError;
  }
  host.FinishProgress();
  return ConsoleHost::Interrupted() ? kExitCancelled : 0;
}
