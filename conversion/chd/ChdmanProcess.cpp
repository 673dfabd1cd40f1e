// ChdmanProcess: chdman started with fork and execve, so that the child can be put in a group of
// its own, be told to die with this program, and get its signals back to their defaults before
// it runs; its two outputs read through pipes with poll.
#include "conversion/chd/ChdmanProcess.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace sorrelin {
namespace {

constexpr std::size_t kKeptBytes = 64 * 1024;
constexpr int kPollMs = 50;

bool IsExecutableFile(const std::string& Path) {
  struct stat st {};
  return stat(Path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(Path.c_str(), X_OK) == 0;
}

// The environment chdman gets: this program's, with LC_ALL=C in place of any LC_ALL.
std::vector<std::string> ChildEnvironment() {
  std::vector<std::string> env;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry)
    if (std::strncmp(*entry, "LC_ALL=", 7) != 0) env.emplace_back(*entry);
  env.emplace_back("LC_ALL=C");
  return env;
}

std::vector<char*> PointersTo(std::vector<std::string>& Texts) {
  std::vector<char*> pointers;
  for (std::string& text : Texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// "Compressing, 37.5% complete... (ratio=59.9%)": the 37.5, as a fraction; -1 for any other
// piece of output.
double ProgressIn(const std::string& Piece) {
  const std::size_t comma = Piece.find(", ");
  const std::size_t percent = Piece.find("% complete");
  if (comma == std::string::npos || percent == std::string::npos || percent < comma + 2) return -1;
  for (std::size_t i = 0; i < comma; ++i)
    if (!std::isalpha(static_cast<unsigned char>(Piece[i]))) return -1;
  // Read by hand: std::from_chars of a double would link libm and the C library's locale
  // calls into every program, for a figure of a progress bar.
  double value = 0;
  double scale = 1;
  bool point = false;
  bool digits = false;
  for (std::size_t i = comma + 2; i < percent; ++i) {
    const char c = Piece[i];
    if (c == '.' && !point) {
      point = true;
    } else if (c >= '0' && c <= '9') {
      digits = true;
      value = value * 10 + (c - '0');
      if (point) scale *= 10;
    } else {
      return -1;
    }
  }
  if (!digits) return -1;
  return std::min(std::max(value / scale / 100, 0.0), 1.0);
}

// chdman's closing lines that say nothing of a failure: "Compression complete ...",
// "Fatal error occurred: 1" (its exit status again).
bool IsNoise(const std::string& Line) {
  if (Line.rfind("Fatal error occurred", 0) == 0) return true;
  const std::size_t space = Line.find(' ');
  return space != std::string::npos && Line.compare(space, 9, " complete") == 0;
}

std::string Trimmed(const std::string& Text) {
  const std::size_t first = Text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return Text.substr(first, Text.find_last_not_of(" \t") - first + 1);
}

void CloseQuietly(int& Fd) noexcept {
  if (Fd >= 0) close(Fd);
  Fd = -1;
}

// The child's side between fork and execve: async-signal-safe calls only. Reports a failure as
// its errno on Report and ends.
[[noreturn]] void RunChild(const char* Program, char* const* Argv, char* const* Envp,
                           const int (&Out)[2], const int (&Err)[2], int Report, pid_t Parent) {
  setpgid(0, 0);
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != Parent) _exit(127);  // this program died before the line above took effect
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  struct sigaction defaults {};
  defaults.sa_handler = SIG_DFL;
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT}) sigaction(sig, &defaults, nullptr);
  const int input = open("/dev/null", O_RDONLY);
  if (input < 0 || dup2(input, 0) < 0 || dup2(Out[1], 1) < 0 || dup2(Err[1], 2) < 0) {
    const int err = errno;
    (void)!write(Report, &err, sizeof err);
    _exit(127);
  }
  // Descriptors this program opened without O_CLOEXEC (by a library, say) stay out of chdman.
  close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
  execve(Program, Argv, Envp);
  const int err = errno;
  (void)!write(Report, &err, sizeof err);
  _exit(127);
}

}  // namespace

