// DecoderVersions: the versions of the audio decoding libraries, as this process finds them at
// run time (the library the system loads, which may be newer than the one the program was built
// against), for Help > About.
#pragma once

#include <string>
#include <vector>

namespace sorrelin {

struct LibraryVersion {
  std::string Name;     // "libFLAC", "libwavpack", "libsndfile"
  std::string Version;  // as the library reports it ("1.4.2"); empty when it cannot be loaded
};

// The FLAC, WavPack and libsndfile (AIFF) libraries, in that order, each loaded to ask it.
std::vector<LibraryVersion> DecoderLibraryVersions();

}  // namespace sorrelin
