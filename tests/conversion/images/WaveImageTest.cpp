// Tests of WAVE files as images: which bytes are the image, and which files are refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "conversion/host/RunError.h"
#include "conversion/images/WaveImage.h"
#include "tests/support/DiscFixture.h"

namespace sorrelin {
namespace {

using testing::TempDir;

// Low byte first, the order RIFF stores numbers in: 44100 (0xAC44) becomes the bytes 44 AC. The
// braces build a string of exactly two chars, so a zero byte is kept.
std::string Le16(std::uint16_t Value) {
  return {static_cast<char>(Value & 0xFF), static_cast<char>(Value >> 8)};
}

// The low half goes first: 1000000 (0x000F4240) becomes 40 42 0F 00.
std::string Le32(std::uint32_t Value) { return Le16(Value & 0xFFFF) + Le16(Value >> 16); }

// The stated size counts the body alone, neither the eight header bytes nor the pad: a body of
// "abc" states 3 and takes 12 bytes. Id must be four characters, which nothing here checks.
std::string Chunk(const std::string& Id, const std::string& Body) {
  std::string chunk = Id + Le32(static_cast<std::uint32_t>(Body.size())) + Body;
  if (Body.size() % 2 == 1) chunk += '\0';  // the pad byte after an odd body
  return chunk;
}

// The 16-byte body of a plain fmt chunk. The block size and byte rate follow from the other
// values: 2 channels of 16 bits give 4 bytes a sample and 176400 a second.
std::string Format(std::uint16_t Tag, std::uint16_t Channels, std::uint32_t Rate,
                   std::uint16_t Bits) {
  const std::uint16_t align = static_cast<std::uint16_t>(Channels * Bits / 8);
  return Le16(Tag) + Le16(Channels) + Le32(Rate) + Le32(Rate * align) + Le16(align) + Le16(Bits);
}

const std::string kCdFormat = Format(1, 2, 44100, 16);
// The length is given because the bytes hold zeros, at the first of which a plain C string would
// end.
const std::string kPcmSubFormat("\x01\x00\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71",
                                16);
// The 22 counts what follows it: 2 bytes, 4 bytes and the 16 of the sub-format. The body is 40
// bytes in all.
std::string Extensible(const std::string& SubFormat) {
  return Format(0xFFFE, 2, 44100, 16) + Le16(22) + Le16(16) + Le32(3) + SubFormat;
}

// The RIFF size covers "WAVE" (the 4) and the chunks, but not the eight bytes up to and including
// itself.
std::string Riff(const std::string& Chunks) {
  return "RIFF" + Le32(static_cast<std::uint32_t>(4 + Chunks.size())) + "WAVE" + Chunks;
}

const std::string kAudio = testing::TrackBytes(0, 2, 2352);
// The body is 17 bytes, zeros included, so Chunk adds a pad byte: a walk that forgot it would look
// for the next header one byte early.
const std::string kList = Chunk("LIST", std::string("INFOISFT\x05\x00\x00\x00tool\x00", 17));

// The odd case shows the pad left out of the image: "abc" is read as 3 bytes although its body
// takes 4 in the file.
TEST(WaveImage, TheImageIsTheDataChunk) {
  const struct {
    const char* name;
    std::string file;
    std::string image;
  } cases[] = {
      {"plain", Riff(Chunk("fmt ", kCdFormat) + Chunk("data", kAudio)), kAudio},
      {"a LIST chunk of odd size before and after the data",
       Riff(kList + Chunk("fmt ", kCdFormat) + Chunk("data", kAudio) + kList), kAudio},
      {"fmt after data", Riff(Chunk("data", kAudio) + Chunk("fmt ", kCdFormat)), kAudio},
      {"the first data chunk counts",
       Riff(Chunk("fmt ", kCdFormat) + Chunk("data", kAudio) + Chunk("data", "later")), kAudio},
      {"a RIFF size that lies",
       "RIFF" + Le32(4) + "WAVE" + Chunk("fmt ", kCdFormat) + Chunk("data", kAudio), kAudio},
      {"a data chunk longer than the file holds what is there",
       Riff(Chunk("fmt ", kCdFormat) + "data" + Le32(1000000) + kAudio), kAudio},
      {"an odd data chunk", Riff(Chunk("fmt ", kCdFormat) + Chunk("data", "abc") + kList), "abc"},
      {"the extensible format with PCM",
       Riff(Chunk("fmt ", Extensible(kPcmSubFormat)) + Chunk("data", kAudio)), kAudio},
      // The last chunk header fills the file to its last byte.
      {"an empty data chunk whose header ends the file",
       Riff(Chunk("fmt ", kCdFormat) + Chunk("data", "")), ""},
      {"chunk ids of blank and tilde",
       Riff(Chunk(" ~~ ", "x") + Chunk("fmt ", kCdFormat) + Chunk("data", kAudio)), kAudio},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    testing::WriteFileBytes(dir / "a.wav", c.file);
    FileReader file = FileReader::Open(dir / "a.wav");
    NarrowToWaveData(file, "a.wav");
    ASSERT_EQ(file.Size(), static_cast<std::int64_t>(c.image.size()));
    // One byte more than the image is asked for, so that a read running on into a following chunk
    // would show as a longer result.
    std::string scratch(c.image.size() + 1, '\0');
    // No seek comes first: after the narrowing, reading must already start at the image's first
    // byte.
    const auto got =
        file.Read(c.image.size() + 1, reinterpret_cast<unsigned char*>(scratch.data()));
    EXPECT_TRUE(std::string(got.begin(), got.end()) == c.image);
    // The end meant is the image's, not the file's: in some cases a LIST or second data chunk
    // still follows.
    EXPECT_TRUE(file.AtEnd());
  }
}

// The message tells how far a file got: without a usable data chunk it is no WAVE file, and with
// one but a missing or unfit fmt chunk it is not CD audio.
TEST(WaveImage, RefusesWhatIsNotCdAudio) {
  const std::string notWave = "a.wav is not a WAVE file";
  const std::string notCd =
      "a.wav is not CD audio: a WAVE image must hold 16-bit stereo PCM at 44100 Hz";
  // As long as the PCM sub-format, so only its content can be the ground for refusal.
  const std::string otherSubFormat(16, '\x07');
  const struct {
    const char* name;
    std::string file;
    std::string message;
  } cases[] = {
      {"empty", "", notWave},
      {"raw sectors", kAudio, notWave},
      {"RIFF but not WAVE", "RIFF" + Le32(4) + "AVI " + Chunk("data", kAudio), notWave},
      {"no data chunk", Riff(Chunk("fmt ", kCdFormat) + kList), notWave},
      {"a data chunk header one byte short of the file's end",
       Riff(Chunk("fmt ", kCdFormat) + Chunk("data", "").substr(0, 7)), notWave},
      // No WAVE file holds such a chunk: refused at once, not walked eight bytes at a time.
      {"a header and zeros", Riff(std::string(64 * 1024, '\0')), notWave},
      {"a control byte in an id",
       Riff(Chunk("fmt ", kCdFormat) + Chunk("LIS\x1f", "x") + Chunk("data", kAudio)), notWave},
      {"a byte above ASCII in an id",
       Riff(Chunk("fmt ", kCdFormat) +
            Chunk("d\x7F"
                  "ta",
                  "x") +
            Chunk("data", kAudio)),
       notWave},
      {"no fmt chunk", Riff(Chunk("data", kAudio)), notCd},
      {"a short fmt chunk", Riff(Chunk("fmt ", kCdFormat.substr(0, 14)) + Chunk("data", kAudio)),
       notCd},
      {"mono", Riff(Chunk("fmt ", Format(1, 1, 44100, 16)) + Chunk("data", kAudio)), notCd},
      {"48 kHz", Riff(Chunk("fmt ", Format(1, 2, 48000, 16)) + Chunk("data", kAudio)), notCd},
      {"24-bit", Riff(Chunk("fmt ", Format(1, 2, 44100, 24)) + Chunk("data", kAudio)), notCd},
      {"floating point", Riff(Chunk("fmt ", Format(3, 2, 44100, 16)) + Chunk("data", kAudio)),
       notCd},
      {"extensible, not PCM",
       Riff(Chunk("fmt ", Extensible(otherSubFormat)) + Chunk("data", kAudio)), notCd},
      {"extensible without its sub-format",
       Riff(Chunk("fmt ", Format(0xFFFE, 2, 44100, 16)) + Chunk("data", kAudio)), notCd},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    testing::WriteFileBytes(dir / "a.wav", c.file);
    FileReader file = FileReader::Open(dir / "a.wav");
    try {
      NarrowToWaveData(file, "a.wav");
      // Records the failure without leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << "accepted";
    } catch (const RunError& e) {
      EXPECT_EQ(e.what(), c.message);
    }
  }
}

// A long walk calls back now and then, and what the call throws ends the walk: the run's cancel
// check. A valid WAVE file of many small chunks calls it a few times, not once a chunk.
TEST(WaveImage, LongWalkCallsBackBetweenChunks) {
  std::string chunks;
  // Each of these chunks is a bare header of eight bytes, and the data chunk comes after them all,
  // so the walk cannot end early.
  for (int i = 0; i < 20000; ++i) chunks += Chunk("JUNK", "");
  TempDir dir;
  testing::WriteFileBytes(dir / "a.wav",
                          Riff(Chunk("fmt ", kCdFormat) + chunks + Chunk("data", kAudio)));
  {
    FileReader file = FileReader::Open(dir / "a.wav");
    int calls = 0;
    NarrowToWaveData(file, "a.wav", [&calls] { ++calls; });
    EXPECT_EQ(file.Size(), static_cast<std::int64_t>(kAudio.size()));
    EXPECT_GE(calls, 2);
    // Over some 20000 chunks, 2 to 20 calls means one for every 1000 to 10000 chunks.
    EXPECT_LE(calls, 20);
  }
  {
    // Opened afresh, since the walk above has narrowed its own reader to the data.
    FileReader file = FileReader::Open(dir / "a.wav");
    // A type of its own, so the test passes only if the very object thrown comes out, not a
    // RunError in its place.
    struct Stop {};
    int calls = 0;
    EXPECT_THROW(NarrowToWaveData(file, "a.wav",
                                  [&calls] {
                                    ++calls;
                                    throw Stop{};
                                  }),
                 Stop);
    // The first throw ended the walk: it was neither swallowed nor followed by another call.
    EXPECT_EQ(calls, 1);
  }
}

}  // namespace
}  // namespace sorrelin
