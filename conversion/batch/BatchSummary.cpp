// BatchSummary: counts by status, the lines and the report built from them.
#include "conversion/batch/BatchSummary.h"

#include <algorithm>
#include <array>

#include "platform/ErrorText.h"

namespace sorrelin::batch {

namespace {

// Turns the outcomes of a batch into the texts and the exit status it ends with. Nothing is kept
// between calls: the counts are taken afresh from the list by CountOf, so the public functions can
// be called in any order. SummaryLines puts CountLine's total first and then adds the outcomes
// that need a word, while ReportText writes out the whole list. A skipped sheet is not a disc,
// which is why this table of counted statuses leaves Skipped out.
constexpr std::array kDiscStatuses{DiscStatus::Converted,   DiscStatus::Damaged,
                                   DiscStatus::NotVerified, DiscStatus::Failed,
                                   DiscStatus::Stopped,     DiscStatus::NotStarted};

std::size_t CountOf(const std::vector<DiscOutcome>& Outcomes, DiscStatus Status) {
  return static_cast<std::size_t>(
      std::count_if(Outcomes.begin(), Outcomes.end(),
                    [Status](const DiscOutcome& Outcome) { return Outcome.Status == Status; }));
}

bool Any(const std::vector<DiscOutcome>& Outcomes, DiscStatus Status) {
  return CountOf(Outcomes, Status) > 0;
}

std::string Counted(std::size_t Count, const std::string& One) {
  return std::to_string(Count) + " " + One + (Count == 1 ? "" : "s");
}

std::string CountLine(const std::vector<DiscOutcome>& Outcomes) {
  // Skipped sheets come off the total first: 14 outcomes with 2 skipped give "12 discs" and, at
  // the end, "; 2 sheets skipped".
  const std::size_t skipped = CountOf(Outcomes, DiscStatus::Skipped);
  std::string line = Counted(Outcomes.size() - skipped, "disc") + ":";
  const char* separator = " ";
  for (const DiscStatus status : kDiscStatuses) {
    const std::size_t count = CountOf(Outcomes, status);
    // Zero counts are left out except for Converted, so two failed discs give "2 discs: 0
    // converted, 2 failed".
    if (count == 0 && status != DiscStatus::Converted) continue;
    line += separator + std::to_string(count) + " " + StatusWord(status);
    separator = ", ";
  }
  if (skipped > 0) line += "; " + Counted(skipped, "sheet") + " skipped";
  return line;
}

// Escaping the backslash itself keeps values reversible: a tab becomes a backslash and t, while a
// backslash and t already in a name become two backslashes and t.
std::string ReportValue(const std::string& Value) {
  std::string safe;
  for (const char ch : Value) {
    switch (ch) {
      case '\t':
        safe += "\\t";
        break;
      case '\n':
        safe += "\\n";
        break;
      case '\r':
        safe += "\\r";
        break;
      case '\\':
        safe += "\\\\";
        break;
      default:
        safe += ch;
    }
  }
  return safe;
}

}  // namespace

std::string StatusWord(DiscStatus Status) {
  // There is no default, so a compiler can warn when a new status has no word here; Skipped leaves
  // the switch for the return below it.
  switch (Status) {
    case DiscStatus::Converted:
      return "converted";
    case DiscStatus::Damaged:
      return "damaged";
    case DiscStatus::NotVerified:
      return "not verified";
    case DiscStatus::Failed:
      return "failed";
    case DiscStatus::Stopped:
      return "stopped";
    case DiscStatus::NotStarted:
      return "not started";
    case DiscStatus::Skipped:
      break;
  }
  return "skipped";
}

std::vector<std::string> SummaryLines(const std::vector<DiscOutcome>& Outcomes) {
  std::vector<std::string> lines{CountLine(Outcomes)};
  for (const DiscOutcome& outcome : Outcomes) {
    if (outcome.Status == DiscStatus::Converted) continue;
    std::string line = PrintableText(outcome.Sheet) + ": " + StatusWord(outcome.Status);
    if (!outcome.Message.empty()) line += ": " + PrintableText(outcome.Message);
    lines.push_back(std::move(line));
  }
  return lines;
}

std::string ReportText(const std::vector<DiscOutcome>& Outcomes) {
  std::string text = "sheet\tstatus\ttracks\tverdict\tmessage\n";
  for (const DiscOutcome& outcome : Outcomes) {
    // A track count of 0 is written as "0"; only an unset one leaves the field empty.
    text += ReportValue(outcome.Sheet) + "\t" + StatusWord(outcome.Status) + "\t" +
            (outcome.Tracks ? std::to_string(*outcome.Tracks) : "") + "\t" +
            ReportValue(outcome.Verdict) + "\t" + ReportValue(outcome.Message) + "\n";
  }
  return text;
}

std::string NotificationText(const std::vector<DiscOutcome>& Outcomes) {
  const std::size_t discs = Outcomes.size() - CountOf(Outcomes, DiscStatus::Skipped);
  return std::to_string(CountOf(Outcomes, DiscStatus::Converted)) + " of " +
         Counted(discs, "disc") + " converted";
}

int BatchExitStatus(const std::vector<DiscOutcome>& Outcomes, int StopSignal) {
  if (StopSignal != 0) return kExitBySignal + StopSignal;
  // The tests run from the gravest status down and the first that holds decides: one failed disc
  // among ten damaged ones gives 1, not 3.
  if (Any(Outcomes, DiscStatus::Failed) || Any(Outcomes, DiscStatus::Stopped) ||
      Any(Outcomes, DiscStatus::NotStarted))
    return kExitFailed;
  if (Any(Outcomes, DiscStatus::Damaged)) return kExitDamaged;
  if (Any(Outcomes, DiscStatus::NotVerified)) return kExitNotVerified;
  return kExitConverted;
}

}  // namespace sorrelin::batch
