// Tests of the file reader: positions beyond 32 bits.
#include <gtest/gtest.h>

#include "conversion/SectorGeometry.h"
#include "platform/FileReader.h"
#include "platform/FileWriter.h"
#include "tests/support/DiscFixture.h"

namespace sorrelin {
namespace {

using testing::TempDir;

constexpr std::int64_t S = kRawSectorSize;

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

}  // namespace
}  // namespace sorrelin
