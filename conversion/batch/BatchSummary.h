// BatchSummary: what a batch says at its end: the count line, one line per disc that was not
// converted cleanly, the TSV report, the window's notification and the exit status.
//
// Contract:
// - Every outcome but Skipped is a disc. The count line gives the discs, then each status that
//   some disc has, in the order of DiscStatus ("converted" always):
//     "12 discs: 9 converted, 1 damaged, 1 not verified, 1 failed"
//   and, when sheets were skipped, "; 2 sheets skipped" after it ("1 disc", "1 sheet").
// - Then one line per outcome other than Converted, in the batch's order:
//     "SHEET: STATUS: MESSAGE" (": MESSAGE" left out when there is none), control bytes of
//   the sheet's name and of the message shown as "?".
// - The report: a header line "sheet\tstatus\ttracks\tverdict\tmessage", then one line per
//   outcome, skipped ones included; LF line ends; a tab, CR, LF or backslash inside a value is
//   written "\t", "\r", "\n", "\\", so that every line has five fields and reads back whole.
//   Tracks is empty when unknown, the verdict empty without a DAT.
// - The exit status: 128 + the signal's number when a signal stopped the batch (130 SIGINT,
//   143 SIGTERM, 129 SIGHUP); else 1 when a disc failed, or was stopped or not started without
//   a signal (it was not converted, so the batch cannot say success); else 3 when a disc is
//   damaged or short; else 4 when a disc is not verified; else 0. Skipped sheets change nothing.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace sorrelin::batch {

inline constexpr int kExitConverted = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitDamaged = 3;
inline constexpr int kExitNotVerified = 4;
inline constexpr int kExitBySignal = 128;

enum class DiscStatus {
  Converted,    // written, nothing wrong (verified, with a DAT)
  Damaged,      // written, but the image's data is damaged, short or lossy
  NotVerified,  // written, but the DAT verifies it not, or only in part
  Failed,       // ended by an error (its message)
  Stopped,      // being converted when the batch was stopped
  NotStarted,   // not reached: the batch was stopped before it
  Skipped,      // not a disc to convert (its reason)
};

struct DiscOutcome {
  std::string Sheet;
  DiscStatus Status = DiscStatus::Converted;
  std::optional<int> Tracks;  // the tracks written
  std::string Verdict;        // the DAT's verdict line; empty without a DAT
  std::string Message;        // the error, the problem or the reason
};

// "converted", "damaged", "not verified", "failed", "stopped", "not started", "skipped".
std::string StatusWord(DiscStatus Status);

// The count line, then the lines of the discs not converted cleanly.
std::vector<std::string> SummaryLines(const std::vector<DiscOutcome>& Outcomes);

// The report's text.
std::string ReportText(const std::vector<DiscOutcome>& Outcomes);

// The notification at the end of a batch in the window: "9 of 12 discs converted" ("1 of 1
// disc converted").
std::string NotificationText(const std::vector<DiscOutcome>& Outcomes);

// The exit status of the batch; StopSignal is the signal that stopped it, 0 for none.
int BatchExitStatus(const std::vector<DiscOutcome>& Outcomes, int StopSignal);

}  // namespace sorrelin::batch