std::string FindChdman(const std::string& SearchPath) {
  std::size_t from = 0;
  while (true) {
    const std::size_t colon = SearchPath.find(':', from);
    const std::string folder = SearchPath.substr(from, colon - from);
    const std::string candidate = (folder.empty() ? std::string(".") : folder) + "/chdman";
    if (IsExecutableFile(candidate)) return candidate;
    if (colon == std::string::npos) break;
    from = colon + 1;
  }
  throw ChdError(kNoChdmanMessage);
}

std::string FindChdman() {
  const char* path = std::getenv("PATH");
  return FindChdman(path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin");
}

std::string FileArgument(const std::string& Path) {
  return !Path.empty() && Path.front() == '-' ? "./" + Path : Path;
}

ChdmanProcess::ChdmanProcess(const std::string& Program,
                             const std::vector<std::string>& Arguments) {
  std::vector<std::string> argv{Program};
  argv.insert(argv.end(), Arguments.begin(), Arguments.end());
  std::vector<std::string> envp = ChildEnvironment();
  const std::vector<char*> argvPointers = PointersTo(argv);
  const std::vector<char*> envpPointers = PointersTo(envp);

  int out[2] = {-1, -1}, err[2] = {-1, -1}, report[2] = {-1, -1};
  auto closeAll = [&] {
    for (int* pair : {out, err, report}) {
      CloseQuietly(pair[0]);
      CloseQuietly(pair[1]);
    }
  };
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0 || pipe2(report, O_CLOEXEC) != 0) {
    const int e = errno;
    closeAll();
    throw ChdError(std::string("chdman could not be started: ") + std::strerror(e));
  }
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid < 0) {
    const int e = errno;
    closeAll();
    throw ChdError(std::string("chdman could not be started: ") + std::strerror(e));
  }
  if (pid == 0)
    RunChild(Program.c_str(), argvPointers.data(), envpPointers.data(), out, err, report[1],
             parent);

  pid_ = pid;
  setpgid(pid, pid);  // also here, so that the group exists before End can signal it
  CloseQuietly(out[1]);
  CloseQuietly(err[1]);
  CloseQuietly(report[1]);
  pipes_[0] = out[0];
  pipes_[1] = err[0];
  int childErrno = 0;
  ssize_t got;
  do got = read(report[0], &childErrno, sizeof childErrno);
  while (got < 0 && errno == EINTR);
  CloseQuietly(report[0]);
  if (got == static_cast<ssize_t>(sizeof childErrno)) {
    ClosePipes();
    Reap();
    throw ChdError("chdman could not be started: " + std::string(std::strerror(childErrno)));
  }
}

ChdmanProcess::~ChdmanProcess() {
  End();
  ClosePipes();
}

ChdmanEnd ChdmanProcess::Wait(const ChdmanWatch& Watch) {
  if (pid_ < 0) return ChdmanEnd::Stopped;  // ended by End, or waited for already
  while (true) {
    pollfd fds[2];
    int index[2];
    nfds_t count = 0;
    for (int i = 0; i < 2; ++i)
      if (pipes_[i] >= 0) {
        fds[count] = {pipes_[i], POLLIN, 0};
        index[count++] = i;
      }
    const int ready = poll(fds, count, kPollMs);  // with no pipe left, a pause
    for (nfds_t k = 0; ready > 0 && k < count; ++k)
      if (fds[k].revents != 0) ReadFrom(index[k], Watch);
    if (Watch.Stop && Watch.Stop()) {
      End();
      return ChdmanEnd::Stopped;
    }
    // Ended chdman is still waited for, not reaped: whatever it started may hold its pipes.
    if (LeaderEnded()) break;
  }
  DrainPipes(Watch);
  ClosePipes();
  const int status = Reap();
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return ChdmanEnd::Finished;
  Fail(status);
}

