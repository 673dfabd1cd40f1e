// ConvertImage: one whole conversion run, from the cue sheet the host names to one track file
// per track beside the output name the host gives.
#pragma once

#include <string>
#include <vector>

#include "conversion/host/ConversionHost.h"

namespace sorrelin {

// Runs one conversion through Host. Returns when every track has been written or the user
// cancelled (also between the steps before the first track, with nothing written); on any failure
// throws (IOError, ConvertError or RunError) after closing every file it opened, with Open enabled
// and Save As disabled.
void ConvertImage(ConversionHost& Host);

// The track files that ConvertImage(Host) would write and that exist already (paths as the run
// names them, in the run's order), for a host that asks before replacing them. Works the run out
// without writing or showing anything; an image that is not beside the cue sheet is asked of
// Host as the run asks for it. Where the run would end by an error, the tracks before it count;
// a cancel requested meanwhile gives none and stays requested, for ConvertImage to act on.
std::vector<std::string> ExistingTrackFiles(ConversionHost& Host);

}  // namespace sorrelin
