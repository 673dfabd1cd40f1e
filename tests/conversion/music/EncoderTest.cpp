// Tests of the FLAC and WavPack encoders, read back with the formats' own tools: the exact
// samples, the stored MD5, the tags, the seek table, and no file left where a track is abandoned.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include "conversion/music/TrackEncoder.h"
#include "platform/IOError.h"
#include "tests/conversion/music/MusicFixture.h"
#include "tests/support/AudioFixture.h"
#include "tests/support/DiscFixture.h"
#include "tests/support/TempDir.h"

namespace sorrelin::music {
namespace {

using testing::Codec;
using testing::ToolOutput;

constexpr std::int64_t kSamples = 5 * 44100 + 123;  // five seconds and a piece of a sector

const TagList kTags = {
    {"TITLE", "Who? Me: \"Live\""}, {"ARTIST", "Motörhead"}, {"ALBUM", "\xe3\x81\x82\xe3\x81\x84"},
    {"TRACKNUMBER", "3"},           {"TRACKTOTAL", "12"},    {"DATE", "1994"}};

class EncoderTest : public ::testing::TestWithParam<Codec> {
 protected:
  std::string Extension() const { return GetParam() == Codec::Flac ? ".flac" : ".wv"; }
  TrackOutput Output(const std::string& Name, std::int64_t Samples = kSamples) const {
    return {
        dir_ / (Name + Extension()), Name + Extension(), ExistingEntry::Refuse, Samples, kTags, 5};
  }
  // The samples the format's own decoder gives back, as raw CD audio.
  std::string Decoded(const std::string& Path) const {
    const std::string raw = dir_ / "decoded.raw";
    if (GetParam() == Codec::Flac)
      ToolOutput({"flac", "-d", "-s", "-f", "--force-raw-format", "--endian=little",
                  "--sign=signed", "-o", raw, Path});
    else
      ToolOutput({"wvunpack", "-q", "-y", "-r", "-o", raw, Path});
    return testing::ReadFileBytes(raw);
  }

