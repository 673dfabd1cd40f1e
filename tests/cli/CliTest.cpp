// End-to-end tests of sorrelin-cli: exit codes, standard output and error, files written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <pwd.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>

#include "tests/cli/CliProcess.h"
#include "tests/support/AudioFixture.h"
#include "tests/support/ConversionHarness.h"
#include "tests/support/RawSectors.h"

namespace sorrelin {
namespace {

using testing::CliResult;
using testing::ExitStatus;
using testing::RunProgram;
using testing::StartProgram;

// The command line that runs sorrelin-cli with Args; Prefix, when not empty, is a program (its
// full path first) that runs sorrelin-cli.
std::vector<std::string> CliArgv(const std::vector<std::string>& Args,
                                 const std::vector<std::string>& Prefix = {}) {
  std::vector<std::string> argv = Prefix;
  argv.push_back(SORRELIN_CLI);
  argv.insert(argv.end(), Args.begin(), Args.end());
  return argv;
}

// Runs sorrelin-cli with Args in folder Cwd. OnOutput sees standard output as it grows and may
// signal the process.
CliResult RunCli(const std::vector<std::string>& Args, const std::string& Cwd,
                 const std::function<void(pid_t, const std::string&)>& OnOutput = {},
                 const std::vector<std::string>& Prefix = {}) {
  return RunProgram(CliArgv(Args, Prefix), Cwd, OnOutput);
}

// Runs sorrelin-cli with Args in folder Cwd, standard output and error on one pseudo-terminal
// that passes bytes unchanged; returns everything written to it, in order.
std::string RunCliOnTerminal(const std::vector<std::string>& Args, const std::string& Cwd) {
  int master = -1, slave = -1;
  termios raw{};
  ::cfmakeraw(&raw);
  if (::openpty(&master, &slave, nullptr, &raw, nullptr) != 0) throw std::runtime_error("openpty");
  const pid_t pid = StartProgram(CliArgv(Args), Cwd, slave, slave);
  ::close(slave);
  std::string transcript;
  char buffer[4096];
  // Once the program has ended and closed the terminal, a read fails (EIO).
  for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;)
    transcript.append(buffer, static_cast<std::size_t>(n));
  ::close(master);
  EXPECT_EQ(ExitStatus(pid), 0);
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
  } cases[] = {{{}, 2352, ".wav"}, {{"--psx"}, 2336, ".wav"}, {{"--cda", "--psx"}, 2336, ".cda"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options.size());
    testing::Disc disc(kThreeTracks, 1000);
    auto args = c.options;
    args.insert(args.end(), {"disc.cue", "out/disc.iso"});
    const CliResult result = RunCli(args, disc.dir.Path());
    EXPECT_EQ(result.status, 0);
    const bool psx = c.dataSize == 2336;
    EXPECT_EQ(result.out, JoinLines(ThreeTracksLog(psx, c.audioExt)));
    EXPECT_EQ(result.err, psx ? "" : std::string("Warning: ") + kMode2Warning + "\n");
    disc.ExpectFiles({{"disc_Track01.iso", 0, 450, c.dataSize},
                      {std::string("disc_Track02") + c.audioExt, 600, 751, 2352},
                      {std::string("disc_Track03") + c.audioExt, 900, 999, 2352}});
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

// The music options reach the run: the audio tracks as FLAC named from the template, the data
// track too; the log names each file once it is complete, and the written sheet names them.
TEST(Cli, FlacTracksNamedFromTheTemplate) {
  testing::Disc disc(kThreeTracks, 1000);
  const CliResult result =
      RunCli({"--audio=flac", "--flac-level=8", "--names={n} {base}", "--cue", "disc.cue", "out/"},
             disc.dir.Path());
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(disc.OutputNames(), (std::vector<std::string>{"01 disc.iso", "02 disc.flac",
                                                          "03 disc.flac", "disc_Tracks.cue"}));
  for (const char* line : {"02 disc.flac has been written\n", "03 disc.flac has been written\n"})
    EXPECT_NE(result.out.find(line), std::string::npos) << result.out;
  EXPECT_NE(testing::ReadFileBytes(disc.Out("disc_Tracks.cue")).find("FILE \"02 disc.flac\" WAVE"),
            std::string::npos);
}

TEST(Cli, BinOptionAnswersTheLocationQuestion) {
  testing::Disc disc("FILE \"GONE.BIN\" BINARY\r\nTRACK 01 MODE1/2352\r\nINDEX 01 00:00:00\r\n", 0);
  testing::WriteImage(disc.dir / "real.bin", 5);
  const CliResult without = RunCli({"disc.cue", "out/disc.iso"}, disc.dir.Path());
  EXPECT_EQ(without.status, 1);
  EXPECT_EQ(without.err,
            "sorrelin-cli: the image \"GONE.BIN\" named by the cue sheet is not in its folder; "
            "give it with --bin FILE\nsorrelin-cli: GONE.BIN: File not found.\n");
  const CliResult with = RunCli({"--bin", "real.bin", "disc.cue", "out/disc.iso"}, disc.dir.Path());
  EXPECT_EQ(with.status, 0);
  disc.ExpectFiles({{"disc_Track01.iso", 0, 4, 2048}});
}

// Names that differ only in letter case, and none exact: the line names them all, and --bin
// picks one.
TEST(Cli, NamesTheImageInSeveralLetterCases) {
  testing::Disc disc("FILE \"game.bin\" BINARY\r\nTRACK 01 MODE1/2352\r\nINDEX 01 00:00:00\r\n", 0);
  testing::WriteImage(disc.dir / "GAME.BIN", 5);
  testing::WriteImage(disc.dir / "Game.bin", 3);
  const CliResult without = RunCli({"disc.cue", "out/disc.iso"}, disc.dir.Path());
  EXPECT_EQ(without.status, 1);
  EXPECT_EQ(without.err,
            "sorrelin-cli: the image \"game.bin\" is in its folder in more than one letter case "
            "(GAME.BIN, Game.bin); give it with --bin FILE\nsorrelin-cli: game.bin: File not "
            "found.\n");
  disc.ExpectFiles({});
  const CliResult with = RunCli({"--bin", "Game.bin", "disc.cue", "out/disc.iso"}, disc.dir.Path());
  EXPECT_EQ(with.status, 0);
  disc.ExpectFiles({{"disc_Track01.iso", 0, 2, 2048}});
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
            "sorrelin-cli: b.bin: File not found.\n");
  disc.ExpectFiles({});
}

TEST(Cli, ErrorsAndUsage) {
  testing::Disc disc(kThreeTracks, 10);
  const struct {
    std::vector<std::string> args;
    int status;
    const char* errStart;  // standard error begins with this; nullptr: it is empty
  } cases[] = {
      {{}, 2, "sorrelin-cli: expected CUEFILE [OUTPUT]\nUsage:"},
      {{"disc.cue", "out/x", "more"},
       2,
       "sorrelin-cli: a batch of several INPUTs or a folder needs -o DIR\n"},
      {{"--frobnicate", "disc.cue", "out/x"}, 2, "sorrelin-cli: unknown option --frobnicate\n"},
      {{"--\x1b[2J", "disc.cue"}, 2, "sorrelin-cli: unknown option --?[2J\n"},
      {{"disc.cue", "out/x", "--bin"}, 2, "sorrelin-cli: option --bin needs a FILE\n"},
      {{"--gaps=middle", "disc.cue"},
       2,
       "sorrelin-cli: option --gaps needs leave-out, append or prepend, not \"middle\"\n"},
      {{"--gaps=Append", "disc.cue"}, 2, "sorrelin-cli: option --gaps needs leave-out, append"},
      {{"--gaps=", "disc.cue"}, 2, "sorrelin-cli: option --gaps needs leave-out, append"},
      {{"disc.cue", "--gaps"},
       2,
       "sorrelin-cli: option --gaps needs leave-out, append or "
       "prepend\nUsage:"},
      {{"-"},
       2,
       "sorrelin-cli: CUEFILE \"-\": standard input and output cannot be used; name a file (./- "
       "for a file named -)\nUsage:"},
      {{"disc.cue", "-"}, 2, "sorrelin-cli: OUTPUT \"-\": standard input and output"},
      {{"--bin", "-", "disc.cue"}, 2, "sorrelin-cli: --bin \"-\": standard input and output"},
      {{"disc.cue", ""}, 2, "sorrelin-cli: OUTPUT is an empty name; name a file\nUsage:"},
      {{"", "out/"}, 2, "sorrelin-cli: CUEFILE is an empty name; name a file\n"},
      {{"--bin", "", "disc.cue"}, 2, "sorrelin-cli: --bin is an empty name; name a file\n"},
      {{"--bin=", "disc.cue"}, 2, "sorrelin-cli: --bin is an empty name; name a file\n"},
      {{"--help"}, 0, nullptr},
      {{"-h"}, 0, nullptr},
      {{"disc.cue", "--help"}, 0, nullptr},
      {{"--version"}, 0, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.empty() ? "" : c.args.back());
    const CliResult result = RunCli(c.args, disc.dir.Path());
    EXPECT_EQ(result.status, c.status);
    if (c.errStart == nullptr)
      EXPECT_EQ(result.err, "");
    else
      EXPECT_EQ(result.err.substr(0, std::string(c.errStart).size()), c.errStart);
  }
  EXPECT_EQ(RunCli({"--help"}, disc.dir.Path()).out.substr(0, 6), "Usage:");
  EXPECT_EQ(RunCli({"--version"}, disc.dir.Path()).out, "sorrelin-cli " SORRELIN_VERSION "\n");
  disc.ExpectFiles({});
}

// Each error names the file it concerns and, where it comes from a cue sheet line, that line,
// in front of the message the window shows.
TEST(Cli, ErrorsNameTheirFileAndLine) {
  const std::string twoTracks =
      "FILE \"IMAGE.BIN\" BINARY\r\n  TRACK 01 MODE1/2352\r\n    INDEX 01 00:00:00\r\n"
      "  TRACK 02 AUDIO\r\n";
  const struct {
    const char* name;
    std::string cue;
    std::vector<std::string> args;
    std::function<void(testing::Disc&)> prepare;
    std::string err;
  } cases[] = {
      {"bad time",
       twoTracks + "    INDEX 01 0X:08:00\r\n",
       {"disc.cue", "out/"},
       {},
       "sorrelin-cli: disc.cue:5: '0X' is not a valid integer value.\n"},
      {"line counted past comments and blank lines",
       "REM one\r\n\r\n" + twoTracks + "    REM two\n    INDEX 00 00:0\x01:00\r\n",
       {"disc.cue", "out/"},
       {},
       "sorrelin-cli: disc.cue:8: '0?' is not a valid integer value.\n"},
      {"text ends where an INDEX line should be",
       twoTracks,
       {"disc.cue", "out/"},
       {},
       "sorrelin-cli: disc.cue: '' is not a valid integer value.\n"},
      {"missing cue sheet",
       twoTracks,
       {"none.cue", "out/"},
       {},
       "sorrelin-cli: none.cue: File not found.\n"},
      {"no track",
       "REM nothing here\r\n",
       {"--bin", "IMAGE.BIN", "disc.cue", "out/"},
       {},
       "sorrelin-cli: disc.cue: The cue sheet lists no track.\n"},
      {"missing image",
       "FILE \"GO\x1bNE.BIN\" BINARY\r\nTRACK 01 MODE1/2352\r\nINDEX 01 00:00:00\r\n",
       {"disc.cue", "out/"},
       {},
       "sorrelin-cli: the image \"GO?NE.BIN\" named by the cue sheet is not in its folder; give it "
       "with --bin FILE\nsorrelin-cli: GO?NE.BIN: File not found.\n"},
      {"missing image beside a cue sheet in a folder",
       "FILE \"GONE.BIN\" BINARY\r\nTRACK 01 MODE1/2352\r\nINDEX 01 00:00:00\r\n",
       {"out/../disc.cue", "out/"},
       {},
       "sorrelin-cli: the image \"GONE.BIN\" named by the cue sheet is not in its folder; give it "
       "with --bin FILE\nsorrelin-cli: out/../GONE.BIN: File not found.\n"},
      {"missing output folder",
       kThreeTracks,
       {"--psx", "disc.cue", "missing/x"},
       {},
       "sorrelin-cli: missing/x_Track01.iso: Invalid filename.\n"},
      {"track file cannot be made",
       kThreeTracks,
       {"--psx", "disc.cue", "out"},
       [](testing::Disc& Disc) { std::filesystem::create_directory(Disc.Out("disc_Track02.wav")); },
       "sorrelin-cli: out/disc_Track02.wav: File access denied.\n"},
      {"a message that begins with the file's name",
       "FILE \"IMAGE.BIN\" BINARY\r\nTRACK 01 MODE1/2352\r\nINDEX 01 00:00:00\r\n"
       "FILE \"audio.wav\" WAVE\r\nTRACK 02 AUDIO\r\nINDEX 01 00:00:00\r\n",
       {"out/../disc.cue", "out/"},
       [](testing::Disc& Disc) { testing::WriteFileBytes(Disc.dir / "audio.wav", "no RIFF"); },
       "sorrelin-cli: out/../audio.wav is not a WAVE file.\n"},
      {"option named in the message",
       "FILE IMAGE.BIN BINARY\r\nTRACK 01 AUDIO\r\nINDEX 01 00:00:00\r\n",
       {"disc.cue", "out"},
       [](testing::Disc& Disc) {
         constexpr std::int64_t kSectorsOver4GiB = (std::int64_t{1} << 32) / 2352 + 1;
         std::filesystem::resize_file(Disc.dir / "IMAGE.BIN", kSectorsOver4GiB * 2352);
       },
       "sorrelin-cli: out/disc_Track01.wav: Track 1 is too long for a WAV file; choose --cda for "
       "it.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::Disc disc(c.cue, 10);
    if (c.prepare) c.prepare(disc);
    const CliResult result = RunCli(c.args, disc.dir.Path());
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, c.err);
  }
}

// OUTPUT names the track files as a Save As name does; a folder, or none, takes the cue
// sheet's name.
TEST(Cli, OutputIsANameAFolderOrLeftOut) {
  const struct {
    std::vector<std::string> args;
    const char* prefix;  // of the track files, from the disc's folder
  } cases[] = {{{"game.v2.cue", "out"}, "out/game.v2_Track0"},
               {{"game.v2.cue", "out/"}, "out/game.v2_Track0"},
               {{"game.v2.cue", "out/disc.iso"}, "out/disc_Track0"},
               {{"game.v2.cue"}, "game.v2_Track0"},
               {{"game.v2.cue", "."}, "game.v2_Track0"},
               {{"game.v2.cue", "plain"}, "plain_Track0"},
               {{"sub/game.v2.cue", "out"}, "out/game.v2_Track0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    testing::Disc disc(kThreeTracks, 1000);
    std::filesystem::create_directory(disc.dir / "sub");
    std::filesystem::copy_file(disc.dir / "IMAGE.BIN", disc.dir / "sub/IMAGE.BIN");
    std::filesystem::copy_file(disc.dir / "disc.cue", disc.dir / "sub/game.v2.cue");
    std::filesystem::rename(disc.dir / "disc.cue", disc.dir / "game.v2.cue");
    auto args = c.args;
    args.insert(args.begin(), "--psx");
    const CliResult result = RunCli(args, disc.dir.Path());
    EXPECT_EQ(result.status, 0) << result.err;
    const std::string prefix = disc.dir / c.prefix;
    EXPECT_TRUE(testing::ReadFileBytes(prefix + "1.iso") == testing::TrackBytes(0, 450, 2336));
    EXPECT_TRUE(testing::ReadFileBytes(prefix + "3.wav") ==
                testing::ExpectedBytes({"3.wav", 900, 999, 2352}));
  }
}

TEST(Cli, BinOptionIsTheImageEvenWhenTheSheetsOwnExists) {
  testing::Disc disc("FILE IMAGE.BIN BINARY\r\nTRACK 01 MODE1/2352\r\nINDEX 01 00:00:00\r\n", 10);
  std::filesystem::create_directory(disc.dir / "other");
  testing::WriteImage(disc.dir / "other/given.bin", 5);
  const CliResult result =
      RunCli({"--bin", "other/given.bin", "disc.cue", "out/disc.iso"}, disc.dir.Path());
  EXPECT_EQ(result.status, 0);
  disc.ExpectFiles({{"disc_Track01.iso", 0, 4, 2048}});
}

TEST(Cli, NoClobberEndsBeforeWritingAnythingWhenATrackFileExists) {
  const std::string kept = "kept";
  const struct {
    const char* name;
    std::vector<std::string> options;
    bool trackTwoThere;
    int status;
    const char* err;
  } cases[] = {
      {"one exists",
       {"--no-clobber"},
       true,
       1,
       "sorrelin-cli: out/disc_Track02.wav: File exists.\n"},
      {"short option", {"-n"}, true, 1, "sorrelin-cli: out/disc_Track02.wav: File exists.\n"},
      {"none exists", {"-n"}, false, 0, ""},
      {"replaced without it", {}, true, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::Disc disc(kThreeTracks, 1000);
    if (c.trackTwoThere) testing::WriteFileBytes(disc.Out("disc_Track02.wav"), kept);
    auto args = c.options;
    args.insert(args.end(), {"--psx", "disc.cue", "out"});
    const CliResult result = RunCli(args, disc.dir.Path());
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.err, c.err);
    if (c.status != 0) {
      EXPECT_EQ(result.out, "");
      EXPECT_EQ(disc.OutputNames(), std::vector<std::string>{"disc_Track02.wav"});
      EXPECT_EQ(testing::ReadFileBytes(disc.Out("disc_Track02.wav")), kept);
    } else {
      disc.ExpectFiles({{"disc_Track01.iso", 0, 450, 2336},
                        {"disc_Track02.wav", 600, 751, 2352},
                        {"disc_Track03.wav", 900, 999, 2352}});
    }
  }
}

// A disc of two MODE1 tracks of real sectors, 20 and 10 of them, the second track's sector
// 25 damaged: written as it is, named in the log after its track, the warning on standard
// error after the whole log, exit status 3; without the checks a plain success.
TEST(Cli, DamagedSectorsAreWrittenNamedAndEndWithStatus3) {
  const std::string cue =
      "FILE IMAGE.BIN BINARY\r\nTRACK 01 MODE1/2352\r\nINDEX 01 00:00:00\r\n"
      "TRACK 02 MODE1/2352\r\nINDEX 00 00:00:20\r\nINDEX 01 00:00:20\r\n";
  testing::Disc disc(cue, 0, 0, "");
  std::string image;
  for (int block = 0; block < 30; ++block)
    image += testing::Mode1Sector(testing::FrameOfBlock(block));
  image[25 * 2352 + 1000] ^= 0x40;
  testing::WriteFileBytes(disc.dir / "IMAGE.BIN", image);
  const std::string damaged =
      "Warning:  1 sectors of this track fail their check, the first at block 25 (EDC)\n";

  const CliResult checked = RunCli({"disc.cue", "out/disc.iso"}, disc.dir.Path());
  EXPECT_EQ(checked.status, 3);
  EXPECT_TRUE(checked.out.ends_with("disc_Track02.iso has been written\n" + damaged + "\n"))
      << checked.out;
  EXPECT_EQ(checked.err,
            "Warning: Some data sectors of this image are damaged; their tracks were written as "
            "they are. The run log names them.\n");
  std::string track2;  // the user data of its sectors, damage and all
  for (int block = 20; block < 30; ++block) track2 += image.substr(block * 2352 + 16, 2048);
  EXPECT_TRUE(testing::ReadFileBytes(disc.Out("disc_Track02.iso")) == track2);

  const CliResult quiet = RunCli({"-q", "disc.cue", "out/disc.iso"}, disc.dir.Path());
  EXPECT_EQ(quiet.status, 3);
  EXPECT_EQ(quiet.err, checked.err);

  const CliResult unchecked = RunCli({"--no-check", "disc.cue", "out/disc.iso"}, disc.dir.Path());
  EXPECT_EQ(unchecked.status, 0);
  EXPECT_EQ(unchecked.out.find("Warning"), std::string::npos);
  EXPECT_EQ(unchecked.err, "");
}

// An image cut short (an interrupted download): the tracks are written as far as it goes, the
// log names the short ones, and after the whole log a warning on standard error and status 3;
// with a damaged sector in the same run, both warnings, in the order the run met them.
TEST(Cli, ShortImageIsWrittenAsFarAsItGoesAndEndsWithStatus3) {
  const std::string cue =
      "FILE IMAGE.BIN BINARY\r\nTRACK 01 MODE1/2352\r\nINDEX 01 00:00:00\r\n"
      "TRACK 02 AUDIO\r\nINDEX 00 00:00:30\r\nINDEX 01 00:00:32\r\n";
  const std::string shortBox =
      "Warning: The image is shorter than its cue sheet says; the tracks were written as far as "
      "it goes. The run log names them.\n";
  {
    SCOPED_TRACE("cut in track 1");
    testing::Disc disc(cue, 20);
    const CliResult result = RunCli({"disc.cue", "out/"}, disc.dir.Path());
    EXPECT_EQ(result.status, 3);
    EXPECT_NE(result.out.find("disc_Track01.iso has been written\n"
                              "Warning:  The image ends before this track does: it holds 20 of "
                              "its 31 sectors\n"),
              std::string::npos)
        << result.out;
    // Track 2 starts past the image's end, which its own end is: its End Block is the image's.
    EXPECT_NE(result.out.find("Track 2\n"
                              "TrackStart is 00:00:32  Start Block is 32\n"
                              "End Block is 20\n"
                              "CUE reports track as AUDIO\n"
                              "disc_Track02.wav has been written\n"
                              "Warning:  This track starts after the image's end: the image holds "
                              "none of its sectors\n\n"),
              std::string::npos)
        << result.out;
    EXPECT_EQ(testing::ReadFileBytes(disc.dir / "out/disc_Track02.wav"), testing::WaveHeaderFor(0));
    EXPECT_EQ(result.err, shortBox);
    EXPECT_EQ(testing::ReadFileBytes(disc.Out("disc_Track01.iso")),
              testing::TrackBytes(0, 19, 2048));
    EXPECT_EQ(testing::ReadFileBytes(disc.Out("disc_Track02.wav")), testing::WaveHeaderFor(0));
  }
  {
    SCOPED_TRACE("a damaged sector, then the cut");
    testing::Disc disc(cue, 0, 0, "");
    std::string image;
    for (int block = 0; block < 20; ++block)
      image += testing::Mode1Sector(testing::FrameOfBlock(block));
    image[5 * 2352 + 1000] ^= 0x40;
    testing::WriteFileBytes(disc.dir / "IMAGE.BIN", image);
    const CliResult result = RunCli({"-q", "disc.cue", "out/"}, disc.dir.Path());
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, shortBox +
                              "Warning: Some data sectors of this image are damaged; their tracks "
                              "were written as they are. The run log names them.\n");
  }
  {
    SCOPED_TRACE("whole");
    testing::Disc disc(cue, 40);
    const CliResult result = RunCli({"disc.cue", "out/"}, disc.dir.Path());
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out.find("Warning"), std::string::npos);
    EXPECT_EQ(result.err, "");
  }
}

