// Tests of the windows the cut and the Form 1 extraction leave of a sector, applied to sectors
// as a disc's encoder lays them out: each gives the bytes the track file takes.
#include <gtest/gtest.h>

#include <string>

#include "conversion/tracks/Form1Extraction.h"
#include "conversion/tracks/SectorCut.h"
#include "tests/support/RawSectors.h"

namespace sorrelin {
namespace {

std::string Apply(const std::string& Sector, SectorWindow Window) {
  return Sector.substr(Window.From, Window.Count);
}

TEST(SectorCut, LeavesTheBytesEachTrackSizeTakes) {
  const std::string data(2048, 'u');
  const std::string raw = testing::Mode1Sector(200, data);
  const std::string mode2 = testing::Mode2Sector(200, false, data);
  const std::string cooked2336 = mode2.substr(16);
  const struct {
    const char* name;
    std::string sector;  // as the image holds it
    std::int32_t size;
    std::string expected;
  } cases[] = {
      {"a raw sector kept whole", raw, 2352, raw},
      {"a raw sector cut to its user data", raw, 2048, data},
      {"a raw sector cut for a PlayStation track", mode2, 2336, cooked2336},
      {"a 2048-byte sector as it is, no zeros made up", data, 2352, data},
      {"a 2336-byte sector from its start", cooked2336, 2048, cooked2336.substr(0, 2048)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(Apply(c.sector, CutSector(c.sector.size(), c.size)) == c.expected);
  }
}

TEST(Form1Extraction, TakesTheForm1DataOutOfMode2Sectors) {
  const std::string data(2048, 'f');
  const std::string raw = testing::Mode2Sector(300, false, data);
  EXPECT_TRUE(Apply(raw, Form1Window(raw.size(), 2048)) == data);
  EXPECT_TRUE(Apply(raw.substr(16), Form1Window(2336, 2048)) == data);

  const struct {
    const char* mode;
    std::int32_t size;
    bool extracts;
  } tracks[] = {
      {"MODE2/2352", 2048, true},  {"MODE2/2336", 2048, true},  {"MODE2/2352", 2336, false},
      {"MODE2/2352", 2352, false}, {"MODE1/2352", 2048, false}, {"AUDIO", 2048, false},
  };
  for (const auto& t : tracks) {
    SCOPED_TRACE(std::string(t.mode) + " " + std::to_string(t.size));
    EXPECT_EQ(ExtractsForm1(t.mode, t.size), t.extracts);
  }
}

// Form 2 sectors are counted among whole ones alone, a raw one only with its sync pattern; the
// count starts again with each track.
TEST(Form1Extraction, CountsTheForm2SectorsItSees) {
  const std::string form1 = testing::Mode2Sector(10, false);
  const std::string form2 = testing::Mode2Sector(11, true);
  std::string unsynced = form2;
  unsynced[1] = 0;
  const struct {
    const char* name;
    std::size_t readSize;
    std::string sector;
    std::int64_t counted;
  } cases[] = {
      {"raw Form 1", 2352, form1, 0},
      {"raw Form 2", 2352, form2, 1},
      {"raw Form 2 without the sync pattern", 2352, unsynced, 0},
      {"a partial last sector", 2352, form2.substr(0, 2000), 0},
      {"2336-byte Form 2", 2336, form2.substr(16), 1},
      {"2336-byte Form 1", 2336, form1.substr(16), 0},
  };
  Form2Count count;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    count.StartTrack();
    count.StartPiece(c.readSize);
    const std::span<const unsigned char> sector{
        reinterpret_cast<const unsigned char*>(c.sector.data()), c.sector.size()};
    count.See(sector, 0);
    count.See(sector, 1);
    EXPECT_EQ(count.Sectors(), 2 * c.counted);
  }
}

}  // namespace
}  // namespace sorrelin
