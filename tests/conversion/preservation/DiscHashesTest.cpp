// Tests of the set's track hashes over a disc in memory: whichever sectors the copy shows, in the
// layouts a run copies them (the gaps left out, appended, prepended, no copy at all), each
// track's digest is that of its own slice of the disc, and a disc that ends early gives what it
// holds.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <variant>

#include "conversion/preservation/DiscHashes.h"
#include "conversion/preservation/SetHashTap.h"

namespace sorrelin {
namespace {

constexpr std::size_t kSector = 2352;
// Three tracks: sectors 0-9, 10-24 and 25-39 (track 3's gap 25-27).
constexpr std::int64_t kEnds[] = {10, 25, 40};

std::vector<unsigned char> DiscBytes(std::int64_t Sectors) {
  std::vector<unsigned char> bytes(static_cast<std::size_t>(Sectors) * kSector);
  std::mt19937 random(40);
  for (unsigned char& b : bytes) b = static_cast<unsigned char>(random());
  return bytes;
}

Digest SliceDigest(const std::vector<unsigned char>& Disc, std::int64_t From, std::int64_t To) {
  TrackDigest digest;
  const auto begin = static_cast<std::size_t>(From) * kSector;
  const auto end = std::min(Disc.size(), static_cast<std::size_t>(To) * kSector);
  if (begin < end) digest.Add({Disc.data() + begin, end - begin});
  return digest.Finish();
}

// What the run does: registers a track's end, shows sectors From..To-1, or reads up to a sector.
struct EndTrack {
  std::int64_t End;
};
struct Show {
  std::int64_t From, To;
};
struct ReadTo {
  std::int64_t To;
};
using Step = std::variant<EndTrack, Show, ReadTo>;

struct LayoutCase {
  const char* name;
  std::vector<Step> steps;
};

class DiscHashesTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(DiscHashesTest, GivesEachTrackItsOwnSlice) {
  const std::vector<unsigned char> disc = DiscBytes(40);
  std::vector<std::size_t> readTracks;
  DiscHashes hashes(
      false, [&](std::size_t Track, std::int64_t First, std::size_t Count, unsigned char* Into) {
        readTracks.push_back(Track);
        EXPECT_LE(First + static_cast<std::int64_t>(Count), kEnds[Track]);  // inside its track
        const std::size_t at = static_cast<std::size_t>(First) * kSector;
        const std::size_t n = std::min(Count * kSector, disc.size() - std::min(at, disc.size()));
        std::memcpy(Into, disc.data() + at, n);
        return n;
      });
  for (const Step& step : GetParam().steps) {
    if (const auto* end = std::get_if<EndTrack>(&step)) hashes.EndTrackAt(end->End);
    if (const auto* show = std::get_if<Show>(&step))
      for (std::int64_t s = show->From; s < show->To; ++s)
        hashes.See({disc.data() + s * kSector, kSector}, s);
    if (const auto* read = std::get_if<ReadTo>(&step)) hashes.ReadTo(read->To);
  }
  for (std::size_t track = 0; track < 3; ++track) {
    SCOPED_TRACE(track);
    const auto digest = hashes.Done(track);
    ASSERT_TRUE(digest);
    EXPECT_EQ(*digest, SliceDigest(disc, track == 0 ? 0 : kEnds[track - 1], kEnds[track]));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, DiscHashesTest,
    ::testing::Values(
        // Each track copied from its INDEX 00: every sector shown, none read.
        LayoutCase{"Prepended",
                   {EndTrack{10}, Show{0, 10}, EndTrack{25}, Show{10, 25}, EndTrack{40},
                    Show{25, 40}, ReadTo{40}}},
        // Gaps (sectors 10-11 and 25-27) in no file: read before the track's copy.
        LayoutCase{"LeftOut",
                   {EndTrack{10}, Show{0, 10}, EndTrack{25}, ReadTo{12}, Show{12, 25}, EndTrack{40},
                    ReadTo{28}, Show{28, 40}, ReadTo{40}}},
        // Each gap at the end of the track before: shown before the next track's end is known.
        LayoutCase{"Appended",
                   {EndTrack{10}, Show{0, 12}, EndTrack{25}, Show{12, 28}, EndTrack{40},
                    Show{28, 40}, ReadTo{40}}},
        // No copy shows a sector (as before the observer is plugged in): all read.
        LayoutCase{"NothingShown",
                   {EndTrack{10}, ReadTo{10}, EndTrack{25}, ReadTo{25}, EndTrack{40}, ReadTo{40}}},
        // A sector shown twice (a piece's checks after its copy) counts once.
        LayoutCase{"ShownAgain",
                   {EndTrack{10}, Show{0, 10}, Show{5, 10}, EndTrack{25}, Show{10, 25},
                    EndTrack{40}, Show{25, 40}}}),
    [](const auto& Info) { return std::string(Info.param.name); });

TEST(DiscHashes, ADiscThatEndsEarlyGivesWhatItHoldsAndPadsAPartialSector) {
  std::vector<unsigned char> disc = DiscBytes(40);
  disc.resize(30 * kSector + 100);  // track 3 has 5 sectors and 100 bytes
  std::vector<unsigned char> padded = disc;
  padded.resize(31 * kSector, 0);
  DiscHashes hashes(
      true, [&](std::size_t, std::int64_t First, std::size_t Count, unsigned char* Into) {
        const std::size_t at = static_cast<std::size_t>(First) * kSector;
        std::size_t n = std::min(Count * kSector, disc.size() - std::min(at, disc.size()));
        std::memcpy(Into, disc.data() + at, n);
        if (n % kSector != 0) {  // padded, as the reader promises
          std::memset(Into + n, 0, kSector - n % kSector);
          n += kSector - n % kSector;
        }
        return n;
      });
  hashes.EndTrackAt(10);
  hashes.EndTrackAt(25);
  for (std::int64_t s = 0; s < 30; ++s) hashes.See({disc.data() + s * kSector, kSector}, s);
  hashes.See({disc.data() + 30 * kSector, 100}, 30);  // the image's partial last sector
  hashes.EndTrackAt(40);
  hashes.ReadTo(40);
  TrackDigest expected(true);
  expected.Add({padded.data() + 25 * kSector, 6 * kSector});
  EXPECT_EQ(hashes.Done(2), expected.Finish());
  EXPECT_EQ(hashes.Done(1)->Size, static_cast<std::int64_t>(15 * kSector));
  ASSERT_TRUE(hashes.Done(1)->Md5);
}

TEST(DiscHashes, ATrackIsNotDoneBeforeItsEnd) {
  const std::vector<unsigned char> disc = DiscBytes(40);
  DiscHashes hashes(
      false, [](std::size_t, std::int64_t, std::size_t, unsigned char*) { return std::size_t{0}; });
  hashes.EndTrackAt(10);
  for (std::int64_t s = 0; s < 9; ++s) hashes.See({disc.data() + s * kSector, kSector}, s);
  EXPECT_FALSE(hashes.Done(0));
  hashes.See({disc.data() + 9 * kSector, kSector}, 9);
  EXPECT_TRUE(hashes.Done(0));
  EXPECT_FALSE(hashes.Done(1));  // its end is not known
}

// Rows of sectors, as the thread behind the copy shows them, give the digests sector by sector
// would: whether a row is hashed where it lies or gathered, across a track's end, after sectors
// gathered, and partly shown before.
TEST(DiscHashes, RowsGiveTheDigestsOfTheirTracks) {
  constexpr std::int64_t kRowEnds[] = {30, 100, 130};
  const std::vector<unsigned char> disc = DiscBytes(130);
  const struct {
    const char* Name;
    std::vector<std::pair<std::int64_t, std::int64_t>> Rows;  // From, To
  } cases[] = {
      {"the disc in one row", {{0, 130}}},
      {"rows across the tracks' ends", {{0, 37}, {37, 74}, {74, 111}, {111, 130}}},
      {"short rows, gathered", {{0, 5}, {5, 40}, {40, 41}, {41, 130}}},
      {"rows shown again in part", {{0, 60}, {50, 100}, {90, 130}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    DiscHashes hashes(true, [](std::size_t, std::int64_t, std::size_t, unsigned char*) {
      return std::size_t{0};
    });
    for (const std::int64_t end : kRowEnds) hashes.EndTrackAt(end);
    for (const auto& [from, to] : c.Rows)
      hashes.SeeRow({disc.data() + from * kSector, static_cast<std::size_t>(to - from) * kSector},
                    from);
    for (std::size_t track = 0; track < 3; ++track) {
      SCOPED_TRACE(track);
      TrackDigest expected(true);
      const std::int64_t from = track == 0 ? 0 : kRowEnds[track - 1];
      expected.Add({disc.data() + from * kSector,
                    static_cast<std::size_t>(kRowEnds[track] - from) * kSector});
      EXPECT_EQ(hashes.Done(track), expected.Finish());
    }
  }
}

// A tap places each image's blocks in the disc, and turns big-endian audio little-endian where
// its sectors come as the image's file holds them.
TEST(SetHashTap, PlacesBlocksInTheDiscAndSwapsBigEndianAudio) {
  const std::vector<unsigned char> disc = DiscBytes(20);
  std::vector<unsigned char> bigEndian(disc.begin() + 10 * kSector, disc.end());
  for (std::size_t i = 0; i + 1 < bigEndian.size(); i += 2)
    std::swap(bigEndian[i], bigEndian[i + 1]);
  DiscHashes hashes(
      false, [](std::size_t, std::int64_t, std::size_t, unsigned char*) { return std::size_t{0}; });
  SetHashTap tap(hashes);
  hashes.EndTrackAt(10);
  hashes.EndTrackAt(20);
  tap.StartPiece(0, false);  // image 1: sectors 0-9
  for (std::int64_t b = 0; b < 10; ++b) tap.See({disc.data() + b * kSector, kSector}, b);
  tap.StartPiece(10, true);  // image 2, MOTOROLA: its blocks 0-9 are disc sectors 10-19
  tap.See({bigEndian.data(), kSector}, 0);
  tap.SeeRow({bigEndian.data() + kSector, 9 * kSector}, 1);  // as the thread behind shows them
  EXPECT_EQ(hashes.Done(0), SliceDigest(disc, 0, 10));
  EXPECT_EQ(hashes.Done(1), SliceDigest(disc, 10, 20));
}

}  // namespace
}  // namespace sorrelin
