// IOError: messages of the file layer's codes and the errno mapping.
#include "platform/IOError.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/LocalPath.h"

namespace sorrelin {

namespace {

struct CodeMessage {
  int Code;
  const char* Text;
};

// The messages of the file layer's codes.
constexpr CodeMessage kFileLayerMessages[] = {
    {kFileNotFound, "File not found"},           {kInvalidFilename, "Invalid filename"},
    {kTooManyOpenFiles, "Too many open files"},  {kAccessDenied, "File access denied"},
    {kReadBeyondEnd, "Read beyond end of file"}, {kDiskFull, "Disk full"},
};

// The system errors a user meets here that have no file layer code but a message of their own.
constexpr CodeMessage kSystemMessages[] = {
    {EFBIG, "File too large"},
    {EROFS, "Read-only file system"},
    {EIO, "Input/output error"},
    {EEXIST, "File exists"},
};

// The text Table gives Code, or "I/O error N" for a code it does not list.
template <std::size_t N>
std::string TableMessage(const CodeMessage (&Table)[N], int Code) {
  for (const CodeMessage& entry : Table)
    if (entry.Code == Code) return entry.Text;
  return "I/O error " + std::to_string(Code);
}

}  // namespace

std::string IOErrorMessage(int Code) { return TableMessage(kFileLayerMessages, Code); }

std::string SystemErrorMessage(int Err) { return TableMessage(kSystemMessages, Err); }

IOError::IOError(int Code) : IOError(Code, IOErrorMessage(Code)) {}

IOError::IOError(int Code, const std::string& Message) : ProgramError(Message), code_(Code) {}

namespace {

// A missing file in an existing folder is "File not found"; a missing folder is an invalid name.
bool FolderExists(const std::string& Path) {
  const std::string folder = FolderPart(Path);
  if (folder.empty()) return true;
  struct stat st {};
  return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

IOError IOErrorFromErrno(int Err, const std::string& Path) {
  // The system errors that are one of the file layer's codes.
  static constexpr struct {
    int Err;
    int Code;
  } kFileLayerCodes[] = {
      {ENOTDIR, kInvalidFilename}, {ENAMETOOLONG, kInvalidFilename},
      {EMFILE, kTooManyOpenFiles}, {ENFILE, kTooManyOpenFiles},
      {EACCES, kAccessDenied},     {EPERM, kAccessDenied},
      {EISDIR, kAccessDenied},     {ENOSPC, kDiskFull},
      {EDQUOT, kDiskFull},
  };
  if (Err == ENOENT) return IOError(FolderExists(Path) ? kFileNotFound : kInvalidFilename);
  for (const auto& entry : kFileLayerCodes)
    if (entry.Err == Err) return IOError(entry.Code);
  return IOError(Err, SystemErrorMessage(Err));
}

void ThrowIOError(int Err, const std::string& Path) {
  throw Placed(IOErrorFromErrno(Err, Path), Path);
}

}  // namespace sorrelin
