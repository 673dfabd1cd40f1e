// ConvertImage: one whole conversion run, from the cue sheet the Open dialog names to one
// track file per track beside the output name the Save As dialog gives.
#pragma once

#include "conversion/ConversionHost.h"

namespace sorrelin {

// Runs one conversion through Host. Needs Host's Open and Save As names. Returns when every
// track has been written or the user cancelled; on any failure throws (IOError, ConvertError or
// RunError) after closing every file it opened, with Open enabled and Save As disabled.
void ConvertImage(ConversionHost& Host);

}  // namespace sorrelin
