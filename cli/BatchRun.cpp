// BatchRun: the batch driven disc by disc through the one-disc run.
#include "cli/BatchRun.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <system_error>

#include "cli/DiscRun.h"
#include "cli/ErrorLine.h"
#include "conversion/batch/BatchDriver.h"
#include "platform/ErrorText.h"
#include "platform/FileWriter.h"
#include "platform/LocalPath.h"

namespace sorrelin {

namespace {

using batch::BatchEntry;
using batch::DiscOutcome;
using batch::DiscStatus;

// A disc's console host that also keeps what the disc says, for its log file.
class BatchDiscHost : public ConsoleHost {
 public:
  BatchDiscHost(const CommandLine& Line, bool DrawProgress, bool Keep)
      : ConsoleHost(Line, stdout, stderr, DrawProgress), keep_(Keep) {}

  void AppendLog(const std::string& Line) override {
    ConsoleHost::AppendLog(Line);
    Keep(Line);
  }
  void ShowWarning(const std::string& Text) override {
    ConsoleHost::ShowWarning(Text);
    Keep("Warning: " + Text);
  }
  // As the one-disc run says it, but without its hint of --bin, which a batch does not take.
  std::optional<std::string> AskImageLocation(const ImageRequest& Image) override {
    // Works on a copy, so the caller's request keeps its real index: 0 is asked as 1, while 2
    // stays 2.
    ImageRequest asked = Image;
    asked.Index = std::max(Image.Index, 1);  // a later image's wording gives no hint
    return ConsoleHost::AskImageLocation(asked);
  }
  // Adds to the log only and prints nothing, so a caller that wants the line on the console too
  // must send it there itself. The log stays empty when logs were not asked for.
  void Keep(const std::string& Line) {
    if (keep_) log_ += Line + "\n";
  }
  const std::string& Log() const { return log_; }

 private:
  bool keep_;
  std::string log_;
};

// Says Error on standard error; false.
bool Report(const std::exception& Error) {
  std::fprintf(stderr, "%s\n", ErrorLine(Error).c_str());
  std::fflush(stderr);
  return false;
}

// The first condition that holds decides the status, so a run that both failed and met data
// problems counts as Failed. When none holds, the status keeps its default.
batch::DiscResult ResultOf(const DiscRunResult& Run) {
  batch::DiscResult result;
  result.Tracks = Run.Tracks;
  result.Verdict = Run.Verdict;
  result.Message = Run.Message;
  if (Run.Failed)
    result.Status = DiscStatus::Failed;
  else if (Run.Cancelled)
    result.Status = DiscStatus::Stopped;
  else if (Run.DataProblems)
    result.Status = DiscStatus::Damaged;
  else if (!Run.Verified)
    result.Status = DiscStatus::NotVerified;
  return result;
}

class Batch {
 public:
  Batch(const CommandLine& Line, bool DrawProgress) : line_(Line), drawProgress_(DrawProgress) {}

  int Run();

 private:
  batch::DiscResult Convert(const BatchEntry& Entry);
  void ShowHeading(const BatchEntry& Entry);
  bool WritePlaylists(const std::vector<BatchEntry>& Entries,
                      const std::vector<DiscOutcome>& Outcomes) const;
  bool WriteReport(const std::vector<DiscOutcome>& Outcomes) const;

