// LocalPath: taking apart the local paths that the dialogs and the command line give, whose
// folder separator is "/".
#pragma once

#include <string>

namespace sorrelin {

// Everything up to and including the last "/"; empty when there is none.
std::string FolderPart(const std::string& Path);

// Everything after the last "/".
std::string FileNamePart(const std::string& Path);

// A file name cut before its first "." (whole when it has none).
std::string BeforeFirstDot(const std::string& Name);

// The base name the track files take from an output or cue sheet name: the name cut before its
// last "." ("Vol. 2.iso" gives "Vol. 2"), whole when it has none, empty when it begins with one.
std::string BaseNameOf(const std::string& Name);

}  // namespace sorrelin
