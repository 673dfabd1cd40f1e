// RunFiles: the files of one conversion run that its track writer works with: the cue sheet's
// path (which no track file may replace), the images, and where the track files go. The run's
// whole state (RunState) adds the cue sheet's parse state to it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "conversion/images/ImageSet.h"

namespace sorrelin {

struct RunFiles {
  std::string OutputDirectory;  // folder of the output name, with its final "/", or empty
  std::string OutputBaseName;   // file name of the output name, cut before its last "."
  std::string CuePath;
  ImageSet Images;  // one per FILE line
  // The image (an index into Images) of the track being handled.
  std::size_t TrackImage = 0;
};

}  // namespace sorrelin
