// Tests of sorrelin-cli's arguments as the run's host answers them: the options of the
// "Tracks" settings, each form and the default.
#include <gtest/gtest.h>

#include <cstdio>

#include "cli/CommandLine.h"
#include "cli/ConsoleHost.h"

namespace sorrelin {
namespace {

TEST(CommandLine, TracksSettingsReachTheHost) {
  const struct {
    std::vector<std::string> args;
    GapSetting gaps;
    bool cue;
  } cases[] = {
      {{"d.cue"}, GapSetting::LeaveOut, false},
      {{"--gaps=append", "d.cue"}, GapSetting::Append, false},
      {{"--gaps=prepend", "--cue", "d.cue", "out/"}, GapSetting::Prepend, true},
      {{"--gaps", "append", "d.cue"}, GapSetting::Append, false},
      {{"--gaps=append", "d.cue", "--gaps=leave-out"}, GapSetting::LeaveOut, false},
      {{"--cue", "d.cue"}, GapSetting::LeaveOut, true},
      // After "--" an option's word is an operand.
      {{"--", "--cue"}, GapSetting::LeaveOut, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.front());
    const ConsoleHost host(ParseCommandLine(c.args), stdout, stderr, false);
    EXPECT_EQ(host.Gaps(), c.gaps);
    EXPECT_EQ(host.WriteCueSheet(), c.cue);
  }
}

}  // namespace
}  // namespace sorrelin
