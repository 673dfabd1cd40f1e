// Tests of the pool of encoding threads: the same bytes with any number of workers, the tracks
// drained in order and put at their names only then, a cancel that leaves no file, a failed
// track, and the bound on the audio queued.
#include <gtest/gtest.h>

#include "conversion/music/EncodingPool.h"
#include "tests/conversion/music/MusicFixture.h"
#include "tests/support/AudioFixture.h"
#include "tests/support/DiscFixture.h"
#include "tests/support/TempDir.h"

namespace sorrelin::music {
namespace {

using testing::Codec;
using testing::FilesIn;

// A disc whose first track is long and the others short, so later tracks end first.
const std::vector<std::int64_t> kTrackSamples = {20 * 44100, 588, 3 * 44100, 588 * 7, 44100};

std::string TrackName(std::size_t Index, Codec Format) {
  return "0" + std::to_string(Index + 1) + (Format == Codec::Flac ? ".flac" : ".wv");
}

// Begins every track of kTrackSamples in Folder, handing its audio sector by sector as a run
// reads it, and drains between tracks; returns the indexes drained, in order, and checks that
// exactly the drained tracks stand at their names each time.
std::vector<std::size_t> RunDisc(EncodingPool& Pool, const std::string& Folder, Codec Format) {
  std::vector<std::size_t> drained;
  auto drain = [&](std::vector<EncodedTrack> Tracks) {
    for (const EncodedTrack& track : Tracks) {
      EXPECT_FALSE(track.Error);
      drained.push_back(track.Index);
    }
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < drained.size(); ++i) expected.push_back(TrackName(i, Format));
    std::vector<std::string> named;
    for (const std::string& name : FilesIn(Folder))
      if (!name.starts_with(".")) named.push_back(name);
    EXPECT_EQ(named, expected);
  };
  std::int64_t first = 0;
  for (std::size_t i = 0; i < kTrackSamples.size(); ++i) {
    const std::string name = TrackName(i, Format);
    Pool.BeginTrack(testing::MakeEncoder(
        Format, {Folder + name, name, ExistingEntry::Refuse, kTrackSamples[i], {{"TITLE", name}}}));
    const std::string pcm = testing::CdAudio(kTrackSamples[i], first);
    first += kTrackSamples[i];
    for (std::size_t at = 0; at < pcm.size(); at += 2352)
      Pool.Append(reinterpret_cast<const unsigned char*>(pcm.data()) + at,
                  std::min<std::size_t>(2352, pcm.size() - at));
    Pool.EndTrack();
    drain(Pool.Drain());
  }
  drain(Pool.Finish());
  return drained;
}

TEST(EncodingPool, SameBytesInTrackOrderWithAnyNumberOfWorkers) {
  for (Codec format : {Codec::Flac, Codec::WavPack}) {
    std::vector<std::string> first;
    for (int workers : {1, 2, 8}) {
      SCOPED_TRACE(std::to_string(workers) + " workers, " +
                   (format == Codec::Flac ? "FLAC" : "WavPack"));
      testing::TempDir dir;
      EncodingPool pool(workers, 1024 * 1024);
      EXPECT_EQ(RunDisc(pool, dir.Path(), format), (std::vector<std::size_t>{0, 1, 2, 3, 4}));
      std::vector<std::string> files;
      for (std::size_t i = 0; i < kTrackSamples.size(); ++i)
        files.push_back(testing::ReadFileBytes(dir / TrackName(i, format)));
      if (first.empty()) first = files;
      for (std::size_t i = 0; i < files.size(); ++i) EXPECT_TRUE(files[i] == first[i]) << i;
      EXPECT_EQ(FilesIn(dir.Path()).size(), kTrackSamples.size());  // no working file left
    }
  }
}

// Cancel while tracks are queued, encoding or finished but not drained: none of their files
// remains, neither at its name nor under its working name. A track drained before stays.
TEST(EncodingPool, CancelLeavesOnlyTheDrainedTracks) {
  testing::TempDir dir;
  EncodingPool pool(2, 1024 * 1024);
  const std::string pcm = testing::CdAudio(10 * 44100);
  const auto* data = reinterpret_cast<const unsigned char*>(pcm.data());
  auto begin = [&](const std::string& Name) {
    pool.BeginTrack(testing::MakeEncoder(
        Codec::Flac, {dir / Name, Name, ExistingEntry::Refuse, 10 * 44100, {}}));
  };
  begin("01.flac");
  pool.Append(data, 2352);
  pool.EndTrack();
  std::vector<EncodedTrack> drained;
  while (drained.empty()) drained = pool.Drain();
  for (const char* name : {"02.flac", "03.flac", "04.flac"}) {
    begin(name);
    pool.Append(data, pcm.size());
    pool.EndTrack();
  }
  begin("05.flac");
  pool.Append(data, pcm.size() / 2);
  pool.Cancel();
  EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{"01.flac"});
  begin("06.flac");  // after a cancel a track is let go at once
  EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{"01.flac"});
}

