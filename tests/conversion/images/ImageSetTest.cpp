// Tests of the image set on its own: one open image at a time whatever the number of images,
// and the inputs known by their identity.
#include <gtest/gtest.h>

#include <filesystem>

#include "conversion/images/ImageSet.h"
#include "conversion/sectors/SectorGeometry.h"
#include "platform/IOError.h"
#include "tests/support/DiscFixture.h"
#include "tests/support/FakeHost.h"

namespace sorrelin {
namespace {

using testing::TempDir;

constexpr std::int64_t S = 2352;

// Forty images, read in turn and out of turn: one file open at any time (the first from the
// check on), each read from its own file, none open after Close.
TEST(ImageSet, KeepsOnlyTheImageBeingReadOpen) {
  constexpr int kImages = 40;
  TempDir dir;
  std::vector<std::string> lines;
  for (int i = 0; i < kImages; ++i) {
    const std::string name = std::to_string(i) + ".bin";
    testing::WriteImage(dir / name, 2, 0, 2 * i);
    lines.push_back("FILE " + name + " BINARY");
  }
  const int before = testing::CountOpenDescriptors();
  ImageSet images;
  testing::FakeHost host;
  images.Open(lines, dir / "t.cue", host);
  EXPECT_EQ(testing::CountOpenDescriptors(), before + 1);
  std::vector<unsigned char> scratch(S);
  for (const int i : {0, 1, 2, 39, 7, 0}) {
    SCOPED_TRACE(i);
    FileReader& file = images.Reading(i).BinFile;
    file.Seek(S);
    const auto sector = file.Read(S, scratch.data());
    EXPECT_TRUE(std::string(sector.begin(), sector.end()) == testing::SectorBytes(2 * i + 1));
    EXPECT_EQ(images[i].Size, 2 * S);
    EXPECT_EQ(testing::CountOpenDescriptors(), before + 1);
  }
  images.Close();
  EXPECT_EQ(testing::CountOpenDescriptors(), before);
}

// An image opened again for its first read is the one checked: grown, it is read to its checked
// size; cut short, it fails as a read of the missing bytes would.
TEST(ImageSet, OpensAnImageAgainAsItWasChecked) {
  TempDir dir;
  testing::WriteImage(dir / "a.bin", 1);
  testing::WriteImage(dir / "grown.bin", 2);
  testing::WriteImage(dir / "cut.bin", 2);
  ImageSet images;
  testing::FakeHost host;
  images.Open({"FILE a.bin BINARY", "FILE grown.bin BINARY", "FILE cut.bin BINARY"}, dir / "t.cue",
              host);
  testing::WriteImage(dir / "grown.bin", 3);
  std::filesystem::resize_file(dir / "cut.bin", S);
  EXPECT_EQ(images.Reading(1).BinFile.Size(), 2 * S);
  try {
    images.Reading(2);
    ADD_FAILURE() << "no error";
  } catch (const IOError& e) {
    EXPECT_EQ(e.Code(), kReadBeyondEnd);
    EXPECT_EQ(e.Path(), dir / "cut.bin");
  }
}

// Holds answers by device and inode: an image under another name is one, a copy is not.
TEST(ImageSet, KnowsItsImagesUnderEveryName) {
  TempDir dir;
  testing::WriteImage(dir / "a.bin", 1);
  testing::WriteImage(dir / "b.bin", 1);
  testing::WriteImage(dir / "copy.bin", 1);
  std::filesystem::create_hard_link(dir / "b.bin", dir / "hard.bin");
  std::filesystem::create_symlink(dir / "a.bin", dir / "soft.bin");
  ImageSet images;
  testing::FakeHost host;
  images.Open({"FILE a.bin BINARY", "FILE b.bin BINARY"}, dir / "t.cue", host);
  for (const char* name : {"a.bin", "b.bin", "hard.bin", "soft.bin"})
    EXPECT_TRUE(images.Holds(dir / name)) << name;
  for (const char* name : {"copy.bin", "missing.bin"})
    EXPECT_FALSE(images.Holds(dir / name)) << name;
}

}  // namespace
}  // namespace sorrelin
