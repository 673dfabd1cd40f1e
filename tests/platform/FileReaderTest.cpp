// Tests of the file reader: positions beyond 32 bits, the views it hands out of its read-ahead,
// and the size it keeps from its open.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "conversion/sectors/SectorGeometry.h"
#include "platform/FileReader.h"
#include "platform/FileWriter.h"
#include "platform/IOError.h"
#include "tests/support/DiscFixture.h"

namespace sorrelin {
namespace {

using testing::TempDir;

constexpr std::int64_t S = 2352;

TEST(FileReader, ReadsPositionsBeyondFourGibibytes) {
  TempDir dir;
  constexpr std::int64_t kFar = (std::int64_t{9} << 29) + 4 * S;  // 4.5 GiB, sparse before
  {
    auto out = FileWriter::Create(dir / "big.bin");
    out.Seek(kFar);
    const std::string sector = testing::SectorBytes(kFar / S);
    out.Write(sector.data(), sector.size());
    out.Close();
  }
  auto in = FileReader::Open(dir / "big.bin");
  EXPECT_EQ(in.Size(), kFar + S);
  in.Seek(kFar);
  std::string scratch(S, '\0');
  const auto got = in.Read(S, reinterpret_cast<unsigned char*>(scratch.data()));
  EXPECT_EQ(got.size(), static_cast<std::size_t>(S));
  EXPECT_TRUE(std::string(got.begin(), got.end()) == testing::SectorBytes(kFar / S));
  EXPECT_TRUE(in.AtEnd());
}

// A look at bytes leaves the reader as it was: its position, and a read-ahead that the first
// read must still fill (telling its user), so looking at every image's first bytes costs none.
TEST(FileReader, PeekMovesNothing) {
  TempDir dir;
  {
    auto out = FileWriter::Create(dir / "two.bin");
    const std::string bytes = testing::SectorBytes(0) + testing::SectorBytes(1);
    out.Write(bytes.data(), bytes.size());
    out.Close();
  }
  auto in = FileReader::Open(dir / "two.bin");
  unsigned char head[4] = {};
  ASSERT_EQ(in.Peek(S, head, sizeof head), sizeof head);
  EXPECT_EQ(std::string(head, head + 4), testing::SectorBytes(1).substr(0, 4));
  EXPECT_EQ(in.Peek(2 * S - 2, head, sizeof head), 2u);
  EXPECT_EQ(in.Peek(2 * S, head, sizeof head), 0u);
  EXPECT_EQ(in.Position(), 0);

  struct Counter final : ReadAheadUser {
    void BeforeRefill() override { ++Refills; }
    int Refills = 0;
  } counter;
  std::string scratch(S, '\0');
  in.Read(S, reinterpret_cast<unsigned char*>(scratch.data()), &counter);
  EXPECT_EQ(counter.Refills, 1);
}

// Takes note of the views read since the last refill and checks, when told of the next one,
// that they still hold what they held when read.
class ViewWatcher final : public ReadAheadUser {
 public:
  void Keep(std::span<const unsigned char> View) {
    kept_.push_back({View, std::string(View.begin(), View.end())});
  }
  void BeforeRefill() override {
    for (const auto& [view, bytes] : kept_)
      EXPECT_TRUE(std::string(view.begin(), view.end()) == bytes);
    kept_.clear();
    ++Refills;
  }
  int Refills = 0;

