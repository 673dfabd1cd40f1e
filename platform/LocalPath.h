// LocalPath: taking apart the local paths that the dialogs and the command line give, whose
// folder separator is "/".
#pragma once

#include <string>

namespace sorrelin {

// Everything up to and including the last "/"; empty when there is none.
std::string FolderPart(const std::string& Path);

// Everything after the last "/".
std::string FileNamePart(const std::string& Path);

}  // namespace sorrelin
