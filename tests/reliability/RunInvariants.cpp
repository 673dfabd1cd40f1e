// RunInvariants: checks of a finished run from the outside: the error, the descriptors, the
// folders around it and the track files.
#include "tests/reliability/RunInvariants.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <string_view>
#include <system_error>

#include "conversion/ConvertImage.h"
#include "conversion/host/RunError.h"
#include "conversion/sectors/SectorGeometry.h"
#include "conversion/tracks/RIFFWave.h"
#include "conversion/tracks/WriteTrack.h"
#include "platform/ConvertError.h"
#include "platform/IOError.h"
#include "platform/LocalPath.h"
#include "tests/support/DiscFixture.h"

namespace sorrelin::testing {

namespace fs = std::filesystem;

namespace {

// A whole file in one read: the checks read every input twice a run, the fuzzer thousands of
// runs a second.
std::string FileBytes(const fs::path& Path) {
  std::ifstream in(Path, std::ios::binary | std::ios::ate);
  std::string bytes(static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0)), '\0');
  in.seekg(0);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

std::string Describe(const fs::path& Path) {
  std::error_code ec;
  const fs::file_status st = fs::symlink_status(Path, ec);
  if (ec) return "unreadable";
  switch (st.type()) {
    case fs::file_type::directory:
      return "folder";
    case fs::file_type::symlink:
      return "link to " + fs::read_symlink(Path, ec).string();
    case fs::file_type::regular: {
      const std::string bytes = FileBytes(Path);
      return "file of " + std::to_string(bytes.size()) + " bytes, hash " +
             std::to_string(std::hash<std::string_view>{}(bytes));
    }
    case fs::file_type::fifo:
      return "fifo";
    default:
      return "other";
  }
}

bool Skipped(const fs::path& Path, const std::vector<fs::path>& Skip) {
  for (const fs::path& s : Skip) {
    const auto mismatch = std::mismatch(s.begin(), s.end(), Path.begin(), Path.end());
    if (mismatch.first == s.end()) return true;
  }
  return false;
}

// True when Bytes begin with a WAV header that states their length.
bool IsTrueWave(const std::string& Bytes) {
  return Bytes.size() >= static_cast<std::size_t>(44) &&
         Bytes.compare(0, 44, WaveHeaderFor(static_cast<std::int64_t>(Bytes.size()) - 44)) == 0;
}

// The messages a file error shows, by its code, as users read them: the file layer's codes,
// then the system's errors that have a text of their own (EIO is 5, as is File access denied);
// any other code N reads "I/O error N".
bool IsFileMessage(int Code, const std::string& Message) {
  static const std::multimap<int, std::string> kMessages = {
      {kFileNotFound, "File not found"},
      {kInvalidFilename, "Invalid filename"},
      {kTooManyOpenFiles, "Too many open files"},
      {kAccessDenied, "File access denied"},
      {kReadBeyondEnd, "Read beyond end of file"},
      {kDiskFull, "Disk full"},
      {EFBIG, "File too large"},
      {EROFS, "Read-only file system"},
      {EIO, "Input/output error"},
      {EEXIST, "File exists"},
  };
  const auto [first, last] = kMessages.equal_range(Code);
  if (first == last) return Message == "I/O error " + std::to_string(Code);
  return std::any_of(first, last,
                     [&Message](const auto& Entry) { return Entry.second == Message; });
}

// The message when the error is one of the program's, in the form the program gives it.
std::optional<std::string> ProgramMessage(std::exception_ptr Error, std::string& What) {
  try {
    std::rethrow_exception(Error);
  } catch (const IOError& e) {
    What = e.what();
    if (IsFileMessage(e.Code(), What)) return What;
  } catch (const ConvertError& e) {
    What = e.what();
    // The whole message, whatever bytes the slice held: control bytes are shown as "?".
    static const std::regex kInvalidInteger("'[^\\x00-\\x1f\\x7f]*' is not a valid integer value");
    if (std::regex_match(What, kInvalidInteger)) return What;
  } catch (const RunError& e) {
    What = e.what();
    // The sheet's own bytes, any of them, stand in this one; a regex's character classes do not
    // take bytes above 0x7F in every locale.
    if (What.starts_with("The INDEX time ") &&
        What.ends_with(" lies before the start of the image"))
      return What;
    static const std::regex kRunErrors(
        "The cue sheet lists no track|File exists|"
        "The cue sheet is too large \\([0-9]+ bytes\\); a cue sheet is a small text file|"
        "Track [0-9]+ is too long for a WAV file; choose Convert to CDA for it|"
        "This cue sheet names an image of type [^ \\t]+, which is not supported|"
        "This cue sheet puts tracks of different sector sizes in one image, which is not "
        "supported|"
        "[^/]* is not a WAVE file|[^/]* is not a regular file|"
        "[^/]* is not CD audio: a WAVE image must hold 16-bit stereo PCM at 44100 Hz|"
        "[^/]* is not CD audio: an audio image must hold 16-bit stereo PCM at 44100 Hz|"
        "[^/]* is not (a FLAC|a WavPack|an AIFF) file|"
        "[^/]* is damaged at sample [0-9]+|[^/]* cannot be decoded: .*");
    if (std::regex_match(What, kRunErrors)) return What;
  } catch (const std::exception& e) {
    What = std::string("unexpected exception: ") + e.what();
  } catch (...) {
    What = "unexpected exception of no standard type";
  }
  return std::nullopt;
}

// Sector Number of the image read in sectors of ReadSize bytes, padded with zeros to Whole
// bytes past what the image holds.
std::string_view PaddedSector(const std::string& Image, std::int64_t Number, std::size_t ReadSize,
                              std::size_t Whole, std::string& Scratch) {
  Scratch.assign(Whole, '\0');
  const auto start = static_cast<std::size_t>(Number) * ReadSize;
  if (start < Image.size())
    Image.copy(Scratch.data(), std::min(ReadSize, Image.size() - start), start);
  return Scratch;
}

// How a track file takes the sectors of an image read in sectors of ReadSize bytes, SectorSize
// bytes of each: from byte 16 when a raw sector is cut, else from its start (a partial last
// sector padded); a sector smaller than SectorSize goes out whole as it is, no zeros made up;
// Form 1 data taken out of Mode 2 sectors comes from byte 24 of a raw sector, 8 of a cooked one.
struct SectorReading {
  std::size_t ReadSize;
  std::size_t Size;
  std::size_t From;
  std::size_t Whole;
};

std::vector<SectorReading> ReadingsOf(std::int32_t ReadSize, std::int32_t SectorSize) {
  const auto read = static_cast<std::size_t>(ReadSize);
  const auto size = static_cast<std::size_t>(SectorSize);
  const std::size_t from = read == 2352 && size != read ? 16 : 0;
  const std::size_t taken = std::min(read, size);
  std::vector<SectorReading> readings = {{read, taken, from, std::max(read, from + taken)}};
  if (size == 2048 && (read == 2352 || read == 2336)) {
    const std::size_t form1 = read == 2352 ? 24 : 8;
    readings.push_back({read, size, form1, std::max(read, form1 + size)});
  }
  return readings;
}

// True when Body, from its byte At, is runs of consecutive sectors of the images, SectorSize
// bytes of each, each image read in sectors of any of the three sizes: a run that another
// follows ends with its image's last sector, and every run but the first starts with its
// image's first (a track taken through several images). With CutShort, the file's last
// sector may be cut short too (a write that failed part way).
bool IsRunsFrom(std::string_view Body, std::size_t At, const std::vector<std::string>& Images,
                std::int32_t SectorSize, bool CutShort, bool First) {
  if (At == Body.size()) return true;
  std::string scratch;
  for (const std::string& image : Images) {
    for (const std::int32_t readSize : {2352, 2336, 2048}) {
      for (const SectorReading& r : ReadingsOf(readSize, SectorSize)) {
        const auto sectors =
            static_cast<std::int64_t>((image.size() + r.ReadSize - 1) / r.ReadSize);
        for (std::int64_t start = 0; start < (First ? sectors : std::min<std::int64_t>(sectors, 1));
             ++start) {
          std::size_t at = At;
          for (std::int64_t n = start; n < sectors && at < Body.size(); ++n) {
            const std::string_view piece = Body.substr(at, r.Size);
            if (piece.size() < r.Size && !CutShort) break;
            if (PaddedSector(image, n, r.ReadSize, r.Whole, scratch).substr(r.From, piece.size()) !=
                piece)
              break;
            at += piece.size();
            if (at == Body.size()) return true;
            if (n + 1 == sectors &&
                IsRunsFrom(Body, at, Images, SectorSize, CutShort, /*First=*/false))
              return true;
          }
        }
      }
    }
  }
  return false;
}

bool IsSectorRunOfAny(std::string_view Body, const std::vector<std::string>& Images,
                      std::int32_t SectorSize, bool CutShort) {
  return IsRunsFrom(Body, 0, Images, SectorSize, CutShort, /*First=*/true);
}

// The cue sheet of the track files: lines that each end with CR LF, with no other control
// byte than a tab.
std::string CueSheetProblem(const std::string& Bytes) {
  for (std::size_t i = 0; i < Bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(Bytes[i]);
    if (byte == '\r' && i + 1 < Bytes.size() && Bytes[i + 1] == '\n') {
      ++i;
      continue;
    }
    if (byte < 0x20 && byte != '\t') return "a control byte in the cue sheet of the tracks";
  }
  if (!Bytes.empty() && !Bytes.ends_with("\r\n"))
    return "the cue sheet of the tracks ends mid-line";
  return {};
}

std::string TrackFileProblem(const std::string& Name, const std::string& Bytes,
                             const std::string& BaseName, const std::vector<std::string>& Images,
                             bool CutShort) {
  static const std::regex kTrackName("_Track(0[1-9]|[1-9][0-9]+)\\.(iso|cda|wav)");
  std::smatch match;
  const std::string suffix = Name.substr(std::min(Name.size(), BaseName.size()));
  if (Name.starts_with(BaseName) && suffix == "_Tracks.cue") return CueSheetProblem(Bytes);
  if (!Name.starts_with(BaseName) || !std::regex_match(suffix, match, kTrackName))
    return "not a track file name";
  if (match[2] != "wav") {
    for (const std::int32_t size : {2352, 2336, 2048})
      if (IsSectorRunOfAny(Bytes, Images, size, CutShort)) return {};
    return "not the image's sectors in order";
  }
  if (!IsTrueWave(Bytes)) return "its header does not state its length";
  if (!IsSectorRunOfAny(std::string_view(Bytes).substr(44), Images, 2352, CutShort))
    return "its audio is not the image's sectors in order";
  return {};
}

bool EndsWith(const std::string& Text, std::string_view End, std::string& Head) {
  if (!Text.ends_with(End)) return false;
  Head = Text.substr(0, Text.size() - End.size());
  return true;
}

}  // namespace

