// sorrelin-cli: converts a cue sheet and its BIN image, or a CHD image, into track files without
// a window, or a batch of many discs into one folder.
#include <unistd.h>

#include <cstdio>

#include "cli/BatchRun.h"
#include "cli/ConsoleHost.h"
#include "cli/DiscRun.h"
#include "platform/ErrorText.h"

namespace {
constexpr int kExitUsage = 2;
}  // namespace

int main(int argc, char** argv) {
  using namespace sorrelin;
  ConsoleHost::PrepareProcess();
  CommandLine line;
  try {
    line = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const UsageError& e) {
    std::fprintf(stderr, "sorrelin-cli: %s\n%s", PrintableText(e.what()).c_str(),
                 UsageText().c_str());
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
  const bool terminal = ::isatty(STDERR_FILENO) == 1;
  if (line.Batch.On) return RunBatch(line, terminal);
  ConsoleHost host(line, stdout, stderr, terminal);
  return RunDisc(host).ExitStatus;
}
