// BatchDiscovery: the inputs walked into candidates, sorted, then each judged once in order.
#include "conversion/batch/BatchDiscovery.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "platform/FileReader.h"
#include "platform/FileSystem.h"
#include "platform/IOError.h"
#include "platform/LocalPath.h"
#include "platform/TextFile.h"
#include "platform/TextRules.h"

namespace sorrelin::batch {

namespace {

// A file or an unreadable folder met by the walk, with its place below its input folder.
struct Candidate {
  std::string Relative;  // sorted by; the file's path below its input folder
  std::string Path;
  std::string Folder;  // the folder (with "/") a disc's folders mirror below OUT; empty: none
  std::optional<FileIdentity> Identity;
  bool InsideOutput = false;
  std::optional<std::string> Unreadable;  // the folder's error message
};

std::string WithSlash(std::string Folder) {
  if (Folder.empty() || Folder.back() != '/') Folder += '/';
  return Folder;
}

bool EndsWithAnyCase(const std::string& Name, const std::string& Ending) {
  return Name.size() > Ending.size() &&
         UpperCase(std::string_view(Name).substr(Name.size() - Ending.size())) == UpperCase(Ending);
}

bool IsDiscName(const std::string& Name) {
  return EndsWithAnyCase(Name, ".cue") || EndsWithAnyCase(Name, ".chd");
}

FileIdentity IdentityOfStat(const struct stat& St) {
  return FileIdentity{static_cast<std::uint64_t>(St.st_dev), static_cast<std::uint64_t>(St.st_ino)};
}

// True when Folder, or any folder above it once links are resolved, is Output.
bool FolderInside(const std::string& Folder, const std::optional<FileIdentity>& Output) {
  if (!Output) return false;
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(Folder.c_str(), nullptr), &std::free);
  if (!real) return false;
  std::string path = real.get();
  for (;;) {
    if (IdentityOf(path) == Output) return true;
    if (path == "/" || path.empty()) return false;
    const std::size_t slash = path.find_last_of('/');
    path = slash == 0 ? "/" : path.substr(0, slash);
  }
}

class Walker {
 public:
  Walker(bool Recursive, std::optional<FileIdentity> Output)
      : recursive_(Recursive), output_(Output) {}

  std::vector<Candidate> Walk(const std::string& Input, const struct stat& St) {
    found_.clear();
    std::vector<FileIdentity> above{IdentityOfStat(St)};
    const std::string folder = WithSlash(Input);
    Read(folder, "", FolderInside(folder, output_), above);
    return std::move(found_);
  }

 private:
  struct CloseFolder {
    void operator()(DIR* Folder) const { ::closedir(Folder); }
  };
  using FolderHandle = std::unique_ptr<DIR, CloseFolder>;

  void Read(const std::string& Folder, const std::string& Relative, bool Inside,
            std::vector<FileIdentity>& Above) {
    FolderHandle handle(::opendir(Folder.c_str()));
    if (!handle) {
      Candidate refused{Relative, Folder, Folder, std::nullopt, Inside, {}};
      refused.Unreadable = IOErrorFromErrno(errno, Folder).what();
      found_.push_back(std::move(refused));
      return;
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(handle.get())) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    handle.reset();  // closed before going down, so deep trees hold one folder open at a time
    for (const std::string& name : names) Look(Folder, Relative, Inside, Above, name);
  }

