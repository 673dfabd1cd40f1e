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

namespace sorrelin::bench {

namespace {

constexpr std::int64_t kSector = 2352;
constexpr std::int64_t kFramesPerSecond = 75;
constexpr int kAudioTracks = 10;
constexpr std::int64_t kPregapFrames = 2 * kFramesPerSecond;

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
  std::memcpy(Sector, &Number, sizeof Number);
}

void WriteImage(const std::string& Path, std::int64_t Sectors) {
  const int fd = ::open(Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw std::runtime_error("cannot create " + Path + ": " + std::strerror(errno));
  constexpr std::int64_t kBlockSectors = 512;
  std::vector<unsigned char> block(kBlockSectors * kSector);
  for (std::int64_t first = 0; first < Sectors; first += kBlockSectors) {
    const std::int64_t count = std::min(kBlockSectors, Sectors - first);
    for (std::int64_t n = 0; n < count; ++n) FillSector(block.data() + n * kSector, first + n);
    const auto bytes = static_cast<std::size_t>(count * kSector);
    if (::write(fd, block.data(), bytes) != static_cast<ssize_t>(bytes)) {
      ::close(fd);
      throw std::runtime_error("cannot write " + Path);
    }
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) throw std::runtime_error("cannot write " + Path);
}

}  // namespace

const char* LayoutName(DiscLayout Layout) {
  return Layout == DiscLayout::MixedMode ? "MixedMode" : "PlayStation";
}

BenchDisc WriteBenchDisc(const std::string& Folder, const std::string& Name, DiscLayout Layout,
                         std::int64_t ApproxBytes) {
  BenchDisc disc;
  disc.Layout = Layout;
  disc.BinPath = Folder + Name + ".bin";
  disc.CuePath = Folder + Name + ".cue";
  const std::int64_t sectors = ApproxBytes / kSector;
  disc.Bytes = sectors * kSector;

  // The data track fills the first 40 % of the disc, ten equal audio tracks the rest.
  const std::int64_t dataFrames = sectors * 2 / 5;
  const std::int64_t audioFrames = (sectors - dataFrames) / kAudioTracks;
  std::string cue = "FILE \"" + Name + ".bin\" BINARY\r\n";
  cue +=
      Layout == DiscLayout::MixedMode ? "  TRACK 01 MODE1/2352\r\n" : "  TRACK 01 MODE2/2352\r\n";
  cue += "    INDEX 01 00:00:00\r\n";
  for (int track = 0; track < kAudioTracks; ++track) {
    const std::int64_t pregap = dataFrames + track * audioFrames;
    char heading[32];
    std::snprintf(heading, sizeof heading, "  TRACK %02d AUDIO\r\n", track + 2);
    cue += heading;
    cue += "    INDEX 00 " + Time(pregap) + "\r\n";
    cue += "    INDEX 01 " + Time(pregap + kPregapFrames) + "\r\n";
  }
  std::ofstream out(disc.CuePath, std::ios::binary | std::ios::trunc);
  out << cue;
  if (!out.flush()) throw std::runtime_error("cannot write " + disc.CuePath);

  WriteImage(disc.BinPath, sectors);
  return disc;
}

}  // namespace sorrelin::bench