 private:
  struct Kept {
    std::span<const unsigned char> View;
    std::string Bytes;
  };
  std::vector<Kept> kept_;
};

// Sector-sized reads over several read-aheads, through a read-ahead placed at a phase and a
// file narrowed to start inside it: each view holds the file's bytes, lies in the read-ahead
// (at the placed address once a refill has made it), and keeps its bytes until the reader says
// it refills; the short last sector comes short.
TEST(FileReader, HandsOutPlacedViewsThatLastUntilTheRefill) {
  struct Case {
    const char* Name;
    std::size_t Phase;
    std::int64_t Base;
  };
  const Case cases[] = {
      {"in step with the file", 0, 0},
      {"placed as a WAV file's audio", 44, 0},
      {"stepped back", kPageSize - 32, 0},
      {"narrowed", 44, 100},
  };
  constexpr std::int64_t kSectors = 3 * FileReader::kReadAhead / S;
  constexpr std::int64_t kTail = 700;
  TempDir dir;
  testing::WriteImage(dir / "image.bin", kSectors, kTail);
  const std::string image = testing::ReadFileBytes(dir / "image.bin");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    auto in = FileReader::Open(dir / "image.bin");
    if (c.Base > 0) in.Narrow(c.Base, static_cast<std::int64_t>(image.size()));
    in.SetPhase(c.Phase);
    ViewWatcher watcher;
    std::vector<unsigned char> scratch(S);
    for (std::int64_t position = 0; !in.AtEnd(); position += S) {
      const auto view = in.Read(S, scratch.data(), &watcher);
      const std::string expected = image.substr(static_cast<std::size_t>(c.Base + position), S);
      ASSERT_TRUE(std::string(view.begin(), view.end()) == expected) << "at " << position;
      EXPECT_NE(view.data(), scratch.data());
      const auto address = reinterpret_cast<std::uintptr_t>(view.data());
      const std::uint64_t placed = (static_cast<std::uint64_t>(position) + c.Phase) % kPageSize;
      if (watcher.Refills > 0) {
        EXPECT_EQ(address % kPageSize, placed);
      }
      watcher.Keep(view);
    }
    EXPECT_GT(watcher.Refills, 2);
  }
}

// Bytes changed in the read-ahead are the caller's: read forward they are not seen again, and
// a seek back to any of them reads the file again.
TEST(FileReader, ReadsChangedBytesFromTheFileAgain) {
  TempDir dir;
  testing::WriteImage(dir / "image.bin", 8, 0);
  const std::string image = testing::ReadFileBytes(dir / "image.bin");
  auto in = FileReader::Open(dir / "image.bin");
  std::vector<unsigned char> scratch(S);
  const auto sector = [&](std::int64_t Number) { return image.substr(Number * S, S); };
  const auto text = [](std::span<const unsigned char> View) {
    return std::string(View.begin(), View.end());
  };
  in.Read(S, scratch.data());
  for (int n = 1; n <= 2; ++n) {
    const auto changed = in.ReadToChange(S, scratch.data());
    std::fill(changed.begin(), changed.end(), 'x');
  }
  EXPECT_TRUE(text(in.Read(S, scratch.data())) == sector(3));  // past them, from the read-ahead
  for (const std::int64_t back : {2, 0, 1}) {
    SCOPED_TRACE(back);
    in.Seek(back * S);
    EXPECT_TRUE(text(in.Read(S, scratch.data())) == sector(back));
  }
}

// The size is the one the file had when opened: bytes another program appends are not read,
// and bytes it cuts away fail the read that needs them instead of passing for the end.
TEST(FileReader, KeepsTheSizeItOpenedWith) {
  constexpr std::int64_t kSectors = 4;
  TempDir dir;
  const std::string path = dir / "image.bin";
  std::string scratch(S, '\0');
  auto* const out = reinterpret_cast<unsigned char*>(scratch.data());
  {
    testing::WriteImage(path, kSectors);
    auto in = FileReader::Open(path);
    testing::WriteImage(path, 2 * kSectors);  // grows
    in.Seek((kSectors - 1) * S);
    EXPECT_EQ(in.Read(S, out).size(), static_cast<std::size_t>(S));
    EXPECT_TRUE(in.AtEnd());
    EXPECT_TRUE(in.Read(S, out).empty());
    EXPECT_EQ(in.Size(), kSectors * S);
  }
  {
    testing::WriteImage(path, kSectors);
    auto in = FileReader::Open(path);
    testing::WriteImage(path, 1);  // cut short
    in.Seek(2 * S);
    EXPECT_FALSE(in.AtEnd());
    try {
      in.Read(S, out);
      ADD_FAILURE() << "read";
    } catch (const IOError& e) {
      EXPECT_EQ(e.Code(), kReadBeyondEnd);
    }
  }
}

TEST(FileReader, ReadsSmallFilesInSmallerPieces) {
  constexpr std::size_t kKiB = 1024;
  const struct {
    std::int64_t size;
    std::size_t readAhead;
  } cases[] = {{0, 64 * kKiB},
               {2 * 1024 * 1024, 256 * kKiB},
               {2 * 1024 * 1024 + 8, 256 * kKiB + kPageSize},
               {8 * 1024 * 1024, FileReader::kReadAhead},
               {std::int64_t{3} << 30, FileReader::kReadAhead}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    EXPECT_EQ(FileReader::ReadAheadFor(c.size), c.readAhead);
  }
}

// The bytes i % 251 up to Size, cut off at Damage (where a read that begins throws). Each
// read is noted: where it began and where the bytes it gave end.
class CountingSource final : public ByteSource {
 public:
  using Reads = std::vector<std::pair<std::int64_t, std::int64_t>>;
  CountingSource(std::int64_t Size, std::int64_t Damage, Reads& Made)
      : size_(Size), damage_(Damage), made_(Made) {}
  std::int64_t Size() const override { return size_; }
  std::size_t ReadAt(std::int64_t Offset, unsigned char* Out, std::size_t Count) override {
    if (Offset >= damage_) throw IOError(99);
    const std::int64_t end = std::min({Offset + static_cast<std::int64_t>(Count), size_, damage_});
    for (std::int64_t i = Offset; i < end; ++i) *Out++ = static_cast<unsigned char>(i % 251);
    made_.push_back({Offset, end});
    return static_cast<std::size_t>(end - Offset);
  }
  void Close() override {}