TreeSnapshot SnapshotTree(const std::string& Root, const std::vector<std::string>& Skip) {
  std::vector<fs::path> skip;
  for (const std::string& s : Skip) {
    fs::path path = fs::path(s).lexically_normal();
    skip.push_back(path.has_filename() ? path : path.parent_path());  // "out/" is "out"
  }
  TreeSnapshot snapshot;
  for (auto it = fs::recursive_directory_iterator(Root); it != fs::recursive_directory_iterator();
       ++it) {
    const fs::path path = it->path().lexically_normal();
    if (Skipped(path, skip)) {
      if (it->is_directory() && !it->is_symlink()) it.disable_recursion_pending();
      continue;
    }
    snapshot[fs::relative(path, Root).string()] = Describe(path);
  }
  return snapshot;
}

std::vector<std::string> TreeChanges(const TreeSnapshot& Before, const TreeSnapshot& After) {
  std::vector<std::string> changes;
  for (const auto& [name, what] : Before) {
    const auto now = After.find(name);
    if (now == After.end())
      changes.push_back(name + " has gone (was " + what + ")");
    else if (now->second != what)
      changes.push_back(name + " changed from " + what + " to " + now->second);
  }
  for (const auto& [name, what] : After)
    if (!Before.contains(name)) changes.push_back(name + " appeared (" + what + ")");
  return changes;
}

