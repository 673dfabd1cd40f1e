// BatchDriver: the entries one by one, and the playlists after them.
#include "conversion/batch/BatchDriver.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/FileSystem.h"
#include "platform/LocalPath.h"

namespace sorrelin::batch {

namespace {

// A path made only of slashes comes back empty, which is what ends the climb in MakeFolders at the
// root.
std::string WithoutEndSlashes(std::string Path) {
  while (!Path.empty() && Path.back() == '/') Path.pop_back();
  return Path;
}

DiscOutcome OutcomeWithoutRun(const BatchEntry& Entry) {
  DiscOutcome outcome;
  outcome.Sheet = Entry.Path;
  outcome.Status = Entry.Action == EntryAction::Skip ? DiscStatus::Skipped : DiscStatus::Failed;
  outcome.Message = Entry.Message;
  return outcome;
}

bool Written(DiscStatus Status) {
  return Status == DiscStatus::Converted || Status == DiscStatus::Damaged ||
         Status == DiscStatus::NotVerified;
}

}  // namespace

std::vector<DiscOutcome> DriveBatch(const std::vector<BatchEntry>& Entries,
                                    const BatchCourse& Course) {
  std::vector<DiscOutcome> outcomes;
  outcomes.reserve(Entries.size());
  bool stopped = false;
  for (std::size_t index = 0; index < Entries.size(); ++index) {
    const BatchEntry& entry = Entries[index];
    DiscOutcome outcome;
    // Tested before the stop, so these entries keep their own outcome after one, and StopRequested
    // is not asked for them.
    if (entry.Action != EntryAction::Convert) {
      outcome = OutcomeWithoutRun(entry);
    } else if (stopped || (Course.StopRequested && Course.StopRequested())) {
      // Latches the stop: from here on StopRequested is not asked again, even if it would now say
      // no.
      stopped = true;
      outcome.Sheet = entry.Path;
      outcome.Status = DiscStatus::NotStarted;
    } else {
      const DiscResult result = Course.Convert(index, entry);
      outcome = {entry.Path, result.Status, result.Tracks, result.Verdict, result.Message};
    }
    stopped = stopped || outcome.Status == DiscStatus::Stopped ||
              (Course.StopOnError && outcome.Status == DiscStatus::Failed);
    outcomes.push_back(outcome);
    // One outcome is pushed per entry, so this index is also the entry's index in Entries.
    if (Course.Done) Course.Done(outcomes.size() - 1, outcomes.back());
  }
  return outcomes;
}

// Climbs from Folder to the first path that exists, then creates downwards. With only "out"
// present, "out/a/b/" collects "out/a/b" and "out/a", and makes "out/a" first. A relative path
// without a slash left becomes empty, since npos + 1 wraps to 0, and ends the climb.
std::vector<std::string> MakeFolders(const std::string& Folder) {
  std::vector<std::string> missing;
  for (std::string path = WithoutEndSlashes(Folder); !path.empty() && !PathExists(path);
       path = WithoutEndSlashes(path.substr(0, path.find_last_of('/') + 1)))
    missing.push_back(path);
  for (auto folder = missing.rbegin(); folder != missing.rend(); ++folder)
    if (::mkdir(folder->c_str(), 0777) != 0 && errno != EEXIST)
      throw std::system_error(errno, std::generic_category(), *folder);
  // Needed because EEXIST is let through above and the climb stops at any existing path, folder or
  // not.
  if (!IsFolder(Folder)) throw std::system_error(ENOTDIR, std::generic_category(), Folder);
  return missing;
}

void RemoveEmptyFolders(const std::vector<std::string>& Made) {
  // Stops at the first failure: a folder that stays keeps its parents from being empty.
  for (const std::string& folder : Made)
    if (::rmdir(folder.c_str()) != 0) return;
}

// Entry.Name falls back to the whole file name when the base is empty; this does not, so the two
// can differ.
std::string WrittenSheetOf(const BatchEntry& Entry) {
  return Entry.OutputFolder + BaseNameOf(FileNamePart(Entry.Path)) + "_Tracks.cue";
}

std::vector<Playlist> BatchPlaylists(const std::vector<BatchEntry>& Entries,
                                     const std::vector<DiscOutcome>& Outcomes) {
  std::vector<PlaylistDisc> discs;
  for (std::size_t i = 0; i < Entries.size() && i < Outcomes.size(); ++i) {
    if (Entries[i].Action != EntryAction::Convert || !Written(Outcomes[i].Status)) continue;
    const std::string sheet = WrittenSheetOf(Entries[i]);
    // A disc without its sheet on disk is left out of the playlists.
    if (PathExists(sheet)) discs.push_back({Entries[i].Name, Entries[i].PlaylistFolder, sheet});
  }
  return PlaylistsOf(discs);
}

}  // namespace sorrelin::batch
