// EncoderLibrary: an encoder's system library, loaded when a run first encodes to its format, so
// that the runs that never do so do not map it (nor the libraries it loads in turn).
#pragma once

#include <stdexcept>
#include <string>

#include "conversion/music/TrackEncoder.h"

namespace sorrelin::music {

// The one Library of the process: Library is a struct that holds a SharedLibrary and takes its
// functions in its constructor. Made on the first call from any thread; a load that fails is
// tried again at the next call. Throws EncodeError "NAME could not be encoded: REASON".
template <typename Library>
const Library& LoadEncoderLibrary(const std::string& Name, const std::string& Path) {
  try {
    static const Library library;
    return library;
  } catch (const std::runtime_error& e) {
    throw Placed(EncodeError(Name + " could not be encoded: " + e.what()), Path);
  }
}

}  // namespace sorrelin::music