namespace {

// The entries of the folder that a run writes its track files into, and which of them bear the
// names of its track files.
class OutputFolderEntries {
 public:
  explicit OutputFolderEntries(const std::string& OutputName)
      : base_(FileNamePart(OutputName).substr(0, FileNamePart(OutputName).find('.'))) {
    const std::string folder = FolderPart(OutputName).empty() ? "." : FolderPart(OutputName);
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
      struct stat st {};
      const bool got = ::lstat(entry.path().c_str(), &st) == 0;
      entries_[entry.path().filename().string()] = {Describe(entry.path()),
                                                    got && S_ISREG(st.st_mode) && st.st_nlink == 1,
                                                    entry.path().string()};
    }
  }

  // The rules a run broke between this state and After: an entry that is no track file of the
  // run stays as it was, whatever the run met at the track names; a track file the run made or
  // changed is a plain file of its own (not a link, nor a file with other names), and when it
  // is a .wav, its header states its length.
  std::vector<std::string> Problems(const OutputFolderEntries& After) const {
    std::vector<std::string> problems;
    for (const auto& [name, entry] : entries_) {
      if (IsTrackName(name)) continue;
      const auto now = After.entries_.find(name);
      if (now == After.entries_.end())
        problems.push_back(name + " has gone (was " + entry.What + ")");
      else if (now->second.What != entry.What)
        problems.push_back(name + " changed from " + entry.What + " to " + now->second.What);
    }
    for (const auto& [name, entry] : After.entries_) {
      const auto was = entries_.find(name);
      if (was != entries_.end() && was->second.What == entry.What) continue;
      if (!IsTrackName(name)) {
        if (was == entries_.end()) problems.push_back(name + " appeared (" + entry.What + ")");
        continue;  // a change is reported above
      }
      if (!entry.OwnPlainFile)
        problems.push_back(name + " is not a plain file of its own (" + entry.What + ")");
      else if (name.ends_with(".wav") && !IsTrueWave(FileBytes(entry.Path)))
        problems.push_back(name + ": its header does not state its length");
    }
    return problems;
  }

