// IOError: messages of the file layer's codes and the errno mapping.
#include "platform/IOError.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/LocalPath.h"

namespace sorrelin {

std::string IOErrorMessage(int Code) {
  switch (Code) {
    case kFileNotFound:
      return "File not found";
    case kInvalidFilename:
      return "Invalid filename";
    case kTooManyOpenFiles:
      return "Too many open files";
    case kAccessDenied:
      return "File access denied";
    case kReadBeyondEnd:
      return "Read beyond end of file";
    case kDiskFull:
      return "Disk full";
    default:
      return "I/O error " + std::to_string(Code);
  }
}

std::string SystemErrorMessage(int Err) {
  switch (Err) {
    case EFBIG:
      return "File too large";
    case EROFS:
      return "Read-only file system";
    case EIO:
      return "Input/output error";
    default:
      return "I/O error " + std::to_string(Err);
  }
}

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
  switch (Err) {
    case ENOENT:
      return IOError(FolderExists(Path) ? kFileNotFound : kInvalidFilename);
    case ENOTDIR:
    case ENAMETOOLONG:
      return IOError(kInvalidFilename);
    case EMFILE:
    case ENFILE:
      return IOError(kTooManyOpenFiles);
    case EACCES:
    case EPERM:
    case EISDIR:
      return IOError(kAccessDenied);
    case ENOSPC:
    case EDQUOT:
      return IOError(kDiskFull);
    default:
      return IOError(Err, SystemErrorMessage(Err));
  }
}

void ThrowIOError(int Err, const std::string& Path) {
  throw Placed(IOErrorFromErrno(Err, Path), Path);
}

}  // namespace sorrelin
