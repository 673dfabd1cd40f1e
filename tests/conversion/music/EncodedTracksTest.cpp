// Tests of the run's encoded tracks as its log tells of them.
#include <gtest/gtest.h>

#include "conversion/music/EncodedTracks.h"
#include "platform/IOError.h"
#include "tests/conversion/music/MusicFixture.h"
#include "tests/support/AudioFixture.h"
#include "tests/support/DiscFixture.h"
#include "tests/support/FakeHost.h"
#include "tests/support/TempDir.h"

namespace sorrelin::music {
namespace {

constexpr int kSamples = 5 * 44100;

// Each complete track is logged once, in track order, whatever the order the workers finish
// in; on a cancel each track begun and not yet logged is logged as aborted and deleted, and
// only the files logged as written remain.
TEST(EncodedTracks, WrittenInTrackOrderAndCancelledTracksLogged) {
  const testing::TempDir dir;
  testing::FakeHost host;
  EncodedTracks tracks(host, 3);
  const std::string pcm = testing::CdAudio(kSamples);
  const auto* data = reinterpret_cast<const unsigned char*>(pcm.data());
  const auto track = [&](const std::string& Extension, const std::string& Name, bool End) {
    tracks.Begin(Extension, {dir / Name, Name, ExistingEntry::Refuse, kSamples, {}});
    tracks.Append(data, pcm.size());
    if (End) tracks.End();
  };
  track("flac", "01.flac", true);
  track("wv", "02.wv", true);
  track("flac", "03.flac", true);
  tracks.Finish();
  EXPECT_EQ(host.Log,
            (std::vector<std::string>{"01.flac has been written", "02.wv has been written",
                                      "03.flac has been written"}));
  EXPECT_FALSE(tracks.Pending());
  host.Log.clear();
  track("flac", "04.flac", true);
  track("flac", "05.flac", false);
  tracks.Cancel();
  EXPECT_EQ(host.Log, (std::vector<std::string>{"04.flac aborted", "04.flac has been deleted",
                                                "05.flac aborted", "05.flac has been deleted"}));
  EXPECT_EQ(testing::FilesIn(dir.Path()),
            (std::vector<std::string>{"01.flac", "02.wv", "03.flac"}));
}

// A track whose file cannot be made ends the run at once, before any audio is read for it.
TEST(EncodedTracks, RefusedFileFailsAtTheTracksStart) {
  const testing::TempDir dir;
  testing::FakeHost host;
  EncodedTracks tracks(host, 1);
  testing::WriteFileBytes(dir / "01.flac", "kept");
  EXPECT_THROW(tracks.Begin("flac", {dir / "01.flac", "01.flac", ExistingEntry::Refuse, -1, {}}),
               IOError);
  EXPECT_FALSE(tracks.Pending());
  EXPECT_EQ(testing::ReadFileBytes(dir / "01.flac"), "kept");
}

}  // namespace
}  // namespace sorrelin::music
