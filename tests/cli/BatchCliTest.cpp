// End-to-end tests of sorrelin-cli's batches on the fixture collection: every disc written as a
// run of it alone writes it, the summary, the report, the exit statuses, a stop on the first
// error, a signal in the middle, the logs and the playlists.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>

#include "tests/cli/CliProcess.h"
#include "tests/conversion/batch/BatchTree.h"
#include "tests/support/DiscFixture.h"
#include "tests/support/RawSectors.h"
#include "tests/support/TempDir.h"

namespace sorrelin {
namespace {

namespace tree = testing::batch_tree;
using testing::CliResult;
using testing::ReadFileBytes;
using testing::RunProgram;

// Runs sorrelin-cli with Args in Cwd; see RunProgram.
CliResult RunCli(std::vector<std::string> Args, const std::string& Cwd,
                 const std::function<void(pid_t, const std::string&)>& OnOutput = {}) {
  Args.insert(Args.begin(), SORRELIN_CLI);
  return RunProgram(Args, Cwd, OnOutput);
}

std::string FolderOf(const std::string& Path) { return Path.substr(0, Path.rfind('/') + 1); }

// Where every test works: the collection in tree/, the batch's output in out/.
class BatchCliTest : public ::testing::Test {
 protected:
  BatchCliTest() { tree::MakeBatchTree(dir_.SubFolder("tree")); }

  std::string Path(const std::string& Name) const { return dir_ / Name; }
  const std::string& Dir() const { return dir_.Path(); }

  testing::TempDir dir_;
};

// The whole collection, -r: each disc's folder holds what a run of that disc alone into the
// same folder holds (diff -r of the two trees), its log on standard output after a heading that
// names the sheet, the failures named on standard error, and the summary and the report.
TEST_F(BatchCliTest, EveryDiscIsWrittenAsARunOfItAloneWritesIt) {
  const CliResult batch = RunCli({"-r", "-o", "out", "tree"}, Dir());
  EXPECT_EQ(batch.status, 1);

  // The discs one at a time, each into the folder the batch gave it.
  std::string expectedOut;
  std::string expectedErr;
  const std::vector<std::pair<std::string, std::string>> discs = {
      {tree::kGoodTop, "Alpha/"},
      {tree::kSyntaxError, "Broken/"},
      {tree::kDamaged, "Damaged/"},
      {tree::kGoodDeep, "Deep/Er/Beta/"},
      {tree::kGameDisc1, "Games/Quest (Disc 1) (USA)/"},
      {tree::kGameDisc2, "Games/Quest (Disc 2) (USA)/"},
      {tree::kOtherGame, "Games/Saga (Disc 3) (USA)/"},
      {tree::kMissingImage, "Missing/"},
      {tree::kGoodCp932, tree::kGoodCp932.substr(0, tree::kGoodCp932.size() - 4) + "/"}};
  int n = 0;
  for (const auto& [sheet, folder] : discs) {
    std::filesystem::create_directories(Path("single/" + folder));
    const CliResult alone = RunCli({"tree/" + sheet, "single/" + folder}, Dir());
    if (std::filesystem::is_empty(Path("single/" + folder)))
      std::filesystem::remove(Path("single/" + folder));
    if (n++ > 0) expectedOut += "\n";
    expectedOut += "Disc " + std::to_string(n) + " of 9: tree/" + sheet + "\n";
    expectedOut += alone.out;
    expectedErr += alone.err;
  }
  for (const char* emptied : {"single/Deep/Er", "single/Deep"})
    if (std::filesystem::is_empty(Path(emptied))) std::filesystem::remove(Path(emptied));
  const CliResult diff = RunProgram({"/usr/bin/diff", "-r", "out", "single"}, Dir());
  EXPECT_EQ(diff.status, 0) << diff.out;

  const std::string summary =
      "\n"
      "9 discs: 6 converted, 1 damaged, 2 failed; 1 sheet skipped\n"
      "tree/Broken.cue: failed: tree/Broken.cue:5: '0X' is not a valid integer value.\n"
      "tree/Damaged.cue: damaged: Some data sectors of this image are damaged; their tracks were "
      "written as they are. The run log names them.\n"
      "tree/Earlier/Alpha_Tracks.cue: skipped: a track sheet this program wrote\n"
      "tree/Missing.cue: failed: tree/Missing.bin: File not found.\n";
  EXPECT_EQ(batch.out, expectedOut + summary);
  // Standard error as alone, but for the hint of --bin, which a batch does not take.
  const std::string hint = "; give it with --bin FILE";
  ASSERT_NE(expectedErr.find(hint), std::string::npos);
  EXPECT_EQ(batch.err, expectedErr.replace(expectedErr.find(hint), hint.size(), ""));
}

// The exit status by the worst disc: a failure over damage, damage over success; skipped sheets
// change nothing, and a usage error is 2.
TEST_F(BatchCliTest, ExitStatusTellsTheWorstDisc) {
  const struct {
    std::vector<std::string> Args;
    int Status;
  } cases[] = {
      {{"-o", "out", "tree/Alpha.cue", "tree/Deep/Er/Beta.cue", "tree/Earlier"}, 0},
      {{"-o", "out", "tree/Alpha.cue", "tree/Damaged.cue"}, 3},
      {{"-o", "out", "tree/Damaged.cue", "tree/Missing.cue", "tree/Alpha.cue"}, 1},
      {{"-o", "out", "tree/Broken.cue"}, 1},
      {{"tree/Alpha.cue", "tree/Damaged.cue", "out/"}, 2},  // a batch without -o DIR
      {{"tree"}, 2},                                        // a folder without -o DIR
      {{"-r", "tree/Alpha.cue", "out/"}, 2},                // a batch's option on one disc
      {{"-o", "out"}, 2},                                   // no INPUT
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.Args));
    EXPECT_EQ(RunCli(c.Args, Dir()).status, c.Status);
  }
}

