// ConvertDisc: a disc run in its stages: a CHD's checks, its extraction and the check of its
// data beside the conversion; the conversion itself (ConvertImage, through a StageHost); and
// the CHD of the tracks. Each stage takes its share of the progress bar.
#include "conversion/ConvertDisc.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <map>
#include <optional>
#include <string_view>

#include "conversion/ConvertImage.h"
#include "conversion/StageHost.h"
#include "conversion/chd/ChdDataCheck.h"
#include "conversion/chd/ChdLayout.h"
#include "conversion/chd/ChdSheet.h"
#include "conversion/chd/ChdmanProcess.h"
#include "conversion/chd/FreeSpace.h"
#include "conversion/chd/PrivateFolder.h"
#include "conversion/host/CancelCheck.h"
#include "conversion/host/RunError.h"
#include "platform/FileDescriptor.h"
#include "platform/FileSystem.h"
#include "platform/FileWriter.h"
#include "platform/IOError.h"
#include "platform/LocalPath.h"
#include "platform/TextFile.h"
#include "platform/TextRules.h"

namespace sorrelin {

namespace {

constexpr char kImageBase[] = "disc";          // the extracted image's files: disc.bin, ...
constexpr char kSheetName[] = "disc.cue";      // the sheet of them
constexpr char kChdmanSheet[] = "chdman.cue";  // chdman's own, which the run does not read

// The stages' weights in the progress bar: chdman's extraction, the conversion, the copy a
// CHD is made from, and chdman's compression, which takes longest.
constexpr int kExtractWeight = 1;
constexpr int kConvertWeight = 1;
constexpr int kCopyWeight = 1;
constexpr int kCompressWeight = 2;

// The first three words of a line, split at blanks; those it lacks are empty.
std::array<std::string, 3> FirstWords(std::string_view Line) {
  constexpr std::string_view kBlanks = " \t\r\v\f";
  std::array<std::string, 3> words;
  std::size_t at = 0;
  for (std::string& word : words) {
    const std::size_t first = Line.find_first_not_of(kBlanks, at);
    if (first == std::string_view::npos) break;
    at = std::min(Line.find_first_of(kBlanks, first), Line.size());
    word = Line.substr(first, at - first);
  }
  return words;
}

// Each track of a cue sheet as chdman makes it into a CHD: its mode keyword, and whether its
// gap is in a file (an INDEX 00 line).
std::vector<std::string> TracksOfSheet(const std::string& Path) {
  std::vector<std::string> tracks;
  TextFile text(Path);
  while (!text.AtEnd()) {
    const auto words = FirstWords(text.ReadLine());
    const std::string keyword = UpperCase(words[0]);
    if (keyword == "TRACK") tracks.push_back(words[2]);
    if (keyword == "INDEX" && (words[1] == "00" || words[1] == "0") && !tracks.empty())
      tracks.back() += " with its gap";
  }
  return tracks;
}

// Moves the CHD Made to Target, over a file there only when Replace: a link where none may be
// replaced, which fails on an entry made there meanwhile, or, on a file system without links
// (FAT, exFAT), a rename after a last look.
void PlaceChd(const std::string& Made, const std::string& Target, bool Replace) {
  if (!Replace && ::link(Made.c_str(), Target.c_str()) == 0) return;
  if (!Replace && errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS)
    ThrowIOError(errno, Target);
  if (!Replace && PathExists(Target)) ThrowIOError(EEXIST, Target);
  if (::rename(Made.c_str(), Target.c_str()) != 0) ThrowIOError(errno, Target);
}

// Progress in stages: each stage's share of the bar, by weight.
class ProgressPlan {
 public:
  void Add(int Weight) { weights_.push_back(Weight); }
  // The share of stage Index (in the order added), as 0 to 100.
  std::pair<int, int> Share(std::size_t Index) const {
    int total = 0, before = 0;
    for (std::size_t i = 0; i < weights_.size(); ++i) {
      total += weights_[i];
      if (i < Index) before += weights_[i];
    }
    if (total == 0) return {0, 100};
    return {100 * before / total, 100 * (before + weights_[Index]) / total};
  }

