// Tests of the track writer on its own: which bytes of which sectors a call writes, the WAV
// header it puts before them, and the names it gives the files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "conversion/RunState.h"
#include "conversion/tracks/CheckThread.h"
#include "conversion/tracks/WriteTrack.h"
#include "tests/support/ConversionHarness.h"
#include "tests/support/RawSectors.h"

namespace sorrelin {
namespace {

using testing::TempDir;

constexpr std::int64_t kSectors = 10;
constexpr std::int64_t S = 2352;

struct WriteCase {
  const char* name;
  std::int64_t tail;  // bytes of a partial sector after the image's whole ones
  std::int64_t start, end;
  std::int32_t size;
  const char* extension;
  std::string expected;           // the file's bytes after the header, if any
  const char* warning = nullptr;  // the log line after "has been written", if any
};

std::string Partial(std::int64_t Tail, std::int32_t Size) {
  std::string sector = testing::SectorBytes(kSectors).substr(0, Tail);
  sector.resize(S, '\0');
  return sector.substr(Size == S ? 0 : 16, Size);
}

TEST(WriteTrack, CopiesTheSectorsBetweenTheOffsets) {
  using testing::TrackBytes;
  const WriteCase cases[] = {
      {"one sector when start equals end", 0, 3 * S, 3 * S, S, "iso", TrackBytes(3, 3, S)},
      {"one sector into a WAV", 0, 3 * S, 3 * S, S, "wav", TrackBytes(3, 3, S)},
      {"user data only", 0, 2 * S, 4 * S, 2048, "iso", TrackBytes(2, 4, 2048)},
      {"nothing when end is before start", 0, 5 * S, 4 * S, S, "cda", ""},
      {"only a header when end is before start", 0, 5 * S, 4 * S, S, "wav", ""},
      {"nothing from past the image", 0, 12 * S, 15 * S, S, "cda", "",
       "Warning:  This track starts after the image's end: the image holds none of its sectors"},
      {"nothing from the image's very end", 0, kSectors * S, 11 * S, S, "iso", "",
       "Warning:  This track starts after the image's end: the image holds none of its sectors"},
      {"up to the image's end", 0, 7 * S, 20 * S, S, "wav", TrackBytes(7, 9, S),
       "Warning:  The image ends before this track does: it holds 3 of its 14 sectors"},
      {"an end inside a sector copies that sector", 0, 1 * S, 2 * S + 5, S, "wav",
       TrackBytes(1, 2, S)},
      {"a partial last sector padded", 700, 8 * S, kSectors * S + 700, S, "wav",
       TrackBytes(8, 9, S) + Partial(700, S)},
      // A short read that still covers the user data does not stop the copy; the end does. The
      // partial sector is still one a data track lacks: it cannot be checked.
      {"a short read covering the user data", 2100, 8 * S, kSectors * S + 2100, 2048, "iso",
       TrackBytes(8, 9, 2048) + Partial(2100, 2048),
       "Warning:  The image ends before this track does: it holds 2 of its 3 sectors"},
      {"only a partial sector of data", 700, kSectors * S, kSectors * S + 700, S, "iso",
       Partial(700, S),
       "Warning:  The image ends before this track does: it holds 0 of its 1 sectors"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    testing::WriteImage(dir / "IMAGE.BIN", kSectors, c.tail);
    testing::WriteFileBytes(dir / "t_Track05." + c.extension, "old contents to be replaced");
    RunState state;
    state.OutputDirectory = dir.Path();
    state.OutputBaseName = "t";
    testing::FakeHost host;
    state.Images.Open({"FILE IMAGE.BIN BINARY"}, dir / "t.cue", host);
    const int descriptors = testing::CountOpenDescriptors();
    TrackWriter writer(state, host);
    // An earlier track leaves its last sector's bytes in the writer's sector buffer.
    writer.WriteTrack((kSectors - 1) * S, (kSectors - 1) * S, S, 4, "cda", "AUDIO");
    host.Log.clear();
    writer.WriteTrack(c.start, c.end, c.size, 5, c.extension, "AUDIO");
    const std::string name = std::string("t_Track05.") + c.extension;
    const std::string expected =
        std::string(c.extension) == "wav"
            ? testing::WaveHeaderFor(static_cast<std::int64_t>(c.expected.size())) + c.expected
            : c.expected;
    EXPECT_TRUE(testing::ReadFileBytes(dir / name) == expected);
    std::vector<std::string> log{"CUE reports track as AUDIO", name + " has been written"};
    if (c.warning != nullptr) log.push_back(c.warning);
    EXPECT_EQ(host.Log, log);
    EXPECT_EQ(testing::CountOpenDescriptors(), descriptors);  // the track file is closed
  }
}

// Tracks longer than two read-aheads of the image, one after the other, from starts that place
// the read-ahead each way: in step with the track file, stepped back where that would copy
// slowly, in step with the image for cut sectors; the last one ends in a partial sector. Every
// byte arrives, across every refill.
TEST(WriteTrack, CopiesLongTracksWhereverTheyStart) {
  using testing::TrackBytes;
  constexpr std::int64_t kLong = 2 * FileReader::kReadAhead / S + 20;  // sectors per track
  constexpr std::int64_t kImageSectors = 1300;
  constexpr std::int64_t kTail = 700;
  struct LongCase {
    const char* name;
    std::int64_t first;  // sector
    std::int32_t size;
    const char* extension;
  };
  // Sector 101 puts a raw copy 16 bytes out of step, 54 and 155 a WAV file's 12 and 28.
  const LongCase cases[] = {
      {"raw from the image's start", 0, S, "cda"},
      {"raw, stepped back", 101, S, "cda"},
      {"WAV in step with its file", 7, S, "wav"},
      {"WAV, stepped back", 54, S, "wav"},
      {"cut sectors", 3, 2336, "iso"},
      {"WAV, stepped back, to a partial last sector", 155, S, "wav"},
  };
  static_assert(155 + kLong < kImageSectors);
  TempDir dir;
  testing::WriteImage(dir / "IMAGE.BIN", kImageSectors, kTail);
  RunState state;
  state.OutputDirectory = dir.Path();
  state.OutputBaseName = "t";
  testing::FakeHost host;
  state.Images.Open({"FILE IMAGE.BIN BINARY"}, dir / "t.cue", host);
  TrackWriter writer(state, host);
  int number = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const bool last = &c == &cases[std::size(cases) - 1];
    const std::int64_t end = last ? kImageSectors * S + kTail : (c.first + kLong - 1) * S;
    writer.WriteTrack(c.first * S, end, c.size, number, c.extension, "AUDIO");
    std::string expected =
        TrackBytes(c.first, last ? kImageSectors - 1 : c.first + kLong - 1, c.size);
    if (last) {
      std::string partial = testing::SectorBytes(kImageSectors).substr(0, kTail);
      partial.resize(S, '\0');
      expected += partial;
    }
    if (std::string(c.extension) == "wav")
      expected = testing::WaveHeaderFor(static_cast<std::int64_t>(expected.size())) + expected;
    const std::string name = "t" + TrackSuffix(number++, c.extension);
    EXPECT_TRUE(testing::ReadFileBytes(dir / name) == expected);
  }
}

// Big-endian audio over several read-aheads comes out swapped, to an odd-length last sector whose
// last byte pairs with the padding; a data track of the same image over sectors an audio track
// took before it is copied as the image holds them.
TEST(WriteTrack, SwapsMotorolaAudioOfAnyLength) {
  using testing::TrackBytes;
  constexpr std::int64_t kLong = 2 * FileReader::kReadAhead / S + 20;
  constexpr std::int64_t kTail = 701;
  const auto swapped = [](std::string Bytes) {
    for (std::size_t i = 0; i + 1 < Bytes.size(); i += 2) std::swap(Bytes[i], Bytes[i + 1]);
    return Bytes;
  };
  TempDir dir;
  testing::WriteImage(dir / "IMAGE.BIN", 2 * kLong, kTail);
  RunState state;
  state.OutputDirectory = dir.Path();
  state.OutputBaseName = "t";
  testing::FakeHost host;
  state.Images.Open({"FILE IMAGE.BIN MOTOROLA"}, dir / "t.cue", host);
  TrackWriter writer(state, host);
  writer.WriteTrack(3 * S, (kLong - 1) * S, S, 1, "cda", "AUDIO");
  writer.WriteTrack((kLong - 1) * S, (kLong + 5) * S, 2048, 2, "iso", "MODE1/2352");
  writer.WriteTrack(kLong * S, 2 * kLong * S + kTail, S, 3, "wav", "AUDIO");
  std::string last = TrackBytes(kLong, 2 * kLong - 1, S) +
                     testing::SectorBytes(2 * kLong).substr(0, kTail) +
                     std::string(S - kTail, '\0');
  EXPECT_TRUE(testing::ReadFileBytes(dir / "t_Track01.cda") ==
              swapped(TrackBytes(3, kLong - 1, S)));
  EXPECT_TRUE(testing::ReadFileBytes(dir / "t_Track02.iso") ==
              TrackBytes(kLong - 1, kLong + 5, 2048));
  EXPECT_TRUE(testing::ReadFileBytes(dir / "t_Track03.wav") ==
              testing::WaveHeaderFor(static_cast<std::int64_t>(last.size())) + swapped(last));
}

// Big-endian audio goes out as a plain copy of the same sectors does, but swapped: the
// progress, the window and Cancel once a sector, the same sector stopping a cancelled track;
// and the track after it, over the same sectors, comes out whole.
TEST(WriteTrack, TendsSwappedAudioAsAPlainCopyUpToACancel) {
  using testing::TrackBytes;
  constexpr std::int64_t kLong = 2 * FileReader::kReadAhead / S + 20;
  constexpr int kCancelAt = 250;
  const auto swapped = [](std::string Bytes) {
    for (std::size_t i = 0; i + 1 < Bytes.size(); i += 2) std::swap(Bytes[i], Bytes[i + 1]);
    return Bytes;
  };
  TempDir dir;
  testing::WriteImage(dir / "IMAGE.BIN", kLong);
  std::vector<int> plainProgress;
  for (const char* kind : {"BINARY", "MOTOROLA"}) {
    SCOPED_TRACE(kind);
    RunState state;
    state.OutputDirectory = dir.Path();
    state.OutputBaseName = "t";
    testing::FakeHost host;
    state.Images.Open({std::string("FILE IMAGE.BIN ") + kind}, dir / "t.cue", host);
    TrackWriter writer(state, host);
    // A second name for the file, made at the first sector, shows what the cancel left: the
    // sectors up to the one it came in, and a header that states them.
    const std::string kept = dir / (std::string("kept-") + kind + ".wav");
    host.OnMessages = [&](testing::FakeHost& Host, int Call) {
      if (Call == 1) {
        ASSERT_EQ(::link((dir / "t_Track01.wav").c_str(), kept.c_str()), 0);
      }
      Host.Cancel = Call == kCancelAt;
    };
    writer.WriteTrack(2 * S, (kLong - 1) * S, S, 1, "wav", "AUDIO");
    EXPECT_EQ(host.MessageCalls, kCancelAt);
    EXPECT_EQ(host.Log.back(), "t_Track01.wav has been deleted");
    const std::string copied = TrackBytes(2, 2 + kCancelAt - 1, S);
    EXPECT_TRUE(testing::ReadFileBytes(kept) ==
                testing::WaveHeaderFor(static_cast<std::int64_t>(copied.size())) +
                    (std::string(kind) == "BINARY" ? copied : swapped(copied)));
    if (plainProgress.empty())
      plainProgress = host.Progress;
    else
      EXPECT_EQ(host.Progress, plainProgress);

    host.OnMessages = nullptr;
    host.Cancel = false;
    writer.WriteTrack(5 * S, (kLong - 1) * S, S, 2, "cda", "AUDIO");
    const std::string bytes = TrackBytes(5, kLong - 1, S);
    EXPECT_TRUE(testing::ReadFileBytes(dir / "t_Track02.cda") ==
                (std::string(kind) == "BINARY" ? bytes : swapped(bytes)));
  }
}

// A track taken from several images: each piece at its image's sector size, one after the
// other in the file, a WAV header counting them all.
TEST(WriteTrack, WritesItsPiecesOneAfterTheOther) {
  using testing::TrackBytes;
  TempDir dir;
  testing::WriteImage(dir / "a.bin", 4, 0, 0);
  testing::WriteImage(dir / "b.bin", 3, 0, 10);
  testing::WriteFileBytes(dir / "c.iso", TrackBytes(20, 22, 2048));
  RunState state;
  state.OutputDirectory = dir.Path();
  state.OutputBaseName = "t";
  testing::FakeHost host;
  state.Images.Open({"FILE a.bin BINARY", "FILE b.bin BINARY", "FILE c.iso BINARY"}, dir / "t.cue",
                    host, {}, {2352, 2352, 2048});
  const struct {
    const char* name;
    std::vector<TrackPiece> pieces;
    std::int32_t size;
    const char* extension;
    std::string expected;
    const char* warning = nullptr;  // the log line after "has been written", if any
  } cases[] = {
      {"audio through two images",
       {{0, 2 * S, 4 * S}, {1, 0, 1 * S}},
       S,
       "wav",
       TrackBytes(2, 3, S) + TrackBytes(10, 11, S)},
      {"an empty piece between",
       {{0, 3 * S, 3 * S}, {1, 5 * S, 6 * S}, {1, 2 * S, 2 * S}},
       S,
       "cda",
       TrackBytes(3, 3, S) + TrackBytes(12, 12, S),
       // The piece past its image's end is the image's lack, not the track's.
       "Warning:  The image ends before this track does: it holds 2 of its 4 sectors"},
      {"cut raw sectors, then cooked ones",
       {{0, 1 * S, 2 * S}, {2, 0, 3 * 2048}},
       2048,
       "iso",
       TrackBytes(1, 2, 2048) + TrackBytes(20, 22, 2048)},
      // Sectors of fewer bytes than the track is written with go out as they are: no zeros
      // made up after them, the next piece straight after, the header counting what is there.
      {"audio through cooked sectors, then raw ones",
       {{2, 0, 3 * 2048}, {0, 0, 1 * S}},
       S,
       "wav",
       TrackBytes(20, 22, 2048) + TrackBytes(0, 1, S)},
      {"whole raw sectors asked of cooked ones",
       {{2, 2048, 3 * 2048}, {1, 2 * S, 2 * S}},
       S,
       "iso",
       TrackBytes(21, 22, 2048) + TrackBytes(12, 12, S)},
  };
  TrackWriter writer(state, host);
  int number = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host.Log.clear();
    writer.WriteTrack(c.pieces, c.size, number, c.extension, "AUDIO");
    const std::string name = "t" + TrackSuffix(number++, c.extension);
    const std::string header =
        std::string(c.extension) == "wav"
            ? testing::WaveHeaderFor(static_cast<std::int64_t>(c.expected.size()))
            : "";
    EXPECT_TRUE(testing::ReadFileBytes(dir / name) == header + c.expected);
    std::vector<std::string> log{"CUE reports track as AUDIO", name + " has been written"};
    if (c.warning != nullptr) log.push_back(c.warning);
    EXPECT_EQ(host.Log, log);
  }
}

// A track whose sectors lie in its images at the place within the page that they take in the
// track file, and go out whole and unchanged, is copied by the system a piece at a time: by the
// first time the window is tended, a whole piece is in the file. The progress, the window and
// Cancel still come once a sector. Every byte arrives, through the pieces of several images, to
// a partial last sector; a cancel stops the copy at the end of its piece. Any other track goes
// sector by sector, its file written as its read-ahead is refilled, as does checked data
// where the checks are made in place.
TEST(WriteTrack, CopiesTracksThatLieInPlaceInsideTheKernel) {
  using testing::TrackBytes;
  // 256 sectors are 147 pages: sectors that many apart have one place within the page.
  constexpr std::int64_t kInStep = 256;
  constexpr std::int64_t kFirst = 4 * kInStep;  // sectors of a.bin
  constexpr std::int64_t kSecond = 1300;        // sectors of b.bin, and a partial one
  constexpr std::int64_t kTail = 700;
  std::string partial = testing::SectorBytes(kFirst + kSecond).substr(0, kTail);
  partial.resize(S, '\0');
  const char* const kNoSync =
      "Warning:  This track's sectors carry no sync pattern; the image may hold 2048-byte sectors";
  // Checks made on a thread that reads the image itself leave the copy to the system.
  SectorChecker checker;
  const bool checksOnThread = CheckThread(checker).Available();
  const struct {
    const char* name;
    std::vector<TrackPiece> pieces;
    const char* mode;
    bool check;
    std::string expected;
    std::int64_t sectors;  // written, each with its progress and its call to tend the window
    bool inKernel;
    const char* warning = nullptr;  // the log line after "has been written", if any
  } cases[] = {
      {"from an image's start",
       {{0, 0, (kFirst - 1) * S}},
       "AUDIO",
       true,
       TrackBytes(0, kFirst - 1, S),
       kFirst,
       true},
      {"through two images to a partial last sector",
       {{0, 3 * kInStep * S, (kFirst - 1) * S}, {1, 0, kSecond * S + kTail}},
       "AUDIO",
       true,
       TrackBytes(3 * kInStep, kFirst + kSecond - 1, S) + partial,
       kFirst - 3 * kInStep + kSecond + 1,
       true},
      {"past its image's end",
       {{1, kInStep * S, (kSecond + 5) * S}},
       "AUDIO",
       true,
       TrackBytes(kFirst + kInStep, kFirst + kSecond - 1, S) + partial,
       kSecond - kInStep + 1,
       true,
       "Warning:  The image ends before this track does: it holds 1045 of its 1050 sectors"},
      // a.bin is a whole number of 2048-byte sectors, and these carry no sync pattern.
      {"unchecked data",
       {{0, 0, 499 * S}},
       "MODE2/2352",
       false,
       TrackBytes(0, 499, S),
       500,
       true,
       kNoSync},
      {"checked data",
       {{0, 0, 499 * S}},
       "MODE2/2352",
       true,
       TrackBytes(0, 499, S),
       500,
       checksOnThread,
       kNoSync},
      {"a sector out of place",
       {{0, S, 500 * S}},
       "AUDIO",
       true,
       TrackBytes(1, 500, S),
       500,
       false},
  };
  TempDir dir;
  testing::WriteImage(dir / "a.bin", kFirst, 0, 0);
  testing::WriteImage(dir / "b.bin", kSecond, kTail, kFirst);
  RunState state;
  state.OutputDirectory = dir.Path();
  state.OutputBaseName = "t";
  testing::FakeHost host;
  state.Images.Open({"FILE a.bin BINARY", "FILE b.bin BINARY"}, dir / "t.cue", host);
  TrackWriter writer(state, host);
  int number = 1;
  std::string name;
  std::uintmax_t heldWhenFirstTended = 0;
  host.OnMessages = [&](testing::FakeHost&, int Call) {
    if (Call == 1) heldWhenFirstTended = std::filesystem::file_size(dir / name);
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host.Log.clear();
    host.Progress.clear();
    host.MessageCalls = 0;
    host.Check = c.check;
    name = "t" + TrackSuffix(number, "cda");
    writer.WriteTrack(c.pieces, S, number++, "cda", c.mode);
    EXPECT_TRUE(testing::ReadFileBytes(dir / name) == c.expected);
    std::vector<std::string> log{"CUE reports track as " + std::string(c.mode),
                                 name + " has been written"};
    if (c.warning != nullptr) log.push_back(c.warning);
    EXPECT_EQ(host.Log, log);
    EXPECT_EQ(static_cast<std::int64_t>(host.Progress.size()), c.sectors);
    EXPECT_EQ(host.MessageCalls, c.sectors);
    EXPECT_EQ(heldWhenFirstTended > static_cast<std::uintmax_t>(S), c.inKernel)
        << heldWhenFirstTended;
  }

  // Cancelled at its second sector: no sector after is tended, and the file goes. A second
  // name for the file, made at the first sector, shows what was copied: the first piece, to
  // the end of the sector it ends in, and nothing of the next image.
  host.Log.clear();
  host.MessageCalls = 0;
  name = "t" + TrackSuffix(number, "cda");
  const std::string kept = dir / "kept.cda";
  host.OnMessages = [&](testing::FakeHost& Host, int Call) {
    if (Call == 1) {
      ASSERT_EQ(::link((dir / name).c_str(), kept.c_str()), 0);
    }
    Host.Cancel = Call == 2;
  };
  writer.WriteTrack({{{0, 0, (kFirst - 1) * S}, {1, 0, kSecond * S}}}, S, number++, "cda", "AUDIO");
  EXPECT_EQ(host.MessageCalls, 2);
  EXPECT_EQ(host.Log, (std::vector<std::string>{"CUE reports track as AUDIO", name + " aborted",
                                                name + " has been deleted"}));
  EXPECT_FALSE(testing::FileExists(dir / name));
  constexpr std::int64_t kFirstPiece = (FileReader::kReadAhead + S - 1) / S;
  static_assert(kFirstPiece < kFirst);
  EXPECT_TRUE(testing::ReadFileBytes(kept) == TrackBytes(0, kFirstPiece - 1, S));

  // The image's position after the cancel is where the next track's copy begins.
  host.OnMessages = nullptr;
  host.Cancel = false;
  name = "t" + TrackSuffix(number, "cda");
  writer.WriteTrack({{{0, kInStep * S, (kFirst - 1) * S}}}, S, number, "cda", "AUDIO");
  EXPECT_TRUE(testing::ReadFileBytes(dir / name) == TrackBytes(kInStep, kFirst - 1, S));
}

// A WAVE image's sectors lie in place for a WAV track where its data chunk starts at the place
// within the page that the track file's audio does: copied by the system from the data chunk,
// not from the file's start, whatever chunks come before it.
TEST(WriteTrack, CopiesWaveImagesInsideTheKernel) {
  using testing::TrackBytes;
  constexpr std::int64_t kSectorsHeld = 600;
  const std::string audio = TrackBytes(0, kSectorsHeld - 1, S);
  // A chunk that moves the data chunk one page on: the data starts at byte 4140.
  std::string list = "LIST" + std::string(4, '\0');
  testing::PutLittle32(list, 4, 4088);
  list += std::string(4088, 'L');
  const std::string header = testing::WaveHeaderFor(static_cast<std::int64_t>(audio.size()));
  std::string moved = header.substr(0, 36) + list + header.substr(36);
  testing::PutLittle32(moved, 4, static_cast<std::uint32_t>(moved.size() + audio.size() - 8));
  const struct {
    const char* name;
    std::string before;  // the file's bytes before the audio
  } cases[] = {{"data chunk after the format chunk", header},
               {"data chunk after another chunk", moved}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    testing::WriteFileBytes(dir / "a.wav", c.before + audio);
    RunState state;
    state.OutputDirectory = dir.Path();
    state.OutputBaseName = "t";
    testing::FakeHost host;
    state.Images.Open({"FILE a.wav WAVE"}, dir / "t.cue", host);
    TrackWriter writer(state, host);
    std::uintmax_t heldWhenFirstTended = 0;
    std::string name;
    host.OnMessages = [&](testing::FakeHost&, int Call) {
      if (Call == 1) heldWhenFirstTended = std::filesystem::file_size(dir / name);
    };
    // 256 sectors are 147 pages: from sector 0 or 256 each lies in place.
    for (const std::int64_t first : {0, 256}) {
      name = "t" + TrackSuffix(static_cast<int>(first) + 1, "wav");
      host.MessageCalls = 0;
      writer.WriteTrack(first * S, kSectorsHeld * S, S, static_cast<int>(first) + 1, "wav",
                        "AUDIO");
      const std::string bytes = TrackBytes(first, kSectorsHeld - 1, S);
      EXPECT_TRUE(testing::ReadFileBytes(dir / name) ==
                  testing::WaveHeaderFor(static_cast<std::int64_t>(bytes.size())) + bytes);
      EXPECT_GT(heldWhenFirstTended, static_cast<std::uintmax_t>(S)) << first;
      EXPECT_EQ(host.MessageCalls, kSectorsHeld - first);
    }
  }
}

// A sheet whose lines contradict each other can give a Mode 2 track (by its place) the image of
// a MODE1/2048 track: its 2048-byte sectors hold user data only, so extracting Form 1 data from
// them copies them as they are, and none counts as Form 2.
TEST(WriteTrack, ExtractsNothingFromSectorsOfUserDataOnly) {
  using testing::TrackBytes;
  TempDir dir;
  testing::WriteFileBytes(dir / "c.iso", TrackBytes(20, 22, 2048));
  RunState state;
  state.OutputDirectory = dir.Path();
  state.OutputBaseName = "t";
  testing::FakeHost host;
  host.Mode2Index = 2;  // "Extract 2048 for mounting"
  state.Images.Open({"FILE c.iso BINARY"}, dir / "t.cue", host, {}, {2048});
  TrackWriter writer(state, host);
  const std::vector<TrackPiece> pieces = {{0, 0, 3 * 2048}};
  writer.WriteTrack(pieces, 2048, 1, "iso", "MODE2/2352");
  EXPECT_TRUE(testing::ReadFileBytes(dir / "t_Track01.iso") == TrackBytes(20, 22, 2048));
  EXPECT_EQ(host.Log, (std::vector<std::string>{"CUE reports track as MODE2/2352",
                                                "Mode 2 set:  Extracting 2048 bytes of Form 1 data",
                                                "t_Track01.iso has been written"}));
}

TEST(WriteTrack, NamesFilesWithTwoDigitsAtLeast) {
  EXPECT_EQ(TrackSuffix(1, "iso"), "_Track01.iso");
  EXPECT_EQ(TrackSuffix(7, "iso"), "_Track07.iso");
  EXPECT_EQ(TrackSuffix(12, "wav"), "_Track12.wav");
  EXPECT_EQ(TrackSuffix(99, "cda"), "_Track99.cda");
  EXPECT_EQ(TrackSuffix(100, "cda"), "_Track100.cda");
}

TEST(WriteTrack, PsxLineOnlyForTruncatedMode2RawTracks) {
  const struct {
    const char* mode;
    int mode2;
    const char* extension;
    bool logged;
  } cases[] = {{"MODE2/2352", 1, "iso", true},  {"MODE2/2352", 0, "iso", false},
               {"MODE2/2336", 1, "iso", false}, {"MODE1/2352", 1, "iso", false},
               {"MODE2/2352", 1, "cda", true},  {"MODE2/2352", 1, "wav", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + c.extension);
    TempDir dir;
    testing::WriteImage(dir / "IMAGE.BIN", 2);
    RunState state;
    state.OutputDirectory = dir.Path();
    testing::FakeHost host;
    state.Images.Open({"FILE IMAGE.BIN BINARY"}, dir / "t.cue", host);
    host.Mode2Index = c.mode2;
    TrackWriter(state, host).WriteTrack(0, S, 2336, 1, c.extension, c.mode);
    const bool logged = std::find(host.Log.begin(), host.Log.end(),
                                  "PSX mode set:  Truncating 2352 to 2336") != host.Log.end();
    EXPECT_EQ(logged, c.logged);
  }
}

}  // namespace
}  // namespace sorrelin

