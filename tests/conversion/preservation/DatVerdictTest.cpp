// Tests of the verdict of a disc against a DAT: the per-track lines and the verdict line for
// discs that match one game, part of one, several, or none, and the lists of track numbers.
#include <gtest/gtest.h>

#include "conversion/preservation/DatVerdict.h"

namespace sorrelin {
namespace {

// A file's made-up digest: its number K in every byte of the SHA-1, and as the CRC-32.
Digest File(int K) {
  Digest value;
  // The size grows with K too, so files of different numbers differ in size, CRC-32 and SHA-1
  // alike: file 9 has 21168 bytes, CRC-32 00000009 and a SHA-1 of twenty bytes 09. K has to stay
  // within 0 to 255, or the byte and the two digits of Hex2 no longer hold it.
  value.Size = 2352 * K;
  value.Crc32 = static_cast<std::uint32_t>(K);
  value.Sha1.fill(static_cast<unsigned char>(K));
  return value;
}

std::string Hex2(int K) {
  // Two digits and the closing null. A larger K would be cut short by snprintf: 256 would give
  // "10".
  char text[3];
  std::snprintf(text, sizeof text, "%02x", K);
  return text;
}

// A rom as the DAT is to list it. The file number is what File turns into a digest, so roms with
// the same number have equal bytes, in one game or across games.
struct Rom {
  std::string name;
  int file;
  bool sha1 = true;  // false: the DAT lists only the CRC-32 and size
};
struct Game {
  std::string name;
  std::vector<Rom> roms;
};

// Writes the games as the reader expects them, with the hashes File gives for the same numbers, so
// a disc made by Disc matches by construction. Names go in unescaped and must hold no XML markup
// characters. Without the header the DAT has no name or version, and the verdict line then leaves
// out its "(DAT ...)" part.
std::string DatXml(const std::vector<Game>& Games, bool Header = true) {
  std::string xml = "<datafile>";
  if (Header) xml += "<header><name>Redump</name><version>2024</version></header>";
  for (const Game& game : Games) {
    xml += "<game name=\"" + game.name + "\"><description>" + game.name + "</description>";
    for (const Rom& rom : game.roms) {
      const Digest d = File(rom.file);
      std::string sha1;
      // Twenty times the same two digits is the hex text of the SHA-1 that File fills with one
      // byte.
      for (int i = 0; i < 20; ++i) sha1 += Hex2(rom.file);
      // Six zeros and two digits make the eight digits of a CRC-32: file 9 gives 00000009, the
      // value File stores.
      xml += "<rom name=\"" + rom.name + "\" size=\"" + std::to_string(d.Size) + "\" crc=\"000000" +
             Hex2(rom.file) + "\"" + (rom.sha1 ? " sha1=\"" + sha1 + "\"" : "") + "/>";
    }
    xml += "</game>";
  }
  return xml + "</datafile>";
}

// Track numbers follow from the position, starting at 1: Disc({7, 2, 3}) makes track 1 of file 7.
// Numbers that kGames does not use, such as 7 and 8, stand for damaged tracks.
std::vector<TrackHashes> Disc(const std::vector<int>& Files) {
  std::vector<TrackHashes> tracks;
  for (std::size_t i = 0; i < Files.size(); ++i)
    tracks.push_back({static_cast<int>(i) + 1, File(Files[i])});
  return tracks;
}

// Game "A" of three tracks and a cue sheet (file 9), game "B" of two, one shared with A.
const std::vector<Game> kGames = {
    {"A", {{"A.cue", 9}, {"A (Track 1).bin", 1}, {"A (Track 2).bin", 2}, {"A (Track 3).bin", 3}}},
    {"B", {{"B (Track 1).bin", 4}, {"B (Track 2).bin", 3}}},
};

TEST(DatVerdict, TellsEachTrackAndTheVerdict) {
  const DatFile dat = DatFile::Parse(DatXml(kGames), "redump.dat");
  // The cue sheet never changes the kind: a missing or different one still leaves the disc
  // Verified, and it is not counted as a missing file. In {7, 2} two of A's track files stay
  // unmatched; one stands against the damaged track 1, so 1 more file is reported. In {4, 3} file
  // 3 is in both games, but B has two matches against A's one, so track 2 is named after B's file.
  const struct {
    const char* what;
    std::vector<int> files;
    std::optional<int> cue;
    VerdictKind kind;
    std::vector<std::string> lines;
  } cases[] = {
      {"every track, cue sheet not given",
       {1, 2, 3},
       std::nullopt,
       VerdictKind::Verified,
       {"Track 01 matches \"A (Track 1).bin\"", "Track 02 matches \"A (Track 2).bin\"",
        "Track 03 matches \"A (Track 3).bin\"",
        "Verified: every track matches \"A\" (DAT Redump, 2024)"}},
      {"every track and the cue sheet",
       {1, 2, 3},
       9,
       VerdictKind::Verified,
       {"Track 01 matches \"A (Track 1).bin\"", "Track 02 matches \"A (Track 2).bin\"",
        "Track 03 matches \"A (Track 3).bin\"",
        "Verified: every track matches \"A\" (DAT Redump, 2024), and the cue sheet matches too"}},
      {"every track, another cue sheet",
       {1, 2, 3},
       8,
       VerdictKind::Verified,
       {"Track 01 matches \"A (Track 1).bin\"", "Track 02 matches \"A (Track 2).bin\"",
        "Track 03 matches \"A (Track 3).bin\"",
        "Verified: every track matches \"A\" (DAT Redump, 2024), but the cue sheet differs"}},
      {"track 1 damaged",
       {7, 2, 3},
       std::nullopt,
       VerdictKind::PartlyVerified,
       {"Track 01 matches no file of the DAT", "Track 02 matches \"A (Track 2).bin\"",
        "Track 03 matches \"A (Track 3).bin\"",
        "Partly verified: tracks 2-3 match \"A\", track 1 differs"}},
      {"a track damaged and one short",
       {7, 2},
       std::nullopt,
       VerdictKind::PartlyVerified,
       {"Track 01 matches no file of the DAT", "Track 02 matches \"A (Track 2).bin\"",
        "Partly verified: track 2 matches \"A\", track 1 differs, and \"A\" has 1 more file in "
        "the DAT"}},
      {"a track short",
       {1, 2},
       std::nullopt,
       VerdictKind::PartlyVerified,
       {"Track 01 matches \"A (Track 1).bin\"", "Track 02 matches \"A (Track 2).bin\"",
        "Partly verified: tracks 1-2 match \"A\", the DAT's \"A (Track 3).bin\" is missing"}},
      {"tracks of two games, the shared one given to the game of most tracks",
       {4, 3},
       std::nullopt,
       VerdictKind::Verified,
       {"Track 01 matches \"B (Track 1).bin\"", "Track 02 matches \"B (Track 2).bin\"",
        "Verified: every track matches \"B\" (DAT Redump, 2024)"}},
      {"tracks that match different games, game by game",
       {1, 4, 2, 7},
       std::nullopt,
       VerdictKind::PartlyVerified,
       {"Track 01 matches \"A (Track 1).bin\"", "Track 02 matches \"B (Track 1).bin\"",
        "Track 03 matches \"A (Track 2).bin\"", "Track 04 matches no file of the DAT",
        "Partly verified: tracks 1 and 3 match \"A\", track 2 matches \"B\", track 4 differs"}},
      {"no track",
       {7, 8},
       std::nullopt,
       VerdictKind::NotVerified,
       {"Track 01 matches no file of the DAT", "Track 02 matches no file of the DAT",
        "Not verified: no track matches the DAT"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<TrackHashes> tracks = Disc(c.files);
    // A case without a cue number passes no digest at all, which gives another verdict line than a
    // digest that differs.
    const DatVerdict verdict =
        VerifyAgainstDat(dat, tracks, c.cue ? std::optional(File(*c.cue)) : std::nullopt);
    EXPECT_EQ(verdict.Kind, c.kind);
    // Compares the whole list: one line per track in disc order, then the verdict line.
    EXPECT_EQ(verdict.Lines, c.lines);
  }
}

TEST(DatVerdict, TracksOfEqualBytesTakeFilesOfTheirOwnAndRomsWithoutSha1Match) {
  // Two silent tracks of equal bytes; a DAT that gives the CRC-32 and size alone of one file.
  const DatFile dat = DatFile::Parse(DatXml({{"Game",
                                              {{"Game (Track 1).bin", 1, false},
                                               {"Game (Track 2).bin", 5},
                                               {"Game (Track 3).bin", 5}}}},
                                            false),
                                     "x.dat");
  // Tracks 2 and 3 have the same digest, and each rom may be taken once; otherwise both would be
  // reported as "Game (Track 2).bin" and the third rom as missing. Track 1 can match just by
  // CRC-32 1 and size 2352, as its rom lists no SHA-1.
  const DatVerdict verdict = VerifyAgainstDat(dat, Disc({1, 5, 5}));
  EXPECT_EQ(verdict.Kind, VerdictKind::Verified);
  EXPECT_EQ(verdict.Lines, (std::vector<std::string>{"Track 01 matches \"Game (Track 1).bin\"",
                                                     "Track 02 matches \"Game (Track 2).bin\"",
                                                     "Track 03 matches \"Game (Track 3).bin\"",
                                                     "Verified: every track matches \"Game\""}));
  // Indexes into the DAT's games and roms, the latter one per track. Three different roms show
  // that the equal tracks did not share one.
  EXPECT_EQ(verdict.Game, 0u);
  EXPECT_EQ(verdict.TrackRoms, (std::vector<std::optional<std::size_t>>{0, 1, 2}));
}

// Consecutive numbers join into a run, even when there are just two of them, and "and" stands
// before the last item. The input need not be sorted: {9, 1, 2, 3, 5, 8} gives the runs 1-3, 5 and
// 8-9.
TEST(DatVerdict, ListsTrackNumbersAsRunsAndItems) {
  const struct {
    std::vector<int> numbers;
    const char* list;
  } cases[] = {
      {{1}, "1"},
      {{2, 3}, "2-3"},
      {{1, 3}, "1 and 3"},
      {{9, 1, 2, 3, 5, 8}, "1-3, 5 and 8-9"},
      {{10, 11, 12, 14}, "10-12 and 14"},
  };
  for (const auto& c : cases) EXPECT_EQ(TrackNumberList(c.numbers), c.list);
}

}  // namespace
}  // namespace sorrelin