// With a DAT that lists none of its tracks, a disc is written but not verified: exit status 4,
// unless another disc is damaged (3) or failed (1); the summary and the report say why.
TEST_F(BatchCliTest, DiscsNotVerifiedAgainstTheDat) {
  testing::WriteFileBytes(
      Path("other.dat"),
      "<?xml version=\"1.0\"?>\n<datafile><header><name>Other</name>"
      "<version>1</version></header><game name=\"Other\"><description>Other"
      "</description><rom name=\"Other (Track 1).bin\" size=\"9408\" crc=\"00000000\" "
      "sha1=\"0000000000000000000000000000000000000000\"/></game></datafile>\n");
  const CliResult result = RunCli(
      {"--dat", "other.dat", "--report", "report.tsv", "-o", "out", "tree/Alpha.cue"}, Dir());
  EXPECT_EQ(result.status, 4);
  const std::string summary =
      "\n1 disc: 0 converted, 1 not verified\n"
      "tree/Alpha.cue: not verified: Not verified: no track matches the DAT\n";
  ASSERT_GE(result.out.size(), summary.size());
  EXPECT_EQ(result.out.substr(result.out.size() - summary.size()), summary);
  EXPECT_EQ(ReadFileBytes(Path("report.tsv")),
            "sheet\tstatus\ttracks\tverdict\tmessage\n"
            "tree/Alpha.cue\tnot verified\t1\tNot verified: no track matches the DAT\t"
            "Not verified: no track matches the DAT\n");
  EXPECT_EQ(
      RunCli({"--dat", "other.dat", "-o", "out2", "tree/Alpha.cue", "tree/Damaged.cue"}, Dir())
          .status,
      3);
}

