// End-to-end tests of sorrelin-cli: exit codes, standard output and error, files written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>

#include "tests/support/ConversionHarness.h"

extern char** environ;

namespace sorrelin {
namespace {

struct CliResult {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs sorrelin-cli with Args in folder Cwd. OnOutput sees standard output as it grows and may
// signal the process.
CliResult RunCli(const std::vector<std::string>& Args, const std::string& Cwd,
                 const std::function<void(pid_t, const std::string&)>& OnOutput = {}) {
  int out[2], err[2];
  if (::pipe(out) != 0 || ::pipe(err) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, Cwd.c_str());
  std::vector<std::string> argv = {SORRELIN_CLI};
  argv.insert(argv.end(), Args.begin(), Args.end());
  std::vector<char*> cargv;
  for (auto& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, SORRELIN_CLI, &actions, nullptr, cargv.data(), environ) != 0)
    throw std::runtime_error("spawn");
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  ::close(err[1]);
  CliResult result;
  char buffer[4096];
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) {
    result.out.append(buffer, static_cast<std::size_t>(n));
    if (OnOutput) OnOutput(pid, result.out);
  }
  for (ssize_t n; (n = ::read(err[0], buffer, sizeof buffer)) > 0;)
    result.err.append(buffer, static_cast<std::size_t>(n));
  ::close(out[0]);
  ::close(err[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

// Runs sorrelin-cli with Args in folder Cwd, standard output and error on one pseudo-terminal
// that passes bytes unchanged; returns everything written to it, in order.
std::string RunCliOnTerminal(const std::vector<std::string>& Args, const std::string& Cwd) {
  int master = -1, slave = -1;
  termios raw{};
  ::cfmakeraw(&raw);
  if (::openpty(&master, &slave, nullptr, &raw, nullptr) != 0) throw std::runtime_error("openpty");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, slave, 1);
  posix_spawn_file_actions_adddup2(&actions, slave, 2);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, Cwd.c_str());
  std::vector<std::string> argv = {SORRELIN_CLI};
  argv.insert(argv.end(), Args.begin(), Args.end());
  std::vector<char*> cargv;
  for (auto& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, SORRELIN_CLI, &actions, nullptr, cargv.data(), environ) != 0)
    throw std::runtime_error("spawn");
  posix_spawn_file_actions_destroy(&actions);
  ::close(slave);
  std::string transcript;
  char buffer[4096];
  // Once the program has ended and closed the terminal, a read fails (EIO).
  for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;)
    transcript.append(buffer, static_cast<std::size_t>(n));
  ::close(master);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  return transcript;
}

std::string JoinLines(const std::vector<std::string>& Lines) {
  std::string text;
  for (const auto& line : Lines) text += line + "\n";
  return text;
}

const std::string kThreeTracks =
    "FILE \"IMAGE.BIN\" BINARY\r\n"
    "  TRACK 01 MODE2/2352\r\n    INDEX 01 00:00:00\r\n"
    "  TRACK 02 AUDIO\r\n    INDEX 00 00:06:00\r\n    INDEX 01 00:08:00\r\n"
    "  TRACK 03 AUDIO\r\n    INDEX 01 00:12:00\r\n";
// The log of a run over kThreeTracks into out/disc.iso, with --psx or not, the audio tracks
// written as AudioExt.
std::vector<std::string> ThreeTracksLog(bool Psx, const std::string& AudioExt) {
  std::vector<std::string> log = {"Track 1",
                                  " TrackEnd is 00:06:00   End Block is 450",
                                  "CUE reports track as MODE2/2352",
                                  "disc_Track01.iso has been written",
                                  "",
                                  "Track 2",
                                  "TrackStart is 00:08:00  Start Block is 600",
                                  "Warning:  Fixing missing INDEX 00 from CUE file",
                                  " TrackEnd is 00:10:01   End Block is 751",
                                  "CUE reports track as AUDIO",
                                  "disc_Track02" + AudioExt + " has been written",
                                  "",
                                  "Track 3",
                                  "TrackStart is 00:12:00  Start Block is 900",
                                  "End Block is 1000",
                                  "CUE reports track as AUDIO",
                                  "disc_Track03" + AudioExt + " has been written",
                                  ""};
  if (Psx) log.insert(log.begin() + 3, "PSX mode set:  Truncating 2352 to 2336");
  return log;
}
const char kMode2Warning[] =
    "This track is MODE2/2352.  Please see the help file for special instructions on how to burn "
    "MODE2/2352 ISOs.";