  void Look(const std::string& Folder, const std::string& Relative, bool Inside,
            std::vector<FileIdentity>& Above, const std::string& Name) {
    const std::string path = Folder + Name;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return;  // gone since the folder was read
    if (S_ISDIR(st.st_mode)) {
      const FileIdentity identity = IdentityOfStat(st);
      // A folder that is one of its own parents (a bind mount) would never end.
      if (!recursive_ || std::find(Above.begin(), Above.end(), identity) != Above.end()) return;
      Above.push_back(identity);
      Read(path + "/", Relative + Name + "/", Inside || identity == output_, Above);
      Above.pop_back();
      return;
    }
    if (!IsDiscName(Name)) return;
    std::optional<FileIdentity> identity;
    if (S_ISLNK(st.st_mode)) {
      struct stat target {};
      // A link that leads nowhere is a disc still: its run says the file is not found.
      if (::stat(path.c_str(), &target) == 0) {
        if (!S_ISREG(target.st_mode)) return;  // never a folder through a link
        identity = IdentityOfStat(target);
      }
    } else if (S_ISREG(st.st_mode)) {
      identity = IdentityOfStat(st);
    } else {
      return;
    }
    found_.push_back(Candidate{Relative + Name, path, Relative, identity, Inside, {}});
  }

  bool recursive_;
  std::optional<FileIdentity> output_;
  std::vector<Candidate> found_;
};

// The candidates of one input, in the byte order of their paths below it.
std::vector<Candidate> CandidatesOf(const std::string& Input, Walker& Walk,
                                    const std::optional<FileIdentity>& Output) {
  struct stat st {};
  if (::stat(Input.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    std::vector<Candidate> found = Walk.Walk(Input, st);
    std::sort(found.begin(), found.end(),
              [](const Candidate& A, const Candidate& B) { return A.Relative < B.Relative; });
    return found;
  }
  Candidate named{FileNamePart(Input),
                  Input,
                  "",
                  IdentityOf(Input),
                  FolderInside(FolderPart(Input).empty() ? "." : FolderPart(Input), Output),
                  {}};
  return {named};
}

// The file named by a sheet's FILE line, or nothing when Line is no FILE line.
std::optional<std::string> FileLineName(std::string Line) {
  TrimLeft(Line);
  if (Line.size() < 5 || UpperCase(std::string_view(Line).substr(0, 4)) != "FILE" ||
      !IsBlankOrTab(Line[4]))
    return std::nullopt;
  Line.erase(0, 5);
  TrimLeft(Line);
  if (!Line.empty() && Line.front() == '"') {
    const std::size_t close = Line.find('"', 1);
    return Line.substr(1, close == std::string::npos ? std::string::npos : close - 1);
  }
  const std::size_t end = Line.find_first_of(" \t");
  return Line.substr(0, end);
}

// The names a sheet's FILE lines give, in order; nothing when it cannot be read.
std::optional<std::vector<std::string>> FileLineNames(const std::string& Sheet) {
  try {
    TextFile text(Sheet);
    std::vector<std::string> names;
    while (!text.AtEnd())
      if (auto name = FileLineName(text.ReadLine())) names.push_back(*name);
    return names;
  } catch (const IOError&) {
    return std::nullopt;
  }
}

std::vector<std::string> SetFileNames(const std::string& Base, std::size_t Count) {
  if (Count == 1) return {Base + ".bin"};
  const std::size_t digits = std::to_string(Count).size();
  std::vector<std::string> names;
  for (std::size_t n = 1; n <= Count; ++n) {
    std::string number = std::to_string(n);
    number.insert(0, digits - number.size(), '0');
    names.push_back(Base + " (Track " + number + ").bin");
  }
  return names;
}

// True when the DAT at Path gives this program as the author in its header.
bool DatWrittenHere(const std::string& Path) {
  constexpr std::size_t kHead = 16 * 1024;  // a header is a few hundred bytes at the top
  auto dat = FileReader::TryOpen(Path, FileReader::kSmallReadAhead);
  if (!dat) return false;
  std::string head(kHead, '\0');
  try {
    head.resize(dat->Peek(0, reinterpret_cast<unsigned char*>(head.data()), head.size()));
  } catch (const IOError&) {
    return false;
  }
  const std::size_t end = head.find("</header>");
  const std::size_t author = head.find("<author>Sorrelin");
  return end != std::string::npos && author != std::string::npos && author < end;
}

bool PreservationSetWrittenHere(const std::string& Sheet) {
  const std::string name = FileNamePart(Sheet);
  if (!EndsWithAnyCase(name, ".cue")) return false;
  const std::string base = name.substr(0, name.size() - 4);
  const std::string dat = FolderPart(Sheet) + base + ".dat";
  if (!PathExists(dat) || !DatWrittenHere(dat)) return false;
  const auto names = FileLineNames(Sheet);
  return names && !names->empty() && *names == SetFileNames(base, names->size());
}

std::string DiscName(const std::string& FileName) {
  const std::string base = BaseNameOf(FileName);
  return base.empty() ? FileName : base;
}

bool EndsWith(const std::string& Text, const std::string& Ending) {
  return Text.size() >= Ending.size() &&
         Text.compare(Text.size() - Ending.size(), Ending.size(), Ending) == 0;
}

std::optional<SkipReason> SkipReasonOf(const Candidate& Found) {
  if (Found.InsideOutput) return SkipReason::InsideOutput;
  const std::string name = FileNamePart(Found.Path);
  if (EndsWithAnyCase(name, ".chd")) return std::nullopt;
  if (EndsWith(name, "_Tracks.cue")) return SkipReason::TrackSheet;
  if (PreservationSetWrittenHere(Found.Path)) return SkipReason::PreservationSet;
  return std::nullopt;
}

class Judge {
 public:
  explicit Judge(const BatchRequest& Request)
      : output_(WithSlash(Request.OutputFolder)), flat_(Request.Flat) {}

  void Take(const Candidate& Found, std::vector<BatchEntry>& Entries) {
    BatchEntry entry;
    entry.Path = Found.Path;
    if (Found.Unreadable) {
      entry.Action = EntryAction::Refuse;
      entry.Message = *Found.Unreadable;
      Entries.push_back(std::move(entry));
      return;
    }
    if (!FirstTime(Found)) return;
    const std::string name = FileNamePart(Found.Path);
    entry.Kind = EndsWithAnyCase(name, ".chd") ? DiscKind::Chd : DiscKind::CueSheet;
    if (const auto reason = SkipReasonOf(Found)) {
      entry.Action = EntryAction::Skip;
      entry.Skip = *reason;
      entry.Message = SkipReasonText(*reason);
      Entries.push_back(std::move(entry));
      return;
    }
    entry.Name = DiscName(name);
    entry.PlaylistFolder = flat_ ? output_ : output_ + Found.Folder;
    entry.OutputFolder = flat_ ? output_ : entry.PlaylistFolder + entry.Name + "/";
    const auto [earlier, fresh] =
        places_.emplace(entry.OutputFolder + '\0' + entry.Name, entry.Path);
    if (!fresh) {
      entry.Action = EntryAction::Refuse;
      entry.Message =
          "its files would replace those of " + earlier->second + " in " + entry.OutputFolder;
    }
    Entries.push_back(std::move(entry));
  }

 private:
  bool FirstTime(const Candidate& Found) {
    if (Found.Identity) return identities_.insert(*Found.Identity).second;
    return paths_.insert(Found.Path).second;
  }

  std::string output_;
  bool flat_;
  std::set<FileIdentity> identities_;
  std::set<std::string> paths_;                // files without an identity: missing ones
  std::map<std::string, std::string> places_;  // output folder and NAME -> the disc there
};

}  // namespace

std::vector<BatchEntry> DiscoverBatch(const BatchRequest& Request) {
  const std::optional<FileIdentity> output = IdentityOf(WithSlash(Request.OutputFolder));
  Walker walker(Request.Recursive, output);
  Judge judge(Request);
  std::vector<BatchEntry> entries;
  for (const std::string& input : Request.Inputs)
    for (const Candidate& found : CandidatesOf(input, walker, output)) judge.Take(found, entries);
  return entries;
}

std::string SkipReasonText(SkipReason Reason) {
  switch (Reason) {
    case SkipReason::InsideOutput:
      return "inside the output folder";
    case SkipReason::TrackSheet:
      return "a track sheet this program wrote";
    case SkipReason::PreservationSet:
      break;
  }
  return "a preservation set this program wrote";
}

}  // namespace sorrelin::batch