 private:
  std::vector<int> weights_;
};

class DiscRun {
 public:
  explicit DiscRun(ConversionHost& Host) : host_(Host) {}
  void Run();

 private:
  void RunChd();
  void ConvertChd(const std::string& Folder);
  void RunSheet();
  void CheckChd();
  std::string ExtractChd(const std::string& Folder);
  void RemoveTracks(StageHost& Stage);
  void MakeChdOfTracks(StageHost& Tracks, std::size_t Stage);
  std::optional<std::string> WhyACopy(const std::string& SourceSheet);
  void RefuseExistingChd() const;
  std::string ChdPath() const;
  void SetStage(StageHost& Stage, std::size_t Index) const {
    std::tie(Stage.ProgressFrom, Stage.ProgressTo) = progress_.Share(Index);
  }
  ChdmanEnd RunChdman(const std::vector<std::string>& Arguments, std::size_t Stage);

  ConversionHost& host_;
  std::string chd_;  // the CHD opened, when one is
  ChdLayout layout_;
  ChdSheet sheet_;
  std::string chdman_;
  std::string outputFolder_;
  ProgressPlan progress_;
  std::map<int, std::string> placed_;  // the sheet's images the user placed, for the copy
};

void DiscRun::Run() {
  outputFolder_ = FolderPart(host_.OutputName());
  if (IsChdImage(host_.CueSheetPath()))
    RunChd();
  else
    RunSheet();
}

std::string DiscRun::ChdPath() const {
  return outputFolder_ + BaseNameOf(FileNamePart(host_.OutputName())) + ".chd";
}

// The CHD of the tracks replaces no CHD the run reads, and no file at all where none may be
// replaced.
void DiscRun::RefuseExistingChd() const {
  if (!host_.MakeChd()) return;
  if (!chd_.empty() && SameFile(ChdPath(), chd_)) throw Placed(IOError(kAccessDenied), ChdPath());
  if (!host_.MayReplaceTrackFiles() && PathExists(ChdPath()))
    throw Placed(RunError("File exists"), ChdPath());
}

// A cue sheet with a CHD of its tracks after them.
void DiscRun::RunSheet() {
  RefuseExistingChd();
  chdman_ = FindChdman();
  progress_.Add(kConvertWeight);
  progress_.Add(kCopyWeight);
  progress_.Add(kCompressWeight);
  StageHost tracks(host_);
  tracks.Placed = &placed_;
  SetStage(tracks, 0);
  ConvertImage(tracks);
  if (!tracks.Cancelled()) MakeChdOfTracks(tracks, 1);
}

// The checks before anything is written: what the CHD holds, chdman, chdman's own opening of
// it, the room for its extraction.
void DiscRun::CheckChd() {
  try {
    layout_ = ReadChdLayout(chd_);
    sheet_ = SheetOfChd(chd_, layout_, kImageBase);
  } catch (ProgramError& e) {
    e.SetPlace(chd_);
    throw;
  }
  chdman_ = FindChdman();
  CheckCancel(host_);
  ChdmanProcess info(chdman_, {"info", "-i", FileArgument(chd_)});
  info.Wait();
  CheckCancel(host_);
  CheckFreeSpace(chd_, ExtractionBytes(layout_), outputFolder_.empty() ? "." : outputFolder_);
}

void DiscRun::RunChd() {
  chd_ = host_.CueSheetPath();
  CheckChd();
  RefuseExistingChd();
  if (!host_.MayReplaceTrackFiles()) {
    const std::vector<std::string> existing = ExistingDiscFiles(host_);
    if (!existing.empty()) throw Placed(RunError("File exists"), existing.front());
  }
  progress_.Add(kExtractWeight);
  progress_.Add(kConvertWeight);
  if (host_.MakeChd()) {
    progress_.Add(kCopyWeight);
    progress_.Add(kCompressWeight);
  }
  PrivateFolder folder(outputFolder_);
  try {
    ConvertChd(folder.Path());
  } catch (const ProgramError& e) {
    // A file of the private folder means nothing to the user: the CHD is named instead.
    if (!e.Path().starts_with(folder.Path())) throw;
    throw Placed(ChdError(e.what()), chd_);
  }
}

// Extracts the CHD into Folder and converts it, checking its data meanwhile.
void DiscRun::ConvertChd(const std::string& Folder) {
  const std::string sheet = ExtractChd(Folder);
  std::optional<ChdDataCheck> check;
  if (ChdFramesChecksum::Checkable(layout_)) {
    std::vector<std::string> files;
    for (const ChdSheetFile& file : sheet_.Files) files.push_back(Folder + file.Name);
    check.emplace(layout_, std::move(files));
  } else {
    host_.AppendLog(FileNamePart(chd_) + " has no checksum of its data that can be checked");
  }
  StageHost tracks(host_);
  tracks.Cue = sheet;
  SetStage(tracks, 1);
  ConvertImage(tracks);
  if (tracks.Cancelled()) return;
  if (check && !check->Matches()) {
    RemoveTracks(tracks);
    throw Placed(ChdError(FileNamePart(chd_) + " is damaged: its data does not match its checksum"),
                 chd_);
  }
  if (host_.MakeChd()) MakeChdOfTracks(tracks, 2);
}

// Extracts the CHD into Folder and lays it out as its sheet says; returns the sheet's path.
std::string DiscRun::ExtractChd(const std::string& Folder) {
  host_.AppendLog("Extracting " + FileNamePart(chd_) + " with chdman");
  const ChdmanEnd end =
      RunChdman({"extractcd", "-i", FileArgument(chd_), "-o", FileArgument(Folder + kChdmanSheet),
                 "-ob", FileArgument(Folder + sheet_.Files.front().Name)},
                0);
  if (end == ChdmanEnd::Stopped) throw RunCancelled{};
  SplitExtractedImage(Folder, sheet_);
  const std::string sheet = Folder + kSheetName;
  WriteWholeFile(sheet, sheet_.Text, ExistingEntry::Refuse);
  host_.AppendLog(FileNamePart(chd_) + " holds " + std::to_string(layout_.Tracks.size()) +
                  (layout_.Tracks.size() == 1 ? " track" : " tracks"));
  host_.AppendLog("");
  return sheet;
}

// Runs chdman with Arguments as stage Stage of the progress bar; Cancel ends it.
ChdmanEnd DiscRun::RunChdman(const std::vector<std::string>& Arguments, std::size_t Stage) {
  const auto [from, to] = progress_.Share(Stage);
  ChdmanWatch watch;
  watch.Progress = [&, from = from, to = to](double Fraction) {
    host_.SetProgress(from + static_cast<int>((to - from) * Fraction));
  };
  watch.Stop = [&] {
    host_.ProcessMessagesBetweenSteps();
    return host_.ReadCancelRequested();
  };
  host_.SetCancelEnabled(true);
  ChdmanProcess chdman(chdman_, Arguments);
  return chdman.Wait(watch);
}

// Removes every file the run through Stage wrote (after a run that went to its end, all it
// would write exist).
void DiscRun::RemoveTracks(StageHost& Stage) {
  for (const std::string& path : ExistingTrackFiles(Stage))
    if (DeleteFile(path)) host_.AppendLog(FileNamePart(path) + " has been deleted");
}

// Why the tracks' own sheet does not give chdman the disc whole; nothing when it does.
std::optional<std::string> DiscRun::WhyACopy(const std::string& SourceSheet) {
  if (!host_.WriteCueSheet()) return "no cue sheet is written for the tracks";
  if (host_.Audio() == AudioSetting::Flac || host_.Audio() == AudioSetting::WavPack)
    return "chdman does not read FLAC or WavPack tracks";
  if (host_.Gaps() == GapSetting::Append)
    return "chdman misreads gaps appended to the track before";
  const std::string own =
      outputFolder_ + BaseNameOf(FileNamePart(host_.OutputName())) + "_Tracks.cue";
  if (TracksOfSheet(own) != TracksOfSheet(SourceSheet))
    return "the tracks leave out gaps or parts of sectors";
  return std::nullopt;
}

// BASE.chd of the tracks the stage Tracks wrote, made in a private folder and moved into place.
void DiscRun::MakeChdOfTracks(StageHost& Tracks, std::size_t Stage) {
  const std::string target = ChdPath();
  const std::string source = Tracks.CueSheetPath();
  PrivateFolder folder(outputFolder_);
  std::string sheet = outputFolder_ + BaseNameOf(FileNamePart(host_.OutputName())) + "_Tracks.cue";
  if (const auto why = WhyACopy(source)) {
    host_.AppendLog("Making " + FileNamePart(target) +
                    " from a copy of the disc with whole sectors and its gaps: " + *why);
    StageHost copy(host_);
    copy.Copy = true;
    copy.Cue = source;
    copy.Placed = &placed_;
    if (chd_.empty()) copy.Cue.reset();  // the user's sheet, whose images the host places
    copy.Output = folder.Path() + "copy.iso";
    SetStage(copy, Stage);
    ConvertImage(copy);
    if (copy.Cancelled()) return;
    sheet = folder.Path() + "copy_Tracks.cue";
  } else {
    host_.AppendLog("Making " + FileNamePart(target) + " from " + FileNamePart(sheet));
  }
  const std::string made = folder.Path() + "disc.chd";
  if (RunChdman({"createcd", "-i", FileArgument(sheet), "-o", FileArgument(made)}, Stage + 1) ==
      ChdmanEnd::Stopped) {
    host_.AppendLog(StageHost::kCancelLine);
    host_.AppendLog("");
    host_.ClearCancelRequested();
    return;
  }
  PlaceChd(made, target, host_.MayReplaceTrackFiles());
  host_.SetProgress(100);
  host_.AppendLog(FileNamePart(target) + " has been written");
}

void EndRun(ConversionHost& Host) {
  Host.SetOpenEnabled(true);
  Host.SetSaveAsEnabled(false);
}

// A disc run's own host for working out its track files: the CHD's sheet in place of the CHD.
std::vector<std::string> ExistingChdFiles(ConversionHost& Host) {
  const std::string chd = Host.CueSheetPath();
  const ChdSheet sheet = SheetOfChd(chd, ReadChdLayout(chd), kImageBase);
  PrivateFolder folder(FolderPart(Host.OutputName()));
  MakePlaceholderImages(folder.Path(), sheet);
  WriteWholeFile(folder.Path() + kSheetName, sheet.Text, ExistingEntry::Refuse);
  StageHost plan(Host);
  plan.Cue = folder.Path() + kSheetName;
  return ExistingTrackFiles(plan);
}

}  // namespace

bool IsChdImage(const std::string& Path) {
  // Not blocked by a FIFO, which the run then refuses as it refuses it for a cue sheet.
  const int fd = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  FileDescriptor file(fd, Path);
  char head[8] = {};
  return ::pread(fd, head, sizeof head, 0) == sizeof head && std::memcmp(head, "MComprHD", 8) == 0;
}

void ConvertDisc(ConversionHost& Host) {
  if (!Host.MakeChd() && !IsChdImage(Host.CueSheetPath())) {
    ConvertImage(Host);
    return;
  }
  Host.ClearCancelRequested();  // a request from before the run is not for it
  Host.SetOpenEnabled(false);
  Host.SetSaveAsEnabled(false);
  Host.ClearLog();
  try {
    DiscRun(Host).Run();
  } catch (const RunCancelled&) {
    Host.ClearCancelRequested();
    Host.SetCancelEnabled(false);
    Host.AppendLog(StageHost::kCancelLine);
    Host.AppendLog("");
  } catch (...) {
    EndRun(Host);
    throw;
  }
  EndRun(Host);
}

std::vector<std::string> ExistingDiscFiles(ConversionHost& Host) {
  std::vector<std::string> existing;
  if (IsChdImage(Host.CueSheetPath())) {
    try {
      existing = ExistingChdFiles(Host);
    } catch (const ProgramError&) {
      return {};
    }
  } else {
    existing = ExistingTrackFiles(Host);
  }
  const std::string output = Host.OutputName();
  const std::string chd = FolderPart(output) + BaseNameOf(FileNamePart(output)) + ".chd";
  if (Host.MakeChd() && PathExists(chd)) existing.push_back(chd);
  return existing;
}

}  // namespace sorrelin