TEST(Cli, ConvertsPrintingTheLogAsTheWindowShowsIt) {
  const struct {
    std::vector<std::string> options;
    std::int32_t dataSize;
    const char* audioExt;
  } cases[] = {{{}, kRawSectorSize, ".wav"},
               {{"--psx"}, kMode2DataSize, ".wav"},
               {{"--cda", "--psx"}, kMode2DataSize, ".cda"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options.size());
    testing::Disc disc(kThreeTracks, 1000);
    auto args = c.options;
    args.insert(args.end(), {"disc.cue", "out/disc.iso"});
    const CliResult result = RunCli(args, disc.dir.Path());
    EXPECT_EQ(result.status, 0);
    const bool psx = c.dataSize == kMode2DataSize;
    EXPECT_EQ(result.out, JoinLines(ThreeTracksLog(psx, c.audioExt)));
    EXPECT_EQ(result.err, psx ? "" : std::string("Warning: ") + kMode2Warning + "\n");
    disc.ExpectFiles({{"disc_Track01.iso", 0, 450, c.dataSize},
                      {std::string("disc_Track02") + c.audioExt, 600, 751, kRawSectorSize},
                      {std::string("disc_Track03") + c.audioExt, 900, 999, kRawSectorSize}});
  }
}

// On a terminal the bar is drawn on standard error as the run goes and erased before each line
// of the log, and at the end, so that the log reads as it does without the bar.
TEST(Cli, ProgressBarOnATerminalIsErasedBeforeEachLogLine) {
  testing::Disc disc(kThreeTracks, 1000);
  const std::string transcript =
      RunCliOnTerminal({"--psx", "disc.cue", "out/disc.iso"}, disc.dir.Path());

  const std::string erase = "\r\033[K";
  std::vector<std::string> lines;
  std::vector<std::string> frames;
  std::vector<int> percents;
  std::string previous;  // "line", "frame" or "erase"
  for (std::size_t at = 0; at < transcript.size();) {
    SCOPED_TRACE(at);
    if (transcript.compare(at, erase.size(), erase) == 0) {
      at += erase.size();
      previous = "erase";
    } else if (transcript.compare(at, 2, "\r[") == 0) {
      const std::size_t end = transcript.find('%', at);
      ASSERT_NE(end, std::string::npos);
      const std::string frame = transcript.substr(at, end + 1 - at);
      at = end + 1;
      // 40 cells, one '#' for each full 2.5 percent, then the figure.
      const int percent = std::stoi(frame.substr(frame.find("] ") + 2));
      ASSERT_EQ(frame, "\r[" + std::string(percent * 2 / 5, '#') +
                           std::string(40 - percent * 2 / 5, '.') + "] " + std::to_string(percent) +
                           "%");
      if (frames.empty() || frames.back() != frame) frames.push_back(frame);
      if (percents.empty() || percents.back() != percent) percents.push_back(percent);
      previous = "frame";
    } else {
      EXPECT_NE(previous, "frame") << "a log line written over the bar";
      const std::size_t end = transcript.find('\n', at);
      ASSERT_NE(end, std::string::npos) << "a line without its end";
      lines.push_back(transcript.substr(at, end - at));
      at = end + 1;
      previous = "line";
    }
  }
  EXPECT_EQ(previous, "erase");  // the bar is gone at the end
  EXPECT_EQ(lines, ThreeTracksLog(true, ".wav"));

  // The image's percents while each track is copied: sectors 0-450, 600-751 and 900-999 of
  // 1000, and no frame between the tracks but the one redrawn under the log.
  std::vector<int> expected;
  for (const auto& [from, to] : {std::pair{0, 45}, {60, 75}, {90, 100}})
    for (int p = from; p <= to; ++p) expected.push_back(p);
  EXPECT_EQ(percents, expected);
  EXPECT_EQ(frames.front(), "\r[........................................] 0%");
  EXPECT_EQ(frames[45], "\r[##################......................] 45%");
  EXPECT_EQ(frames.back(), "\r[########################################] 100%");
}

TEST(Cli, OutputWithoutAFolderGoesToTheCurrentFolderAndQuietDropsTheLog) {
  testing::Disc disc(kThreeTracks, 1000);
  const CliResult result = RunCli({"--quiet", "--psx", "disc.cue", "disc"}, disc.dir.Path());
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "");
  for (const char* name : {"disc_Track01.iso", "disc_Track02.wav", "disc_Track03.wav"})
    EXPECT_TRUE(testing::FileExists(disc.dir / name)) << name;
}

