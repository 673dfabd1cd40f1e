// ConsoleHost: terminal output, the progress bar and Ctrl-C.
#include "cli/ConsoleHost.h"

#include <csignal>
#include <string>

namespace sorrelin {

namespace {

volatile std::sig_atomic_t interrupted = 0;

extern "C" void OnInterrupt(int) {
  interrupted = 1;
  std::signal(SIGINT, SIG_DFL);  // a second Ctrl-C ends the process
}

constexpr int kBarWidth = 40;

}  // namespace

ConsoleHost::ConsoleHost(const CommandLine& Line, std::FILE* Out, std::FILE* Err, bool DrawProgress)
    : line_(Line), out_(Out), err_(Err), drawProgress_(DrawProgress) {}

void ConsoleHost::CatchInterrupt() { std::signal(SIGINT, OnInterrupt); }

bool ConsoleHost::Interrupted() { return interrupted != 0; }

void ConsoleHost::EraseBar() {
  if (!barShown_) return;
  std::fputs("\r\033[K", err_);
  barShown_ = false;
}

void ConsoleHost::DrawBar() {
  if (!drawProgress_ || progress_ < 0) return;
  const int filled = progress_ * kBarWidth / 100;
  std::string bar = "\r[" + std::string(filled, '#') + std::string(kBarWidth - filled, '.') + "] " +
                    std::to_string(progress_) + "%";
  std::fputs(bar.c_str(), err_);
  std::fflush(err_);
  barShown_ = true;
}

void ConsoleHost::FinishProgress() {
  EraseBar();
  std::fflush(err_);
}

void ConsoleHost::AppendLog(const std::string& Line) {
  if (line_.Quiet) return;
  EraseBar();
  std::fwrite(Line.data(), 1, Line.size(), out_);
  std::fputc('\n', out_);
  std::fflush(out_);
  DrawBar();
}

void ConsoleHost::SetProgress(int Position) {
  if (Position == progress_) return;
  progress_ = Position;
  DrawBar();
}

void ConsoleHost::ProcessMessages() {
  if (interrupted) cancelRequested_ = true;
}

std::optional<std::string> ConsoleHost::AskImageLocation(const ImageRequest& Image) {
  EraseBar();
  std::fprintf(err_,
               "sorrelin-cli: the image \"%s\" named by the cue sheet is not in its folder%s\n",
               Image.Name.c_str(), Image.Index == 0 ? "; give it with --bin FILE" : "");
  std::fflush(err_);
  DrawBar();
  return std::nullopt;
}

void ConsoleHost::ShowWarning(const std::string& Text) {
  EraseBar();
  std::fprintf(err_, "Warning: %s\n", Text.c_str());
  std::fflush(err_);
  DrawBar();
}

}  // namespace sorrelin