  // Held by reference: the command line must outlive the batch.
  const CommandLine& line_;
  bool drawProgress_;
  // discs_ is the total that Run counts before the first disc; disc_ is the number of the current
  // one, raised by Convert.
  int discs_ = 0;
  int disc_ = 0;
};

void Batch::ShowHeading(const BatchEntry& Entry) {
  if (line_.Quiet) return;
  if (disc_ > 1) std::fputc('\n', stdout);
  std::fprintf(stdout, "Disc %d of %d: %s\n", disc_, discs_, PrintableText(Entry.Path).c_str());
  std::fflush(stdout);
}

batch::DiscResult Batch::Convert(const BatchEntry& Entry) {
  // Raised before anything can fail, so a disc whose folder cannot be made still uses up its
  // number.
  ++disc_;
  ShowHeading(Entry);
  std::vector<std::string> made;
  try {
    // Remembers which folders this disc brought about, for the clean-up after the run.
    made = batch::MakeFolders(Entry.OutputFolder);
  } catch (const std::system_error& e) {
    const std::string message = Entry.OutputFolder + ": " + e.code().message();
    std::fprintf(stderr, "sorrelin-cli: %s\n", PrintableText(message).c_str());
    return {DiscStatus::Failed, std::nullopt, "", message};
  }
  CommandLine disc = line_;
  // The copy becomes a plain one-disc command line. From here on the batch options must be read
  // from line_, since the copy's are cleared.
  disc.Batch = {};
  disc.CueFile = Entry.Path;
  disc.Output = Entry.OutputFolder;
  disc.Cue = disc.Cue || line_.Batch.Playlists;  // a playlist names the discs' sheets
  BatchDiscHost host(disc, drawProgress_, line_.Batch.Logs);
  const DiscRunResult run = RunDisc(host);
  if (run.Failed) host.Keep("sorrelin-cli: " + run.Message);
  // A log that cannot be written is reported, but the disc keeps the result of its conversion.
  if (line_.Batch.Logs) try {
      WriteWholeFile(Entry.OutputFolder + Entry.Name + ".log", host.Log(), ExistingEntry::Replace);
    } catch (const std::exception& e) {
      Report(e);
    }
  // Comes after the log is written, so that a folder holding nothing but the log is not taken for
  // empty.
  batch::RemoveEmptyFolders(made);
  return ResultOf(run);
}

bool Batch::WritePlaylists(const std::vector<BatchEntry>& Entries,
                           const std::vector<DiscOutcome>& Outcomes) const {
  bool whole = true;
  // Refusing to overwrite applies to playlists here; the logs and the report replace what exists.
  const ExistingEntry existing = line_.NoClobber ? ExistingEntry::Refuse : ExistingEntry::Replace;
  // The try is inside the loop: one playlist that fails is reported and the others are still
  // written.
  for (const batch::Playlist& list : batch::BatchPlaylists(Entries, Outcomes)) try {
      batch::WritePlaylist(list, existing);
    } catch (const std::exception& e) {
      whole = Report(e);
    }
  return whole;
}

bool Batch::WriteReport(const std::vector<DiscOutcome>& Outcomes) const {
  try {
    WriteWholeFile(*line_.Batch.Report, batch::ReportText(Outcomes), ExistingEntry::Replace);
    return true;
  } catch (const std::exception& e) {
    return Report(e);
  }
}

int Batch::Run() {
  const BatchLine& options = line_.Batch;
  try {
    batch::MakeFolders(options.OutputFolder);
  } catch (const std::system_error& e) {
    std::fprintf(stderr, "sorrelin-cli: %s: %s\n", PrintableText(options.OutputFolder).c_str(),
                 e.code().message().c_str());
    return batch::kExitFailed;
  }
  const auto entries =
      batch::DiscoverBatch({options.Inputs, options.OutputFolder, options.Recursive, options.Flat});
  // Adds 1 for each entry to convert and 0 for the rest: five entries with two refused give "Disc
  // 1 of 3".
  for (const BatchEntry& entry : entries) discs_ += entry.Action == batch::EntryAction::Convert;
  batch::BatchCourse course;
  course.Convert = [this](std::size_t, const BatchEntry& Entry) { return Convert(Entry); };
  course.StopRequested = [] { return ConsoleHost::StopSignal() != 0; };
  course.StopOnError = options.StopOnError;
  course.Done = [&entries](std::size_t Index, const DiscOutcome& Outcome) {
    if (entries[Index].Action == batch::EntryAction::Refuse)
      std::fprintf(stderr, "sorrelin-cli: %s: %s\n", PrintableText(Outcome.Sheet).c_str(),
                   PrintableText(Outcome.Message).c_str());
  };
  const std::vector<DiscOutcome> outcomes = batch::DriveBatch(entries, course);
  // Discs left unstarted count as a stop only when a signal came. If stopping on an error left
  // them so, playlists are still written and no signal reaches the exit status.
  bool stoppedBySignal = false;
  for (const DiscOutcome& outcome : outcomes)
    stoppedBySignal = stoppedBySignal || outcome.Status == DiscStatus::Stopped ||
                      (outcome.Status == DiscStatus::NotStarted && ConsoleHost::StopSignal() != 0);
  bool whole = true;
  if (options.Playlists && !stoppedBySignal) whole = WritePlaylists(entries, outcomes);
  // WriteReport stands first because && would skip it after a failed playlist.
  if (options.Report) whole = WriteReport(outcomes) && whole;
  std::string summary = "\n";
  for (const std::string& text : batch::SummaryLines(outcomes)) summary += text + "\n";
  std::fputs(summary.c_str(), stdout);
  std::fflush(stdout);
  const int status =
      batch::BatchExitStatus(outcomes, stoppedBySignal ? ConsoleHost::StopSignal() : 0);
  // A playlist or report that failed turns only a fully successful status into a failure; any
  // other status already tells more and is kept.
  return status == batch::kExitConverted && !whole ? batch::kExitFailed : status;
}

}  // namespace

int RunBatch(const CommandLine& Line, bool DrawProgress) {
  Batch batch(Line, DrawProgress);
  return batch.Run();
}

}  // namespace sorrelin
