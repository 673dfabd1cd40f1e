// BatchDriver: the course of a batch, whatever shows it (the command line, the window): its
// entries taken in order, each disc converted by the caller, one at a time, and what each came
// to; then the playlists of the games whose discs were written.
//
// Contract:
// - One outcome per entry, in the entries' order. A skipped entry is Skipped with its reason, a
//   refused one Failed with its message; neither is converted.
// - Before each disc, StopRequested is asked: once it says yes, that disc and every one after
//   it is NotStarted (skipped and refused entries keep their own outcomes). A disc whose run
//   ends Stopped stops the batch the same way. With StopOnError, a disc that failed (refused
//   ones too) stops it as well.
// - Done, when given, is told each outcome as soon as it is known, NotStarted ones included.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "conversion/batch/BatchDiscovery.h"
#include "conversion/batch/BatchSummary.h"
#include "conversion/batch/DiscPlaylists.h"

namespace sorrelin::batch {

// What the run of one disc gave: Converted, Damaged, NotVerified, Failed or Stopped.
struct DiscResult {
  DiscStatus Status = DiscStatus::Converted;
  std::optional<int> Tracks;
  std::string Verdict;
  std::string Message;
};

struct BatchCourse {
  std::function<DiscResult(std::size_t Index, const BatchEntry&)> Convert;  // Entries[Index]
  std::function<bool()> StopRequested;
  bool StopOnError = false;
  std::function<void(std::size_t Index, const DiscOutcome&)> Done;
};

std::vector<DiscOutcome> DriveBatch(const std::vector<BatchEntry>& Entries,
                                    const BatchCourse& Course);

// Makes Folder (a path ending with "/") and the folders above it that are missing; returns
// those it made, the deepest first. Throws std::system_error, whose code says why and whose
// text begins with the folder that could not be made.
std::vector<std::string> MakeFolders(const std::string& Folder);
// Removes the folders MakeFolders made, the deepest first, as long as they are empty: a disc
// that wrote nothing leaves no folder behind.
void RemoveEmptyFolders(const std::vector<std::string>& Made);

// The cue sheet of the track files that Entry's run writes when it writes one: its output
// folder, the base name of its sheet's file name, "_Tracks.cue".
std::string WrittenSheetOf(const BatchEntry& Entry);

// The playlists of the discs whose files were written (Converted, Damaged, NotVerified), each
// disc named by its written sheet where that exists; Outcomes as DriveBatch gave them.
std::vector<Playlist> BatchPlaylists(const std::vector<BatchEntry>& Entries,
                                     const std::vector<DiscOutcome>& Outcomes);

}  // namespace sorrelin::batch
