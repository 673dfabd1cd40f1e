// BenchDisc: image and cue sheet generation.
#include "bench/BenchDisc.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "tests/support/RawSectors.h"

namespace sorrelin::bench {

namespace {

// Each writer first fixes the disc's paths and whole-sector size, then writes the cue sheet, then
// the image. Cue times and image length come from the same sector count, so a change to one must
// be matched in the other. Images with contents are built in blocks by a filler that gets each
// sector's number within the whole image, and are synced before the writer returns; the sparse
// image is only given its length.
constexpr std::int64_t kSector = 2352;
constexpr std::int64_t kFramesPerSecond = 75;
constexpr std::int64_t kPregapFrames = 2 * kFramesPerSecond;

// Gives a frame count as minutes, seconds and frames at 75 frames a second: 4640 is 61 seconds and
// 65 frames, so 01:01:65. Minutes are not wrapped, so they take a third digit from 100 on.
std::string Time(std::int64_t Frame) {
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld",
                static_cast<long long>(Frame / (60 * kFramesPerSecond)),
                static_cast<long long>(Frame / kFramesPerSecond % 60),
                static_cast<long long>(Frame % kFramesPerSecond));
  return text;
}

// Sector contents only need to be non-trivial; each sector gets its number stamped in front.
void FillSector(unsigned char* Sector, std::int64_t Number) {
  for (std::int64_t i = 0; i < kSector; ++i)
    Sector[i] = static_cast<unsigned char>((Number * 131 + i * 7) & 0xFF);
  // Overwrites the first eight pattern bytes, so sectors whose patterns repeat (the multiplier
  // works modulo 256) still differ.
  std::memcpy(Sector, &Number, sizeof Number);
}

using SectorFiller = void (*)(unsigned char* Sector, std::int64_t Number);

void WriteImage(const std::string& Path, std::int64_t Sectors, SectorFiller Fill = FillSector) {
  const int fd = ::open(Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw std::runtime_error("cannot create " + Path + ": " + std::strerror(errno));
  constexpr std::int64_t kBlockSectors = 512;
  std::vector<unsigned char> block(kBlockSectors * kSector);
  for (std::int64_t first = 0; first < Sectors; first += kBlockSectors) {
    // The last block may be short: 1000 sectors go out as 512 and then 488.
    const std::int64_t count = std::min(kBlockSectors, Sectors - first);
    for (std::int64_t n = 0; n < count; ++n) Fill(block.data() + n * kSector, first + n);
    const auto bytes = static_cast<std::size_t>(count * kSector);
    // A short write counts as a failure too; nothing resumes it.
    if (::write(fd, block.data(), bytes) != static_cast<ssize_t>(bytes)) {
      ::close(fd);
      throw std::runtime_error("cannot write " + Path);
    }
  }
  // The sync makes the image reach the disk before any timing starts, and close is checked because
  // it can report a late write error.
  if (::fsync(fd) != 0 || ::close(fd) != 0) throw std::runtime_error("cannot write " + Path);
}

void EncodedMode1(unsigned char* Sector, std::int64_t Number) {
  const std::string bytes = testing::Mode1Sector(testing::FrameOfBlock(Number));
  // Copies as many bytes as the generated sector has, so that must not exceed the 2352 of its slot
  // in the block.
  std::memcpy(Sector, bytes.data(), bytes.size());
}

void EncodedMode2(unsigned char* Sector, std::int64_t Number) {
  // True for sectors 3, 7, 11 and so on, so each group of four ends with the Form 2 sector.
  const std::string bytes = testing::Mode2Sector(testing::FrameOfBlock(Number), Number % 4 == 3);
  std::memcpy(Sector, bytes.data(), bytes.size());
}

void WriteCueSheet(const std::string& Path, const std::string& Text) {
  // Binary mode keeps the CR LF line ends exactly as the callers wrote them.
  std::ofstream out(Path, std::ios::binary | std::ios::trunc);
  out << Text;
  // Flushing here brings out a write error while it can still be thrown; the destructor would
  // swallow it. A failed open is caught by the same test.
  if (!out.flush()) throw std::runtime_error("cannot write " + Path);
}

// A disc of whole sectors, ApproxBytes cut down to a sector, whose image and cue sheet are
// Folder + Name + ".bin" and ".cue".
BenchDisc DiscOfSectors(const std::string& Folder, const std::string& Name, DiscLayout Layout,
                        std::int64_t ApproxBytes) {
  BenchDisc disc;
  disc.Layout = Layout;
  // Folder and Name are joined as they are, so Folder must end with its separator.
  disc.BinPath = Folder + Name + ".bin";
  disc.CuePath = Folder + Name + ".cue";
  // 50,000,000 bytes hold 21,258 whole sectors, so Bytes becomes 49,998,816. Less than one sector
  // gives 0.
  disc.Bytes = ApproxBytes / kSector * kSector;
  return disc;
}

}  // namespace

const char* LayoutName(DiscLayout Layout) {
  switch (Layout) {
    case DiscLayout::MixedMode:
      return "MixedMode";
    case DiscLayout::PlayStation:
      return "PlayStation";
    case DiscLayout::Audio:
      break;
  }
  return "Audio";
}

BenchDisc WriteBenchDisc(const std::string& Folder, const std::string& Name, DiscLayout Layout,
                         std::int64_t ApproxBytes, int AudioTracks) {
  BenchDisc disc = DiscOfSectors(Folder, Name, Layout, ApproxBytes);
  const std::int64_t sectors = disc.Bytes / kSector;

  // A data track fills the first 40 % of the disc, equal audio tracks the rest.
  const bool audioOnly = Layout == DiscLayout::Audio;
  // With 850 sectors and ten audio tracks, data takes 340, each audio track 51, and the pregap is
  // 12 frames, as 51 / 4 is below 150.
  const std::int64_t dataFrames = audioOnly ? 0 : sectors * 2 / 5;
  // AudioTracks must be at least 1. Sectors left over by the division fall to the last track,
  // which has no end in the cue sheet.
  const std::int64_t audioFrames = (sectors - dataFrames) / AudioTracks;
  // Two seconds of pregap, or a quarter of a track on a disc too small for that.
  const std::int64_t pregapFrames = std::min(kPregapFrames, audioFrames / 4);
  std::string cue = "FILE \"" + Name + ".bin\" BINARY\r\n";
  int number = 1;
  if (!audioOnly) {
    cue +=
        Layout == DiscLayout::MixedMode ? "  TRACK 01 MODE1/2352\r\n" : "  TRACK 01 MODE2/2352\r\n";
    cue += "    INDEX 01 00:00:00\r\n";
    ++number;
  }
  for (int track = 0; track < AudioTracks; ++track, ++number) {
    char heading[32];
    std::snprintf(heading, sizeof heading, "  TRACK %02d AUDIO\r\n", number);
    cue += heading;
    const std::int64_t pregap = dataFrames + track * audioFrames;
    // Frame 0 is the first track of an audio disc: it starts with the image and gets no pregap.
    if (pregap == 0) {
      cue += "    INDEX 01 00:00:00\r\n";
      continue;
    }
    // In the 850-sector example, track 02 has INDEX 00 at frame 340 (00:04:40) and INDEX 01 at 352
    // (00:04:52).
    cue += "    INDEX 00 " + Time(pregap) + "\r\n";
    cue += "    INDEX 01 " + Time(pregap + pregapFrames) + "\r\n";
  }
  WriteCueSheet(disc.CuePath, cue);
  // The default filler is used for data tracks too, so their sectors hold the number pattern and
  // not an encoded sector.
  WriteImage(disc.BinPath, sectors);
  return disc;
}

BenchDisc WriteEncodedDisc(const std::string& Folder, const std::string& Name, DiscLayout Layout,
                           std::int64_t ApproxBytes) {
  const BenchDisc disc = DiscOfSectors(Folder, Name, Layout, ApproxBytes);
  const std::int64_t sectors = disc.Bytes / kSector;
  const bool mode1 = Layout == DiscLayout::MixedMode;
  WriteCueSheet(disc.CuePath, "FILE \"" + Name + ".bin\" BINARY\r\n  TRACK 01 " +
                                  (mode1 ? "MODE1/2352" : "MODE2/2352") +
                                  "\r\n    INDEX 01 00:00:00\r\n");
  // The filler has to agree with the track mode just written to the cue sheet. Any layout but
  // MixedMode gets Mode 2 in both places.
  WriteImage(disc.BinPath, sectors, mode1 ? EncodedMode1 : EncodedMode2);
  return disc;
}

BenchDisc WriteSparseDisc(const std::string& Folder, const std::string& Name, std::int64_t Bytes) {
  const BenchDisc disc = DiscOfSectors(Folder, Name, DiscLayout::MixedMode, Bytes);
  WriteCueSheet(
      disc.CuePath,
      "FILE \"" + Name + ".bin\" BINARY\r\n  TRACK 01 MODE1/2352\r\n    INDEX 01 00:00:00\r\n");
  const int fd = ::open(disc.BinPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0)
    throw std::runtime_error("cannot create " + disc.BinPath + ": " + std::strerror(errno));
  // Extending an empty file leaves a hole that reads as zeros. The result is kept until after the
  // close, so the descriptor is released even when sizing fails.
  const bool sized = ::ftruncate(fd, disc.Bytes) == 0;
  if (::close(fd) != 0 || !sized) throw std::runtime_error("cannot write " + disc.BinPath);
  return disc;
}

}  // namespace sorrelin::bench
