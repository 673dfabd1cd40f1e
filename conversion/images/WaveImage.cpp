// WaveImage: walking a RIFF/WAVE file's chunks to its data chunk.
#include "conversion/images/WaveImage.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>

#include "conversion/host/RunError.h"

namespace sorrelin {

namespace {

constexpr std::int64_t kRiffHeaderSize = 12;  // "RIFF", its size, "WAVE"
constexpr std::int64_t kChunkHeaderSize = 8;  // the chunk's id and its size
// The shortest format record IsCdAudio accepts: its last field read, the bits per sample, fills
// bytes 14 and 15.
constexpr std::int64_t kPcmFormatSize = 16;
// The 16-byte sub-format begins at byte 24, so a record must reach byte 40 to hold it whole.
constexpr std::int64_t kExtensibleFormatSize = 40;
constexpr std::uint16_t kPcmFormat = 1;
constexpr std::uint16_t kExtensibleFormat = 0xFFFE;
constexpr std::uint16_t kCdChannels = 2;
constexpr std::uint32_t kCdSampleRate = 44100;
constexpr std::uint16_t kCdBitsPerSample = 16;
// The sub-format of an extensible format record that means PCM.
constexpr std::array<unsigned char, 16> kPcmSubFormat = {
    0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

struct Chunk {
  std::int64_t Offset;  // of its body
  std::int64_t Length;  // of its body, as far as the file holds it
};

std::uint16_t Le16(const unsigned char* Bytes) {
  return static_cast<std::uint16_t>(Bytes[0] | Bytes[1] << 8);
}

std::uint32_t Le32(const unsigned char* Bytes) {
  // Each byte is widened to unsigned before its shift; as a plain int, a top byte of 0x80 or more
  // shifted by 24 would run into the sign bit.
  return static_cast<std::uint32_t>(Bytes[0]) | static_cast<std::uint32_t>(Bytes[1]) << 8 |
         static_cast<std::uint32_t>(Bytes[2]) << 16 | static_cast<std::uint32_t>(Bytes[3]) << 24;
}

// A chunk id is four printable ASCII characters ("fmt ", "data", "LIST").
bool IsChunkId(std::span<const unsigned char> Header) {
  return std::all_of(Header.begin(), Header.begin() + 4,
                     [](unsigned char Byte) { return Byte >= 0x20 && Byte < 0x7F; });
}

// The chunks walked between two calls of a walk's BetweenChunks.
constexpr int kChunksPerStep = 4096;

bool HasId(std::span<const unsigned char> Bytes, std::size_t At, const char* Id) {
  // A short read makes this false, so a file too small for the RIFF header is refused without a
  // look past its bytes.
  return Bytes.size() >= At + 4 && std::memcmp(Bytes.data() + At, Id, 4) == 0;
}

// Count bytes from Offset, fewer where the file ends sooner.
std::span<const unsigned char> ReadAt(FileReader& File, std::int64_t Offset, std::size_t Count,
                                      unsigned char* Scratch) {
  File.Seek(Offset);
  // The bytes may lie outside Scratch, so callers use the span returned, not the buffer they
  // passed.
  return File.Read(Count, Scratch);
}

bool IsCdAudio(FileReader& File, const Chunk& Format) {
  std::array<unsigned char, kExtensibleFormatSize> scratch{};
  const auto format = ReadAt(
      File, Format.Offset, static_cast<std::size_t>(std::min(Format.Length, kExtensibleFormatSize)),
      scratch.data());
  if (static_cast<std::int64_t>(format.size()) < kPcmFormatSize) return false;
  const std::uint16_t tag = Le16(&format[0]);
  // The length is tested before the sub-format is compared, which keeps the comparison inside the
  // bytes read.
  const bool pcm =
      tag == kPcmFormat || (tag == kExtensibleFormat &&
                            static_cast<std::int64_t>(format.size()) >= kExtensibleFormatSize &&
                            std::equal(kPcmSubFormat.begin(), kPcmSubFormat.end(), &format[24]));
  return pcm && Le16(&format[2]) == kCdChannels && Le32(&format[4]) == kCdSampleRate &&
         Le16(&format[14]) == kCdBitsPerSample;
}

}  // namespace

void NarrowToWaveData(FileReader& File, const std::string& Name,
                      const std::function<void()>& BetweenChunks) {
  std::array<unsigned char, kRiffHeaderSize> scratch{};
  const auto riff = ReadAt(File, 0, kRiffHeaderSize, scratch.data());
  if (!HasId(riff, 0, "RIFF") || !HasId(riff, 8, "WAVE"))
    throw RunError(Name + " is not a WAVE file");
  std::optional<Chunk> format, data;
  int walked = 0;
  // Fewer than 8 bytes left at the end cannot hold a chunk header and are ignored.
  for (std::int64_t at = kRiffHeaderSize; at + kChunkHeaderSize <= File.Size();) {
    if (++walked % kChunksPerStep == 0 && BetweenChunks) BetweenChunks();
    const auto header = ReadAt(File, at, kChunkHeaderSize, scratch.data());
    if (static_cast<std::int64_t>(header.size()) < kChunkHeaderSize) break;
    if (!IsChunkId(header)) throw RunError(Name + " is not a WAVE file");
    // Kept in 64 bits, so adding a size near 4 GiB to an offset does not wrap.
    const std::int64_t size = Le32(&header[4]);
    const std::int64_t body = at + kChunkHeaderSize;
    // The loop condition keeps body within the file, so the length is never negative: with 600
    // bytes left, a chunk claiming 1000 gets 600.
    const Chunk chunk{body, std::min(size, File.Size() - body)};
    if (!format && HasId(header, 0, "fmt ")) format = chunk;
    if (!data && HasId(header, 0, "data")) data = chunk;
    // Steps by the claimed size, not the clipped one, so a chunk that overruns the file ends the
    // walk. A chunk at 12 of size 5 has its body at 20 and the next chunk at 20 + 5 + 1 = 26.
    at = body + size + (size & 1);
  }
  if (!data) throw RunError(Name + " is not a WAVE file");
  // Checked after the walk, so the format chunk may also stand behind the data chunk.
  if (!format || !IsCdAudio(File, *format))
    throw RunError(Name + " is not CD audio: a WAVE image must hold 16-bit stereo PCM at 44100 Hz");
  // Comes last, because the chunk offsets used until here count from the start of the whole file.
  File.Narrow(data->Offset, data->Length);
}

}  // namespace sorrelin