// A hybrid WavPack image without its correction file is decoded from its lossy part: the log
// says so before the first track, the warning follows the whole log, and the status is 3.
TEST(Cli, ALossyWavPackImageIsWrittenAndEndsWithStatus3) {
  testing::Disc disc("FILE disc.wv WAVE\r\nTRACK 01 AUDIO\r\nINDEX 01 00:00:00\r\n", 0, 0, "");
  testing::WriteAudio(testing::AudioFormat::WavPack, disc.dir / "disc.wv", testing::CdAudio(44100),
                      16, 2, 44100, {"-b384", "-c"});
  std::filesystem::remove(disc.dir / "disc.wvc");
  const CliResult result = RunCli({"disc.cue", "out/"}, disc.dir.Path());
  EXPECT_EQ(result.status, 3);
  EXPECT_TRUE(result.out.starts_with(
      "disc.wv is a lossy WavPack file: its correction file disc.wvc is missing\nTrack 1\n"))
      << result.out;
  EXPECT_EQ(result.err,
            "Warning: An audio image was decoded without its WavPack correction file, so its "
            "tracks are not the disc's exact audio. The run log names it.\n");
  EXPECT_TRUE(testing::FileExists(disc.Out("disc_Track01.wav")));
}

// A crafted cue sheet cannot steer the terminal: every byte it puts in the log, a warning or an
// error below 0x20 (but the tab) or 0x7F reaches standard output and error as "?".
TEST(Cli, ControlBytesOfTheCueSheetAreShownAsQuestionMarks) {
  using namespace std::string_literals;
  const struct {
    const char* name;
    std::string cue;
    std::string shown;  // a line of the output, as it must appear
  } cases[] = {
      {"a mode word",
       "FILE IMAGE.BIN BINARY\r\nTRACK 01 MODE1/2352\x1b]0;owned\x07\r\nINDEX 01 00:00:00\r\n",
       "CUE reports track as MODE1/2352?]0;owned?\n"},
      {"a time's trailing text",
       "FILE IMAGE.BIN BINARY\r\nTRACK 01 MODE1/2352\r\nINDEX 01 00:00:00\r\n"
       "TRACK 02 AUDIO\r\nINDEX 00 00:00:03\r\nINDEX 01 00:00:05\t\x1b[2J\x7f\r\n",
       "TrackStart is 00:00:05 ?[2J?  Start Block is 5\n"},
      {"a missing image's name",
       "FILE \"\x1b[2JGONE.BIN\" BINARY\r\nTRACK 01 AUDIO\r\nINDEX 01 00:00:00\r\n",
       "the image \"?[2JGONE.BIN\" named by the cue sheet is not in its folder"},
      {"an INDEX time",
       "FILE IMAGE.BIN BINARY\r\nTRACK 01 AUDIO\r\nINDEX 01 00:00:00\r\n"
       "TRACK 02 AUDIO\r\nINDEX 01 00:\x1b[:00\r\n",
       "'?[' is not a valid integer value"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::Disc disc(c.cue, 20);
    const CliResult result = RunCli({"disc.cue", "out/"}, disc.dir.Path());
    const std::string all = result.out + result.err;
    EXPECT_NE(all.find(c.shown), std::string::npos) << all;
    for (const char ch : all) {
      const auto code = static_cast<unsigned char>(ch);
      EXPECT_TRUE((code >= 0x20 && code != 0x7f) || ch == '\n' || ch == '\t') << int(code);
    }
  }
}

// What Command (a shell command of the test's own paths) prints; fails the test unless it
// succeeds.
std::string CommandOutput(const std::string& Command) {
  std::string output;
  FILE* pipe = ::popen(Command.c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("popen");
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    output.append(buffer, n);
  EXPECT_EQ(::pclose(pipe), 0) << Command;
  return output;
}

// A real ISO 9660 volume, laid out by genisoimage, in Mode 2 Form 1 sectors as a PlayStation or
// Video CD holds it, followed by Form 2 sectors: --mode2=2048 gives back the volume byte for
// byte (the Form 2 sectors' 2048 bytes after it, counted), and isoinfo lists its files.
TEST(Cli, Mode2At2048GivesTheIso9660VolumeBack) {
  testing::Disc disc("FILE GAME.BIN BINARY\r\nTRACK 01 MODE2/2352\r\nINDEX 01 00:00:00\r\n", 0, 0,
                     "");
  const std::string tree = disc.dir / "tree";
  std::filesystem::create_directories(tree + "/DATA");
  testing::WriteFileBytes(tree + "/SYSTEM.CNF", "BOOT = cdrom:\\MAIN.EXE;1\r\n");
  testing::WriteFileBytes(tree + "/DATA/LEVEL1.DAT", std::string(70000, 'L'));
  CommandOutput("genisoimage -quiet -V SORRELIN -o '" + disc.dir / "volume.iso" + "' '" + tree +
                "' 2>&1");
  const std::string volume = testing::ReadFileBytes(disc.dir / "volume.iso");
  ASSERT_EQ(volume.size() % 2048, 0u);
  const std::size_t blocks = volume.size() / 2048;
  std::string image;
  for (std::size_t b = 0; b < blocks; ++b)
    image += testing::Mode2Sector(testing::FrameOfBlock(static_cast<std::int64_t>(b)), false,
                                  volume.substr(b * 2048, 2048));
  std::string form2Data;
  for (std::size_t b = blocks; b < blocks + 4; ++b) {
    image += testing::Mode2Sector(testing::FrameOfBlock(static_cast<std::int64_t>(b)), true);
    form2Data += image.substr(b * 2352 + 24, 2048);
  }
  testing::WriteFileBytes(disc.dir / "GAME.BIN", image);

  const CliResult extracted = RunCli({"--mode2=2048", "disc.cue", "out/"}, disc.dir.Path());
  EXPECT_EQ(extracted.status, 0);
  EXPECT_EQ(extracted.err, "");  // no MODE2/2352 warning
  EXPECT_NE(extracted.out.find("CUE reports track as MODE2/2352\n"
                               "Mode 2 set:  Extracting 2048 bytes of Form 1 data\n"
                               "disc_Track01.iso has been written\n"
                               "Warning:  4 sectors of this track are Form 2 (video or audio), "
                               "which a 2048-byte ISO cannot hold\n"),
            std::string::npos)
      << extracted.out;
  const std::string iso = testing::ReadFileBytes(disc.Out("disc_Track01.iso"));
  EXPECT_TRUE(iso == volume + form2Data);
  const std::string listing = CommandOutput("isoinfo -l -i '" + disc.Out("disc_Track01.iso") + "'");
  EXPECT_NE(listing.find("SYSTEM.CNF;1"), std::string::npos) << listing;
  EXPECT_NE(listing.find("LEVEL1.DAT;1"), std::string::npos) << listing;
  EXPECT_NE(listing.find("70000"), std::string::npos) << listing;
}

// --mode2 takes its three values, as one word or two; --psx is 2336.
TEST(Cli, Mode2OptionValues) {
  const struct {
    std::vector<std::string> options;
    int status;
    std::int32_t size;  // of each sector in the data track; 0 for a usage error
  } cases[] = {
      {{"--mode2=2352"}, 0, 2352}, {{"--mode2", "2336"}, 0, 2336}, {{"--psx"}, 0, 2336},
      {{"--mode2=2048"}, 0, 2048}, {{"--mode2=2046"}, 2, 0},       {{"--mode2"}, 2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options.front() + (c.options.size() > 1 ? " " + c.options.back() : ""));
    testing::Disc disc("FILE IMAGE.BIN BINARY\r\nTRACK 01 MODE2/2352\r\nINDEX 01 00:00:00\r\n", 20);
    auto args = c.options;
    args.insert(args.end(), {"disc.cue", "out/disc.iso"});
    const CliResult result = RunCli(args, disc.dir.Path());
    EXPECT_EQ(result.status, c.status) << result.err;
    if (c.size == 0) continue;
    EXPECT_EQ(testing::ReadFileBytes(disc.Out("disc_Track01.iso")).size(), 20u * c.size);
  }
}

// The system call shim preloaded into the programs the test starts, with its Variables set,
// until the scope goes; under the sanitizers too, whose runtime then comes second.
class ShimScope {
 public:
  ShimScope(std::initializer_list<std::pair<const char*, std::string>> Variables) {
    for (const auto& [name, value] : Variables) {
      ::setenv(name, value.c_str(), 1);
      names_.push_back(name);
    }
    const char* asan = std::getenv("ASAN_OPTIONS");
    if (asan != nullptr) asan_ = asan;
    ::setenv("ASAN_OPTIONS",
             ((asan_ ? *asan_ + ":" : std::string()) + "verify_asan_link_order=0").c_str(), 1);
    ::setenv("LD_PRELOAD", SORRELIN_SYSCALL_SHIM, 1);
  }
  ShimScope(const ShimScope&) = delete;
  ShimScope& operator=(const ShimScope&) = delete;
  ~ShimScope() {
    for (const char* name : names_) ::unsetenv(name);
    ::unsetenv("LD_PRELOAD");
    if (asan_)
      ::setenv("ASAN_OPTIONS", asan_->c_str(), 1);
    else
      ::unsetenv("ASAN_OPTIONS");
  }

 private:
  std::vector<const char*> names_;
  std::optional<std::string> asan_;
};

// A write that the system takes only in part is no error: the writer goes on from where the
// system stopped, and every track file holds its bytes, in order, whatever size the pieces are.
TEST(Cli, PartialWritesOfTheSystemAreContinued) {
  for (const char* limit : {"7", "2351", "4097"}) {
    SCOPED_TRACE(limit);
    testing::Disc disc(kThreeTracks, 1000);
    CliResult result;
    {
      const ShimScope shim({{"SORRELIN_SHIM_WRITE_LIMIT", limit}});
      result = RunCli({"--psx", "disc.cue", "out/disc.iso"}, disc.dir.Path());
    }
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, JoinLines(ThreeTracksLog(true, ".wav")));
    disc.ExpectFiles({{"disc_Track01.iso", 0, 450, 2336},
                      {"disc_Track02.wav", 600, 751, 2352},
                      {"disc_Track03.wav", 900, 999, 2352}});
  }
}

// A track whose bytes lie in the image as they go out is copied by the system inside the kernel.
// Where the system refuses that copy (files on two file systems, one that does not serve it),
// fails in it, or takes it in parts, the writer goes on with its own copy from the last whole
// sector: the files and the log are those of any run.
TEST(Cli, CopiesInsideTheKernelOrOnWhereTheSystemStops) {
  const auto stops = [](std::size_t Bytes, int Error) {
    return std::to_string(Bytes) + ":" + std::to_string(Error);
  };
  const struct {
    const char* name;
    const char* variable;
    std::string value;
  } cases[] = {
      {"copied in the kernel", "SORRELIN_SHIM_NONE", ""},
      {"on two file systems", "SORRELIN_SHIM_COPY_STOPS", stops(0, EXDEV)},
      {"not served", "SORRELIN_SHIM_COPY_STOPS", stops(0, EOPNOTSUPP)},
      {"not made by the system", "SORRELIN_SHIM_COPY_STOPS", stops(0, ENOSYS)},
      {"refused inside a sector", "SORRELIN_SHIM_COPY_STOPS", stops(300'000, EINVAL)},
      {"failing inside a later piece", "SORRELIN_SHIM_COPY_STOPS", stops(700'001, EIO)},
      {"taken in parts", "SORRELIN_SHIM_WRITE_LIMIT", "4097"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::Disc disc(kThreeTracks, 1000);
    CliResult result;
    {
      const ShimScope shim({{c.variable, c.value}});
      result = RunCli({"--no-check", "disc.cue", "out/disc.iso"}, disc.dir.Path());
    }
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, JoinLines(ThreeTracksLog(false, ".wav")));
    disc.ExpectFiles({{"disc_Track01.iso", 0, 450, 2352},
                      {"disc_Track02.wav", 600, 751, 2352},
                      {"disc_Track03.wav", 900, 999, 2352}});
  }
}

// SIGTERM arriving while the image is opened, before the first track: the run ends at its next
// step with the cancel logged, nothing written, and the status of SIGTERM.
TEST(Cli, SignalBeforeTheFirstTrackWritesNothing) {
  testing::Disc disc(kThreeTracks, 1000);
  CliResult result;
  {
    const ShimScope shim({{"SORRELIN_SHIM_TERM_ON_OPEN", "IMAGE.BIN"}});
    result = RunCli({"-n", "disc.cue", "out/disc.iso"}, disc.dir.Path());
  }
  EXPECT_EQ(result.status, 128 + SIGTERM);
  EXPECT_EQ(result.out, "***CANCELED BY USER***\n\n");
  EXPECT_EQ(result.err, "");
  disc.ExpectFiles({});
}

// --help and the manual page describe the same options.
TEST(Cli, HelpAndManualPageNameEveryOption) {
  testing::TempDir dir;
  const std::string help = RunCli({"--help"}, dir.Path()).out;
  const std::string manual = testing::ReadFileBytes(SORRELIN_MANUAL_PAGE);
  for (const std::string option : {"-n",
                                   "--no-clobber",
                                   "--psx",
                                   "--mode2=",
                                   "--cda",
                                   "--audio=",
                                   "--flac-level=",
                                   "--names=",
                                   "--gaps=",
                                   "leave-out",
                                   "append",
                                   "prepend",
                                   "--cue",
                                   "--chd",
                                   "--no-check",
                                   "--bin",
                                   "-q",
                                   "--quiet",
                                   "-h",
                                   "--help",
                                   "--version",
                                   "-o",
                                   "--output=",
                                   "-r",
                                   "--recursive",
                                   "--flat",
                                   "--logs",
                                   "--stop-on-error",
                                   "--report",
                                   "--m3u"}) {
    SCOPED_TRACE(option);
    EXPECT_NE(help.find(option), std::string::npos);
    std::string roff;
    for (const char ch : option) roff += ch == '-' ? "\\-" : std::string(1, ch);
    EXPECT_NE(manual.find(roff), std::string::npos);
  }
}

// A CHD image as CUEFILE and --chd, as a user runs them; without chdman on PATH, one line
// says what to install.
TEST(Cli, ChdImagesInAndOut) {
  testing::TempDir dir;
  testing::WriteImage(dir / "disc.bin", 100);
  testing::WriteFileBytes(
      dir / "disc.cue", "FILE \"disc.bin\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n");
  ASSERT_EQ(std::system(("cd '" + dir.Path() +
                         "' && chdman createcd -i disc.cue -o disc.chd >/dev/null 2>&1")
                            .c_str()),
            0);
  for (const char* folder : {"out", "made", "none"}) dir.SubFolder(folder);
  const CliResult in = RunCli({"-q", "disc.chd", "out/"}, dir.Path());
  EXPECT_EQ(in.status, 0) << in.err;
  EXPECT_EQ(testing::ReadFileBytes(dir / "out/disc_Track01.iso"), testing::TrackBytes(0, 99, 2048));
  const CliResult out = RunCli({"-q", "--chd", "disc.cue", "made/x"}, dir.Path());
  EXPECT_EQ(out.status, 0) << out.err;
  EXPECT_TRUE(std::filesystem::is_regular_file(dir / "made/x.chd"));
  const CliResult none =
      RunCli({"disc.chd", "none/"}, dir.Path(), {}, {"/usr/bin/env", "PATH=/nonexistent"});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.err, "sorrelin-cli: CHD images need chdman (Debian package mame-tools)\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "none/disc_Track01.iso"));
}

TEST(Cli, InterruptCancelsTheTrackBeingWritten) {
  testing::Disc disc(
      "FILE IMAGE.BIN BINARY\r\nTRACK 01 MODE1/2352\r\nINDEX 01 00:00:00\r\n"
      "TRACK 02 MODE1/2352\r\nINDEX 00 00:10:00\r\nINDEX 01 00:12:00\r\n",
      0);
  // A large sparse image and a track file that leads nowhere: the copy of track 2 takes long
  // enough to be interrupted, and writes nothing to disk.
  constexpr std::int64_t kSectors = (std::int64_t{4} << 30) / 2352;
  std::filesystem::resize_file(disc.dir / "IMAGE.BIN", kSectors * 2352);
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

namespace sorrelin {
namespace {

// A user without privileges for sorrelin-cli to run as: the tests' own when they are one; else
// nobody, through setpriv or runuser. Nothing when the tests run as root and neither can drop
// the privileges.
struct Unprivileged {
  std::vector<std::string> Prefix;  // what runs sorrelin-cli as that user
  uid_t Uid = 0;
  gid_t Gid = 0;
};

std::optional<Unprivileged> UnprivilegedUser() {
  if (::geteuid() != 0) return Unprivileged{{}, ::geteuid(), ::getegid()};
  const passwd* nobody = ::getpwnam("nobody");
  if (nobody == nullptr || nobody->pw_uid == 0) return std::nullopt;
  const std::string uid = std::to_string(nobody->pw_uid);
  const std::string gid = std::to_string(nobody->pw_gid);
  for (const char* setpriv : {"/usr/bin/setpriv", "/bin/setpriv"})
    if (::access(setpriv, X_OK) == 0)
      return Unprivileged{{setpriv, "--reuid=" + uid, "--regid=" + gid, "--clear-groups"},
                          nobody->pw_uid,
                          nobody->pw_gid};
  for (const char* runuser : {"/usr/sbin/runuser", "/sbin/runuser"})
    if (::access(runuser, X_OK) == 0)
      return Unprivileged{{runuser, "-u", "nobody", "--"}, nobody->pw_uid, nobody->pw_gid};
  return std::nullopt;
}

// What file permissions refuse a user who is not root, run as one (root passes them all): a cue
// sheet, an image, a folder or a track file of the same name they may not read or write ends
// the run with "File access denied" naming it, and what stood there stays as it was. A
// read-only track file is kept even in a folder they may write to: it could not be truncated.
TEST(Cli, PermissionsRefuseAnUnprivilegedUser) {
  const std::optional<Unprivileged> user = UnprivilegedUser();
  if (!user)
    GTEST_SKIP() << "the tests run as root, and neither setpriv nor runuser can drop privileges";
  const std::string cue = "FILE IMAGE.BIN BINARY\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\n";
  const struct {
    const char* name;
    const char* path;  // in the disc's folder
    mode_t mode;
    int status;
    std::string err;
    bool written;  // out/disc_Track01.iso holds the track
  } cases[] = {
      {"a cue sheet they may not read", "disc.cue", 0200, 1,
       "sorrelin-cli: disc.cue: File access denied.\n", false},
      {"an image they may not read", "IMAGE.BIN", 0200, 1,
       "sorrelin-cli: IMAGE.BIN: File access denied.\n", false},
      {"an output folder they may not write to", "out", 0555, 1,
       "sorrelin-cli: out/disc_Track01.iso: File access denied.\n", false},
      {"an output folder they may not enter", "out", 0666, 1,
       "sorrelin-cli: out/disc_Track01.iso: File access denied.\n", false},
      {"a read-only track file", "out/disc_Track01.iso", 0444, 1,
       "sorrelin-cli: out/disc_Track01.iso: File access denied.\n", false},
      {"a track file they may write", "out/disc_Track01.iso", 0644, 0, "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::Disc disc(cue, 10);
    testing::WriteFileBytes(disc.dir / "out/disc_Track01.iso", "an earlier run's track");
    for (const char* entry : {"", "disc.cue", "IMAGE.BIN", "out", "out/disc_Track01.iso"})
      ASSERT_EQ(::chown((disc.dir / entry).c_str(), user->Uid, user->Gid), 0) << entry;
    ASSERT_EQ(::chmod((disc.dir / c.path).c_str(), c.mode), 0);
    const CliResult result = RunCli({"-q", "disc.cue", "out/"}, disc.dir.Path(), {}, user->Prefix);
    ::chmod((disc.dir / c.path).c_str(), 0755);  // for the folder's removal
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.err, c.err);
    EXPECT_TRUE(testing::ReadFileBytes(disc.dir / "out/disc_Track01.iso") ==
                (c.written ? testing::TrackBytes(0, 9, 2048) : "an earlier run's track"));
  }
}

// An ISO of 2048-byte sectors that its sheet lists as MODE1/2352 is cut as the sheet says, with
// a warning in the log, one on standard error after it, and status 3.
TEST(Cli, RawTrackWithoutTheSyncPatternEndsWithStatus3) {
  testing::Disc disc("FILE \"out.iso\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n", 0,
                     0, "");
  testing::WriteFileBytes(disc.dir / "out.iso", testing::TrackBytes(0, 146, 2048));
  const CliResult result = RunCli({"disc.cue", "out/"}, disc.dir.Path());
  EXPECT_EQ(result.status, 3);
  EXPECT_EQ(result.out,
            "Track 1\nEnd Block is 128\nCUE reports track as MODE1/2352\n"
            "disc_Track01.iso has been written\n"
            "Warning:  This track's sectors carry no sync pattern; the image may hold 2048-byte "
            "sectors\n\n");
  EXPECT_EQ(result.err,
            "Warning: Some tracks that the cue sheet calls raw carry no sync "
            "pattern; the image may hold 2048-byte sectors, and those tracks may be scrambled. "
            "The run log names them.\n");
}

// The verdict against a DAT as the exit status: 0 verified, 4 written but not verified (the
// verdict repeated on standard error), 3 for a damaged image whatever the verdict.
TEST(Cli, DatVerdictsEndWithStatus0Or4AndDamageTakesPrecedence) {
  const std::string cue =
      "FILE IMAGE.BIN BINARY\r\nTRACK 01 MODE1/2352\r\nINDEX 01 00:00:00\r\n"
      "TRACK 02 MODE1/2352\r\nINDEX 00 00:00:08\r\nINDEX 01 00:00:10\r\n";
  testing::Disc disc(cue, 0, 0, "");
  std::string image;
  for (int block = 0; block < 20; ++block)
    image += testing::Mode1Sector(testing::FrameOfBlock(block));
  testing::WriteFileBytes(disc.dir / "IMAGE.BIN", image);
  const CliResult set =
      RunCli({"-q", "--preservation-set", "--write-dat", "disc.cue", "out/"}, disc.dir.Path());
  ASSERT_EQ(set.status, 0) << set.err;
  // The set's own DAT verifies it; a DAT that lists only track 1 does not.
  const std::string dat = testing::ReadFileBytes(disc.Out("disc.dat"));
  std::string partial = dat;
  const std::size_t rom2 = partial.find("<rom name=\"disc (Track 2).bin\"");
  partial.erase(rom2, partial.find("/>", rom2) + 2 - rom2);
  testing::WriteFileBytes(disc.dir / "partial.dat", partial);
  for (const char* folder : {"o2", "o3", "o4"})
    std::filesystem::create_directory(disc.dir / folder);
  const CliResult verified = RunCli({"--dat", "out/disc.dat", "disc.cue", "o2/"}, disc.dir.Path());
  EXPECT_EQ(verified.status, 0) << verified.err;
  EXPECT_NE(verified.out.find("disc_Track02.iso has been written\n\n"
                              "Track 01 matches \"disc (Track 1).bin\"\n"
                              "Track 02 matches \"disc (Track 2).bin\"\n"
                              "Verified: every track matches \"disc\" (DAT disc, 20"),
            std::string::npos)
      << verified.out;
  EXPECT_EQ(verified.err, "");
  const CliResult partly =
      RunCli({"-q", "--hashes", "--dat", "partial.dat", "disc.cue", "o3/"}, disc.dir.Path());
  EXPECT_EQ(partly.status, 4);
  EXPECT_EQ(partly.err, "Warning: Partly verified: track 1 matches \"disc\", track 2 differs\n");
  image[15 * 2352 + 1000] ^= 0x40;  // a damaged sector in track 2
  testing::WriteFileBytes(disc.dir / "IMAGE.BIN", image);
  const CliResult damaged =
      RunCli({"-q", "--dat", "out/disc.dat", "disc.cue", "o4/"}, disc.dir.Path());
  EXPECT_EQ(damaged.status, 3);
  EXPECT_NE(damaged.err.find("Warning: Partly verified"), std::string::npos) << damaged.err;
  EXPECT_NE(damaged.err.find("damaged"), std::string::npos) << damaged.err;
}

// The system libraries the loader maps for a run of Args over kThreeTracks (its "file=NAME"
// lines), by the name before ".so": both those the program links and those it loads later.
std::set<std::string> LibrariesLoaded(const std::vector<std::string>& Args) {
  testing::Disc disc(kThreeTracks, 1000);
  testing::WriteFileBytes(disc.dir / "disc.dat",
                          "<datafile><game name=\"disc\"><rom name=\"disc.bin\" size=\"1\" "
                          "crc=\"00000000\"/></game></datafile>");
  const std::string log = disc.dir / "ld";
  const CliResult run = RunCli(Args, disc.dir.Path(), {},
                               {"/usr/bin/env", "LD_DEBUG=files", "LD_DEBUG_OUTPUT=" + log});
  EXPECT_NE(run.status, 1) << run.err;
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(disc.dir.Path())) {
    if (!entry.path().filename().string().starts_with("ld.")) continue;
    const std::string text = testing::ReadFileBytes(entry.path().string());
    for (std::size_t at = 0; (at = text.find("file=", at)) != std::string::npos;) {
      at += 5;
      const std::string name = text.substr(at, text.find_first_of(" \n", at) - at);
      names.insert(name.substr(0, name.find(".so")));
    }
  }
  return names;
}

// A run loads the libraries of hashes, DAT files and audio images only when it needs them:
// mapping and relocating them at every start doubled the memory of a run on a small disc.
TEST(Cli, LoadsTheLibrariesOfHashesDatsAndDecodersOnlyWhenARunNeedsThem) {
  const std::vector<std::string> kLoadedOnDemand = {
      "libcrypto", "libz", "libexpat", "libzip", "libFLAC", "libwavpack", "libsndfile"};
  const struct {
    std::vector<std::string> options;
    std::set<std::string> loaded;  // of kLoadedOnDemand
  } cases[] = {
      {{}, {}},
      {{"--cda"}, {}},
      {{"--hashes"}, {"libcrypto", "libz"}},
      {{"--dat", "disc.dat"}, {"libcrypto", "libz", "libexpat"}},
      {{"--preservation-set"}, {}},
      {{"--preservation-set", "--write-dat"}, {"libcrypto", "libz"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options.empty() ? "plain" : c.options.front());
    auto args = c.options;
    args.insert(args.end(), {"-q", "disc.cue", "out/disc.iso"});
    const std::set<std::string> names = LibrariesLoaded(args);
    ASSERT_TRUE(names.contains("libc")) << "no loader log";
    for (const std::string& library : kLoadedOnDemand)
      EXPECT_EQ(names.contains(library), c.loaded.contains(library)) << library;
  }
}

// A library that cannot be loaded ends the run that needs it with an error that names what could
// not be done and the loader's reason.
TEST(Cli, ALibraryThatCannotBeLoadedEndsTheRunThatNeedsItWithItsReason) {
  const struct {
    const char* library;
    std::vector<std::string> options;
    const char* message;
  } cases[] = {
      {"libcrypto", {"--hashes"}, "Tracks cannot be hashed: /nonexistent/libcrypto.so.3: "},
      {"libz", {"--hashes"}, "Tracks cannot be hashed: /nonexistent/libz.so.1: "},
      {"libexpat", {"--dat", "disc.dat"}, "disc.dat cannot be read: /nonexistent/libexpat.so.1: "},
      {"libzip",
       {"--dat", "disc.zip"},
       "disc.zip cannot be read as a zip file: /nonexistent/libzip.so.4: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.library);
    testing::Disc disc(kThreeTracks, 1000);
    testing::WriteFileBytes(disc.dir / "disc.dat", "<datafile/>");
    testing::WriteFileBytes(disc.dir / "disc.zip",
                            std::string("PK\x05\x06", 4) + std::string(18, '\0'));
    auto args = c.options;
    args.insert(args.end(), {"-q", "disc.cue", "out/disc.iso"});
    const ShimScope shim({{"SORRELIN_SHIM_NO_LIBRARY", c.library}});
    const CliResult run = RunCli(args, disc.dir.Path());
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("cannot open shared object file"), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace sorrelin
