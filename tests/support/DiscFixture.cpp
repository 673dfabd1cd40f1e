// DiscFixture: recognisable images and whole-file helpers.
#include "tests/support/DiscFixture.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace sorrelin::testing {

// Generates disc images and track contents from sector numbers, and reads and writes whole files
// for comparison. Each sector opens with its number in four little-endian bytes, followed by a
// pattern that shifts with the number and the position. WriteImage and TrackBytes both draw on
// this function, so an expected track can be computed without reading the image back. The pattern
// repeats every 256 sectors; within whole sectors the leading number still tells them apart.
std::string SectorBytes(std::int64_t Number) {
  std::string bytes(2352, '\0');
  for (std::int32_t i = 0; i < 2352; ++i)
    bytes[i] = static_cast<char>((Number * 131 + i * 7 + (i >> 8)) & 0xFF);
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((Number >> (8 * i)) & 0xFF);
  return bytes;
}

void WriteImage(const std::string& Path, std::int64_t Sectors, std::int64_t Tail,
                std::int64_t First) {
  std::ofstream out(Path, std::ios::binary | std::ios::trunc);
  for (std::int64_t n = First; n < First + Sectors; ++n) out << SectorBytes(n);
  // The tail continues the numbering: 10 sectors from 0 are followed by the start of sector 10. A
  // Tail of 0 adds nothing.
  out << SectorBytes(First + Sectors).substr(0, static_cast<std::size_t>(Tail));
  if (!out) throw std::runtime_error("cannot write " + Path);
}

std::string TrackBytes(std::int64_t First, std::int64_t Last, std::int32_t Size) {
  std::string bytes;
  // Skipping 16 bytes leaves at most 2336, so a Size of 2336 runs exactly to the sector's end.
  // When Last is below First the result is empty.
  const std::size_t from = Size == 2352 ? 0 : 16;
  for (std::int64_t n = First; n <= Last; ++n)
    bytes += SectorBytes(n).substr(from, static_cast<std::size_t>(Size));
  return bytes;
}

namespace {

// The fields of a CD audio .wav header that do not depend on its length.
constexpr std::uint32_t kFmtChunkSize = 16;
constexpr std::uint16_t kPcm = 1;
constexpr std::uint16_t kStereo = 2;
constexpr std::uint32_t kCdSampleRate = 44100;
constexpr std::uint16_t kCdBlockAlign = 4;  // two channels of two bytes
constexpr std::uint32_t kCdByteRate = kCdSampleRate * kCdBlockAlign;
constexpr std::uint16_t kCdBitsPerSample = 16;
// What the RIFF size counts beyond the audio: the header after its first 8 bytes.
constexpr std::int64_t kRiffSizeOverAudio = 36;

std::string Little(std::uint32_t Value, int Bytes) {
  std::string out;
  for (int i = 0; i < Bytes; ++i) out += static_cast<char>((Value >> (8 * i)) & 0xFF);
  return out;
}

}  // namespace

// For 2352 bytes of audio the RIFF size is 2388 and the data size 2352. Both fields are 32 bits
// wide.
std::string WaveHeaderFor(std::int64_t AudioBytes) {
  return "RIFF" + Little(static_cast<std::uint32_t>(AudioBytes + kRiffSizeOverAudio), 4) + "WAVE" +
         "fmt " + Little(kFmtChunkSize, 4) + Little(kPcm, 2) + Little(kStereo, 2) +
         Little(kCdSampleRate, 4) + Little(kCdByteRate, 4) + Little(kCdBlockAlign, 2) +
         Little(kCdBitsPerSample, 2) + "data" + Little(static_cast<std::uint32_t>(AudioBytes), 4);
}

std::string ReadFileBytes(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + Path);
  // Stream buffer iterators take the bytes unformatted, so whitespace is kept.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFileBytes(const std::string& Path, const std::string& Bytes) {
  std::ofstream out(Path, std::ios::binary | std::ios::trunc);
  out << Bytes;
  if (!out) throw std::runtime_error("cannot write " + Path);
}

// True for folders too; any failure of stat counts as absent.
bool FileExists(const std::string& Path) {
  struct stat st {};
  return ::stat(Path.c_str(), &st) == 0;
}

// The listing's own descriptor is counted as well, so compare two counts rather than reading one
// as exact.
int CountOpenDescriptors() {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
    ++count;
  return count;
}

}  // namespace sorrelin::testing