namespace sorrelin {
namespace {

// An image of 12 Mode 1 sectors whose addresses follow from 00:02:00, with Damage done to it.
std::string Mode1Image(const std::function<void(std::string&)>& Damage) {
  std::string image;
  for (int block = 0; block < 12; ++block)
    image += testing::Mode1Sector(testing::FrameOfBlock(block));
  if (Damage) Damage(image);
  return image;
}

TEST(WriteTrack, ReportsDataSectorsThatFailTheirCheck) {
  const auto flipAt = [](std::int64_t At) {
    return [At](std::string& Image) { Image[At] = static_cast<char>(Image[At] ^ 0x10); };
  };
  const std::string kDamaged = "Warning:  1 sectors of this track fail their check, the first at ";
  const struct {
    const char* name;
    std::function<void(std::string&)> damage;
    std::int64_t startBlock;
    const char* mode;
    const char* extension;
    bool check;
    std::string warning;  // empty: none
  } cases[] = {
      {"whole sectors", nullptr, 0, "MODE1/2352", "iso", true, ""},
      {"a user byte, at its block in the image", flipAt(7 * S + 500), 4, "MODE1/2352", "iso", true,
       kDamaged + "block 7 (EDC)"},
      {"an address", flipAt(9 * S + 14), 0, "MODE1/2352", "iso", true,
       kDamaged + "block 9 (address)"},
      {"a MODE1 image listed as MODE2", nullptr, 0, "MODE2/2352", "iso", true,
       "Warning:  12 sectors of this track fail their check, the first at block 0 (mode)"},
      {"not checked when the host says so", flipAt(7 * S + 500), 0, "MODE1/2352", "iso", false, ""},
      {"audio is not checked", flipAt(7 * S + 500), 0, "AUDIO", "wav", true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string image = Mode1Image(c.damage);
    testing::WriteFileBytes(dir / "IMAGE.BIN", image);
    RunState state;
    state.OutputDirectory = dir.Path();
    state.OutputBaseName = "t";
    testing::FakeHost host;
    host.Check = c.check;
    state.Images.Open({"FILE IMAGE.BIN BINARY"}, dir / "t.cue", host);
    TrackWriter(state, host).WriteTrack(c.startBlock * S, 11 * S, S, 1, c.extension, c.mode);
    const std::string name = std::string("t_Track01.") + c.extension;
    std::vector<std::string> log = {std::string("CUE reports track as ") + c.mode,
                                    name + " has been written"};
    if (!c.warning.empty()) log.push_back(c.warning);
    EXPECT_EQ(host.Log, log);
    EXPECT_EQ(host.Problems.size(), c.warning.empty() ? 0u : 1u);
    // Written as they are, damage and all.
    const std::string written = testing::ReadFileBytes(dir / name);
    EXPECT_TRUE(written.ends_with(image.substr(static_cast<std::size_t>(c.startBlock * S))));
  }
}

// A track long enough to be read in many pieces, by the copy and by the checks alike: what is
// found must not depend on where those pieces end, nor on where the track starts in its image,
// nor on the tracks copied before.
TEST(WriteTrack, ReportsTheSameDamageWhereverTheReadsOfALongTrackEnd) {
  constexpr int kBlocks = 300;
  const auto image = [](std::initializer_list<int> Damaged, int Moved, int Unsynced = -1) {
    std::string bytes;
    for (int block = 0; block < kBlocks; ++block)
      bytes += testing::Mode1Sector(testing::FrameOfBlock(block));
    for (const int block : Damaged) bytes[block * S + 1000] ^= 1;
    if (Moved >= 0) bytes[Moved * S + 14] ^= 0x01;   // a frame number one off
    if (Unsynced >= 0) bytes[Unsynced * S + 1] = 0;  // no sync pattern: not checked
    return bytes;
  };
  const struct {
    const char* name;
    std::string bytes;
    int startBlock;
    std::string warning;  // empty: none
  } cases[] = {
      {"none", image({}, -1), 0, ""},
      {"first, middle and last sector", image({0, 151, kBlocks - 1}, -1), 0,
       "Warning:  3 sectors of this track fail their check, the first at block 0 (EDC)"},
      {"from block 5 on, an address among them", image({3, 200, 261}, 96), 5,
       "Warning:  3 sectors of this track fail their check, the first at block 96 (address)"},
      {"the last sector, in a track that starts inside the image", image({kBlocks - 1}, -1), 37,
       "Warning:  1 sectors of this track fail their check, the first at block 299 (EDC)"},
      {"a first sector without the sync pattern", image({0, 151}, -1, 0), 0,
       "Warning:  1 sectors of this track fail their check, the first at block 151 (EDC)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    testing::WriteFileBytes(dir / "IMAGE.BIN", c.bytes + "tail");
    RunState state;
    state.OutputDirectory = dir.Path();
    testing::FakeHost host;
    state.Images.Open({"FILE IMAGE.BIN BINARY"}, dir / "t.cue", host);
    TrackWriter writer(state, host);
    // Cancelled with the damage of its first sectors read: none of it may reach the next track.
    int sectors = 0;
    host.OnMessages = [&sectors](testing::FakeHost& Host, int) { Host.Cancel = ++sectors == 160; };
    writer.WriteTrack(0, kBlocks * S, S, 1, "iso", "MODE2/2352");
    ASSERT_EQ(host.Log.back(), "_Track01.iso has been deleted");
    host.Cancel = false;
    host.OnMessages = nullptr;
    host.Log.clear();
    writer.WriteTrack(c.startBlock * S, (kBlocks - 1) * S, S, 2, "iso", "MODE1/2352");
    std::vector<std::string> log = {"CUE reports track as MODE1/2352",
                                    "_Track02.iso has been written"};
    if (!c.warning.empty()) log.push_back(c.warning);
    EXPECT_EQ(host.Log, log);
  }
}

// The host hears of damage once a run, however many tracks have it; a cancelled track, which is
// deleted, reports none.
TEST(WriteTrack, TellsTheHostOfDamageOnceAndNotForACancelledTrack) {
  TempDir dir;
  testing::WriteFileBytes(dir / "IMAGE.BIN", Mode1Image([](std::string& Image) {
                            Image[1 * S + 100] ^= 1;
                            Image[8 * S + 100] ^= 1;
                          }));
  RunState state;
  state.OutputDirectory = dir.Path();
  testing::FakeHost host;
  state.Images.Open({"FILE IMAGE.BIN BINARY"}, dir / "t.cue", host);
  TrackWriter writer(state, host);
  writer.WriteTrack(0, 4 * S, 2048, 1, "iso", "MODE1/2352");
  writer.WriteTrack(5 * S, 11 * S, 2048, 2, "iso", "MODE1/2352");
  EXPECT_EQ(host.Problems, std::vector<DataProblem>{DataProblem::DamagedSectors});
  EXPECT_EQ(host.Log[2],
            "Warning:  1 sectors of this track fail their check, the first at block 1 (EDC)");
  EXPECT_EQ(host.Log[5],
            "Warning:  1 sectors of this track fail their check, the first at block 8 (EDC)");

  host.Log.clear();
  int sectors = 0;  // cancelled past the damaged sector 1
  host.OnMessages = [&sectors](testing::FakeHost& Host, int) { Host.Cancel = ++sectors == 3; };
  writer.WriteTrack(0, 11 * S, 2048, 3, "iso", "MODE1/2352");
  EXPECT_EQ(host.Log,
            (std::vector<std::string>{"CUE reports track as MODE1/2352", "_Track03.iso aborted",
                                      "_Track03.iso has been deleted"}));
}

}  // namespace
}  // namespace sorrelin

namespace sorrelin {
namespace {

// A track the sheet calls raw whose first sectors all lack the sync pattern, in an image of a
// whole number of 2048-byte sectors, is most likely an ISO of 2048-byte sectors listed as raw:
// it is written as the sheet says, with a warning after each such track and the host told once.
TEST(WriteTrack, WarnsOfRawTracksWithoutTheSyncPattern) {
  const std::string kWarning =
      "Warning:  This track's sectors carry no sync pattern; the image may hold 2048-byte sectors";
  // 147 sectors of 2048 bytes are 128 of 2352.
  const std::string iso = testing::TrackBytes(0, 146, 2048);
  std::string raw;
  for (int block = 0; block < 128; ++block)
    raw += testing::Mode1Sector(testing::FrameOfBlock(block));
  std::string isoWithOneSync = iso;
  isoWithOneSync.replace(5 * S, 12, raw.substr(0, 12));
  const struct {
    const char* name;
    std::string image;
    const char* mode;
    bool warned;
  } cases[] = {
      {"2048-byte sectors listed as MODE1/2352", iso, "MODE1/2352", true},
      {"2048-byte sectors listed as MODE2/2352", iso, "MODE2/2352", true},
      {"not a whole number of 2048-byte sectors", iso + "x", "MODE1/2352", false},
      {"raw sectors", raw, "MODE1/2352", false},
      {"a sync pattern among the first sectors", isoWithOneSync, "MODE1/2352", false},
      {"audio", iso, "AUDIO", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    testing::WriteFileBytes(dir / "IMAGE.BIN", c.image);
    RunState state;
    state.OutputDirectory = dir.Path();
    state.OutputBaseName = "t";
    testing::FakeHost host;
    host.Check = false;  // whatever the sector checks say
    state.Images.Open({"FILE IMAGE.BIN BINARY"}, dir / "t.cue", host);
    TrackWriter writer(state, host);
    for (const int track : {1, 2}) {
      host.Log.clear();
      writer.WriteTrack(0, static_cast<std::int64_t>(c.image.size()), S, track, "cda", c.mode);
      const std::string name = "t" + TrackSuffix(track, "cda");
      std::vector<std::string> log = {"CUE reports track as " + std::string(c.mode),
                                      name + " has been written"};
      if (c.warned) log.push_back(kWarning);
      EXPECT_EQ(host.Log, log);
      // As the sheet says: whole 2352-byte sectors, the last one padded.
      std::string expected = c.image;
      expected.resize((expected.size() + S - 1) / S * S, '\0');
      EXPECT_TRUE(testing::ReadFileBytes(dir / name) == expected);
    }
    EXPECT_EQ(host.Problems, c.warned ? std::vector<DataProblem>{DataProblem::NoSyncPattern}
                                      : std::vector<DataProblem>{});
  }
}

// Data sectors in a WAVE image's data chunk are checked where the chunk holds them, on the
// check thread (which reads the file itself) as in the copy loop: the damage is found at its
// block, whatever lies before the chunk.
TEST(WriteTrack, ChecksDataSectorsOfAWaveImageInItsDataChunk) {
  constexpr int kBlocks = 200;
  std::string sectors;
  for (int block = 0; block < kBlocks; ++block)
    sectors += testing::Mode1Sector(testing::FrameOfBlock(block));
  sectors[150 * S + 700] ^= 1;
  TempDir dir;
  testing::WriteFileBytes(
      dir / "a.wav", testing::WaveHeaderFor(static_cast<std::int64_t>(sectors.size())) + sectors);
  for (const std::int32_t size : {std::int32_t{2352}, std::int32_t{2048}}) {
    SCOPED_TRACE(size);
    RunState state;
    state.OutputDirectory = dir.Path();
    testing::FakeHost host;
    state.Images.Open({"FILE a.wav WAVE"}, dir / "t.cue", host);
    TrackWriter writer(state, host);
    writer.WriteTrack(0, (kBlocks - 1) * S, size, 1, "iso", "MODE1/2352");
    EXPECT_EQ(host.Log, (std::vector<std::string>{
                            "CUE reports track as MODE1/2352", "_Track01.iso has been written",
                            "Warning:  1 sectors of this track fail their check, the first at "
                            "block 150 (EDC)"}));
  }
}

// A checked data track long enough for many reads of the check thread, to the image's end in a
// partial sector: every whole sector is checked, the last among them, the partial one is no error
// and counts as one the image lacks.
TEST(WriteTrack, ChecksALongTrackThatEndsInAPartialSector) {
  constexpr int kBlocks = 300;
  std::string image;
  for (int block = 0; block <= kBlocks; ++block)
    image += testing::Mode1Sector(testing::FrameOfBlock(block));
  image.resize(kBlocks * S + 1000);      // cut inside the last sector, after its header
  image[(kBlocks - 1) * S + 1000] ^= 1;  // the last whole sector is damaged
  for (const std::int32_t size : {S, std::int64_t{2048}}) {
    SCOPED_TRACE(size);
    TempDir dir;
    testing::WriteFileBytes(dir / "IMAGE.BIN", image);
    RunState state;
    state.OutputDirectory = dir.Path();
    testing::FakeHost host;
    state.Images.Open({"FILE IMAGE.BIN BINARY"}, dir / "t.cue", host);
    TrackWriter writer(state, host);
    writer.WriteTrack(3 * S, static_cast<std::int64_t>(image.size()),
                      static_cast<std::int32_t>(size), 1, "iso", "MODE1/2352");
    EXPECT_EQ(
        host.Log,
        (std::vector<std::string>{
            "CUE reports track as MODE1/2352", "_Track01.iso has been written",
            "Warning:  The image ends before this track does: it holds 297 of its 298 sectors",
            "Warning:  1 sectors of this track fail their check, the first at block 299 (EDC)"}));
  }
}

}  // namespace
}  // namespace sorrelin