  testing::TempDir dir_;
};

TEST_P(EncoderTest, SamplesMd5AndTagsReadBackByTheFormatsTools) {
  const std::string pcm = testing::CdAudio(kSamples);
  testing::WriteFileBytes(dir_ / "pcm.raw", pcm);
  const TrackOutput output = Output("03 - Track");
  testing::EncodeTrack(GetParam(), output, pcm, 1001);  // pieces that end inside samples

  EXPECT_EQ(Decoded(output.Path), pcm);
  const std::string md5 = testing::Md5Hex(dir_ / "pcm.raw");
  if (GetParam() == Codec::Flac) {
    ToolOutput({"flac", "-t", "-s", output.Path});
    EXPECT_EQ(ToolOutput({"metaflac", "--show-md5sum", output.Path}), md5 + "\n");
    EXPECT_EQ(ToolOutput({"metaflac", "--show-total-samples", output.Path}),
              std::to_string(kSamples) + "\n");
    EXPECT_EQ(ToolOutput({"metaflac", "--export-tags-to=-", output.Path}),
              "TITLE=Who? Me: \"Live\"\nARTIST=Motörhead\nALBUM=\xe3\x81\x82\xe3\x81\x84\n"
              "TRACKNUMBER=3\nTRACKTOTAL=12\nDATE=1994\n");
  } else {
    ToolOutput({"wvunpack", "-q", "-v", "-m", output.Path});
    const std::string info = ToolOutput({"wvunpack", "-ss", output.Path});
    EXPECT_NE(info.find("original md5:      " + md5), std::string::npos) << info;
    EXPECT_NE(info.find("lossless"), std::string::npos) << info;
    for (const char* item : {"Title:", "Who? Me: \"Live\"", "Artist:", "Motörhead", "Album:",
                             "\xe3\x81\x82\xe3\x81\x84", "Track:", "3/12", "Year:", "1994"})
      EXPECT_NE(info.find(item), std::string::npos) << item << " in\n" << info;
  }
}

// A caller that cannot say the track's length up front still gets the exact samples and the
// true length in the file.
TEST_P(EncoderTest, LengthNotKnownUpFront) {
  const std::string pcm = testing::CdAudio(kSamples, 7);
  const TrackOutput output = Output("01", -1);
  testing::EncodeTrack(GetParam(), output, pcm, 65536);
  EXPECT_EQ(Decoded(output.Path), pcm);
  if (GetParam() == Codec::Flac)
    EXPECT_EQ(ToolOutput({"metaflac", "--show-total-samples", output.Path}),
              std::to_string(kSamples) + "\n");
  else
    ToolOutput({"wvunpack", "-q", "-v", "-m", output.Path});
}

TEST_P(EncoderTest, AbandonedTrackLeavesNoFile) {
  const std::string pcm = testing::CdAudio(kSamples);
  const auto* data = reinterpret_cast<const unsigned char*>(pcm.data());
  {
    auto encoder = testing::MakeEncoder(GetParam(), Output("cancelled"));
    encoder->Write(data, pcm.size() / 2);
  }
  {
    auto encoder = testing::MakeEncoder(GetParam(), Output("finished, not committed"));
    encoder->Write(data, pcm.size());
    encoder->Finish();
  }
  {
    auto encoder = testing::MakeEncoder(GetParam(), Output("cut"));
    encoder->Write(data, 4 * 1000 + 2);
    try {
      encoder->Finish();
      ADD_FAILURE() << "a track ending inside a sample was finished";
    } catch (const EncodeError& e) {
      EXPECT_STREQ(
          e.what(),
          ("cut" + Extension() + " could not be encoded: its audio ends inside a sample").c_str());
    }
  }
  EXPECT_TRUE(testing::FilesIn(dir_.Path()).empty());
}

// A write that fails halfway (here the file size limit, as a full disk would) is an I/O error
// naming the track's own path, not its working name, and leaves no file.
TEST_P(EncoderTest, FailedWriteNamesTheTrackAndLeavesNoFile) {
  const std::string pcm = testing::CdAudio(kSamples);
  const TrackOutput output = Output("02");
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 64 * 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  try {
    testing::EncodeTrack(GetParam(), output, pcm, 65536);
    ADD_FAILURE() << "encoded past the limit";
  } catch (const IOError& e) {
    EXPECT_STREQ(e.what(), "File too large");
    EXPECT_EQ(e.Path(), output.Path);
  }
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::signal(SIGXFSZ, oldHandler);
  EXPECT_TRUE(testing::FilesIn(dir_.Path()).empty());
}

INSTANTIATE_TEST_SUITE_P(Formats, EncoderTest, ::testing::Values(Codec::Flac, Codec::WavPack),
                         [](const auto& Info) {
                           return Info.param == Codec::Flac ? "Flac" : "WavPack";
                         });

// The seek table: a point every ten seconds, each filled in with the frame that holds its
// sample (frames of 4096 samples at level 5).
TEST(FlacEncoder, SeekPointsFilledIn) {
  testing::TempDir dir;
  constexpr std::int64_t kLong = 35 * 44100;
  const TrackOutput output{dir / "long.flac", "long.flac", ExistingEntry::Refuse, kLong, {}, 5};
  testing::EncodeTrack(Codec::Flac, output, testing::CdAudio(kLong), 1 << 20);
  const std::string table =
      ToolOutput({"metaflac", "--list", "--block-type=SEEKTABLE", output.Path});
  EXPECT_NE(table.find("seek points: 4"), std::string::npos) << table;
  for (const char* point : {"point 0: sample_number=0, stream_offset=0",
                            "point 1: sample_number=438272, stream_offset=",
                            "point 3: sample_number=1318912, stream_offset="})
    EXPECT_NE(table.find(point), std::string::npos) << point << " in\n" << table;
  EXPECT_EQ(table.find("PLACEHOLDER"), std::string::npos) << table;
  EXPECT_EQ(table.find("stream_offset=0, frame_samples=0"), std::string::npos) << table;
}

// A track that ends before the length its caller gave: the points past its end are left as
// placeholders, not as points that lead nowhere.
TEST(FlacEncoder, SeekPointsPastAShortTrackLeftAsPlaceholders) {
  testing::TempDir dir;
  const TrackOutput output{dir / "short.flac", "short.flac", ExistingEntry::Refuse,
                           35 * 44100,         {},           5};
  testing::EncodeTrack(Codec::Flac, output, testing::CdAudio(15 * 44100), 1 << 20);
  ToolOutput({"flac", "-t", "-s", output.Path});
  const std::string table =
      ToolOutput({"metaflac", "--list", "--block-type=SEEKTABLE", output.Path});
  EXPECT_NE(table.find("point 1: sample_number=438272, stream_offset="), std::string::npos)
      << table;
  EXPECT_NE(table.find("point 2: PLACEHOLDER"), std::string::npos) << table;
  EXPECT_NE(table.find("point 3: PLACEHOLDER"), std::string::npos) << table;
  EXPECT_EQ(table.find("frame_samples=0"), std::string::npos) << table;
}

// The level changes the file, not the samples: both ends of the range give them back.
TEST(FlacEncoder, CompressionLevelsKeepTheSamples) {
  testing::TempDir dir;
  const std::string pcm = testing::CdAudio(kSamples);
  for (int level : {0, 8}) {
    SCOPED_TRACE(level);
    const std::string path = dir / ("level" + std::to_string(level) + ".flac");
    testing::EncodeTrack(Codec::Flac, {path, "t.flac", ExistingEntry::Refuse, kSamples, {}, level},
                         pcm);
    ToolOutput({"flac", "-d", "-s", "-f", "--force-raw-format", "--endian=little", "--sign=signed",
                "-o", dir / "out.raw", path});
    EXPECT_EQ(testing::ReadFileBytes(dir / "out.raw"), pcm);
  }
  EXPECT_NE(testing::ReadFileBytes(dir / "level8.flac"),
            testing::ReadFileBytes(dir / "level0.flac"));
}

}  // namespace
}  // namespace sorrelin::music
