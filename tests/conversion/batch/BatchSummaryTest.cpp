// Tests of BatchSummary: the count line and the lines of the discs not converted cleanly, the
// exit status of each mix of outcomes, the report byte for byte, the notification.
#include <gtest/gtest.h>

#include <csignal>

#include "conversion/batch/BatchSummary.h"

namespace sorrelin::batch {
namespace {

using Status = DiscStatus;

// The static counter gives each outcome its own name, d1.cue, d2.cue and so on, and runs on across
// tests. The names therefore depend on which tests ran before, and a test that compares names must
// write its outcomes out itself.
DiscOutcome Disc(Status S, const std::string& Message = "") {
  static int number = 0;
  return DiscOutcome{"d" + std::to_string(++number) + ".cue", S, {}, "", Message};
}

// Expands pairs into single outcomes in the order given: {Converted, 2}, {Skipped, 1} becomes two
// converted discs followed by one skipped sheet.
std::vector<DiscOutcome> Discs(std::initializer_list<std::pair<Status, int>> Counts) {
  std::vector<DiscOutcome> discs;
  for (const auto& [status, count] : Counts)
    for (int n = 0; n < count; ++n) discs.push_back(Disc(status));
  return discs;
}

// The cases fix an order of precedence for the exit status. A signal wins, as 128 plus its number:
// SIGINT is 2, so 130. Then a failure or an unexplained stop gives 1, damage 3, a disc not
// verified 4, and otherwise 0. In the line, "converted" appears even at zero, other counts only
// when above zero, and skipped sheets stand after the semicolon, outside the total.
TEST(BatchSummaryTest, CountLineAndExitStatus) {
  const struct {
    std::vector<DiscOutcome> Outcomes;
    // 0 when no signal ended the batch.
    int Signal;
    std::string Line;
    int Exit;
  } cases[] = {
      {Discs({{Status::Converted, 9},
              {Status::Damaged, 1},
              {Status::NotVerified, 1},
              {Status::Failed, 1}}),
       0, "12 discs: 9 converted, 1 damaged, 1 not verified, 1 failed", 1},
      {Discs({{Status::Converted, 1}}), 0, "1 disc: 1 converted", 0},
      {Discs({{Status::Converted, 2}, {Status::Skipped, 1}}), 0,
       "2 discs: 2 converted; 1 sheet skipped", 0},
      {Discs({{Status::Skipped, 3}}), 0, "0 discs: 0 converted; 3 sheets skipped", 0},
      {{}, 0, "0 discs: 0 converted", 0},
      {Discs({{Status::Converted, 1}, {Status::Damaged, 2}, {Status::NotVerified, 1}}), 0,
       "4 discs: 1 converted, 2 damaged, 1 not verified", 3},
      {Discs({{Status::Converted, 1}, {Status::NotVerified, 1}, {Status::Skipped, 2}}), 0,
       "2 discs: 1 converted, 1 not verified; 2 sheets skipped", 4},
      {Discs({{Status::Failed, 2}}), 0, "2 discs: 0 converted, 2 failed", 1},
      // --stop-on-error: the discs after the failure were never started.
      {Discs({{Status::Converted, 1}, {Status::Failed, 1}, {Status::NotStarted, 3}}), 0,
       "5 discs: 1 converted, 1 failed, 3 not started", 1},
      {Discs({{Status::Converted, 2}, {Status::Stopped, 1}, {Status::NotStarted, 2}}), SIGINT,
       "5 discs: 2 converted, 1 stopped, 2 not started", 130},
      {Discs({{Status::Failed, 1}, {Status::Stopped, 1}}), SIGTERM,
       "2 discs: 0 converted, 1 failed, 1 stopped", 143},
      // Stopped after its last disc: nothing was left to stop, the signal still ended it.
      {Discs({{Status::Converted, 1}}), SIGHUP, "1 disc: 1 converted", 129},
      // A stop that no signal explains is no success.
      {Discs({{Status::Converted, 1}, {Status::Stopped, 1}}), 0, "2 discs: 1 converted, 1 stopped",
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Line);
    // Only the first line is compared, since the lines after it would hold the running names made
    // by Disc.
    EXPECT_EQ(SummaryLines(c.Outcomes).front(), c.Line);
    EXPECT_EQ(BatchExitStatus(c.Outcomes, c.Signal), c.Exit);
  }
}

// The converted disc gets no line. An outcome without a message ends after its status, with no
// colon. Odd.cue has both a verdict and a message, and its line takes the message. The line break
// in "Cut\nshort.cue" is shown as "?", which keeps each disc to one line.
TEST(BatchSummaryTest, OneLinePerDiscNotConvertedCleanlyInTheBatchsOrder) {
  const std::vector<DiscOutcome> outcomes{
      {"a/Good.cue", Status::Converted, 3, "", ""},
      {"a/Bad.cue", Status::Failed, {}, "", "a/Bad.cue:3: '0X' is not a valid integer value."},
      {"a/Scratched.cue", Status::Damaged, 2, "", "track 1: sector 16 fails its EDC"},
      {"a/Odd.cue", Status::NotVerified, 2, "Not verified: no track matches the DAT",
       "no track matches the DAT"},
      {"a/Old_Tracks.cue", Status::Skipped, {}, "", "a track sheet this program wrote"},
      {"a/Cut\nshort.cue", Status::Stopped, {}, "", ""},
      {"a/Later.cue", Status::NotStarted, {}, "", ""},
  };
  EXPECT_EQ(SummaryLines(outcomes),
            (std::vector<std::string>{
                "6 discs: 1 converted, 1 damaged, 1 not verified, 1 failed, 1 stopped, 1 not "
                "started; 1 sheet skipped",
                "a/Bad.cue: failed: a/Bad.cue:3: '0X' is not a valid integer value.",
                "a/Scratched.cue: damaged: track 1: sector 16 fails its EDC",
                "a/Odd.cue: not verified: no track matches the DAT",
                "a/Old_Tracks.cue: skipped: a track sheet this program wrote",
                "a/Cut?short.cue: stopped",
                "a/Later.cue: not started",
            }));
  // Seven outcomes less the one skipped sheet make six discs.
  EXPECT_EQ(NotificationText(outcomes), "1 of 6 discs converted");
}

// Fields are parted by tabs and records by line breaks, so those characters inside a value are
// written as escapes. The backslash is doubled as well; otherwise a path holding "\n" as two
// characters would read like an escaped line break. Quotes stay as they are, and an unknown track
// count leaves its field empty, with its tab still there.
TEST(BatchSummaryTest, ReportHasFiveFieldsALineWhateverTheValuesHold) {
  const std::vector<DiscOutcome> outcomes{
      {"Game (Disc 1).cue", Status::Converted, 12, "Verified: every track matches \"Game\"", ""},
      {"tab\there.cue", Status::Failed, {}, "", "line one\nline two\r\nC:\\path"},
      {"Old_Tracks.cue", Status::Skipped, {}, "", "a track sheet this program wrote"},
  };
  EXPECT_EQ(ReportText(outcomes),
            "sheet\tstatus\ttracks\tverdict\tmessage\n"
            "Game (Disc 1).cue\tconverted\t12\tVerified: every track matches \"Game\"\t\n"
            "tab\\there.cue\tfailed\t\t\tline one\\nline two\\r\\nC:\\\\path\n"
            "Old_Tracks.cue\tskipped\t\t\ta track sheet this program wrote\n");
  // With no outcomes the report is still the header line.
  EXPECT_EQ(ReportText({}), "sheet\tstatus\ttracks\tverdict\tmessage\n");
}

// 9 converted and 3 failed make 12; the 4 skipped sheets are left out. "disc" or "discs" follows
// the total, not the number converted.
TEST(BatchSummaryTest, NotificationCountsDiscsNotSkippedSheets) {
  EXPECT_EQ(
      NotificationText(Discs({{Status::Converted, 9}, {Status::Failed, 3}, {Status::Skipped, 4}})),
      "9 of 12 discs converted");
  EXPECT_EQ(NotificationText(Discs({{Status::Converted, 1}})), "1 of 1 disc converted");
}

}  // namespace
}  // namespace sorrelin::batch
