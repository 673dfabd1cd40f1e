// RIFFWave: the 44-byte RIFF/WAVE PCM header at the start of every .wav track, and its writing.
#pragma once

#include <array>
#include <cstdint>

#include "platform/FileWriter.h"

namespace sorrelin {

// The header's fields in file order; sizes are stored as 32-bit patterns, little-endian.
struct TWaveHeader {
  std::array<char, 4> RiffId;  // "RIFF"
  std::uint32_t RiffSize;      // file length - 8
  std::array<char, 4> WaveId;  // "WAVE"
  std::array<char, 4> FmtId;   // "fmt "
  std::uint32_t FmtSize;       // 16
  std::uint16_t FormatTag;     // 1, PCM
  std::uint16_t Channels;      // 2
  std::uint32_t SampleRate;
  std::uint32_t ByteRate;  // SampleRate * BlockAlign
  std::uint16_t BlockAlign;
  std::uint16_t BitsPerSample;
  std::array<char, 4> DataId;  // "data"
  std::uint32_t DataSize;      // file length - 44
};

inline constexpr int kWaveHeaderSize = 44;
// The longest file whose sizes the header's 32-bit fields can state.
inline constexpr std::int64_t kMaxWaveFileLength = 0xFFFFFFFFll;

// Fills every field for a stereo PCM file of FileLength bytes, header included. Needs
// kWaveHeaderSize <= FileLength <= kMaxWaveFileLength. Cannot fail.
TWaveHeader MakeWaveHeader(std::int32_t SampleRate, std::uint16_t BitsPerSample,
                           std::int64_t FileLength);

// The header as the 44 bytes written to the file.
std::array<unsigned char, kWaveHeaderSize> WaveHeaderBytes(const TWaveHeader& Header);

// Writes the header at byte 0 of File. Throws IOError like every other write.
void WriteWaveHeader(FileWriter& File, const TWaveHeader& Header);

}  // namespace sorrelin
