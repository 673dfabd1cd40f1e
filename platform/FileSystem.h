// FileSystem: questions and changes about files by path, beside the open-file classes.
#pragma once

#include <string>

namespace sorrelin {

// Deletes the file Path; true when it is gone.
bool DeleteFile(const std::string& Path);

// True when both paths exist and name the same file (through links or other names too).
bool SameFile(const std::string& A, const std::string& B);

}  // namespace sorrelin
