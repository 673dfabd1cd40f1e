// Faults of the process around the run, met by the real sorrelin-cli: the signals that end a
// program from outside (SIGTERM, SIGHUP) and Ctrl-C, early and after the last sector; the file
// size limit; a standard output that is closed, full, or whose reader goes away. The run is held
// at a known line of its log, deterministically: its standard output is a pipe of one page that
// the test fills so far that the line does not fit, and the run waits in that line's write until
// the test acts and then reads. A full pipe alone does not show that the run waits there (the line
// before fills it, and the run may still be copying a track), so the test also waits until the
// system says the process sits in a write to its standard output. Each run must end with its exit
// status and message, keep the tracks before the fault whole, and change nothing outside its output
// folder.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "conversion/ConvertImage.h"
#include "tests/reliability/FaultDisc.h"

namespace sorrelin::testing {
namespace {

using ::testing::IsEmpty;

enum class Stdout {
  kPipe,    // a pipe the test reads
  kClosed,  // no descriptor 1 at all
  kFull,    // /dev/full
};

enum class Action {
  kNone,
  kSignal,       // send Signal while the run is held
  kSignalTwice,  // send Signal, and once the run has taken it, send it again
  kCloseReader,  // the reader of standard output goes away while the run is held
};

// What becomes of the tracks.
enum class Ending {
  kWhole,              // all three tracks whole, the log as a run without fault logs it
  kCancelledInTrack2,  // track 1 whole, track 2 deleted, the cancel lines logged
  kStoppedInTrack3,    // tracks 1 and 2 whole, track 3 as far as the size limit let it
  kEndedBeforeTrack2,  // track 1 whole, no other; the log up to track 2's writer, the process
                       // ended by the signal itself
};

constexpr rlim_t kFileSizeLimit = 512 * 1024;  // more than tracks 1 and 2, less than 3
constexpr int kPipeSize = 4096;                // one page, the least a pipe holds
constexpr int kExitBySignal = 128;

struct ProcessFault {
  const char* Name;
  Stdout Out;
  const char* HoldBefore;  // the log line the run is held before; nullptr: not held
  Action Act;
  int Signal;
  rlim_t SizeLimit;  // RLIMIT_FSIZE of the process, or 0 for none
  int Status;
  const char* Err;  // standard error, whole
  Ending End;
  friend void PrintTo(const ProcessFault& Fault, std::ostream* Out) { *Out << Fault.Name; }
};

constexpr const char* kTrack2Writer = "CUE reports track as AUDIO";  // its first occurrence
constexpr const char* kLastEndLine = "disc_Track03.wav has been written";
constexpr const char* kTrack1Writer = "CUE reports track as MODE1/2352";

const ProcessFault kProcessFaults[] = {
    {"TerminateBeforeATrack", Stdout::kPipe, kTrack2Writer, Action::kSignal, SIGTERM, 0,
     kExitBySignal + SIGTERM, "", Ending::kCancelledInTrack2},
    {"HangUpBeforeATrack", Stdout::kPipe, kTrack2Writer, Action::kSignal, SIGHUP, 0,
     kExitBySignal + SIGHUP, "", Ending::kCancelledInTrack2},
    {"InterruptBeforeATrack", Stdout::kPipe, kTrack2Writer, Action::kSignal, SIGINT, 0,
     kExitBySignal + SIGINT, "", Ending::kCancelledInTrack2},
    // A second Ctrl-C while the run waits in a write (of its log here) ends the process at once.
    {"InterruptTwiceWhileBlocked", Stdout::kPipe, kTrack2Writer, Action::kSignalTwice, SIGINT, 0,
     kExitBySignal + SIGINT, "", Ending::kEndedBeforeTrack2},
    // After the last sector nothing is left to cancel: every track is kept, and the exit status
    // says so.
    {"InterruptAfterTheLastSector", Stdout::kPipe, kLastEndLine, Action::kSignal, SIGINT, 0, 0, "",
     Ending::kWhole},
    {"TerminateAfterTheLastSector", Stdout::kPipe, kLastEndLine, Action::kSignal, SIGTERM, 0, 0, "",
     Ending::kWhole},
    {"FileSizeLimitReached", Stdout::kPipe, nullptr, Action::kNone, 0, kFileSizeLimit, 1,
     "sorrelin-cli: out/disc_Track03.wav: File too large.\n", Ending::kStoppedInTrack3},
    // As `sorrelin-cli ... | head -1`: the conversion goes on without its log.
    {"LogReaderGoesAway", Stdout::kPipe, kTrack1Writer, Action::kCloseReader, 0, 0, 0,
     "sorrelin-cli: the run log could not be written to standard output (Broken pipe)\n",
     Ending::kWhole},
    {"StandardOutputClosed", Stdout::kClosed, nullptr, Action::kNone, 0, 0, 0,
     "sorrelin-cli: the run log could not be written to standard output (Bad file descriptor)\n",
     Ending::kWhole},
    {"StandardOutputFull", Stdout::kFull, nullptr, Action::kNone, 0, 0, 0,
     "sorrelin-cli: the run log could not be written to standard output (No space left on "
     "device)\n",
     Ending::kWhole},
};

void Check(bool Done, const char* What) {
  if (!Done) throw std::runtime_error(std::string(What) + ": " + std::strerror(errno));
}

std::string ReadAll(int Fd) {
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = ::read(Fd, buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    Check(n > 0, "read");
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(Fd);
  return text;
}

std::vector<std::string> LinesOf(const std::string& Text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0, end; (end = Text.find('\n', start)) != std::string::npos;
       start = end + 1)
    lines.push_back(Text.substr(start, end - start));
  return lines;
}

// The bytes of the log before its first line Line, as sorrelin-cli writes it.
std::size_t BytesBefore(const std::vector<std::string>& Log, const std::string& Line) {
  const auto at = std::find(Log.begin(), Log.end(), Line);
  if (at == Log.end()) throw std::runtime_error("the log has no line " + Line);
  std::size_t bytes = 0;
  for (auto it = Log.begin(); it != at; ++it) bytes += it->size() + 1;
  return bytes;
}

// True when process Pid is inside a write(2) to its standard output, as /proc tells: the system
// call's number, then its first argument.
bool WaitsInWriteToStandardOutput(pid_t Pid) {
  std::ifstream file("/proc/" + std::to_string(Pid) + "/syscall");
  if (!file) throw std::runtime_error("cannot read /proc/PID/syscall, which the test needs");
  long number = -1;
  std::string fd;
  file >> number >> fd;
  return number == SYS_write && fd == "0x1";
}

// True while process Pid has a handler for Signal, as /proc tells (the mask of caught signals).
bool Catches(pid_t Pid, int Signal) {
  std::ifstream file("/proc/" + std::to_string(Pid) + "/status");
  for (std::string line; std::getline(file, line);)
    if (line.starts_with("SigCgt:"))
      return (std::stoull(line.substr(7), nullptr, 16) >> (Signal - 1) & 1) != 0;
  throw std::runtime_error("cannot read /proc/PID/status, which the test needs");
}

struct CliRun {
  int Status = -1;      // the exit status, or 128 + the signal that ended the process
  bool Killed = false;  // a signal ended the process
  std::string Out;
  std::string Err;
};

// Runs sorrelin-cli in/disc.cue out/disc.bin in Disc's world as Fault says. Log is what the run
// logs when nothing goes wrong: where the run is held depends on it.
CliRun RunCliUnder(const ProcessFault& Fault, const FaultDisc& Disc,
                   const std::vector<std::string>& Log) {
  int out[2] = {-1, -1}, err[2];
  Check(::pipe2(err, O_CLOEXEC) == 0, "pipe");
  if (Fault.Out == Stdout::kPipe) {
    Check(::pipe2(out, O_CLOEXEC) == 0, "pipe");
    if (Fault.HoldBefore != nullptr) {
      // The pipe is filled so that the lines before HoldBefore fill it exactly; that line's
      // write then waits for room.
      Check(::fcntl(out[1], F_SETPIPE_SZ, kPipeSize) == kPipeSize, "F_SETPIPE_SZ");
      const std::string fill(kPipeSize - BytesBefore(Log, Fault.HoldBefore), '#');
      Check(::write(out[1], fill.data(), fill.size()) == static_cast<ssize_t>(fill.size()),
            "write");
    }
  }
  const pid_t pid = ::fork();
  Check(pid >= 0, "fork");
  if (pid == 0) {
    // The child: what the test process ignores or blocks must not reach sorrelin-cli.
    for (const int s : {SIGPIPE, SIGXFSZ, SIGINT, SIGTERM, SIGHUP}) ::signal(s, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (Fault.Out == Stdout::kPipe) ::dup2(out[1], STDOUT_FILENO);
    if (Fault.Out == Stdout::kClosed) ::close(STDOUT_FILENO);
    if (Fault.Out == Stdout::kFull) ::dup2(::open("/dev/full", O_WRONLY), STDOUT_FILENO);
    ::dup2(err[1], STDERR_FILENO);
    ::dup2(::open("/dev/null", O_RDONLY), STDIN_FILENO);
    if (Fault.SizeLimit != 0) {
      const rlimit limit{Fault.SizeLimit, Fault.SizeLimit};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (::chdir(Disc.World().c_str()) == 0)
      ::execl(SORRELIN_CLI, SORRELIN_CLI, "in/disc.cue", "out/disc.bin", nullptr);
    ::_exit(127);
  }
  ::close(err[1]);
  if (out[1] >= 0) ::close(out[1]);

  CliRun run;
  int status = 0;
  bool reaped = false;
  if (Fault.HoldBefore != nullptr) {
    // Held once the pipe is full (everything before HoldBefore has been written) and the run
    // waits in the write of HoldBefore.
    for (int queued = 0; queued < kPipeSize || !WaitsInWriteToStandardOutput(pid); ::usleep(1000)) {
      Check(::ioctl(out[0], FIONREAD, &queued) == 0, "FIONREAD");
      if (::waitpid(pid, nullptr, WNOHANG) != 0) throw std::runtime_error("ended unheld");
    }
    if (Fault.Act == Action::kSignal || Fault.Act == Action::kSignalTwice)
      ::kill(pid, Fault.Signal);
    if (Fault.Act == Action::kSignalTwice) {
      // Two signals pending at once are one: the second goes once the first is taken.
      while (Catches(pid, Fault.Signal)) ::usleep(1000);
      ::kill(pid, Fault.Signal);
      // Reaped before the pipe is read: room in it would let the waiting write through in the
      // instant before the signal ends the process.
      Check(::waitpid(pid, &status, 0) == pid, "waitpid");
      reaped = true;
    }
    if (Fault.Act == Action::kCloseReader) ::close(std::exchange(out[0], -1));
  }
  if (out[0] >= 0) {
    run.Out = ReadAll(out[0]);
    if (Fault.HoldBefore != nullptr)
      run.Out.erase(0, kPipeSize - BytesBefore(Log, Fault.HoldBefore));
  }
  run.Err = ReadAll(err[0]);
  if (!reaped) Check(::waitpid(pid, &status, 0) == pid, "waitpid");
  run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : kExitBySignal + WTERMSIG(status);
  run.Killed = WIFSIGNALED(status);
  return run;
}

// The log of the disc converted without a fault.
std::vector<std::string> FaultlessLog() {
  const FaultDisc disc;
  FakeHost host = disc.Host();
  ConvertImage(host);
  return host.Log;
}

class ProcessFaultTest : public ::testing::TestWithParam<ProcessFault> {};

TEST_P(ProcessFaultTest, EndsWithItsStatusAndKeepsWhatWasWritten) {
  const ProcessFault& fault = GetParam();
  const std::vector<std::string> faultless = FaultlessLog();
  FaultDisc disc;
  const TreeSnapshot before = SnapshotTree(disc.World(), {disc.Out()});

  const CliRun run = RunCliUnder(fault, disc, faultless);

  EXPECT_EQ(run.Status, fault.Status);
  EXPECT_EQ(run.Killed, fault.End == Ending::kEndedBeforeTrack2);
  EXPECT_EQ(run.Err, fault.Err);
  EXPECT_THAT(TreeChanges(before, SnapshotTree(disc.World(), {disc.Out()})), IsEmpty());
  EXPECT_THAT(TrackFileProblems(disc.Out(), FaultDisc::kBaseName, ReadFileBytes(disc.ImagePath()),
                                fault.Status == 1),
              IsEmpty());
  const std::vector<std::string> log = LinesOf(run.Out);
  std::vector<std::string> expectedLog = faultless;
  int wholeTracks = FaultDisc::kTracks;
  switch (fault.End) {
    case Ending::kWhole:
      break;
    case Ending::kCancelledInTrack2: {
      wholeTracks = 1;
      const auto firstWriter = std::find(faultless.begin(), faultless.end(), kTrack2Writer);
      expectedLog.resize(static_cast<std::size_t>(firstWriter - faultless.begin()) + 1);
      expectedLog.insert(expectedLog.end(),
                         {"disc_Track02.wav aborted", "disc_Track02.wav has been deleted", "",
                          "***CANCELED BY USER***", ""});
      break;
    }
    case Ending::kEndedBeforeTrack2: {
      wholeTracks = 1;
      const auto firstWriter = std::find(faultless.begin(), faultless.end(), kTrack2Writer);
      expectedLog.resize(static_cast<std::size_t>(firstWriter - faultless.begin()));
      break;
    }
    case Ending::kStoppedInTrack3: {
      wholeTracks = 2;
      const auto lastWriter = std::find(faultless.rbegin(), faultless.rend(), kTrack2Writer);
      expectedLog.resize(static_cast<std::size_t>(faultless.rend() - lastWriter));
      const std::string kept = ReadFileBytes(disc.TrackPath(3));
      EXPECT_EQ(kept.size(), fault.SizeLimit);
      EXPECT_TRUE(StoppedPartOf(kept, disc.ExpectedTrack(3)));
      break;
    }
  }
  if (fault.Out == Stdout::kPipe && fault.Act != Action::kCloseReader) {
    EXPECT_EQ(log, expectedLog);
    EXPECT_THAT(LogProblems(log, disc.Out(), fault.Status == 1), IsEmpty());
  }
  for (int track = 1; track <= wholeTracks; ++track)
    EXPECT_TRUE(SameBytes(ReadFileBytes(disc.TrackPath(track)), disc.ExpectedTrack(track)))
        << track;
  if (fault.End == Ending::kCancelledInTrack2 || fault.End == Ending::kEndedBeforeTrack2) {
    for (int track = 2; track <= FaultDisc::kTracks; ++track)
      EXPECT_FALSE(FileExists(disc.TrackPath(track))) << track;
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, ProcessFaultTest, ::testing::ValuesIn(kProcessFaults),
                         [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace
}  // namespace sorrelin::testing
