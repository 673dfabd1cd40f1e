// Tests of the decoding libraries' versions: each as the library itself says when linked
// directly, the loaded library being the one the system has.
#include <FLAC/format.h>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <wavpack/wavpack.h>

#include <string>

#include "conversion/images/DecoderVersions.h"

namespace {

TEST(DecoderVersions, EachLibrarySaysItsOwn) {
  const std::string sndfile = sf_version_string();
  const std::vector<sorrelin::LibraryVersion> versions = sorrelin::DecoderLibraryVersions();
  ASSERT_EQ(versions.size(), 3u);
  EXPECT_EQ(versions[0].Name, "libFLAC");
  EXPECT_EQ(versions[0].Version, FLAC__VERSION_STRING);
  EXPECT_EQ(versions[1].Name, "libwavpack");
  EXPECT_EQ(versions[1].Version, WavpackGetLibraryVersionString());
  EXPECT_EQ(versions[2].Name, "libsndfile");
  EXPECT_EQ("libsndfile-" + versions[2].Version, sndfile);  // without the library's own prefix
}

}  // namespace