 private:
  // A track file's name, or that of the cue sheet of the tracks.
  bool IsTrackName(const std::string& Name) const {
    static const std::regex kTrackName("_Track(0[1-9]|[1-9][0-9]+)\\.(iso|cda|wav)|_Tracks\\.cue");
    return Name.starts_with(base_) && std::regex_match(Name.substr(base_.size()), kTrackName);
  }

  struct Entry {
    std::string What;
    bool OwnPlainFile;
    std::string Path;
  };
  std::string base_;
  std::map<std::string, Entry> entries_;
};

}  // namespace

GuardedRun RunGuarded(ConversionHost& Host, const std::string& World,
                      const std::vector<std::string>& Skip) {
  GuardedRun run;
  const TreeSnapshot before = SnapshotTree(World, Skip);
  const std::string output = Host.OutputName();
  const OutputFolderEntries outputBefore(output);
  const int descriptors = CountOpenDescriptors();
  try {
    ConvertImage(Host);
  } catch (...) {
    std::string what;
    run.Error = ProgramMessage(std::current_exception(), what);
    if (!run.Error) {
      run.Error = what;
      run.Broken.push_back("ended with an error not of the program: " + what);
    }
  }
  const int left = CountOpenDescriptors();
  if (left != descriptors)
    run.Broken.push_back("descriptors open before the run: " + std::to_string(descriptors) +
                         ", after: " + std::to_string(left));
  for (const std::string& change : TreeChanges(before, SnapshotTree(World, Skip)))
    run.Broken.push_back("outside the output folder, " + change);
  for (const std::string& problem : outputBefore.Problems(OutputFolderEntries(output)))
    run.Broken.push_back("in the output folder, " + problem);
  return run;
}

std::vector<std::string> TrackFileProblems(const std::string& Output, const std::string& BaseName,
                                           const std::string& Image, bool EndedByError) {
  return TrackFileProblems(Output, BaseName, std::vector<std::string>{Image}, EndedByError);
}

std::vector<std::string> TrackFileProblems(const std::string& Output, const std::string& BaseName,
                                           const std::vector<std::string>& Images,
                                           bool EndedByError) {
  std::vector<std::string> problems;
  for (const auto& entry : fs::directory_iterator(Output)) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_regular_file() || entry.is_symlink()) {
      problems.push_back(name + ": not a plain file");
      continue;
    }
    const std::string problem =
        TrackFileProblem(name, FileBytes(entry.path()), BaseName, Images, EndedByError);
    if (!problem.empty()) problems.push_back(name + ": " + problem);
  }
  return problems;
}

std::vector<std::string> LogProblems(const std::vector<std::string>& Log, const std::string& Output,
                                     bool EndedByError) {
  std::vector<std::string> problems;
  std::set<std::string> written;
  for (const std::string& line : Log) {
    // The mode keyword is the cue sheet's own text and may end like any writer line.
    if (line.starts_with("CUE reports track as ")) continue;
    std::string name;
    if (EndsWith(line, " has been written", name)) {
      written.insert(name);
      if (!FileExists(Output + name)) problems.push_back(name + " is logged written but missing");
    } else if (EndsWith(line, " has been deleted", name) && FileExists(Output + name)) {
      problems.push_back(name + " is logged deleted but there");
    }
  }
  std::vector<std::string> unlogged;
  for (const auto& entry : fs::directory_iterator(Output))
    if (!written.contains(entry.path().filename().string()))
      unlogged.push_back(entry.path().filename().string());
  const bool writerStopped =
      !Log.empty() && (Log.back().starts_with("CUE reports track as ") ||
                       Log.back() == "PSX mode set:  Truncating 2352 to 2336" ||
                       Log.back() == "Mode 2 set:  Extracting 2048 bytes of Form 1 data");
  if (unlogged.size() > 1 || (unlogged.size() == 1 && !(EndedByError && writerStopped)))
    for (const std::string& name : unlogged) problems.push_back(name + " is there but not logged");
  return problems;
}

}  // namespace sorrelin::testing
