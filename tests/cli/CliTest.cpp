// End-to-end tests of sorrelin-cli: exit codes, standard output and error, files written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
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
    // The reference log: the same run through the core.
    disc.host.Mode2Index = c.dataSize == kRawSectorSize ? 0 : 1;
    disc.host.AudioIndex = std::string(c.audioExt) == ".cda" ? 1 : 0;
    ASSERT_EQ(disc.Run(), "");
    std::filesystem::remove_all(disc.dir / "out");
    std::filesystem::create_directory(disc.dir / "out");

    auto args = c.options;
    args.insert(args.end(), {"disc.cue", "out/disc.iso"});
    const CliResult result = RunCli(args, disc.dir.Path());
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, JoinLines(disc.host.Log));
    EXPECT_EQ(result.err,
              disc.host.Mode2Index == 0 ? std::string("Warning: ") + kMode2Warning + "\n" : "");
    disc.ExpectFiles({{"disc_Track01.iso", 0, 450, c.dataSize},
                      {std::string("disc_Track02") + c.audioExt, 600, 751, kRawSectorSize},
                      {std::string("disc_Track03") + c.audioExt, 900, 999, kRawSectorSize}});
  }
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
