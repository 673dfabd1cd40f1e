// FileSystem: questions and changes about files by path, beside the open-file classes.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>

namespace sorrelin {

// Deletes the file Path; true when it is gone.
bool DeleteFile(const std::string& Path);

// True when Path names anything at all, a link that leads nowhere included.
bool PathExists(const std::string& Path);

// True when Path is a folder, or a link to one.
bool IsFolder(const std::string& Path);

// True when both paths exist and name the same file (through links or other names too).
bool SameFile(const std::string& A, const std::string& B);

// Which file a path or an open descriptor leads to: its device and inode.
struct FileIdentity {
  std::uint64_t Device = 0;
  std::uint64_t Inode = 0;
  auto operator<=>(const FileIdentity&) const = default;
};

// The identity of the file at Path (links followed); nothing when there is none.
std::optional<FileIdentity> IdentityOf(const std::string& Path);
// The identity of the file open as Fd; nothing when the system will not say.
std::optional<FileIdentity> IdentityOfOpen(int Fd);

// What stands at a path, links followed: nothing (or a link that leads nowhere, or a name too
// long to be there), a regular
// file, or anything else (a folder, a FIFO, a socket, a device). A path the system will not
// look at counts as a regular file, so that opening it says why.
enum class PathKind { Missing, Regular, Other };
PathKind KindOf(const std::string& Path);

}  // namespace sorrelin
