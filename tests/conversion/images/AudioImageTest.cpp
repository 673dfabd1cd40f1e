// Tests of audio files as images, made by the encoders rippers use from generated CD audio:
// which samples land in which track file, whatever the sheet calls the file, and which files
// are refused or found damaged.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <vector>

#include "tests/support/AudioFixture.h"
#include "tests/support/ConversionHarness.h"

namespace sorrelin {
namespace {

using testing::CdAudio;
using testing::Disc;
using testing::ReadFileBytes;
using testing::WaveHeaderFor;
using testing::WriteFileBytes;

constexpr std::int64_t kSectorBytes = 2352;
constexpr std::int64_t kSectorSamples = 588;
constexpr std::int64_t kSecond = 44100;  // samples

using testing::AudioFormat;

// An audio file of the disc: Samples samples from sample First of the generated audio, with
// Prefix (an ID3 tag) in front of its stream.
struct AudioFile {
  std::string Name;
  std::int64_t First;
  std::int64_t Samples;
  std::string Prefix = "";
  AudioFormat Format = AudioFormat::Flac;
  std::vector<std::string> Options = {};  // to the encoder
};

// A track file: Sectors sectors of the generated audio from sample First, zeros past the end of
// its audio file (which ends at sample Last).
struct AudioTrack {
  std::string Base;  // "disc_Track01"
  std::int64_t First;
  std::int64_t Sectors;
  std::int64_t Last;
};

std::string TrackAudio(const AudioTrack& Track) {
  std::string audio =
      CdAudio(std::min(Track.Sectors * kSectorSamples, Track.Last - Track.First), Track.First);
  audio.resize(static_cast<std::size_t>(Track.Sectors * kSectorBytes), '\0');
  return audio;
}

void WriteAudioFiles(const Disc& D, const std::vector<AudioFile>& Files) {
  for (const AudioFile& file : Files) {
    const std::string path = D.dir / file.Name;
    testing::WriteAudio(file.Format, path, CdAudio(file.Samples, file.First), 16, 2, 44100,
                        file.Options);
    if (!file.Prefix.empty()) WriteFileBytes(path, file.Prefix + ReadFileBytes(path));
  }
}

// An ID3v2.4 tag of 20 bytes after its header, as some taggers put before a FLAC stream.
const std::string kId3Tag =
    std::string("ID3\x04\x00\x00\x00\x00\x00\x14", 10) + std::string(20, 'T');

// Thirty seconds in one file whose tracks lie apart by gaps of several seconds, more than a
// decoder goes through: the run seeks over them.
std::string WholeDiscSheet(const std::string& Name, const std::string& Type) {
  return "FILE \"" + Name + "\" " + Type +
         "\r\n  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n"
         "  TRACK 02 AUDIO\r\n    INDEX 00 00:05:00\r\n    INDEX 01 00:15:00\r\n"
         "  TRACK 03 AUDIO\r\n    INDEX 00 00:20:00\r\n    INDEX 01 00:25:00\r\n";
}
const std::int64_t kWholeDisc = 30 * kSecond;
const std::vector<AudioTrack> kWholeDiscTracks = {
    {"disc_Track01", 0, 376, kWholeDisc},  // to the sector at INDEX 00 of track 2, included
    {"disc_Track02", 15 * kSecond, 376, kWholeDisc},
    {"disc_Track03", 25 * kSecond, 375, kWholeDisc}};

struct RipCase {
  const char* name;
  std::string cue;
  std::vector<AudioFile> files;
  std::vector<AudioTrack> tracks;
};

TEST(AudioImage, TracksHoldTheDecodedSamples) {
  const std::int64_t one = 10 * kSecond + 100, two = 5 * kSecond + 7, three = 7 * kSecond;
  const RipCase cases[] = {
      {"one FLAC declared WAVE",
       WholeDiscSheet("disc.flac", "WAVE"),
       {{"disc.flac", 0, kWholeDisc}},
       kWholeDiscTracks},
      // A decoded image is little-endian whatever the sheet says: nothing is swapped.
      {"one FLAC declared MOTOROLA",
       WholeDiscSheet("disc.flac", "MOTOROLA"),
       {{"disc.flac", 0, kWholeDisc}},
       kWholeDiscTracks},
      {"one FLAC declared BINARY",
       WholeDiscSheet("disc.flac", "BINARY"),
       {{"disc.flac", 0, kWholeDisc}},
       kWholeDiscTracks},
      {"one FLAC declared FLAC, behind an ID3 tag",
       WholeDiscSheet("disc.flac", "FLAC"),
       {{"disc.flac", 0, kWholeDisc, kId3Tag}},
       kWholeDiscTracks},
      {"one WavPack declared WAVE",
       WholeDiscSheet("disc.wv", "WAVE"),
       {{"disc.wv", 0, kWholeDisc, "", AudioFormat::WavPack}},
       kWholeDiscTracks},
      // Lossy at 384 kbit/s; its correction file beside it makes it lossless.
      {"one hybrid WavPack and its correction file",
       WholeDiscSheet("disc.wv", "WV"),
       {{"disc.wv", 0, kWholeDisc, "", AudioFormat::WavPack, {"-b384", "-c"}}},
       kWholeDiscTracks},
      {"one AIFF declared AIFF",
       WholeDiscSheet("disc.aiff", "AIFF"),
       {{"disc.aiff", 0, kWholeDisc, "", AudioFormat::Aiff}},
       kWholeDiscTracks},
      {"one AIFF-C sowt declared WAVE",
       WholeDiscSheet("disc.aifc", "WAVE"),
       {{"disc.aifc", 0, kWholeDisc, "", AudioFormat::AiffSowt}},
       kWholeDiscTracks},
      // Lengths of no whole sector: each track's last sector is padded with zeros.
      {"one FLAC per track",
       "FILE \"01.flac\" WAVE\r\n  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n"
       "FILE \"02.flac\" WAVE\r\n  TRACK 02 AUDIO\r\n    INDEX 01 00:00:00\r\n"
       "FILE \"03.flac\" WAVE\r\n  TRACK 03 AUDIO\r\n    INDEX 01 00:00:00\r\n",
       {{"01.flac", 0, one}, {"02.flac", one, two}, {"03.flac", one + two, three}},
       {{"disc_Track01", 0, (one + kSectorSamples - 1) / kSectorSamples, one},
        {"disc_Track02", one, (two + kSectorSamples - 1) / kSectorSamples, one + two},
        {"disc_Track03", one + two, three / kSectorSamples, one + two + three}}},
  };
  for (const RipCase& c : cases) {
    for (const int audio : {0, 1}) {
      SCOPED_TRACE(std::string(c.name) + (audio == 0 ? ", WAV" : ", CDA"));
      Disc disc(c.cue, 0, 0, "");
      WriteAudioFiles(disc, c.files);
      disc.host.AudioIndex = audio;
      ASSERT_EQ(disc.Run(), "");
      std::vector<std::string> names;
      for (const AudioTrack& track : c.tracks) {
        const std::string name = track.Base + (audio == 0 ? ".wav" : ".cda");
        names.push_back(name);
        SCOPED_TRACE(name);
        const std::string expected = TrackAudio(track);
        EXPECT_TRUE(ReadFileBytes(disc.Out(name)) ==
                    (audio == 0 ? WaveHeaderFor(static_cast<std::int64_t>(expected.size())) : "") +
                        expected);
      }
      EXPECT_EQ(disc.OutputNames(), names);
    }
  }
}

TEST(AudioImage, TheEndBlockIsTheDecodedLength) {
  Disc disc("FILE disc.flac WAVE\r\nTRACK 01 AUDIO\r\nINDEX 01 00:00:00\r\n", 0, 0, "");
  WriteAudioFiles(disc, {{"disc.flac", 0, 1000 * kSectorSamples + kSectorSamples / 2}});
  ASSERT_EQ(disc.Run(), "");
  EXPECT_EQ(disc.host.Log[1], "End Block is 1000");  // 1000.5 sectors, a half going to even
  EXPECT_EQ(disc.host.Progress.back(), 100);
}

// The PCM of Samples generated samples in another shape: Bits bits (the CD sample in the top
// bits), Channels channels.
std::string ReshapedAudio(std::int64_t Samples, int Bits, int Channels) {
  const std::string cd = CdAudio(Samples * Channels / 2 + 1);
  std::string out;
  for (std::size_t i = 0; i + 1 < cd.size(); i += 2) {
    out.append(static_cast<std::size_t>((Bits - 16) / 8), '\0');
    out.append(cd, i, 2);
  }
  out.resize(static_cast<std::size_t>(Samples * Channels * Bits / 8));
  return out;
}

TEST(AudioImage, AudioOfAnotherShapeIsRefused) {
  const struct {
    const char* name;
    AudioFormat format;
    int bits, channels, rate;
  } cases[] = {{"24-bit FLAC", AudioFormat::Flac, 24, 2, 44100},
               {"48 kHz FLAC", AudioFormat::Flac, 16, 2, 48000},
               {"mono FLAC", AudioFormat::Flac, 16, 1, 44100},
               {"24-bit WavPack", AudioFormat::WavPack, 24, 2, 44100},
               {"48 kHz AIFF", AudioFormat::Aiff, 16, 2, 48000},
               // libsndfile hands any depth on as 16-bit samples: the file's own must be told.
               {"24-bit AIFF", AudioFormat::Aiff, 24, 2, 44100},
               {"mono AIFF-C sowt", AudioFormat::AiffSowt, 16, 1, 44100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Disc disc("FILE disc.snd WAVE\r\nTRACK 01 AUDIO\r\nINDEX 01 00:00:00\r\n", 0, 0, "");
    testing::WriteAudio(c.format, disc.dir / "disc.snd", ReshapedAudio(kSecond, c.bits, c.channels),
                        c.bits, c.channels, c.rate);
    EXPECT_EQ(disc.Run(),
              "disc.snd is not CD audio: an audio image must hold 16-bit stereo PCM at 44100 Hz");
    EXPECT_EQ(disc.ErrorPlace, "disc.snd");
    EXPECT_TRUE(disc.OutputNames().empty());
  }
}

TEST(AudioImage, AFileDeclaredAsAudioMustBeSo) {
  Disc disc("FILE IMAGE.BIN FLAC\r\nTRACK 01 AUDIO\r\nINDEX 01 00:00:00\r\n", 10);
  EXPECT_EQ(disc.Run(), "IMAGE.BIN is not a FLAC file");
  EXPECT_EQ(disc.ErrorPlace, "IMAGE.BIN");
}

// Where each frame (block) of an audio file begins in it and the sample it begins with: for
// FLAC as the encoder's own analysis gives them, for WavPack from the block headers.
struct Frame {
  std::size_t Offset;
  std::int64_t FirstSample;
};

std::vector<Frame> FlacFrames(const std::string& Flac, std::int64_t BlockSize) {
  const std::string analysis = Flac + ".ana";
  testing::RunTool({"flac", "--silent", "--force", "--analyze", "-o", analysis, Flac});
  std::vector<Frame> frames;
  std::ifstream in(analysis);
  static const std::regex kFrame("^frame=([0-9]+)\toffset=([0-9]+)\t.*");
  std::smatch match;
  for (std::string line; std::getline(in, line);)
    if (std::regex_match(line, match, kFrame))
      frames.push_back({std::stoul(match[2]), std::stoll(match[1]) * BlockSize});
  return frames;
}

std::uint32_t Le32At(const std::string& Bytes, std::size_t At) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i)
    value = value << 8 | static_cast<unsigned char>(Bytes[At + static_cast<std::size_t>(i)]);
  return value;
}

// A WavPack block: "wvpk", its size after these 8 bytes, ..., at 16 its first sample.
std::vector<Frame> WavPackBlocks(const std::string& Wv) {
  std::vector<Frame> blocks;
  for (std::size_t at = 0; at + 32 <= Wv.size() && Wv.compare(at, 4, "wvpk") == 0;
       at += 8 + Le32At(Wv, at + 4))
    blocks.push_back({at, Le32At(Wv, at + 16)});
  return blocks;
}

// Sets the count of samples that the STREAMINFO block of the FLAC file Path states: its low 36
// bits of the 8 bytes at 18 (after "fLaC", the block's header and 10 bytes of sizes), below the
// rate, channels and bits.
void StateFlacSamples(const std::string& Path, std::uint64_t Samples) {
  std::string bytes = ReadFileBytes(Path);
  ASSERT_EQ(bytes.compare(0, 4, "fLaC"), 0);
  bytes[21] = static_cast<char>((bytes[21] & 0xF0) | ((Samples >> 32) & 0x0F));
  for (int i = 0; i < 4; ++i)
    bytes[22 + static_cast<std::size_t>(i)] = static_cast<char>(Samples >> (24 - 8 * i) & 0xFF);
  WriteFileBytes(Path, bytes);
}

// A stream that cannot be decoded ends the run at the first sample it cannot give; the track
// file holds the whole sectors before it, and its header says so.
TEST(AudioImage, ADamagedStreamEndsTheRunWhereItFails) {
  constexpr std::size_t kLost = 6;           // the first frame lost
  constexpr std::int64_t kBlockSize = 4096;  // samples a FLAC frame, set below
  enum Fault { kChanged, kCut, kFrameLost };
  const struct {
    const char* name;
    AudioFormat format;
    Fault fault;  // one byte of the frame changed, the file cut inside it, the frame taken out
    std::uint64_t stated = 0;  // a count of samples put in STREAMINFO, when not 0
  } cases[] = {
      {"a damaged FLAC frame", AudioFormat::Flac, kChanged},
      {"a FLAC file cut short", AudioFormat::Flac, kCut},
      // Not "too long for a WAV file": the file holds no such length.
      {"a FLAC file cut short, its count absurd", AudioFormat::Flac, kCut, std::uint64_t{1} << 35},
      // Every frame after it is whole: only its header's sample number tells the gap.
      {"a FLAC frame lost", AudioFormat::Flac, kFrameLost},
      {"a damaged WavPack block", AudioFormat::WavPack, kChanged},
      {"a WavPack file cut short", AudioFormat::WavPack, kCut}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Disc disc("FILE disc.snd WAVE\r\nTRACK 01 AUDIO\r\nINDEX 01 00:00:00\r\n", 0, 0, "");
    const std::string path = disc.dir / "disc.snd";
    const bool flac = c.format == AudioFormat::Flac;
    testing::WriteAudio(c.format, path, CdAudio(40 * kSecond), 16, 2, 44100,
                        flac ? std::vector<std::string>{"--blocksize=" + std::to_string(kBlockSize)}
                             : std::vector<std::string>{});
    std::string bytes = ReadFileBytes(path);
    const std::vector<Frame> frames = flac ? FlacFrames(path, kBlockSize) : WavPackBlocks(bytes);
    ASSERT_GT(frames.size(), kLost + 1);
    const std::size_t inside = (frames[kLost].Offset + frames[kLost + 1].Offset) / 2;
    if (c.fault == kCut)
      bytes.resize(inside);
    else if (c.fault == kChanged)
      bytes[inside] = static_cast<char>(bytes[inside] ^ 0x5A);
    else
      bytes.erase(frames[kLost].Offset, frames[kLost + 1].Offset - frames[kLost].Offset);
    WriteFileBytes(path, bytes);
    if (c.stated != 0) StateFlacSamples(path, c.stated);

    const std::int64_t lost = frames[kLost].FirstSample;
    EXPECT_EQ(disc.Run(), "disc.snd is damaged at sample " + std::to_string(lost));
    EXPECT_EQ(disc.ErrorPlace, "disc.snd");
    const std::int64_t whole = lost / kSectorSamples * kSectorBytes;
    EXPECT_TRUE(ReadFileBytes(disc.Out("disc_Track01.wav")) ==
                WaveHeaderFor(whole) + CdAudio(whole / 4));
  }
}

// A FLAC image is as long as its frames, whatever STREAMINFO states: an encoder writing to a
// pipe states no count (0), and a stated count may be short or absurd. A wrong one is a warning
// that names the image, before the first track; the tracks get every sample, over the gaps the
// run seeks past, and no WAV file is refused for a length the file does not hold.
TEST(AudioImage, AFlacImageIsAsLongAsItsFrames) {
  const struct {
    const char* name;
    std::uint64_t stated;
    std::string warning;  // the log's first line, when not "Track 1"
  } cases[] = {
      {"no count stated", 0, ""},
      {"the right count", kWholeDisc, ""},
      {"a count short of the frames", 20 * kSecond,
       "Warning:  disc.flac holds 1323000 samples, not the 882000 its header states"},
      {"an absurd count", std::uint64_t{1} << 35,
       "Warning:  disc.flac holds 1323000 samples, not the 34359738368 its header states"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Disc disc(WholeDiscSheet("disc.flac", "WAVE"), 0, 0, "");
    WriteAudioFiles(disc, {{"disc.flac", 0, kWholeDisc}});
    StateFlacSamples(disc.dir / "disc.flac", c.stated);
    ASSERT_EQ(disc.Run(), "");
    ASSERT_FALSE(disc.host.Log.empty());
    EXPECT_EQ(disc.host.Log.front(), c.warning.empty() ? "Track 1" : c.warning);
    EXPECT_TRUE(disc.host.Problems.empty());
    for (const AudioTrack& track : kWholeDiscTracks) {
      SCOPED_TRACE(track.Base);
      const std::string expected = TrackAudio(track);
      EXPECT_TRUE(ReadFileBytes(disc.Out(track.Base + ".wav")) ==
                  WaveHeaderFor(static_cast<std::int64_t>(expected.size())) + expected);
    }
  }
}

// A hybrid WavPack image is lossless with its correction file, found in any letter case (the
// encoder writes "disc.wvc" beside "disc.wv"; renamed, "DISC.WV" keeps it). Without one it is
// decoded from its lossy part: the log says so at once, naming both files, and the host is told.
TEST(AudioImage, AHybridWavPackIsExactOnlyWithItsCorrectionFile) {
  const struct {
    const char* name;
    std::string image;       // as the sheet names it and the folder holds it
    std::string correction;  // the correction file's name, or empty for none
    std::string warning;
    std::string sheetName = "";  // when the sheet names it in another letter case
  } cases[] = {
      {"DISC.WV beside DISC.wvc", "DISC.WV", "DISC.wvc", ""},
      {"disc.wv beside DISC.WVC", "disc.wv", "DISC.WVC", ""},
      {"disc.wv alone", "disc.wv", "",
       "disc.wv is a lossy WavPack file: its correction file disc.wvc is missing"},
      {"DISC.WV alone", "DISC.WV", "",
       "DISC.WV is a lossy WavPack file: its correction file DISC.wvc is missing"},
      // Named as the file is, by whose name the correction file is looked for.
      {"DISC.WV alone, the sheet saying disc.wv", "DISC.WV", "",
       "DISC.WV is a lossy WavPack file: its correction file DISC.wvc is missing", "disc.wv"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Disc disc("FILE \"" + (c.sheetName.empty() ? c.image : c.sheetName) +
                  "\" WAVE\r\nTRACK 01 AUDIO\r\nINDEX 01 00:00:00\r\n",
              0, 0, "");
    WriteAudioFiles(disc, {{"made.wv", 0, 5 * kSecond, "", AudioFormat::WavPack, {"-b384", "-c"}}});
    std::filesystem::rename(disc.dir / "made.wv", disc.dir / c.image);
    if (c.correction.empty())
      std::filesystem::remove(disc.dir / "made.wvc");
    else
      std::filesystem::rename(disc.dir / "made.wvc", disc.dir / c.correction);
    ASSERT_EQ(disc.Run(), "");
    const std::string audio = ReadFileBytes(disc.Out("disc_Track01.wav")).substr(44);
    EXPECT_EQ(audio.size(), static_cast<std::size_t>(375 * kSectorBytes));
    const std::string exact = TrackAudio({"disc_Track01", 0, 375, 5 * kSecond});
    if (c.warning.empty()) {
      EXPECT_EQ(disc.host.Log.front(), "Track 1");
      EXPECT_TRUE(disc.host.Problems.empty());
      EXPECT_TRUE(audio == exact);
    } else {
      EXPECT_EQ(disc.host.Log.front(), c.warning);
      EXPECT_EQ(disc.host.Problems, std::vector<DataProblem>{DataProblem::LossyAudio});
      EXPECT_FALSE(audio == exact);
    }
  }
}

}  // namespace
}  // namespace sorrelin
