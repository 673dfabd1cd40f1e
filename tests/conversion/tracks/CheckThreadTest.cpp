// Tests of the check thread on its own: which sectors of a file it checks, under which blocks,
// and how far it says it got.
#include <gtest/gtest.h>

#include <string>

#include "conversion/tracks/CheckThread.h"
#include "platform/FileReader.h"
#include "tests/support/DiscFixture.h"
#include "tests/support/RawSectors.h"
#include "tests/support/TempDir.h"

namespace sorrelin {
namespace {

using testing::TempDir;

constexpr std::int64_t S = 2352;
constexpr std::int64_t kHeader = 100;  // bytes before the sectors in the file, as in a WAVE file

// A file of kHeader bytes and Blocks Mode 1 sectors, those in Damaged with a flipped user byte.
std::string WriteSectors(const TempDir& Dir, int Blocks, std::initializer_list<int> Damaged) {
  std::string bytes(kHeader, 'h');
  for (int block = 0; block < Blocks; ++block)
    bytes += testing::Mode1Sector(testing::FrameOfBlock(block));
  for (const int block : Damaged) bytes[kHeader + block * S + 700] ^= 1;
  const std::string path = Dir / "IMAGE.BIN";
  testing::WriteFileBytes(path, bytes);
  return path;
}

TEST(CheckThread, ChecksTheSectorsTheCopyTookAndNoOthers) {
  TempDir dir;
  FileReader file = FileReader::Open(WriteSectors(dir, 400, {2, 10, 260, 389, 391}));
  SectorChecker checker;
  CheckThread thread(checker);
  if (!thread.Available()) GTEST_SKIP() << "one processor: the writer checks in place";
  const struct {
    std::int64_t from, to;
    std::int64_t failures, firstBlock;
  } cases[] = {
      {5 * S, 390 * S, 3, 10},  // the copy stopped (a cancel) before the sector at 391
      {0, 400 * S, 5, 2},
      {261 * S, 389 * S, 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from / S);
    checker.StartTrack("MODE1/2352");
    thread.Start(file.Descriptor(), kHeader, c.from);
    for (std::int64_t at = c.from; at < c.to; at += 32 * S) thread.Reached(at);
    EXPECT_EQ(thread.Finish(c.to), c.to);
    EXPECT_EQ(checker.Failures(), c.failures);
    EXPECT_EQ(checker.FirstBlock(), c.firstBlock);
  }
  EXPECT_EQ(thread.Finish(0), 389 * S) << "with no piece running, Finish does not wait";
}

// A file that no longer holds what the copy took: the thread stops where its reads end, and
// says so, having checked the sectors before.
TEST(CheckThread, SaysHowFarItReadWhenTheFileFallsShort) {
  TempDir dir;
  FileReader file = FileReader::Open(WriteSectors(dir, 150, {140}));
  SectorChecker checker;
  CheckThread thread(checker);
  if (!thread.Available()) GTEST_SKIP() << "one processor: the writer checks in place";
  checker.StartTrack("MODE1/2352");
  thread.Start(file.Descriptor(), kHeader, 0);
  thread.Reached(140 * S);
  const std::int64_t checked = thread.Finish(300 * S);
  EXPECT_LE(checked, 150 * S);
  EXPECT_EQ(checked % S, 0);
  EXPECT_EQ(checker.Failures(), checked > 140 * S ? 1 : 0);

  checker.StartTrack("MODE1/2352");
  thread.Start(-1, 0, 0);
  EXPECT_EQ(thread.Finish(10 * S), 0) << "a descriptor that reads nothing";
  EXPECT_EQ(checker.Failures(), 0);
}

}  // namespace
}  // namespace sorrelin
