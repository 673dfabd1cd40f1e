// TrackFile: a working file beside the track's name, renamed into place when complete.
#include "conversion/music/TrackFile.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <random>

#include "platform/FileSystem.h"
#include "platform/IOError.h"

namespace sorrelin::music {

namespace {

// Writes a track under a random working name and renames it into place on Commit. The working file
// is made in the folder of the final path, so the rename stays within one directory. Write, Seek
// and Close pass through to the writer and rethrow its errors with the final path. Until
// committed_ is set, the destructor deletes the working file.
std::string FolderOf(const std::string& Path) {
  const std::size_t slash = Path.rfind('/');
  return slash == std::string::npos ? std::string() : Path.substr(0, slash + 1);
}

std::string WorkingName(const std::string& Folder) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937 random{std::random_device{}()};
  std::string name = Folder + ".sorrelin-";
  for (int i = 0; i < 6; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
  return name + ".part";
}

// Error, as if raised on Path.
IOError At(const IOError& Error, const std::string& Path) {
  return Placed(IOError(Error.Code(), Error.what()), Path);
}

}  // namespace

TrackFile::TrackFile(std::string Path, ExistingEntry Existing)
    : path_(std::move(Path)), existing_(Existing) {
  const PathKind kind = KindOf(path_);
  if (Existing == ExistingEntry::Refuse && (kind != PathKind::Missing || PathExists(path_)))
    ThrowIOError(EEXIST, path_);
  if (kind == PathKind::Other) throw Placed(IOError(kAccessDenied), path_);
  for (int attempt = 0;; ++attempt) {
    working_ = WorkingName(FolderOf(path_));
    try {
      writer_ = FileWriter::Create(working_, {}, ExistingEntry::Refuse);
      return;
    } catch (const IOError& e) {
      // Only a name collision is worth another random name; any other error, or a collision on the
      // 101st try, is reported.
      if (e.Code() != EEXIST || attempt == 100) throw At(e, path_);
    }
  }
}

TrackFile::~TrackFile() {
  if (committed_) return;
  writer_ = FileWriter();  // closed without reporting
  DeleteFile(working_);
}

void TrackFile::Write(const void* Data, std::size_t Count) {
  try {
    writer_.Write(Data, Count);
  } catch (const IOError& e) {
    throw At(e, path_);
  }
}

void TrackFile::Seek(std::int64_t Offset) {
  try {
    writer_.Seek(Offset);
  } catch (const IOError& e) {
    throw At(e, path_);
  }
}

void TrackFile::Close() {
  try {
    writer_.Close();
  } catch (const IOError& e) {
    throw At(e, path_);
  }
}

void TrackFile::Commit() {
  // Closing first lets a failed last write surface before the file gets its final name.
  if (writer_.IsOpen()) Close();
  // The constructor's check may be outdated by now, so the kernel is asked to refuse an existing
  // entry as part of the rename itself.
  const unsigned flags = existing_ == ExistingEntry::Refuse ? RENAME_NOREPLACE : 0;
  if (::renameat2(AT_FDCWD, working_.c_str(), AT_FDCWD, path_.c_str(), flags) != 0)
    ThrowIOError(errno, path_);
  committed_ = true;
}

void MakeFolders(const std::string& Root, const std::string& Relative) {
  // For "a/b/c.flac" this makes "a", then "a/b". Root is prepended as it is, so it must bring its
  // own trailing slash.
  for (std::size_t slash = Relative.find('/'); slash != std::string::npos;
       slash = Relative.find('/', slash + 1)) {
    const std::string folder = Root + Relative.substr(0, slash);
    if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) ThrowIOError(errno, folder);
    // mkdir also reports EEXIST when a plain file has the name.
    if (!IsFolder(folder)) ThrowIOError(ENOTDIR, folder);
  }
}

}  // namespace sorrelin::music
