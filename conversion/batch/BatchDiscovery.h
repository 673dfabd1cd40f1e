// BatchDiscovery: the discs of a batch, found from the inputs the user names (cue sheets, CHD
// images, folders), each with the folder its files go to, and the sheets the batch leaves alone.
//
// Contract:
// - An input that is a folder (or a link to one) gives its files whose names end in ".cue" or
//   ".chd" in any letter case; with Recursive, those of its sub-folders too. Links to folders
//   below an input are never followed; links to files are. Anything else (a FIFO, a device, a
//   socket) is passed over, so that a batch never waits on opening one.
// - Any other input is a disc as named, whatever its name ends in and whether or not it exists:
//   the conversion reports what is wrong with it.
// - Order: the inputs' order; within a folder, the byte order of each file's path below it.
// - Each file counts once, at its first place in that order, however it is reached (two inputs,
//   hard or symbolic links): files are told apart by device and inode.
// - A folder that cannot be read is an entry of its own, refused with the system's message;
//   the batch goes on with the rest.
// - NAME is the file's name cut before its last "." (whole when that would leave nothing). A
//   disc goes to OUT/REL/NAME/, REL being the folders between its input folder and it (none
//   for a disc named as an input); with Flat, every disc goes to OUT/.
// - Skipped, with their reason: sheets inside the output folder OUT (by device and inode of OUT
//   and the sheet's folder or any folder above it); sheets named "*_Tracks.cue" (the track
//   sheets this program writes); a preservation set this program wrote: a sheet BASE.cue whose
//   FILE lines name exactly the set's files ("BASE.bin", or "BASE (Track N).bin" for N from 1,
//   padded to the digits of the last) and beside which BASE.dat is a DAT whose header gives
//   this program as its author. A set without that DAT cannot be told from a database's own
//   dump, so it is converted.
// - Two discs that would write into the same folder under the same NAME would replace each
//   other's files: the later one is refused, naming the earlier.
// Names are byte strings, in no particular encoding.
#pragma once

#include <string>
#include <vector>

namespace sorrelin::batch {

enum class DiscKind { CueSheet, Chd };

enum class EntryAction {
  Convert,  // a disc to convert
  Skip,     // left alone, said in the summary
  Refuse,   // counted as failed without a run: an unreadable folder, a clash of output folders
};

enum class SkipReason { InsideOutput, TrackSheet, PreservationSet };

struct BatchEntry {
  std::string Path;  // the file (or, refused, the folder) as the batch reached it
  EntryAction Action = EntryAction::Convert;
  DiscKind Kind = DiscKind::CueSheet;  // by the name's ending: ".chd" in any case is a CHD
  // Convert: the disc's NAME, the folder its files go to, and the folder its game's playlist
  // would go to (the folder that holds its output folder; OUT itself when flat). All folders
  // end with "/".
  std::string Name;
  std::string OutputFolder;
  std::string PlaylistFolder;
  SkipReason Skip = SkipReason::InsideOutput;  // Skip only
  std::string Message;                         // Skip: the reason's text; Refuse: why
};

struct BatchRequest {
  std::vector<std::string> Inputs;
  std::string OutputFolder;  // OUT, with or without its final "/"
  bool Recursive = false;
  bool Flat = false;
};

// The batch's entries, in the order above.
std::vector<BatchEntry> DiscoverBatch(const BatchRequest& Request);

// The summary's text of a reason: "inside the output folder", "a track sheet this program
// wrote", "a preservation set this program wrote".
std::string SkipReasonText(SkipReason Reason);

}  // namespace sorrelin::batch
