// Tests that an observer sees exactly the sectors a piece's copy takes, each once, in order and
// as the image holds it (big-endian audio swapped, whatever the file is cut to): in the copy loop,
// and on the thread that reads the image again behind the copy.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "conversion/RunState.h"
#include "conversion/tracks/CheckThread.h"
#include "conversion/tracks/PieceCopy.h"
#include "conversion/tracks/SectorLoop.h"
#include "conversion/tracks/SectorObserver.h"
#include "conversion/tracks/TrackSource.h"
#include "conversion/tracks/WriteTrack.h"
#include "platform/FileReader.h"
#include "platform/FileWriter.h"
#include "platform/PageBuffer.h"
#include "tests/support/DiscFixture.h"
#include "tests/support/FakeHost.h"
#include "tests/support/TempDir.h"

namespace sorrelin {
namespace {

using testing::TempDir;

constexpr std::int64_t S = 2352;

struct Recorder final : SectorObserver {
  std::vector<std::pair<std::int64_t, std::string>> seen;  // block, bytes
  void See(std::span<const unsigned char> Sector, std::int64_t Block) override {
    seen.emplace_back(Block,
                      std::string(reinterpret_cast<const char*>(Sector.data()), Sector.size()));
  }
};

std::string Swapped(std::string Bytes) {
  for (std::size_t i = 0; i + 1 < Bytes.size(); i += 2) std::swap(Bytes[i], Bytes[i + 1]);
  return Bytes;
}

// What Recorder should have seen of fixture sectors First..Last, the last Tail bytes long if
// Tail, swapped if Swap.
std::vector<std::pair<std::int64_t, std::string>> Expected(std::int64_t First, std::int64_t Last,
                                                           std::int64_t Tail, bool Swap) {
  std::vector<std::pair<std::int64_t, std::string>> sectors;
  for (std::int64_t n = First; n <= Last; ++n) {
    std::string bytes = testing::SectorBytes(n);
    if (n == Last && Tail > 0) bytes = bytes.substr(0, Tail);
    sectors.emplace_back(n, Swap ? Swapped(bytes) : bytes);
  }
  return sectors;
}

TEST(SectorObserver, SeesExactlyTheSectorsCopiedInTheLoop) {
  const struct {
    const char* name;
    const char* type;         // of the FILE line
    std::int64_t tail;        // bytes of a partial sector after the image's 10 whole ones
    std::int64_t first, end;  // the piece, in sectors
    std::int32_t size;
    int cancelAt;       // the sector after which the user cancels, or 0
    std::int64_t last;  // the last sector seen
    bool swapped;
  } cases[] = {
      {"whole sectors", "BINARY", 0, 2, 6, 2352, 0, 6, false},
      {"sectors cut to their user data", "BINARY", 0, 2, 6, 2048, 0, 6, false},
      {"up to a partial last sector", "BINARY", 700, 7, 12, 2352, 0, 10, false},
      {"big-endian audio, swapped", "MOTOROLA", 0, 0, 3, 2352, 0, 3, true},
      {"a cancel after the third", "BINARY", 0, 1, 9, 2352, 3, 3, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    testing::WriteImage(dir / "IMAGE.BIN", 10, c.tail);
    RunState state;
    testing::FakeHost host;
    state.Images.Open({std::string("FILE IMAGE.BIN ") + c.type}, dir / "t.cue", host);
    if (c.cancelAt > 0)
      host.OnMessages = [&c](testing::FakeHost& Host, int Calls) {
        if (Calls == c.cancelAt) Host.Cancel = true;
      };
    const TrackPiece piece{0, c.first * S, c.end * S};
    TrackSource source(state.Images);
    source.StartTrack();
    source.SelectImage(piece);
    const SectorWindow window = CutSector(S, c.size);
    source.StartPiece(piece, 0, window.Count == S);
    FileWriter out = FileWriter::Create(dir / "t_Track01.iso", {}, ExistingEntry::Refuse);
    Recorder recorder;
    ObserverFan observers;
    observers.Add(recorder);
    PieceCopy copy{source, out, host, piece, 0, window, observers, nullptr};
    PageBuffer store;
    CopySectors(copy, store, 0, false, c.swapped);
    out.Close();
    EXPECT_EQ(recorder.seen, Expected(c.first, c.last, c.tail, c.swapped));
    EXPECT_EQ(source.Sectors(), c.last - c.first + 1);
  }
}

// Two observers on one thread behind the copy, which took the sectors from 5 to 289 of 300: each
// sees those, in order, and none after.
TEST(SectorObserver, SeesExactlyTheSectorsCopiedBehindTheCopy) {
  TempDir dir;
  testing::WriteImage(dir / "IMAGE.BIN", 300);
  FileReader file = FileReader::Open(dir / "IMAGE.BIN");
  Recorder first;
  Recorder second;
  ObserverFan observers;
  observers.Add(first);
  observers.Add(second);
  CheckThread thread(observers);
  if (!thread.Available())
    GTEST_SKIP() << "one processor: the observers see the sectors in the loop";
  thread.Start(file.Descriptor(), 0, 5 * S);
  for (std::int64_t at = 5 * S; at < 290 * S; at += 32 * S) thread.Reached(at);
  EXPECT_EQ(thread.Finish(290 * S), 290 * S);
  EXPECT_EQ(first.seen, Expected(5, 289, 0, false));
  EXPECT_EQ(second.seen, first.seen);
}

// A piece observer of the track writer sees every sector of every piece once, in order, told of
// each piece's image and of whether its samples come big-endian (behind the copy); the run's own
// names name the track files. MOTOROLA audio as a CDA track, and a data track with checks.
TEST(SectorObserver, PieceObserverOfTheWriterSeesEveryPieceAsTheImageHoldsIt) {
  struct PieceRecorder final : PieceObserver {
    std::vector<std::pair<std::int64_t, std::string>> seen;  // block, bytes made little-endian
    std::vector<std::size_t> images;
    bool unswapped = false;
    void StartPiece(std::size_t Image, bool Unswapped) override {
      images.push_back(Image);
      unswapped = Unswapped;
    }
    void See(std::span<const unsigned char> Sector, std::int64_t Block) override {
      std::string bytes(reinterpret_cast<const char*>(Sector.data()), Sector.size());
      seen.emplace_back(Block, unswapped ? Swapped(bytes) : bytes);
    }
  };
  for (const char* type : {"BINARY", "MOTOROLA"}) {
    SCOPED_TRACE(type);
    const bool motorola = std::string(type) == "MOTOROLA";
    TempDir dir;
    testing::WriteImage(dir / "a.bin", 4);
    testing::WriteImage(dir / "b.bin", 6, 0, 4);
    RunState state;
    state.OutputDirectory = dir.Path();
    state.OutputBaseName = "t";
    testing::FakeHost host;
    state.Images.Open({"FILE a.bin BINARY", std::string("FILE b.bin ") + type}, dir / "t.cue",
                      host);
    TrackWriter writer(state, host);
    PieceRecorder recorder;
    writer.ObservePieces(&recorder);
    const TrackPiece pieces[] = {{0, 2 * S, 4 * S}, {1, 0, 6 * S}};  // runs on into b.bin
    writer.WriteTrackNamed(pieces, S, 1, "Disc (Track 1).bin", "cda",
                           motorola ? "AUDIO" : "MODE1/2352");
    std::vector<std::pair<std::int64_t, std::string>> expected = Expected(2, 3, 0, false);
    for (auto& [block, bytes] : Expected(4, 9, 0, motorola))
      expected.emplace_back(block - 4, bytes);
    EXPECT_EQ(recorder.seen.size(), expected.size());
    EXPECT_TRUE(recorder.seen == expected);  // MOTOROLA audio little-endian, however it was seen
    EXPECT_EQ(recorder.images, (std::vector<std::size_t>{0, 1}));
    EXPECT_TRUE(testing::FileExists(dir / "Disc (Track 1).bin"));
    EXPECT_EQ(host.Log.at(1), "Disc (Track 1).bin has been written");
  }
}

}  // namespace
}  // namespace sorrelin
