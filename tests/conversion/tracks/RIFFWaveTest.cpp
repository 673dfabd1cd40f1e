// Tests of the WAV header's bytes, field by field.
#include <gtest/gtest.h>

#include <cstring>

#include "conversion/tracks/RIFFWave.h"
#include "tests/support/DiscFixture.h"

namespace sorrelin {
namespace {

// Assembles a little-endian value byte by byte, so neither the host's byte order nor the alignment
// of At matters; four bytes must be readable there. The top byte is cast before its shift because
// a byte of 0x80 or more, shifted by 24 as an int, would reach the sign bit.
std::uint32_t U32(const unsigned char* At) {
  return At[0] | At[1] << 8 | At[2] << 16 | static_cast<std::uint32_t>(At[3]) << 24;
}
std::uint16_t U16(const unsigned char* At) {
  return static_cast<std::uint16_t>(At[0] | At[1] << 8);
}

TEST(RIFFWave, HeaderBytesFieldByField) {
  // 355152 bytes, 0x56B50, so the size fields need three bytes and a swapped or dropped one shows.
  constexpr std::int64_t kAudio = 151 * 2352;
  // The last argument is the length of the whole file, header included, hence the 44 added to the
  // audio.
  const auto b = WaveHeaderBytes(MakeWaveHeader(44100, 16, kAudio + 44));
  ASSERT_EQ(b.size(), 44u);
  EXPECT_EQ(std::memcmp(&b[0], "RIFF", 4), 0);
  // The RIFF size leaves out its own eight bytes, the tag and the size field: 44 - 8 = 36 beyond
  // the audio.
  EXPECT_EQ(U32(&b[4]), kAudio + 36);
  EXPECT_EQ(std::memcmp(&b[8], "WAVE", 4), 0);
  EXPECT_EQ(std::memcmp(&b[12], "fmt ", 4), 0);
  EXPECT_EQ(U32(&b[16]), 16u);
  EXPECT_EQ(U16(&b[20]), 1);  // PCM
  EXPECT_EQ(U16(&b[22]), 2);  // stereo
  EXPECT_EQ(U32(&b[24]), 44100u);
  // Bytes per second: 44100 frames of 2 channels at 2 bytes each, 44100 * 4.
  EXPECT_EQ(U32(&b[28]), 176400u);
  EXPECT_EQ(U16(&b[32]), 4);
  EXPECT_EQ(U16(&b[34]), 16);
  EXPECT_EQ(std::memcmp(&b[36], "data", 4), 0);
  EXPECT_EQ(U32(&b[40]), kAudio);
}

// The header of one sector of audio as it stands in the file; the tests' own header, which the
// checks of every run compare against, is the same bytes.
TEST(RIFFWave, HeaderOfOneSectorByteForByte) {
  constexpr std::int64_t kAudio = 2352;
  const unsigned char kExpected[] = {'R',  'I',  'F',  'F',  0x54, 0x09, 0x00, 0x00,  // 36 + 2352
                                     'W',  'A',  'V',  'E',  'f',  'm',  't',  ' ',
                                     0x10, 0x00, 0x00, 0x00,                           // 16
                                     0x01, 0x00,                                       // PCM
                                     0x02, 0x00,                                       // stereo
                                     0x44, 0xAC, 0x00, 0x00,                           // 44100
                                     0x10, 0xB1, 0x02, 0x00,                           // 176400
                                     0x04, 0x00, 0x10, 0x00,                           // 4, 16
                                     'd',  'a',  't',  'a',  0x30, 0x09, 0x00, 0x00};  // 2352
  // The length is passed because the bytes contain zeros; read as a C string, the header would end
  // after six bytes.
  const std::string expected(reinterpret_cast<const char*>(kExpected), sizeof kExpected);
  const auto program = WaveHeaderBytes(MakeWaveHeader(44100, 16, kAudio + 44));
  EXPECT_EQ(std::string(program.begin(), program.end()), expected);
  EXPECT_EQ(testing::WaveHeaderFor(kAudio), expected);
}

TEST(RIFFWave, SizesUseTheWhole32BitRange) {
  const auto empty = WaveHeaderBytes(MakeWaveHeader(44100, 16, 44));
  EXPECT_EQ(U32(&empty[4]), 36u);
  EXPECT_EQ(U32(&empty[40]), 0u);
  // The file's length, not the audio's, is at the 32-bit limit here, so the fields hold 0xFFFFFFF7
  // and 0xFFFFFFD3, both too large for a signed 32-bit size.
  const auto largest = WaveHeaderBytes(MakeWaveHeader(44100, 16, std::int64_t{0xFFFFFFFF}));
  EXPECT_EQ(U32(&largest[4]), 0xFFFFFFFFu - 8);
  EXPECT_EQ(U32(&largest[40]), 0xFFFFFFFFu - 44);
}

}  // namespace
}  // namespace sorrelin
