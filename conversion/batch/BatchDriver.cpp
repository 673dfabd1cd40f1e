// BatchDriver: the entries one by one, and the playlists after them.
#include "conversion/batch/BatchDriver.h"

#include <filesystem>

#include "platform/FileSystem.h"
#include "platform/LocalPath.h"

namespace sorrelin::batch {

namespace {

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
    if (entry.Action != EntryAction::Convert) {
      outcome = OutcomeWithoutRun(entry);
    } else if (stopped || (Course.StopRequested && Course.StopRequested())) {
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
    if (Course.Done) Course.Done(outcomes.size() - 1, outcomes.back());
  }
  return outcomes;
}

std::vector<std::string> MakeFolders(const std::string& Folder) {
  std::vector<std::string> missing;
  std::error_code error;
  for (std::filesystem::path path = std::filesystem::path(Folder).parent_path();
       !path.empty() && !std::filesystem::exists(path, error); path = path.parent_path()) {
    missing.push_back(path.string());
    if (path == path.parent_path()) break;
  }
  std::filesystem::create_directories(Folder);
  return missing;
}

void RemoveEmptyFolders(const std::vector<std::string>& Made) {
  std::error_code error;
  for (const std::string& folder : Made)
    if (!std::filesystem::is_empty(folder, error) || !std::filesystem::remove(folder, error))
      return;
}

std::string WrittenSheetOf(const BatchEntry& Entry) {
  return Entry.OutputFolder + BaseNameOf(FileNamePart(Entry.Path)) + "_Tracks.cue";
}

std::vector<Playlist> BatchPlaylists(const std::vector<BatchEntry>& Entries,
                                     const std::vector<DiscOutcome>& Outcomes) {
  std::vector<PlaylistDisc> discs;
  for (std::size_t i = 0; i < Entries.size() && i < Outcomes.size(); ++i) {
    if (Entries[i].Action != EntryAction::Convert || !Written(Outcomes[i].Status)) continue;
    const std::string sheet = WrittenSheetOf(Entries[i]);
    if (PathExists(sheet)) discs.push_back({Entries[i].Name, Entries[i].PlaylistFolder, sheet});
  }
  return PlaylistsOf(discs);
}

}  // namespace sorrelin::batch
