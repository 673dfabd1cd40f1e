// CancelCheck: the cancel check a run makes between its steps before the first track (the cue
// sheet read, each track of a planning pass, each image found, opened and checked, long walks
// through an image's structure), so that a cancel asked for there ends the run at once, with
// nothing written, as a cancel during a track does.
#pragma once

#include "conversion/host/ConversionHost.h"

namespace sorrelin {

// Thrown by CheckCancel; ConvertImage ends the run as cancelled when it reaches it. It is no
// error: no handler of errors takes it.
struct RunCancelled {};

// Lets Host run pending user input between two steps; throws RunCancelled when the user has
// asked to stop.
inline void CheckCancel(ConversionHost& Host) {
  Host.ProcessMessagesBetweenSteps();
  if (Host.ReadCancelRequested()) throw RunCancelled{};
}

}  // namespace sorrelin
