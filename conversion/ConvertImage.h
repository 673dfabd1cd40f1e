// ConvertImage: one whole conversion run, from the cue sheet the host names to one track file
// per track beside the output name the host gives.
#pragma once

#include "conversion/ConversionHost.h"

namespace sorrelin {

// Runs one conversion through Host. Returns when every track has been written or the user
// cancelled; on any failure throws (IOError, ConvertError or RunError) after closing every
// file it opened, with Open enabled and Save As disabled.
void ConvertImage(ConversionHost& Host);

}  // namespace sorrelin
