// FileSystem: questions and changes about files by path, beside the open-file classes.
#pragma once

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

// The name of the one regular file in Folder (a path with its final "/", or empty for the
// current folder) whose name equals Name but for ASCII letter case; nothing when there is none,
// when there are several, or when the folder cannot be read.
std::optional<std::string> FindNameIgnoringCase(const std::string& Folder, const std::string& Name);

}  // namespace sorrelin