void ChdmanProcess::End() noexcept {
  if (pid_ < 0) return;
  kill(-pid_, SIGTERM);
  for (int waited = 0; waited < kTermGraceMs && !LeaderEnded(); waited += 10) usleep(10 * 1000);
  if (!LeaderEnded()) kill(-pid_, SIGKILL);
  Reap();
}

bool ChdmanProcess::ReadFrom(int Index, const ChdmanWatch& Watch) {
  char buffer[16 * 1024];
  ssize_t got;
  do got = read(pipes_[Index], buffer, sizeof buffer);
  while (got < 0 && errno == EINTR);
  if (got < 0 && errno == EAGAIN) return false;
  if (got <= 0) {
    CloseQuietly(pipes_[Index]);
    if (Index == 1 && !errorPiece_.empty()) {
      TakeErrorPiece(errorPiece_, Watch);
      errorPiece_.clear();
    }
    return false;
  }
  const std::size_t count = static_cast<std::size_t>(got);
  if (Index == 0)
    output_.append(buffer, std::min(count, kKeptBytes - std::min(kKeptBytes, output_.size())));
  else
    TakeError(buffer, count, Watch);
  return true;
}

void ChdmanProcess::TakeError(const char* Bytes, std::size_t Count, const ChdmanWatch& Watch) {
  for (std::size_t i = 0; i < Count; ++i) {
    if (Bytes[i] == '\r' || Bytes[i] == '\n') {
      TakeErrorPiece(errorPiece_, Watch);
      errorPiece_.clear();
    } else if (errorPiece_.size() < 4096) {
      errorPiece_ += Bytes[i];
    }
  }
}

void ChdmanProcess::TakeErrorPiece(const std::string& Piece, const ChdmanWatch& Watch) {
  const double progress = ProgressIn(Piece);
  if (progress >= 0) {
    if (Watch.Progress) Watch.Progress(progress);
    return;
  }
  const std::string line = Trimmed(Piece);
  if (line.empty() || errorBytes_ >= kKeptBytes) return;
  errorBytes_ += line.size();
  errorLines_.push_back(line);
}

bool ChdmanProcess::LeaderEnded() const noexcept {
  siginfo_t info{};
  return waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == pid_;
}

// Reads what the pipes still hold without waiting for more.
void ChdmanProcess::DrainPipes(const ChdmanWatch& Watch) {
  for (int i = 0; i < 2; ++i) {
    if (pipes_[i] < 0) continue;
    fcntl(pipes_[i], F_SETFL, fcntl(pipes_[i], F_GETFL) | O_NONBLOCK);
    while (pipes_[i] >= 0 && ReadFrom(i, Watch)) {
    }
  }
  if (!errorPiece_.empty()) TakeErrorPiece(errorPiece_, Watch);
  errorPiece_.clear();
}

void ChdmanProcess::ClosePipes() noexcept {
  CloseQuietly(pipes_[0]);
  CloseQuietly(pipes_[1]);
}

// Waits for chdman to end, kills what is left of its group while the ended chdman still holds
// the group's id (so the id names no other process), then reaps it. Returns its wait status.
int ChdmanProcess::Reap() noexcept {
  if (pid_ < 0) return 0;
  siginfo_t info{};
  while (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
  }
  kill(-pid_, SIGKILL);
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  if (WIFEXITED(status)) exitStatus_ = WEXITSTATUS(status);
  return status;
}

void ChdmanProcess::Fail(int Status) const {
  if (WIFSIGNALED(Status))
    throw ChdError("chdman ended by signal " + std::to_string(WTERMSIG(Status)));
  for (const std::string& line : errorLines_)
    if (!IsNoise(line)) throw ChdError(line);
  throw ChdError("chdman failed with exit status " + std::to_string(WEXITSTATUS(Status)));
}

}  // namespace sorrelin
