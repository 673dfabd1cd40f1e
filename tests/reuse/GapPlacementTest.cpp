// The gap settings seen from outside, as their users rely on them: which sectors of the images
// each track file holds with the gaps appended or prepended, on one BIN, on one BIN per track
// with the gap at each file's start, and on sets whose gap ends the file before; and that a
// split set and its concatenation give the same files.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/ConversionHarness.h"

namespace sorrelin {
namespace {

using testing::Disc;
using testing::ExpectedFile;
using testing::ReadFileBytes;
using testing::TrackBytes;
using testing::WriteImage;

constexpr int kAppend = 1;
constexpr int kPrepend = 2;
constexpr int kCda = 1;

// An image file of a set: its name and its sectors, numbered on from the files before it.
struct ImageFile {
  const char* name;
  std::int64_t sectors;
};

struct GapCase {
  const char* name;
  std::vector<ImageFile> images;
  std::string cue;
  int gaps;
  int mode2 = 0;
  std::vector<ExpectedFile> files;  // sectors counted through the whole set
};

void PrintTo(const GapCase& Case, std::ostream* Out) { *Out << Case.name; }

// Writes the set's images into Disc's folder, their sectors numbered through the set.
void WriteImages(const Disc& Disc, const std::vector<ImageFile>& Images) {
  std::int64_t first = 0;
  for (const auto& image : Images) {
    WriteImage(Disc.dir / image.name, image.sectors, 0, first);
    first += image.sectors;
  }
}

const std::string kOneBinAudio =
    "FILE \"IMAGE.BIN\" BINARY\r\n"
    "  TRACK 01 AUDIO\r\n    INDEX 00 00:00:00\r\n    INDEX 01 00:02:00\r\n"
    "  TRACK 02 AUDIO\r\n    INDEX 00 00:04:00\r\n    INDEX 01 00:06:00\r\n"
    "  TRACK 03 AUDIO\r\n    INDEX 01 00:08:00\r\n"
    "  TRACK 04 AUDIO\r\n    PREGAP 00:02:00\r\n    INDEX 01 00:09:00\r\n"
    "    INDEX 02 00:10:00\r\n"
    "  TRACK 05 AUDIO\r\n    INDEX 00 00:11:00\r\n    INDEX 01 00:11:00\r\n";

const std::string kMixedMode =
    "FILE \"IMAGE.BIN\" BINARY\r\n"
    "  TRACK 01 MODE1/2352\r\n    INDEX 01 00:00:00\r\n"
    "  TRACK 02 AUDIO\r\n    INDEX 00 00:04:00\r\n    INDEX 01 00:06:00\r\n"
    "  TRACK 03 AUDIO\r\n    INDEX 00 00:08:00\r\n    INDEX 01 00:09:00\r\n";

const std::string kMode2Data =
    "FILE \"IMAGE.BIN\" BINARY\r\n"
    "  TRACK 01 MODE2/2352\r\n    INDEX 01 00:00:00\r\n"
    "  TRACK 02 AUDIO\r\n    INDEX 00 00:04:00\r\n    INDEX 01 00:06:00\r\n";

// One BIN per track, each track's gap at the start of its own file: 300, 200, 150, 100 sectors.
const std::vector<ImageFile> kPerTrackImages = {
    {"T1.BIN", 300}, {"T2.BIN", 200}, {"T3.BIN", 150}, {"T4.BIN", 100}};
const std::string kPerTrack =
    "FILE \"T1.BIN\" BINARY\r\n  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n"
    "FILE \"T2.BIN\" BINARY\r\n  TRACK 02 AUDIO\r\n    INDEX 00 00:00:00\r\n"
    "    INDEX 01 00:02:00\r\n"
    "FILE \"T3.BIN\" BINARY\r\n  TRACK 03 AUDIO\r\n    INDEX 01 00:00:00\r\n"
    "FILE \"T4.BIN\" BINARY\r\n  TRACK 04 AUDIO\r\n    INDEX 00 00:00:00\r\n"
    "    INDEX 01 00:00:01\r\n";
// The same set as one image: the times shifted by the sectors of the files before.
const std::string kPerTrackJoined =
    "FILE \"IMAGE.BIN\" BINARY\r\n"
    "  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n"
    "  TRACK 02 AUDIO\r\n    INDEX 00 00:04:00\r\n    INDEX 01 00:06:00\r\n"
    "  TRACK 03 AUDIO\r\n    INDEX 01 00:06:50\r\n"
    "  TRACK 04 AUDIO\r\n    INDEX 00 00:08:50\r\n    INDEX 01 00:08:51\r\n";

// Each gap at the end of the file before its track: 300, 200, 100 sectors.
const std::vector<ImageFile> kGapBeforeImages = {{"A1.BIN", 300}, {"A2.BIN", 200}, {"A3.BIN", 100}};
const std::string kGapBefore =
    "FILE \"A1.BIN\" BINARY\r\n  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n"
    "  TRACK 02 AUDIO\r\n    INDEX 00 00:03:00\r\n"
    "FILE \"A2.BIN\" BINARY\r\n    INDEX 01 00:00:00\r\n"
    "  TRACK 03 AUDIO\r\n    INDEX 00 00:02:00\r\n"
    "FILE \"A3.BIN\" BINARY\r\n    INDEX 01 00:00:00\r\n";
const std::string kGapBeforeJoined =
    "FILE \"IMAGE.BIN\" BINARY\r\n"
    "  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n"
    "  TRACK 02 AUDIO\r\n    INDEX 00 00:03:00\r\n    INDEX 01 00:04:00\r\n"
    "  TRACK 03 AUDIO\r\n    INDEX 00 00:06:00\r\n    INDEX 01 00:06:50\r\n";

const std::vector<ImageFile> kOneBin = {{"IMAGE.BIN", 1000}};
const std::vector<ImageFile> kPerTrackJoinedImage = {{"IMAGE.BIN", 750}};
const std::vector<ImageFile> kGapBeforeJoinedImage = {{"IMAGE.BIN", 600}};

// Append: a track ends before its follower's INDEX 01, so on one BIN the files end to end are
// the image. Prepend: a track starts at its INDEX 00 (track 1 at the image's start) and ends
// before its follower's start. A PREGAP is in no file; a zero gap moves nothing.
const GapCase kGapCases[] = {
    {"one BIN, append",
     kOneBin,
     kOneBinAudio,
     kAppend,
     0,
     {{"disc_Track01.cda", 0, 449, 2352},
      {"disc_Track02.cda", 450, 599, 2352},
      {"disc_Track03.cda", 600, 674, 2352},
      {"disc_Track04.cda", 675, 824, 2352},
      {"disc_Track05.cda", 825, 999, 2352}}},
    {"one BIN, prepend",
     kOneBin,
     kOneBinAudio,
     kPrepend,
     0,
     {{"disc_Track01.cda", 0, 299, 2352},
      {"disc_Track02.cda", 300, 599, 2352},
      {"disc_Track03.cda", 600, 674, 2352},
      {"disc_Track04.cda", 675, 824, 2352},
      {"disc_Track05.cda", 825, 999, 2352}}},
    // A track of 2048 bytes a sector keeps its follower's gap out: the gap goes with its own
    // track, as Prepend places it.
    {"mixed mode, append",
     kOneBin,
     kMixedMode,
     kAppend,
     0,
     {{"disc_Track01.iso", 0, 299, 2048},
      {"disc_Track02.cda", 300, 674, 2352},
      {"disc_Track03.cda", 675, 999, 2352}}},
    {"mixed mode, prepend",
     kOneBin,
     kMixedMode,
     kPrepend,
     0,
     {{"disc_Track01.iso", 0, 299, 2048},
      {"disc_Track02.cda", 300, 599, 2352},
      {"disc_Track03.cda", 600, 999, 2352}}},
    {"MODE2/2352 kept whole, append",
     kOneBin,
     kMode2Data,
     kAppend,
     0,
     {{"disc_Track01.iso", 0, 449, 2352}, {"disc_Track02.cda", 450, 999, 2352}}},
    {"MODE2/2352 cut to 2336, append",
     kOneBin,
     kMode2Data,
     kAppend,
     1,
     {{"disc_Track01.iso", 0, 299, 2336}, {"disc_Track02.cda", 300, 999, 2352}}},
    {"one BIN per track, append",
     kPerTrackImages,
     kPerTrack,
     kAppend,
     0,
     {{"disc_Track01.cda", 0, 449, 2352},
      {"disc_Track02.cda", 450, 499, 2352},
      {"disc_Track03.cda", 500, 650, 2352},
      {"disc_Track04.cda", 651, 749, 2352}}},
    {"gap ending the file before, append",
     kGapBeforeImages,
     kGapBefore,
     kAppend,
     0,
     {{"disc_Track01.cda", 0, 299, 2352},
      {"disc_Track02.cda", 300, 499, 2352},
      {"disc_Track03.cda", 500, 599, 2352}}},
    {"gap ending the file before, prepend",
     kGapBeforeImages,
     kGapBefore,
     kPrepend,
     0,
     {{"disc_Track01.cda", 0, 224, 2352},
      {"disc_Track02.cda", 225, 449, 2352},
      {"disc_Track03.cda", 450, 599, 2352}}},
};

class GapPlacement : public ::testing::TestWithParam<GapCase> {};

TEST_P(GapPlacement, TrackFilesHoldTheSectorsTheSettingPlaces) {
  const GapCase& c = GetParam();
  Disc disc(c.cue, 0, 0, "");
  WriteImages(disc, c.images);
  disc.host.AudioIndex = kCda;
  disc.host.GapIndex = c.gaps;
  disc.host.Mode2Index = c.mode2;
  ASSERT_EQ(disc.Run(), "");
  disc.ExpectFiles(c.files);
}

INSTANTIATE_TEST_SUITE_P(Sets, GapPlacement, ::testing::ValuesIn(kGapCases));

// Converts Cue over Images with Gaps into CDA files; returns the files' bytes in track order.
std::vector<std::string> ConvertedTracks(const std::string& Cue,
                                         const std::vector<ImageFile>& Images, int Gaps) {
  Disc disc(Cue, 0, 0, "");
  WriteImages(disc, Images);
  disc.host.AudioIndex = kCda;
  disc.host.GapIndex = Gaps;
  EXPECT_EQ(disc.Run(), "");
  std::vector<std::string> tracks;
  for (const auto& name : disc.OutputNames()) tracks.push_back(ReadFileBytes(disc.Out(name)));
  return tracks;
}

// With Append, the CDA files of one BIN, end to end, are the image from track 1's start to its
// end, exactly: nothing lost, nothing twice.
TEST(GapPlacementProperties, AppendedTracksOfOneBinAreTheImage) {
  for (const std::string& cue : {kOneBinAudio, kPerTrackJoined, kGapBeforeJoined}) {
    SCOPED_TRACE(cue);
    std::string joined;
    for (const auto& track : ConvertedTracks(cue, kOneBin, kAppend)) joined += track;
    EXPECT_TRUE(joined == TrackBytes(0, 999, 2352));
  }
}

// With Prepend, on one BIN per track whose gaps start each file, each CDA file is its BIN.
TEST(GapPlacementProperties, PrependedTracksOfPerTrackBinsAreTheBins) {
  Disc disc(kPerTrack, 0, 0, "");
  WriteImages(disc, kPerTrackImages);
  disc.host.AudioIndex = kCda;
  disc.host.GapIndex = kPrepend;
  ASSERT_EQ(disc.Run(), "");
  for (std::size_t i = 0; i < kPerTrackImages.size(); ++i) {
    const std::string name = "disc_Track0" + std::to_string(i + 1) + ".cda";
    SCOPED_TRACE(name);
    ASSERT_TRUE(testing::FileExists(disc.Out(name)));
    EXPECT_TRUE(ReadFileBytes(disc.Out(name)) == ReadFileBytes(disc.dir / kPerTrackImages[i].name));
  }
}

// A split set and its concatenation (the times shifted) give the same track files.
TEST(GapPlacementProperties, SplitSetAndItsConcatenationGiveTheSameFiles) {
  const struct {
    const char* name;
    const std::string& split;
    const std::vector<ImageFile>& splitImages;
    const std::string& joined;
    const std::vector<ImageFile>& joinedImage;
  } sets[] = {
      {"gaps at each file's start", kPerTrack, kPerTrackImages, kPerTrackJoined,
       kPerTrackJoinedImage},
      {"gaps at the end of the file before", kGapBefore, kGapBeforeImages, kGapBeforeJoined,
       kGapBeforeJoinedImage},
  };
  for (const auto& set : sets) {
    for (const int gaps : {kAppend, kPrepend}) {
      SCOPED_TRACE(std::string(set.name) + (gaps == kAppend ? ", append" : ", prepend"));
      const auto split = ConvertedTracks(set.split, set.splitImages, gaps);
      const auto joined = ConvertedTracks(set.joined, set.joinedImage, gaps);
      ASSERT_EQ(split.size(), joined.size());
      for (std::size_t i = 0; i < split.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(split[i].size(), joined[i].size());
        EXPECT_TRUE(split[i] == joined[i]);
      }
    }
  }
}

}  // namespace
}  // namespace sorrelin
