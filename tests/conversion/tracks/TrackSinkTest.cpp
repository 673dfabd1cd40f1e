// Tests of the sinks of track files: what a cancelled or failed copy leaves in the file, and its
// removal after a cancel.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "conversion/tracks/TrackSink.h"
#include "platform/PageBuffer.h"
#include "tests/support/DiscFixture.h"
#include "tests/support/FakeHost.h"
#include "tests/support/TempDir.h"

namespace sorrelin {
namespace {

using testing::TempDir;

constexpr std::int64_t S = 2352;

// Writes a track of Sectors fixture sectors into Sink's file at Path, its header stating Asked.
void WriteSectors(TrackSink& Sink, const std::string& Path, PageBuffer& Gather,
                  std::int64_t Sectors) {
  Sink.Create(Path, {Gather.data(), Gather.size()}, true);
  Sink.Begin();
  for (std::int64_t n = 0; n < Sectors; ++n) Sink.File().Write(testing::SectorBytes(n).data(), S);
}

// A track cancelled after three of its ten sectors: the file states what it holds until it is
// removed, and the log says both.
TEST(TrackSink, RemovesACancelledTrackAndSaysSo) {
  const struct {
    const char* name;
    bool wave;
  } cases[] = {{"t_Track02.cda", false}, {"t_Track02.wav", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir / c.name;
    PageBuffer gather(kPageSize);
    std::unique_ptr<TrackSink> sink;
    if (c.wave)
      sink = std::make_unique<WaveSink>(10 * S);
    else
      sink = std::make_unique<SectorSink>();
    WriteSectors(*sink, path, gather, 3);
    sink->End(true);
    const std::string audio = testing::TrackBytes(0, 2, S);
    EXPECT_TRUE(testing::ReadFileBytes(path) ==
                (c.wave ? testing::WaveHeaderFor(3 * S) + audio : audio));
    testing::FakeHost host;
    TrackSink::Discard(host, path, c.name);
    EXPECT_FALSE(testing::FileExists(path));
    EXPECT_EQ(host.Log, (std::vector<std::string>{std::string(c.name) + " aborted",
                                                  std::string(c.name) + " has been deleted"}));
  }
}

TEST(TrackSink, SaysWhenACancelledTrackCannotBeRemoved) {
  TempDir dir;
  std::filesystem::create_directory(dir / "t_Track01.iso");  // no file removal removes it
  testing::FakeHost host;
  TrackSink::Discard(host, dir / "t_Track01.iso", "t_Track01.iso");
  EXPECT_EQ(host.Log, (std::vector<std::string>{"t_Track01.iso aborted",
                                                "t_Track01.iso could not be deleted"}));
}

// A copy that stopped on an error: the WAV header states what the file holds, not the track.
TEST(TrackSink, LeavesAFailedWaveFileStatingWhatItHolds) {
  TempDir dir;
  const std::string path = dir / "t_Track03.wav";
  PageBuffer gather(kPageSize);
  WaveSink sink(10 * S);
  WriteSectors(sink, path, gather, 4);
  sink.EndAfterError();
  EXPECT_TRUE(testing::ReadFileBytes(path) ==
              testing::WaveHeaderFor(4 * S) + testing::TrackBytes(0, 3, S));
}

}  // namespace
}  // namespace sorrelin
