// BatchTree: each disc written as its sheet and its image.
#include "tests/conversion/batch/BatchTree.h"

#include <unistd.h>

#include <filesystem>
#include <stdexcept>

#include "tests/support/DiscFixture.h"
#include "tests/support/RawSectors.h"

namespace sorrelin::testing::batch_tree {

namespace {

std::string Sheet(const std::string& Image, const std::string& Mode, const std::string& Time) {
  return "FILE \"" + Image + "\" BINARY\r\n  TRACK 01 " + Mode + "\r\n    INDEX 01 " + Time +
         "\r\n";
}

std::string Base(const std::string& Path) {
  const std::string name = std::filesystem::path(Path).filename().string();
  return name.substr(0, name.rfind('.'));
}

// An audio disc of kSectors sectors: Path's sheet and its BIN beside it.
void AudioDisc(const std::string& Folder, const std::string& Path) {
  std::filesystem::create_directories(std::filesystem::path(Folder + Path).parent_path());
  const std::string image = Base(Path) + ".bin";
  WriteFileBytes(Folder + Path, Sheet(image, "AUDIO", "00:00:00"));
  WriteImage(std::filesystem::path(Folder + Path).parent_path().string() + "/" + image, kSectors);
}

void DamagedDisc(const std::string& Folder) {
  std::string image;
  for (int block = 0; block < kSectors; ++block) image += Mode1Sector(FrameOfBlock(block));
  image[2 * 2352 + 100] ^= 0x01;  // the user data of sector 2, so its EDC fails
  WriteFileBytes(Folder + kDamaged, Sheet("Damaged.bin", "MODE1/2352", "00:00:00"));
  WriteFileBytes(Folder + "Damaged.bin", image);
}

}  // namespace

void MakeBatchTree(const std::string& Folder) {
  AudioDisc(Folder, kGoodTop);
  AudioDisc(Folder, kGoodDeep);
  // Written on Windows, copied here: the sheet keeps its CP932 name and text, its image was
  // named anew in UTF-8.
  WriteFileBytes(Folder + kGoodCp932,
                 Sheet(kGoodCp932.substr(0, kGoodCp932.size() - 4) + ".bin", "AUDIO", "00:00:00"));
  WriteImage(Folder + kCp932ImageUtf8, kSectors);
  AudioDisc(Folder, kGameDisc1);
  AudioDisc(Folder, kGameDisc2);
  AudioDisc(Folder, kOtherGame);
  DamagedDisc(Folder);
  WriteFileBytes(Folder + kSyntaxError, Sheet("Broken.bin", "AUDIO", "00:00:00") +
                                            "  TRACK 02 AUDIO\r\n    INDEX 01 00:0X:02\r\n");
  WriteImage(Folder + "Broken.bin", kSectors);
  WriteFileBytes(Folder + kMissingImage, Sheet("Missing.bin", "AUDIO", "00:00:00"));
  std::filesystem::create_directories(Folder + "Earlier");
  WriteFileBytes(
      Folder + kEarlierRun,
      "FILE \"Alpha_Track01.wav\" WAVE\r\n  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n");
  WriteFileBytes(Folder + "Earlier/Alpha_Track01.wav",
                 WaveHeaderFor(kSectors * 2352) + TrackBytes(0, kSectors - 1, 2352));
  if (::symlink("..", (Folder + kLoop).c_str()) != 0)
    throw std::runtime_error("cannot make the link " + Folder + kLoop);
}

}  // namespace sorrelin::testing::batch_tree