TEST(Cli, BinOptionAnswersTheLocationQuestion) {
  testing::Disc disc("FILE \"GONE.BIN\" BINARY\r\nTRACK 01 MODE1/2352\r\nINDEX 01 00:00:00\r\n", 0);
  testing::WriteImage(disc.dir / "real.bin", 5);
  const CliResult without = RunCli({"disc.cue", "out/disc.iso"}, disc.dir.Path());
  EXPECT_EQ(without.status, 1);
  EXPECT_EQ(without.err,
            "sorrelin-cli: the image \"GONE.BIN\" named by the cue sheet is not in its folder; "
            "give it with --bin FILE\nFile not found.\n");
  const CliResult with = RunCli({"--bin", "real.bin", "disc.cue", "out/disc.iso"}, disc.dir.Path());
  EXPECT_EQ(with.status, 0);
  disc.ExpectFiles({{"disc_Track01.iso", 0, 4, kMode1DataSize}});
}

TEST(Cli, NamesAMissingLaterImageWithoutTheBinHint) {
  testing::Disc disc(
      "FILE a.bin BINARY\r\nTRACK 01 MODE1/2352\r\nINDEX 01 00:00:00\r\n"
      "FILE \"C:\\rips\\b.bin\" BINARY\r\nTRACK 02 AUDIO\r\nINDEX 01 00:00:00\r\n",
      3, 0, "a.bin");
  const CliResult run = RunCli({"--bin", "a.bin", "disc.cue", "out/disc.iso"}, disc.dir.Path());
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "sorrelin-cli: the image \"b.bin\" named by the cue sheet is not in its folder\n"
            "File not found.\n");
  disc.ExpectFiles({});
}

TEST(Cli, ErrorsAndUsage) {
  testing::Disc disc(kThreeTracks, 10);
  const struct {
    std::vector<std::string> args;
    int status;
    const char* errStart;  // standard error begins with this; nullptr: it is empty
  } cases[] = {
      {{"none.cue", "out/x"}, 1, "File not found.\n"},
      {{"--psx", "disc.cue", "missing/x"}, 1, "Invalid filename.\n"},
      {{}, 2, "sorrelin-cli: expected CUEFILE and OUTPUT\nUsage:"},
      {{"disc.cue"}, 2, "sorrelin-cli: expected CUEFILE and OUTPUT\n"},
      {{"--frobnicate", "disc.cue", "out/x"}, 2, "sorrelin-cli: unknown option --frobnicate\n"},
      {{"disc.cue", "out/x", "--bin"}, 2, "sorrelin-cli: option --bin needs a FILE\n"},
      {{"--help"}, 0, nullptr},
      {{"--version"}, 0, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.empty() ? "" : c.args[0]);
    const CliResult result = RunCli(c.args, disc.dir.Path());
    EXPECT_EQ(result.status, c.status);
    if (c.errStart == nullptr)
      EXPECT_EQ(result.err, "");
    else
      EXPECT_EQ(result.err.substr(0, std::string(c.errStart).size()), c.errStart);
  }
  EXPECT_EQ(RunCli({"--help"}, disc.dir.Path()).out.substr(0, 6), "Usage:");
  EXPECT_EQ(RunCli({"--version"}, disc.dir.Path()).out, "sorrelin-cli " SORRELIN_VERSION "\n");
}

TEST(Cli, InterruptCancelsTheTrackBeingWritten) {
  testing::Disc disc(
      "FILE IMAGE.BIN BINARY\r\nTRACK 01 MODE1/2352\r\nINDEX 01 00:00:00\r\n"
      "TRACK 02 MODE1/2352\r\nINDEX 00 00:10:00\r\nINDEX 01 00:12:00\r\n",
      0);
  // A large sparse image and a track file that leads nowhere: the copy of track 2 takes long
  // enough to be interrupted, and writes nothing to disk.
  constexpr std::int64_t kSectors = (std::int64_t{4} << 30) / kRawSectorSize;
  std::filesystem::resize_file(disc.dir / "IMAGE.BIN", kSectors * kRawSectorSize);
  std::filesystem::create_symlink("/dev/null", disc.Out("disc_Track02.iso"));
  bool sent = false;
  const CliResult result = RunCli(
      {"disc.cue", "out/disc.iso"}, disc.dir.Path(), [&sent](pid_t pid, const std::string& out) {
        if (!sent && out.find("CUE reports track as MODE1/2352\n", out.find("Track 2")) !=
                         std::string::npos) {
          ::kill(pid, SIGINT);
          sent = true;
        }
      });
  EXPECT_EQ(result.status, 130);
  const std::string tail =
      "CUE reports track as MODE1/2352\ndisc_Track02.iso aborted\ndisc_Track02.iso has been "
      "deleted\n"
      "\n***CANCELED BY USER***\n\n";
  ASSERT_GE(result.out.size(), tail.size());
  EXPECT_EQ(result.out.substr(result.out.size() - tail.size()), tail);
  EXPECT_FALSE(std::filesystem::is_symlink(disc.Out("disc_Track02.iso")));
  EXPECT_TRUE(testing::FileExists(disc.Out("disc_Track01.iso")));
}

}  // namespace
}  // namespace sorrelin