// An encoder that fails on its second piece, as a full disk would.
class FailingEncoder final : public TrackEncoder {
 public:
  explicit FailingEncoder(const TrackOutput& Output) : TrackEncoder(Output) {}
  void Write(const unsigned char*, std::size_t) override {
    if (++pieces_ == 2) Fail("the disk broke");
  }
  void Finish() override { file_.Close(); }

 private:
  int pieces_ = 0;
};

TEST(EncodingPool, FailedTrackEndsTheDrainWithItsError) {
  testing::TempDir dir;
  EncodingPool pool(4, 1024 * 1024);
  const std::string pcm = testing::CdAudio(5 * 44100);
  const auto* data = reinterpret_cast<const unsigned char*>(pcm.data());
  const char* names[] = {"01.flac", "02.flac", "03.flac"};
  for (int i = 0; i < 3; ++i) {
    const TrackOutput output{dir / names[i], names[i], ExistingEntry::Refuse, -1, {}};
    if (i == 1)
      pool.BeginTrack(std::make_unique<FailingEncoder>(output));
    else
      pool.BeginTrack(testing::MakeEncoder(Codec::Flac, output));
    pool.Append(data, pcm.size());
    pool.EndTrack();
  }
  const std::vector<EncodedTrack> drained = pool.Finish();
  ASSERT_EQ(drained.size(), 2u);
  EXPECT_FALSE(drained[0].Error);
  ASSERT_TRUE(drained[1].Error);
  try {
    std::rethrow_exception(drained[1].Error);
  } catch (const EncodeError& e) {
    EXPECT_STREQ(e.what(), "02.flac could not be encoded: the disk broke");
  }
  pool.Cancel();
  EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{"01.flac"});
}

// However fast the run hands audio, what waits to be encoded stays within the bound.
TEST(EncodingPool, QueuedAudioStaysWithinTheBound) {
  testing::TempDir dir;
  constexpr std::size_t kPerWorker = 512 * 1024;
  EncodingPool pool(2, kPerWorker);
  const std::string pcm = testing::CdAudio(30 * 44100);  // 5 MiB a track
  for (const char* name : {"01.wv", "02.wv", "03.wv"}) {
    pool.BeginTrack(
        testing::MakeEncoder(Codec::WavPack, {dir / name, name, ExistingEntry::Refuse, -1, {}}));
    pool.Append(reinterpret_cast<const unsigned char*>(pcm.data()), pcm.size());
    pool.EndTrack();
  }
  EXPECT_EQ(pool.Finish().size(), 3u);
  EXPECT_GT(pool.PeakQueuedBytes(), 0u);
  EXPECT_LE(pool.PeakQueuedBytes(), 2 * kPerWorker);
}

TEST(EncodingPool, WorkersFromTheProcessorsThisProcessMayUse) {
  cpu_set_t set;
  ASSERT_EQ(::sched_getaffinity(0, sizeof set, &set), 0);
  EXPECT_EQ(EncodingPool::DefaultWorkers(), CPU_COUNT(&set));
}

}  // namespace
}  // namespace sorrelin::music