// The report: one line per entry, skipped ones too, in the batch's order; a refused entry
// (two discs of one name into one folder) is a failure with its reason.
TEST_F(BatchCliTest, ReportListsEveryEntry) {
  const CliResult result =
      RunCli({"--flat", "--report", "report.tsv", "-o", "out", "tree/Alpha.cue", "tree/Damaged.cue",
              "tree/Broken.cue", "tree/Earlier", "tree/Alpha.cue", "tree/Deep/Er/Beta.cue"},
             Dir());
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(ReadFileBytes(Path("report.tsv")),
            "sheet\tstatus\ttracks\tverdict\tmessage\n"
            "tree/Alpha.cue\tconverted\t1\t\t\n"
            "tree/Damaged.cue\tdamaged\t1\t\tSome data sectors of this image are damaged; their "
            "tracks were written as they are. The run log names them.\n"
            "tree/Broken.cue\tfailed\t\t\ttree/Broken.cue:5: '0X' is not a valid integer value.\n"
            "tree/Earlier/Alpha_Tracks.cue\tskipped\t\t\ta track sheet this program wrote\n"
            "tree/Deep/Er/Beta.cue\tconverted\t1\t\t\n");
}

// --stop-on-error: the first failure ends the batch; the discs after it are listed as not
// started, and nothing of them is written.
TEST_F(BatchCliTest, StopOnErrorLeavesTheRestUnstarted) {
  const CliResult result = RunCli({"--stop-on-error", "-o", "out", "tree/Alpha.cue",
                                   "tree/Missing.cue", "tree/Deep/Er/Beta.cue", "tree/Damaged.cue"},
                                  Dir());
  EXPECT_EQ(result.status, 1);
  const std::string summary =
      "\n4 discs: 1 converted, 1 failed, 2 not started\n"
      "tree/Missing.cue: failed: tree/Missing.bin: File not found.\n"
      "tree/Deep/Er/Beta.cue: not started\n"
      "tree/Damaged.cue: not started\n";
  ASSERT_GE(result.out.size(), summary.size());
  EXPECT_EQ(result.out.substr(result.out.size() - summary.size()), summary);
  EXPECT_TRUE(testing::FileExists(Path("out/Alpha/Alpha_Track01.wav")));
  EXPECT_FALSE(std::filesystem::exists(Path("out/Missing")));
  EXPECT_FALSE(std::filesystem::exists(Path("out/Beta")));
}

// A signal in the middle of a disc's track: that track is deleted, the disc stopped, the discs
// after it not started, no playlist written, and the status of the signal.
TEST_F(BatchCliTest, SignalStopsTheBatchAfterTheSectorBeingCopied) {
  // A large sparse image whose track 2 leads nowhere, so its copy can be interrupted.
  std::filesystem::create_directories(Path("tree/Big"));
  testing::WriteFileBytes(Path("tree/Big/Big.cue"),
                          "FILE Big.bin BINARY\r\nTRACK 01 MODE1/2352\r\nINDEX 01 00:00:00\r\n"
                          "TRACK 02 MODE1/2352\r\nINDEX 01 00:12:00\r\n");
  testing::WriteFileBytes(Path("tree/Big/Big.bin"), "");
  std::filesystem::resize_file(Path("tree/Big/Big.bin"), (std::int64_t{4} << 30) / 2352 * 2352);
  const struct {
    int Signal;
    int Status;
  } cases[] = {{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Signal);
    std::filesystem::remove_all(Path("out"));
    std::filesystem::create_directories(Path("out/Big"));
    std::filesystem::create_symlink("/dev/null", Path("out/Big/Big_Track02.iso"));
    bool sent = false;
    const CliResult result = RunCli(
        {"--m3u", "--report", "report.tsv", "-o", "out", "tree/Games/Quest (Disc 1) (USA).cue",
         "tree/Games/Quest (Disc 2) (USA).cue", "tree/Big/Big.cue", "tree/Alpha.cue"},
        Dir(), [&](pid_t Pid, const std::string& Out) {
          const auto disc = Out.find("Disc 3 of 4");
          if (!sent && disc != std::string::npos &&
              Out.find("Track 2\n", disc) != std::string::npos &&
              Out.find("CUE reports track as MODE1/2352\n", Out.find("Track 2\n", disc)) !=
                  std::string::npos) {
            ::kill(Pid, c.Signal);
            sent = true;
          }
        });
    EXPECT_EQ(result.status, c.Status);
    EXPECT_NE(result.out.find("Big_Track02.iso has been deleted\n"), std::string::npos);
    const std::string summary =
        "\n4 discs: 2 converted, 1 stopped, 1 not started\n"
        "tree/Big/Big.cue: stopped\n"
        "tree/Alpha.cue: not started\n";
    ASSERT_GE(result.out.size(), summary.size());
    EXPECT_EQ(result.out.substr(result.out.size() - summary.size()), summary);
    EXPECT_FALSE(std::filesystem::is_symlink(Path("out/Big/Big_Track02.iso")));
    EXPECT_TRUE(testing::FileExists(Path("out/Big/Big_Track01.iso")));
    EXPECT_FALSE(std::filesystem::exists(Path("out/Alpha")));
    EXPECT_FALSE(std::filesystem::exists(Path("out/Quest (USA).m3u")));
    EXPECT_NE(ReadFileBytes(Path("report.tsv")).find("tree/Alpha.cue\tnot started\t"),
              std::string::npos);
  }
}