 private:
  std::int64_t size_, damage_;
  Reads& made_;
};

// Sectors read one after the other, with the read-ahead placed at a phase as a track's copy
// places it: each refill asks the source for the bytes after the last, never one twice, and
// a source that stops short gives the sectors before its failure, then its own error.
TEST(FileReader, ServesASourceReadOnInOrder) {
  constexpr std::int64_t kSize = 3 * 1024 * 1024 + 1000;
  const struct {
    const char* name;
    std::int64_t damage;
  } cases[] = {{"whole", kSize}, {"damaged", 1000 * S + 100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CountingSource::Reads made;
    auto reader = FileReader::Serve(std::make_unique<CountingSource>(kSize, c.damage, made), "x");
    EXPECT_EQ(reader.Size(), kSize);
    reader.SetPhase(44);
    reader.Seek(3 * S);
    std::string scratch(S, '\0');
    std::int64_t at = 3 * S;
    try {
      while (!reader.AtEnd()) {
        const auto got = reader.Read(S, reinterpret_cast<unsigned char*>(scratch.data()));
        for (std::size_t i = 0; i < got.size(); ++i)
          ASSERT_EQ(got[i], static_cast<unsigned char>((at + static_cast<std::int64_t>(i)) % 251));
        at += static_cast<std::int64_t>(got.size());
      }
      EXPECT_EQ(c.damage, kSize);
    } catch (const IOError& e) {
      EXPECT_EQ(e.Code(), 99);
      EXPECT_EQ(at, c.damage / S * S);
    }
    EXPECT_EQ(at, c.damage == kSize ? kSize : c.damage / S * S);
    ASSERT_FALSE(made.empty());
    for (std::size_t i = 1; i < made.size(); ++i) EXPECT_EQ(made[i].first, made[i - 1].second);
    reader.Close();
  }
}

}  // namespace
}  // namespace sorrelin
