// RunInvariants: the rules a conversion run keeps whatever it meets, checked from outside the
// run. It ends normally or with one of the program's own errors; it leaves no descriptor open;
// it changes nothing but the output folder (so its inputs stay byte-identical); and every track
// file it leaves is made of the image's own sectors, in order, as its log says. The fault tests
// and the fuzzer share these checks.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "conversion/host/ConversionHost.h"

namespace sorrelin::testing {

// Every entry under a folder, by relative path, with what it is: its kind and, for a file, its
// size and a hash of its bytes; for a link, its target. Links are not followed.
using TreeSnapshot = std::map<std::string, std::string>;
// Leaves out Skip (a folder, or a single entry) and everything under it.
TreeSnapshot SnapshotTree(const std::string& Root, const std::vector<std::string>& Skip);

// The differences between two snapshots, one line each; empty when they agree.
std::vector<std::string> TreeChanges(const TreeSnapshot& Before, const TreeSnapshot& After);

struct GuardedRun {
  std::optional<std::string> Error;  // the message of the error that ended the run
  std::vector<std::string> Broken;   // the rules the run broke, one line each
};

// Runs ConvertImage(Host) and checks that it ended normally or with one of the program's
// errors, that it left as many descriptors open as it found, that nothing under World changed
// but what Skip names (the output folder, and whatever the fault itself changes), and that in
// the output folder (of Host's output name) only the run's track names changed, whatever stood
// at them: each track file the run made or changed is a plain file of its own, not a link nor
// a file with other names, and each such .wav has a header that states its length.
GuardedRun RunGuarded(ConversionHost& Host, const std::string& World,
                      const std::vector<std::string>& Skip);

// The problems of the track files in the folder Output, one line each: every entry must be a
// file named after a track, BaseName + "_TrackNN." + iso, cda or wav, or the cue sheet of the
// tracks, BaseName + "_Tracks.cue" (lines ending with CR LF, no other control byte than a tab);
// an .iso or .cda holds whole consecutive sectors of the image (Image's bytes, read in sectors of
// 2352, 2336 or 2048 bytes), each written with a sector size value of 2352, 2336 or 2048, a short
// last sector padded with zeros; a .wav holds the header that states its own length, then such
// sectors of 2352 bytes. A track may run on from the end of one image into the next.
// After a run that EndedByError, a file's last sector may be cut short, where a failed write
// stopped it.
std::vector<std::string> TrackFileProblems(const std::string& Output, const std::string& BaseName,
                                           const std::string& Image, bool EndedByError = false);
// The same for a run over several images: each track file is made of the sectors of one of
// Images (each an image's bytes as the run reads them).
std::vector<std::string> TrackFileProblems(const std::string& Output, const std::string& BaseName,
                                           const std::vector<std::string>& Images,
                                           bool EndedByError = false);

// The problems between the log of a run and the track files in Output: each file the log says
// "has been written" is there, each it says "has been deleted" is not, and no other file is,
// except the one a run that ended by an error was writing (the log's last line then reports its
// track).
std::vector<std::string> LogProblems(const std::vector<std::string>& Log, const std::string& Output,
                                     bool EndedByError);

}  // namespace sorrelin::testing