// --m3u: a playlist for each game of two discs or more, beside the discs' folders (or, flat,
// beside their files), its lines the written sheets relative to it in the order of the disc
// numbers, 2 before 10; a game of one disc gets none.
TEST_F(BatchCliTest, PlaylistsNameTheDiscsInTheirOrder) {
  {
    const char* number = "10";
    const std::string name = std::string("Quest (Disc ") + number + ") (USA)";
    testing::WriteFileBytes(Path("tree/Games/" + name + ".cue"),
                            "FILE \"" + name +
                                ".bin\" BINARY\r\n  TRACK 01 AUDIO\r\n"
                                "    INDEX 01 00:00:00\r\n");
    testing::WriteImage(Path("tree/Games/" + name + ".bin"), tree::kSectors);
  }
  const struct {
    std::vector<std::string> Args;
    std::string Playlist;
    std::string Text;
  } cases[] = {
      {{"-r", "--m3u", "-o", "out", "tree"},
       "out/Games/Quest (USA).m3u",
       "Quest (Disc 1) (USA)/Quest (Disc 1) (USA)_Tracks.cue\n"
       "Quest (Disc 2) (USA)/Quest (Disc 2) (USA)_Tracks.cue\n"
       "Quest (Disc 10) (USA)/Quest (Disc 10) (USA)_Tracks.cue\n"},
      {{"--flat", "--m3u", "-o", "out", "tree/Games"},
       "out/Quest (USA).m3u",
       "Quest (Disc 1) (USA)_Tracks.cue\nQuest (Disc 2) (USA)_Tracks.cue\n"
       "Quest (Disc 10) (USA)_Tracks.cue\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Playlist);
    std::filesystem::remove_all(Path("out"));
    RunCli(c.Args, Dir());
    EXPECT_EQ(ReadFileBytes(Path(c.Playlist)), c.Text);
    const std::string folder = FolderOf(Path(c.Playlist));
    for (std::size_t at = 0, end; (end = c.Text.find('\n', at)) != std::string::npos; at = end + 1)
      EXPECT_TRUE(testing::FileExists(folder + c.Text.substr(at, end - at)));
    EXPECT_FALSE(std::filesystem::exists(FolderOf(Path(c.Playlist)) + "Saga (USA).m3u"));
  }
}

// --logs: each disc's folder holds its log as standard output showed it, with its warnings and
// the error that ended it.
TEST_F(BatchCliTest, LogsGoBesideEachDiscsFiles) {
  const CliResult result =
      RunCli({"--logs", "-q", "-o", "out", "tree/Damaged.cue", "tree/Missing.cue"}, Dir());
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(ReadFileBytes(Path("out/Damaged/Damaged.log")),
            "Track 1\nEnd Block is 4\nCUE reports track as MODE1/2352\n"
            "Damaged_Track01.iso has been written\n"
            "Warning:  1 sectors of this track fail their check, the first at block 2 (EDC)\n\n"
            "Warning: Some data sectors of this image are damaged; their tracks were written as "
            "they are. The run log names them.\n");
  EXPECT_EQ(ReadFileBytes(Path("out/Missing/Missing.log")),
            "sorrelin-cli: tree/Missing.bin: File not found.\n");
}

}  // namespace
}  // namespace sorrelin
