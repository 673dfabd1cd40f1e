// DecoderVersions: each library loaded by the soname the decoders load, and asked its version.
#include "conversion/images/DecoderVersions.h"

#include <exception>

#include "platform/SharedLibrary.h"

namespace sorrelin {

namespace {

// The text Read gives of the library Soname, copied while the library is loaded; empty when it
// cannot be loaded or lacks the symbol.
template <typename Reader>
std::string AskLibrary(const char* Soname, Reader Read) {
  try {
    const SharedLibrary library(Soname);
    const char* text = Read(library);
    return text != nullptr ? std::string(text) : std::string();
  } catch (const std::exception&) {
    return {};
  }
}

// "libsndfile-1.2.0" gives "1.2.0".
std::string WithoutPrefix(std::string Text, const std::string& Prefix) {
  if (Text.starts_with(Prefix)) Text.erase(0, Prefix.size());
  return Text;
}

}  // namespace

std::vector<LibraryVersion> DecoderLibraryVersions() {
  using Function = const char* (*)();
  return {
      {"libFLAC", AskLibrary(SORRELIN_FLAC_LIBRARY,
                             [](const SharedLibrary& Library) {
                               // A variable of the library, not a function.
                               return *Library.Get<const char* const*>("FLAC__VERSION_STRING");
                             })},
      {"libwavpack", AskLibrary(SORRELIN_WAVPACK_LIBRARY,
                                [](const SharedLibrary& Library) {
                                  return Library.Get<Function>("WavpackGetLibraryVersionString")();
                                })},
      {"libsndfile", WithoutPrefix(AskLibrary(SORRELIN_SNDFILE_LIBRARY,
                                              [](const SharedLibrary& Library) {
                                                return Library.Get<Function>("sf_version_string")();
                                              }),
                                   "libsndfile-")},
  };
}

}  // namespace sorrelin
