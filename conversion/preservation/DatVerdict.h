// DatVerdict: whether a disc's tracks are the files a DAT lists, as the run log says it after the
// last track: a line per track naming the file it matches, then one verdict line.
//
// The tracks are given to the games of the DAT greedily: first the game that most of them
// match (the earlier in the DAT on a tie), then, of the tracks left, the game most of those
// match, and so on. Within a game each track takes the first of its matching files that no
// earlier track took, so two tracks of equal bytes name two files. The disc is verified when one
// game takes every track and every file of that game but its cue sheet is taken.
//
// Lists of track numbers are written in ascending order, runs of two or more as "2-3", items
// parted by ", " and the last by " and ": "track 1", "tracks 1-3", "tracks 1, 4 and 6-9".
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "conversion/preservation/DatFile.h"
#include "conversion/preservation/TrackDigest.h"

namespace sorrelin {

struct TrackHashes {
  int Number = 0;
  Digest Hashes;
};

enum class VerdictKind { Verified, PartlyVerified, NotVerified };

struct DatVerdict {
  VerdictKind Kind = VerdictKind::NotVerified;
  // The log's lines, in order: per track `Track 02 matches "NAME (Track 2).bin"` or
  // `Track 02 matches no file of the DAT`, then the verdict line, one of
  //   `Verified: every track matches "GAME" (DAT NAME, VERSION)`, followed by
  //     `, and the cue sheet matches too` or `, but the cue sheet differs` when the cue sheet's
  //     hashes were given and the game lists a .cue file;
  //   `Partly verified: ` and, game by game, `tracks 2-3 match "GAME"`, then `, track 1 differs`
  //     for the tracks that match no file; then, for files of the first game that no track took,
  //     `, the DAT's "GAME (Track 4).bin" is missing` each when no track differs (a disc with a
  //     track short), else `, and "GAME" has 2 more files in the DAT` when they outnumber the
  //     tracks that differ;
  //   `Not verified: no track matches the DAT`.
  // "(DAT NAME, VERSION)" holds what the DAT's header gives of the two, and is left out when it
  // gives neither.
  std::vector<std::string> Lines;
  // The game that took the most tracks (an index into DatFile::Games()), when any track matches.
  std::optional<std::size_t> Game;
  // Per track, in the order given, the rom it took (an index into DatFile::Roms()), if any.
  std::vector<std::optional<std::size_t>> TrackRoms;
};

// The verdict of Tracks (in disc order) against Dat; CueSheet is the digest of the set's cue
// sheet, when one was written.
DatVerdict VerifyAgainstDat(const DatFile& Dat, std::span<const TrackHashes> Tracks,
                            const std::optional<Digest>& CueSheet = std::nullopt);

// A list of track numbers in the form above, without its "track"/"tracks" word.
std::string TrackNumberList(std::vector<int> Numbers);

}  // namespace sorrelin
