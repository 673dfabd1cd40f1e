// Tests of the FILE, TRACK and INDEX line decoders.
#include <gtest/gtest.h>

#include "conversion/sectors/SectorGeometry.h"
#include "conversion/sheet/CueLineParsers.h"
#include "platform/ConvertError.h"
#include "tests/support/FakeHost.h"

namespace sorrelin {
namespace {

using testing::FakeHost;

// Runs the three line decoders over tables of cue sheet lines. ParseTrackMode and ParseIndexLine
// cut the line they are given in place, so the tests hand them a copy and compare what is left of
// it along with the other outputs. ParseTrackMode takes its settings from the fake host and leaves
// log lines and warnings there; ParseIndexLine returns a frame count or throws ConvertError;
// ParseFileLine returns name and type together.
const std::vector<std::string> kUnknownTypeLines = {"Warning:  Track type unknown",
                                                    "Arbitrarily setting sector size to 2352"};
// Compared in whole, so the two blanks after the first full stop count too.
const char kMode2Warning[] =
    "This track is MODE2/2352.  Please see the help file for special instructions on how to burn "
    "MODE2/2352 ISOs.";

struct TrackCase {
  const char* line;
  // Settings handed to the host. For MODE2/2352, mode2 0 gives 2352 bytes and the box, 1 gives
  // 2336 and 2 gives 2048; audio picks wav at 0 and cda at 1.
  int mode2, audio;
  const char* keyword;
  const char* extension;
  std::int32_t size;
  bool unknown;  // the two warning lines are logged
  bool box;      // the MODE2/2352 warning is shown
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TrackCase; without it a failure would show the struct's raw bytes.
void PrintTo(const TrackCase& c, std::ostream* os) { *os << '"' << c.line << '"'; }

class ParseTrackModeTest : public ::testing::TestWithParam<TrackCase> {};

TEST_P(ParseTrackModeTest, CutsToTheKeywordAndChoosesExtensionAndSize) {
  const TrackCase& c = GetParam();
  FakeHost host;
  host.Mode2Index = c.mode2;
  host.AudioIndex = c.audio;
  std::string line = c.line, extension;
  std::int32_t size = 0;
  ParseTrackMode(line, extension, size, host);
  // What is left begins after the second blank behind the indentation: "TRACK  01 AUDIO" has two
  // blanks after TRACK, so "01 AUDIO" stays and is an unknown type. A line with no blank stays
  // whole, so AUDIO alone is still known.
  EXPECT_EQ(line, c.keyword);
  EXPECT_EQ(extension, c.extension);
  EXPECT_EQ(size, c.size);
  EXPECT_EQ(host.Log, c.unknown ? kUnknownTypeLines : std::vector<std::string>{});
  EXPECT_EQ(host.Warnings,
            c.box ? std::vector<std::string>{kMode2Warning} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Table, ParseTrackModeTest,
    ::testing::Values(
        TrackCase{"  TRACK 01 MODE1/2352", 0, 0, "MODE1/2352", "iso", 2048, false, false},
        TrackCase{"\t\tTRACK 01 MODE1/2352", 1, 1, "MODE1/2352", "iso", 2048, false, false},
        TrackCase{"TRACK 02 MODE2/2352", 0, 0, "MODE2/2352", "iso", 2352, false, true},
        TrackCase{"TRACK 02 MODE2/2352", 1, 0, "MODE2/2352", "iso", 2336, false, false},
        TrackCase{"TRACK 03 MODE2/2336", 0, 0, "MODE2/2336", "iso", 2336, false, false},
        // Cooked sectors: as they are, whatever the settings.
        TrackCase{"TRACK 01 MODE1/2048", 0, 1, "MODE1/2048", "iso", 2048, false, false},
        TrackCase{"TRACK 03 MODE2/2336", 1, 1, "MODE2/2336", "iso", 2336, false, false},
        // "Extract 2048 for mounting": the Form 1 data of every Mode 2 track, no box.
        TrackCase{"TRACK 02 MODE2/2352", 2, 0, "MODE2/2352", "iso", 2048, false, false},
        TrackCase{"TRACK 02 MODE2/2336", 2, 0, "MODE2/2336", "iso", 2048, false, false},
        TrackCase{"TRACK 01 MODE1/2352", 2, 0, "MODE1/2352", "iso", 2048, false, false},
        TrackCase{"TRACK 04 AUDIO", 1, 0, "AUDIO", "wav", 2352, false, false},
        TrackCase{"TRACK 04 AUDIO", 0, 1, "AUDIO", "cda", 2352, false, false},
        TrackCase{"AUDIO", 0, 0, "AUDIO", "wav", 2352, false, false},
        // Anything else is an unknown type: exact, case-sensitive, blanks counted.
        TrackCase{"TRACK 01 MODE1/2352 ", 0, 0, "MODE1/2352 ", "iso", 2352, true, false},
        TrackCase{"TRACK 01 audio", 0, 0, "audio", "iso", 2352, true, false},
        TrackCase{"TRACK 01 MODE2/2048", 0, 0, "MODE2/2048", "iso", 2352, true, false},
        TrackCase{"TRACK  01 AUDIO", 0, 0, "01 AUDIO", "iso", 2352, true, false},
        TrackCase{"TRACK\t01\tAUDIO", 0, 0, "TRACK\t01\tAUDIO", "iso", 2352, true, false},
        TrackCase{"", 0, 0, "", "iso", 2352, true, false}));

struct IndexCase {
  const char* line;
  const char* rest;  // Line afterwards
  const char* number;
  // frame is (minutes * 60 + seconds) * 75 + frames: 05:48:05 gives 348 * 75 + 5 = 26105. Seconds
  // of 60 are not refused.
  std::int32_t minutes, seconds, frames, frame;
};

void PrintTo(const IndexCase& c, std::ostream* os) { *os << '"' << c.line << '"'; }

class ParseIndexLineTest : public ::testing::TestWithParam<IndexCase> {};

TEST_P(ParseIndexLineTest, ReadsTheTime) {
  const IndexCase& c = GetParam();
  std::string line = c.line, number;
  std::int32_t m = -1, s = -1, f = -1;
  EXPECT_EQ(ParseIndexLine(line, m, s, f, number), c.frame);
  EXPECT_EQ(line, c.rest);
  EXPECT_EQ(number, c.number);
  EXPECT_EQ(m, c.minutes);
  EXPECT_EQ(s, c.seconds);
  EXPECT_EQ(f, c.frames);
}

// After the cut, the numbers are read as two characters each at offsets 0, 3 and 6, and text
// behind them is ignored. "01 05:48:51" therefore gives 01, 05 and 48: 65 * 75 + 48 = 4923. A
// slice may be a lone digit at the end of the line, have a blank in front or be hexadecimal after
// $: $A is 10.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseIndexLineTest,
    ::testing::Values(IndexCase{"    INDEX 01 00:04:51", "00:04:51", "01", 0, 4, 51, 351},
                      // A time already cut down reads the same, with no index number.
                      IndexCase{"00:04:51", "00:04:51", "", 0, 4, 51, 351},
                      IndexCase{"INDEX 00 00:00:00", "00:00:00", "00", 0, 0, 0, 0},
                      IndexCase{"INDEX 1 00:02:00", "00:02:00", "1", 0, 2, 0, 150},
                      IndexCase{"INDEX 01 00:60:00", "00:60:00", "01", 0, 60, 0, 4500},
                      IndexCase{"INDEX 01 05:48:5", "05:48:5", "01", 5, 48, 5, 26105},
                      IndexCase{"INDEX 01 05:48: 1", "05:48: 1", "01", 5, 48, 1, 26101},
                      IndexCase{"INDEX 01 01:02:03 X", "01:02:03 X", "01", 1, 2, 3, 4653},
                      IndexCase{"INDEX 01 $A:00:00", "$A:00:00", "01", 10, 0, 0, 45000},
                      // Two blanks after INDEX: no index number, the slices shift.
                      IndexCase{"INDEX  01 05:48:51", "01 05:48:51", "", 1, 5, 48, 4923}));

// The message quotes the characters of the failing slice. "100:00:00" gives 10 for the minutes,
// then ':0' at offset 3, which fails with the minutes already stored.
TEST(ParseIndexLine, FailsOnTheFirstSliceThatIsNoNumber) {
  const struct {
    const char* line;
    const char* message;
    std::int32_t minutes;  // stored before the failing slice, or left at -1
  } cases[] = {
      {"INDEX 01 5:48:51", "'5:' is not a valid integer value", -1},
      {"INDEX 01 05:48:5 ", "'5 ' is not a valid integer value", 5},
      {"INDEX", "'IN' is not a valid integer value", -1},
      {"INDEX 01 100:00:00", "':0' is not a valid integer value", 10},
      {"", "'' is not a valid integer value", -1},
      {"FLAGS DCP", "'DC' is not a valid integer value", -1},
      {"0-1:59:31", "'0-' is not a valid integer value", -1},
      // A cut-down line with text after the time: the time is taken for the word INDEX.
      {"01:02:03 X", "'X' is not a valid integer value", -1},
      {"01:02:03 ", "'' is not a valid integer value", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    std::string line = c.line, number;
    std::int32_t m = -1, s = -1, f = -1;
    try {
      ParseIndexLine(line, m, s, f, number);
      ADD_FAILURE() << "no error";
    } catch (const ConvertError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
    // Read after the catch, since outputs stored before the throw keep their values.
    EXPECT_EQ(m, c.minutes);
  }
}

TEST(ParseFileLine, TakesTheNameWithoutFolderAndTheTypeWord) {
  const struct {
    // std::string and not a char pointer, as one row has NUL bytes inside; its length 19 is passed
    // so that the text after them is kept.
    std::string line;
    const char* name;
    const char* type;
  } cases[] = {
      {"FILE \"Game (Track 01).bin\" BINARY", "Game (Track 01).bin", "BINARY"},
      {"FILE image.bin MOTOROLA", "image.bin", "MOTOROLA"},
      {"  \tFILE\t\"a b.wav\"\t wave", "a b.wav", "wave"},
      {"FILE \"a.wav\"WAVE extra", "a.wav", "WAVE"},  // a word straight after the quote
      {"FILE \"a.bin", "a.bin", ""},                  // unclosed: no word after it
      {"FILE \"a.bin BINARY", "a.bin BINARY", ""},
      {"FILE a.bin", "a.bin", ""},
      {"FILE C:\\CD\\IMAGE.BIN BINARY", "IMAGE.BIN", "BINARY"},
      {"FILE \"../x/y.bin\" BINARY", "y.bin", "BINARY"},
      {"FILE  a.bin BINARY", "", "a.bin"},  // the name begins right after one blank
      {"FILE", "FILE", ""},                 // a line of one word is the name
      // The system's name ends at a NUL.
      {std::string("FILE \"a.bin\0\0\" WAVE", 19), "a.bin", "WAVE"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // A quoted name runs to the next quote or, unclosed, to the end of the line, so BINARY then
    // becomes part of it. An unquoted name ends at the next blank, and two blanks after FILE make
    // it empty. Folders are cut off at a slash and at a backslash alike.
    const FileLine got = ParseFileLine(c.line);
    EXPECT_EQ(got.Name, c.name);
    EXPECT_EQ(got.Type, c.type);
  }
}

}  // namespace
}  // namespace sorrelin
