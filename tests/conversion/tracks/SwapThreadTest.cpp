// Tests of the swap thread on its own: the pieces of a file it gives, in order, swapped and
// placed within the page as asked, and where it stops.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "conversion/tracks/SwapThread.h"
#include "platform/FileReader.h"
#include "tests/support/DiscFixture.h"
#include "tests/support/TempDir.h"

namespace sorrelin {
namespace {

using testing::TempDir;

constexpr std::int64_t S = 2352;
constexpr std::int64_t kHeader = 100;  // bytes before the sectors in the file, as in a WAVE file

std::string Swapped(std::string Bytes) {
  for (std::size_t i = 0; i + 1 < Bytes.size(); i += 2) std::swap(Bytes[i], Bytes[i + 1]);
  return Bytes;
}

// A file of kHeader bytes, Sectors fixture sectors and Tail bytes more.
std::string WriteSectors(const TempDir& Dir, std::int64_t Sectors, std::int64_t Tail = 0) {
  std::string bytes(kHeader, 'h');
  bytes += testing::TrackBytes(0, Sectors - 1, static_cast<std::int32_t>(S));
  bytes += testing::SectorBytes(Sectors).substr(0, static_cast<std::size_t>(Tail));
  const std::string path = Dir / "IMAGE.BIN";
  testing::WriteFileBytes(path, bytes);
  return path;
}

// Takes every piece the thread gives from From on, checking each one's place within the page.
std::string TakeAll(SwapThread& Thread, std::int64_t From, std::int64_t Phase) {
  std::string taken;
  std::int64_t at = From;
  for (;;) {
    const std::span<const unsigned char> piece = Thread.Next();
    if (piece.empty()) break;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(piece.data()) % 4096,
              static_cast<std::uintptr_t>(((Phase + at) % 4096 + 4096) % 4096));
    EXPECT_EQ(piece.size() % S, 0U);
    taken.append(reinterpret_cast<const char*>(piece.data()), piece.size());
    at += static_cast<std::int64_t>(piece.size());
    Thread.Done();
  }
  Thread.Stop();
  return taken;
}

TEST(SwapThread, GivesTheSwappedSectorsInOrderAcrossItsBuffers) {
  TempDir dir;
  const std::string path = WriteSectors(dir, 400);
  const std::string file = testing::ReadFileBytes(path);
  FileReader reader = FileReader::Open(path);
  SwapThread thread;
  if (!thread.Available()) GTEST_SKIP() << "one processor: the writer swaps in place";
  const struct {
    std::int64_t from, end, phase;
  } cases[] = {
      {0, 400 * S, 0},           // many buffers' worth
      {7 * S, 390 * S, 4000},    // starting inside the file, placed near a page's end
      {5 * S, 6 * S, -44},       // one sector, placed as after a WAVE header
      {3 * S, 3 * S, 0},         // nothing
      {111 * S, 223 * S, 1234},  // about a buffer's worth, either side of its size
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from / S);
    thread.Start(reader.Descriptor(), kHeader, c.from, c.end, c.phase);
    EXPECT_TRUE(TakeAll(thread, c.from, c.phase) ==
                Swapped(file.substr(static_cast<std::size_t>(kHeader + c.from),
                                    static_cast<std::size_t>(c.end - c.from))));
  }
}

// A file shorter than asked gives its whole sectors and no more; a piece stopped half taken (a
// cancel) leaves the thread ready for the next; a descriptor that reads nothing gives nothing.
TEST(SwapThread, StopsWhereTheFileEndsOrTheWriterStops) {
  TempDir dir;
  const std::string path = WriteSectors(dir, 150, 701);
  const std::string file = testing::ReadFileBytes(path);
  FileReader reader = FileReader::Open(path);
  SwapThread thread;
  if (!thread.Available()) GTEST_SKIP() << "one processor: the writer swaps in place";

  thread.Start(reader.Descriptor(), kHeader, 0, 300 * S, 0);
  EXPECT_TRUE(TakeAll(thread, 0, 0) ==
              Swapped(file.substr(static_cast<std::size_t>(kHeader), 150 * S)));

  thread.Start(reader.Descriptor(), kHeader, 0, 150 * S, 0);
  EXPECT_FALSE(thread.Next().empty());
  thread.Stop();
  thread.Start(reader.Descriptor(), kHeader, 140 * S, 142 * S, 0);
  EXPECT_TRUE(TakeAll(thread, 140 * S, 0) ==
              Swapped(file.substr(static_cast<std::size_t>(kHeader + 140 * S), 2 * S)));

  thread.Start(-1, 0, 0, 10 * S, 0);
  EXPECT_TRUE(TakeAll(thread, 0, 0).empty());
}

}  // namespace
}  // namespace sorrelin
