// ChdmanProcess: one run of chdman (MAME's CHD tool, Debian package mame-tools) as a child
// process: started from an argument vector with no shell between, its progress read from what
// it prints, ended at once when the caller stops it, and never left running: the owner ends and
// reaps it on every way out, and the system ends it (SIGKILL) if this program dies first (the
// system's parent-death signal, which comes when the thread that started chdman ends: start it
// on the thread that waits for it).
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "conversion/chd/ChdError.h"

namespace sorrelin {

// What the user is told when no chdman is found.
inline constexpr char kNoChdmanMessage[] = "CHD images need chdman (Debian package mame-tools)";

// The path of chdman in the folders of SearchPath (the form of $PATH: folders split by ":", an
// empty entry the current folder): the first executable regular file named chdman. Throws
// ChdError(kNoChdmanMessage) when there is none.
std::string FindChdman(const std::string& SearchPath);
// The same in the folders of $PATH ("/usr/local/bin:/usr/bin:/bin" when it is unset).
std::string FindChdman();

// Path as an argument that chdman reads as a file name: one that begins with "-", which chdman
// would take for an option, gets "./" in front; any other stays as it is.
std::string FileArgument(const std::string& Path);

// What a run tells its caller while it waits, and how the caller stops it. Both may be empty.
struct ChdmanWatch {
  // How far chdman says it is, 0 to 1, each time it says so ("Compressing, 37.5% complete...",
  // "Extracting, ...", "Verifying, ...").
  std::function<void(double Fraction)> Progress;
  // Asked at least every 50 ms while chdman runs: true ends it at once (see End).
  std::function<bool()> Stop;
};

// How a wait ended when it did not throw.
enum class ChdmanEnd {
  Finished,  // chdman ended by itself with exit status 0
  Stopped,   // the watch asked to stop: chdman was ended and reaped
};

class ChdmanProcess {
 public:
  // How long End waits after SIGTERM before it sends SIGKILL, in milliseconds.
  static constexpr int kTermGraceMs = 500;

  // Starts Program (a path, run as it is: no shell and no search) with Arguments as its
  // argv[1...], in a process group of its own, its input /dev/null, its output and error output
  // read by Wait, no other descriptor of this program open in it, its locale C (so its figures
  // read the same everywhere). Throws ChdError
  // ("chdman could not be started: REASON") when it cannot run.
  ChdmanProcess(const std::string& Program, const std::vector<std::string>& Arguments);
  ChdmanProcess(const ChdmanProcess&) = delete;
  ChdmanProcess& operator=(const ChdmanProcess&) = delete;
  // Ends chdman as End does when it still runs, and reaps it.
  ~ChdmanProcess();

  // Reads chdman's output until it ends, reporting its progress and asking Watch.Stop as it
  // goes. Returns Finished on exit status 0, Stopped when Watch.Stop asked to stop. Throws
  // ChdError when chdman fails: its message is chdman's own first line of error output (which
  // names the file, as "Error opening CHD file (NAME): Input/output error"), else
  // "chdman failed with exit status N", or "chdman ended by signal N". An exception from a
  // Watch function passes through, and the destructor ends chdman. Once chdman has been reaped
  // (by End, or by an earlier Wait), returns Stopped at once.
  ChdmanEnd Wait(const ChdmanWatch& Watch = {});

  // Ends chdman and whatever it started in its process group at once: SIGTERM, then SIGKILL
  // when it has not ended within kTermGraceMs (it may spin in a loop on damaged data), then
  // reaps it. Nothing happens once it has been reaped.
  void End() noexcept;

  // chdman's process id while it is this program's child; -1 once it has been reaped.
  pid_t Id() const noexcept { return pid_; }
  // What chdman wrote on its standard output (its first 64 KiB).
  const std::string& Output() const noexcept { return output_; }
  // chdman's lines of error output other than its progress (its first 64 KiB).
  const std::vector<std::string>& ErrorLines() const noexcept { return errorLines_; }
  // The exit status once chdman ended by itself; -1 before, or when ended by a signal.
  int ExitStatus() const noexcept { return exitStatus_; }

 private:
  bool ReadFrom(int Index, const ChdmanWatch& Watch);
  void TakeError(const char* Bytes, std::size_t Count, const ChdmanWatch& Watch);
  void TakeErrorPiece(const std::string& Piece, const ChdmanWatch& Watch);
  bool LeaderEnded() const noexcept;
  void DrainPipes(const ChdmanWatch& Watch);
  void ClosePipes() noexcept;
  int Reap() noexcept;
  [[noreturn]] void Fail(int Status) const;

  pid_t pid_ = -1;
  int pipes_[2] = {-1, -1};  // chdman's standard output and error output, read ends
  std::string output_;
  std::string errorPiece_;  // error output since the last "\r" or "\n"
  std::size_t errorBytes_ = 0;
  std::vector<std::string> errorLines_;
  int exitStatus_ = -1;
};

}  // namespace sorrelin
