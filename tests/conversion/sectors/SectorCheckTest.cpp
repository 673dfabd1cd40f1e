// Tests of the EDC and of the sector checks, on sectors laid out by the tests' own encoder.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

#include "conversion/sectors/SectorCheck.h"
#include "tests/support/DiscFixture.h"
#include "tests/support/RawSectors.h"

namespace sorrelin {
namespace {

using testing::FrameOfBlock;
using testing::Mode1Sector;
using testing::Mode2Sector;
using testing::ReferenceEdc;

// Checks four EDC functions against a fixed value and a second implementation, then runs
// SectorChecker over short tracks built in memory. Each row of the damage table names a mode
// keyword, a function that builds the track and the three results expected. The parameterised test
// starts the checker with the keyword, hands it the sectors in order with their index as block
// number, and then reads the results. Strings are passed as a view that copies nothing, so the
// string must live until the call returns; a temporary in the same expression does.
std::span<const unsigned char> Bytes(const std::string& Text) {
  return {reinterpret_cast<const unsigned char*>(Text.data()), Text.size()};
}

using EdcFunction = std::uint32_t (*)(std::span<const unsigned char>, std::uint32_t);

// The second argument of Compute is the EDC so far: 0 to begin, or the result of the piece before
// to go on from it.
struct EdcWay {
  const char* Name;
  EdcFunction Compute;
};

const EdcWay kEdcWays[] = {
    {"ComputeEdc", ComputeEdc},
    {"ComputeEdcByTables", ComputeEdcByTables},
    {"ComputeEdcByFolding", ComputeEdcByFolding},
    {"ComputeEdcByWideFolding", ComputeEdcByWideFolding},
};

// The check value of this CRC (CRC-32/CD-ROM-EDC in the catalogues of CRC parameters).
TEST(Edc, PublishedCheckValue) {
  for (const EdcWay& way : kEdcWays) {
    SCOPED_TRACE(way.Name);
    EXPECT_EQ(way.Compute(Bytes("123456789"), 0), 0x6EC2EDC4u);
    EXPECT_EQ(way.Compute(Bytes(""), 0), 0u);
  }
}

// Every length from 0 to 300 and whole sectors' spans, from every start within 16 bytes, and
// continued from a first piece: each way agrees with the tests' own table.
TEST(Edc, AgreesWithReferenceAtEveryLengthAndAlignment) {
  if (!CanFoldEdc()) GTEST_LOG_(INFO) << "no PCLMULQDQ: the folding falls back on the tables";
  if (!CanFoldEdcWide()) GTEST_LOG_(INFO) << "no VPCLMULQDQ: the wide folding falls back";
  std::mt19937 random(18);
  // The 16 spare bytes keep the longest piece whole: start 15 and length 2400 end at 2415. In a
  // shorter string substr would quietly cut the piece.
  std::string data(2400 + 16, '\0');
  for (char& c : data) c = static_cast<char>(random());
  std::vector<std::size_t> lengths;
  for (std::size_t n = 0; n <= 300; ++n) lengths.push_back(n);
  for (std::size_t n : {383u, 384u, 385u, 2048u, 2056u, 2064u, 2332u, 2336u, 2352u, 2400u})
    lengths.push_back(n);
  for (const EdcWay& way : kEdcWays) {
    SCOPED_TRACE(way.Name);
    for (std::size_t start = 0; start < 16; ++start)
      for (std::size_t length : lengths) {
        const std::string piece = data.substr(start, length);
        ASSERT_EQ(way.Compute(Bytes(piece), 0), ReferenceEdc(piece))
            << "start " << start << ", length " << length;
      }
    const std::string whole = data.substr(0, 2064);
    // Cuts at 0 and 2064 make one of the two pieces empty, and 70 is no multiple of 16. substr
    // accepts a start equal to the length, here 2064, but throws beyond it.
    for (std::size_t cut : {0u, 1u, 70u, 1000u, 2064u})
      EXPECT_EQ(way.Compute(Bytes(whole.substr(cut)), way.Compute(Bytes(whole.substr(0, cut)), 0)),
                ReferenceEdc(whole))
          << "cut at " << cut;
  }
}

TEST(SectorCheck, SyncPattern) {
  EXPECT_TRUE(HasSync(Bytes(Mode1Sector(150))));
  EXPECT_FALSE(HasSync(Bytes(testing::SectorBytes(0))));
  std::string almost = Mode1Sector(150);
  // Offset 11 is the last of the twelve sync bytes, so a comparison that stopped early would still
  // say true.
  almost[11] = '\x01';
  EXPECT_FALSE(HasSync(Bytes(almost)));
}

// A track of sectors and what the checker finds in it.
struct DamageCase {
  const char* Name;
  const char* Mode;  // the track's mode keyword
  std::function<std::vector<std::string>()> Track;
  std::int64_t Failures;
  std::int64_t FirstBlock;
  SectorFault FirstFault;
};

constexpr int kTrackSectors = 8;

std::vector<std::string> Mode1Track() {
  std::vector<std::string> track;
  for (int block = 0; block < kTrackSectors; ++block)
    track.push_back(Mode1Sector(FrameOfBlock(block)));
  return track;
}

// Form 1 and Form 2 sectors by turns.
std::vector<std::string> Mode2Track() {
  std::vector<std::string> track;
  // Odd blocks are Form 2: the cases below pick sectors 2 and 4 for Form 1, 3 and 5 for Form 2.
  for (int block = 0; block < kTrackSectors; ++block)
    track.push_back(Mode2Sector(FrameOfBlock(block), block % 2 == 1));
  return track;
}

// Works on a copy and leaves the stored EDC as it was, so a changed header byte of a Mode 1 sector
// puts the EDC wrong as well. The cases that fail this way expect the address or mode fault to be
// the one reported.
std::vector<std::string> Changed(std::vector<std::string> Track, std::size_t Sector, std::size_t At,
                                 char Value) {
  Track[Sector][At] = Value;
  return Track;
}

std::vector<std::string> Flipped(std::vector<std::string> Track, std::size_t Sector,
                                 std::size_t At) {
  Track[Sector][At] = static_cast<char>(Track[Sector][At] ^ 0x01);
  return Track;
}

const DamageCase kDamageCases[] = {
    {"Mode 1 whole", "MODE1/2352", Mode1Track, 0, -1, SectorFault::None},
    {"Mode 1 user byte", "MODE1/2352", [] { return Flipped(Mode1Track(), 5, 700); }, 1, 5,
     SectorFault::Edc},
    {"Mode 1 EDC byte", "MODE1/2352", [] { return Flipped(Mode1Track(), 2, 2067); }, 1, 2,
     SectorFault::Edc},
    {"Mode 1 ECC byte, not checked", "MODE1/2352", [] { return Flipped(Mode1Track(), 2, 2300); }, 0,
     -1, SectorFault::None},
    {"wrong address, counted once", "MODE1/2352",
     [] {
       // Sector 3 is built anew with the wrong address, so its EDC matches and the address alone
       // is wrong. Sector 4 has its own right address again and must not count, though it does not
       // follow 40.
       auto track = Mode1Track();
       track[3] = Mode1Sector(FrameOfBlock(40));
       return track;
     },
     1, 3, SectorFault::Address},
    {"skipped sector, counted once", "MODE1/2352",
     [] {
       auto track = Mode1Track();
       // Index 4 now holds the sector of block 5 and fails; the next holds 6, which follows 5, and
       // passes.
       track.erase(track.begin() + 4);
       return track;
     },
     1, 4, SectorFault::Address},
    {"address not BCD", "MODE1/2352", [] { return Changed(Mode1Track(), 6, 14, '\x1A'); }, 1, 6,
     SectorFault::Address},
    {"frame 75 is no frame", "MODE1/2352",
     [] {
       auto track = Mode1Track();
       track[0][14] = '\x75';
       return track;
     },
     1, 0, SectorFault::Address},
    {"Mode 2 sectors in a MODE1 track", "MODE1/2352", Mode2Track, kTrackSectors, 0,
     SectorFault::Mode},
    {"Mode 1 sectors in a MODE2 track", "MODE2/2352", Mode1Track, kTrackSectors, 0,
     SectorFault::Mode},
    {"mode byte 3", "MODE1/2352", [] { return Changed(Mode1Track(), 1, 15, '\x03'); }, 1, 1,
     SectorFault::Mode},
    {"empty sector (mode 0) passes", "MODE1/2352",
     [] { return Changed(Changed(Mode1Track(), 1, 15, '\0'), 1, 12, '\x77'); }, 0, -1,
     SectorFault::None},
    {"either mode in a track of another keyword", "MODE2/2336",
     [] {
       auto track = Mode1Track();
       track[4] = Mode2Sector(FrameOfBlock(4), false);
       return track;
     },
     0, -1, SectorFault::None},
    {"Mode 2 whole, both forms", "MODE2/2352", Mode2Track, 0, -1, SectorFault::None},
    {"Form 1 user byte", "MODE2/2352", [] { return Flipped(Mode2Track(), 2, 1000); }, 1, 2,
     SectorFault::Edc},
    {"Form 2 user byte", "MODE2/2352", [] { return Flipped(Mode2Track(), 3, 2300); }, 1, 3,
     SectorFault::Edc},
    {"Form 2 EDC byte", "MODE2/2352", [] { return Flipped(Mode2Track(), 3, 2349); }, 1, 3,
     SectorFault::Edc},
    {"Form 2 with EDC 0 passes", "MODE2/2352",
     [] {
       // The flipped byte no longer fits the EDC of this Form 2 sector; the 0 then stored over the
       // EDC must make the checker pass over it.
       auto track = Flipped(Mode2Track(), 5, 100);
       testing::PutLittle32(track[5], 2348, 0);
       return track;
     },
     0, -1, SectorFault::None},
    {"differing subheader copies", "MODE2/2352", [] { return Flipped(Mode2Track(), 4, 22); }, 1, 4,
     SectorFault::Mode},
    {"Mode 2 skipped sector", "MODE2/2352",
     [] {
       auto track = Mode2Track();
       track.erase(track.begin() + 2);
       return track;
     },
     1, 2, SectorFault::Address},
    {"sectors without sync are not checked", "MODE1/2352",
     [] {
       std::vector<std::string> track;
       for (int n = 0; n < kTrackSectors; ++n) track.push_back(testing::SectorBytes(n));
       return track;
     },
     0, -1, SectorFault::None},
    {"no address to follow across a sector without sync", "MODE1/2352",
     [] {
       auto track = Mode1Track();
       track[3] = testing::SectorBytes(3);
       // 90 and 91 pass, since the sector before them has no address to follow. Sector 6 has its
       // own address again, which does not follow 91, and is the one failure.
       track[4] = Mode1Sector(FrameOfBlock(90));
       track[5] = Mode1Sector(FrameOfBlock(91));
       return track;
     },
     1, 6, SectorFault::Address},
};

class SectorDamage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(SectorDamage, CountsFailingSectorsAndTheFirst) {
  const DamageCase& c = GetParam();
  SectorChecker checker;
  checker.StartTrack(c.Mode);
  const std::vector<std::string> track = c.Track();
  for (std::size_t block = 0; block < track.size(); ++block)
    checker.Check(Bytes(track[block]), static_cast<std::int64_t>(block));
  EXPECT_EQ(checker.Failures(), c.Failures);
  EXPECT_EQ(checker.FirstBlock(), c.FirstBlock);
  EXPECT_EQ(checker.FirstFault(), c.FirstFault);
}

INSTANTIATE_TEST_SUITE_P(Tracks, SectorDamage, ::testing::ValuesIn(kDamageCases),
                         [](const auto& Info) {
                           // GoogleTest takes only letters, digits and underscores here and needs
                           // each name once: "Mode 1 whole" becomes Mode_1_whole, so two names
                           // must not differ in punctuation alone.
                           std::string name;
                           for (const char* c = Info.param.Name; *c; ++c)
                             name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                           return name;
                         });

// A new track starts afresh: no count and no address to follow from the last one.
TEST(SectorCheck, StartTrackForgetsTheTrackBefore) {
  SectorChecker checker;
  checker.StartTrack("MODE1/2352");
  checker.Check(Bytes(Mode2Sector(FrameOfBlock(0), false)), 0);
  // Makes sure there is a failure to forget; otherwise the checks after the second StartTrack
  // would prove nothing.
  ASSERT_EQ(checker.Failures(), 1);
  checker.StartTrack("MODE2/2352");
  // The address of block 500 neither follows that of block 0 nor fits the block number 1 passed
  // with it; as the first of its track the sector passes.
  checker.Check(Bytes(Mode2Sector(FrameOfBlock(500), false)), 1);
  EXPECT_EQ(checker.Failures(), 0);
  EXPECT_EQ(checker.FirstBlock(), -1);
}

TEST(SectorCheck, FaultNames) {
  EXPECT_EQ(FaultName(SectorFault::Edc), "EDC");
  EXPECT_EQ(FaultName(SectorFault::Address), "address");
  EXPECT_EQ(FaultName(SectorFault::Mode), "mode");
}

TEST(SectorCheck, Form2) {
  EXPECT_TRUE(IsForm2(Bytes(Mode2Sector(150, true))));
  EXPECT_FALSE(IsForm2(Bytes(Mode2Sector(150, false))));
  // In a Mode 1 sector the bytes at the subheader's place are user data, so they must not be read
  // as a form.
  EXPECT_FALSE(IsForm2(Bytes(Mode1Sector(150))));
}

}  // namespace
}  // namespace sorrelin
