// ConsoleHost: terminal output, the progress bar and Ctrl-C.
#include "cli/ConsoleHost.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <string>

#include "platform/ErrorText.h"

namespace sorrelin {

namespace {

// Writes the run's log to one stream, warnings and the progress bar to another, and turns stop
// signals into a flag. The handler records the first signal in stopSignal; ProcessMessages copies
// that into cancelRequested_, so a stop takes effect where the run polls and not inside the
// handler. Log lines and warnings are written between EraseBar and DrawBar, which keeps the bar
// below them. PrepareProcess belongs before other files are opened, because it fills closed
// standard descriptors.
volatile std::sig_atomic_t stopSignal = 0;

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

void SetHandler(int Signal, void (*Handler)(int)) {
  struct sigaction action {};
  action.sa_handler = Handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;  // the log's writes and the file layer's calls go on
  ::sigaction(Signal, &action, nullptr);
}

extern "C" void OnStop(int Signal) {
  if (stopSignal == 0) stopSignal = Signal;
  // sigaction and sigemptyset are async-signal-safe, so SetHandler may be called from inside a
  // handler.
  for (const int s : kStopSignals) SetHandler(s, SIG_DFL);  // a second one ends the process
}

// Gives a closed standard descriptor to /dev/null, opened with Flags.
void OccupyIfClosed(int Fd, int Flags) {
  if (::fcntl(Fd, F_GETFD) != -1 || errno != EBADF) return;
  const int fd = ::open("/dev/null", Flags);
  // open returns the lowest free descriptor, which may be Fd itself; only otherwise is it copied
  // there and the spare closed.
  if (fd >= 0 && fd != Fd) {
    ::dup2(fd, Fd);
    ::close(fd);
  }
}

constexpr int kBarWidth = 40;

}  // namespace

ConsoleHost::ConsoleHost(const CommandLine& Line, std::FILE* Out, std::FILE* Err, bool DrawProgress)
    : line_(Line), out_(Out), err_(Err), drawProgress_(DrawProgress) {}

void ConsoleHost::PrepareProcess() {
  OccupyIfClosed(STDIN_FILENO, O_RDONLY);
  OccupyIfClosed(STDOUT_FILENO, O_RDONLY);  // writes to it fail, as to a closed standard output
  OccupyIfClosed(STDERR_FILENO, O_WRONLY);
  // Ignored, so a write to a closed pipe fails with EPIPE, which AppendLog can record, instead of
  // ending the process.
  SetHandler(SIGPIPE, SIG_IGN);
  SetHandler(SIGXFSZ, SIG_IGN);
  for (const int s : kStopSignals) SetHandler(s, OnStop);
}

int ConsoleHost::StopSignal() { return stopSignal; }

void ConsoleHost::EraseBar() {
  if (!barShown_) return;
  std::fputs("\r\033[K", err_);
  barShown_ = false;
}

void ConsoleHost::DrawBar() {
  if (!drawProgress_ || progress_ < 0) return;
  // Rounds down: 50 gives 20 marks and 99 gives 39, so the bar is full only at 100. Positions must
  // not exceed 100, or the count of dots turns negative.
  const int filled = progress_ * kBarWidth / 100;
  std::string bar = "\r[" + std::string(filled, '#') + std::string(kBarWidth - filled, '.') + "] " +
                    std::to_string(progress_) + "%";
  std::fputs(bar.c_str(), err_);
  std::fflush(err_);
  barShown_ = true;
}

void ConsoleHost::FinishProgress() {
  EraseBar();
  drawProgress_ = false;  // what follows the run stays clear of it
  std::fflush(err_);
}

void ConsoleHost::AppendLog(const std::string& Line) {
  if (line_.Quiet || logError_ != 0) return;
  EraseBar();
  errno = 0;
  const std::string shown =
      PrintableText(Line, true);  // a cue sheet's bytes must not steer the terminal
  std::fwrite(shown.data(), 1, shown.size(), out_);
  std::fputc('\n', out_);
  // The first failure is kept and silences later log lines; EIO stands in when errno is still
  // zero.
  if (std::fflush(out_) != 0 || std::ferror(out_)) logError_ = errno != 0 ? errno : EIO;
  DrawBar();
}

void ConsoleHost::SetProgress(int Position) {
  // Skips repeats, so the bar is redrawn only when the position changes.
  if (Position == progress_) return;
  progress_ = Position;
  DrawBar();
}

void ConsoleHost::ProcessMessages() {
  if (stopSignal != 0) cancelRequested_ = true;
}

std::optional<std::string> ConsoleHost::AskImageLocation(const ImageRequest& Image) {
  EraseBar();
  const char* const hint = Image.Index == 0 ? "; give it with --bin FILE" : "";
  if (Image.CaseVariants.empty()) {
    std::fprintf(err_,
                 "sorrelin-cli: the image \"%s\" named by the cue sheet is not in its folder%s\n",
                 PrintableText(Image.Name).c_str(), hint);
  } else {
    std::string variants;
    for (const std::string& name : Image.CaseVariants)
      variants += (variants.empty() ? "" : ", ") + PrintableText(name);
    std::fprintf(err_,
                 "sorrelin-cli: the image \"%s\" is in its folder in more than one letter case "
                 "(%s)%s\n",
                 PrintableText(Image.Name).c_str(), variants.c_str(), hint);
  }
  std::fflush(err_);
  DrawBar();
  // Nothing is asked on the terminal: after the message, the caller gets no location.
  return std::nullopt;
}

void ConsoleHost::ShowWarning(const std::string& Text) {
  EraseBar();
  std::fprintf(err_, "Warning: %s\n", PrintableText(Text).c_str());
  std::fflush(err_);
  DrawBar();
}

void ConsoleHost::NoteDataProblem(DataProblem Problem) {
  // Keeps each problem once, in order of first appearance, which is the order ReportDataProblems
  // warns in.
  if (std::find(problems_.begin(), problems_.end(), Problem) == problems_.end())
    problems_.push_back(Problem);
}

void ConsoleHost::NoteVerdict(const std::string& Line, bool Verified) {
  verdict_ = Line;
  verified_ = Verified;
}

void ConsoleHost::ReportVerdict() { ShowWarning(verdict_); }

void ConsoleHost::ReportDataProblems() {
  for (const DataProblem problem : problems_) ShowWarning(DataProblemWarning(problem));
}

}  // namespace sorrelin
