// FaultDisc: the disc the fault tests start from, in a folder of its own (the "world"): the cue
// sheet and its BIN image in in/, the output folder out/, and beside in/ a decoy image of the
// same name that no run may read. Three tracks: a MODE1/2352 data track, then two audio tracks
// with INDEX 00 lines; the image is longer than one of the file layer's read-aheads.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/reliability/RunInvariants.h"
#include "tests/support/DiscFixture.h"
#include "tests/support/FakeHost.h"

namespace sorrelin::testing {

// Compares file contents without printing megabytes: the sizes and the first differing offset.
::testing::AssertionResult SameBytes(const std::string& Actual, const std::string& Expected);
// Actual is where Expected begins: what was written before a fault, nothing else.
::testing::AssertionResult BeginsWhole(const std::string& Actual, const std::string& Expected);

// Kept is what a copy of the track Whole left when it stopped early: its first bytes, except
// that a .wav's header states Kept's own length.
::testing::AssertionResult StoppedPartOf(const std::string& Kept, const std::string& Whole);

// mm:ss:ff of a frame number.
std::string CueTime(std::int64_t Frame);

class FaultDisc {
 public:
  static constexpr std::int64_t kImageSectors = 600;
  static constexpr std::int64_t kTrack2Index0 = 150;
  static constexpr std::int64_t kTrack2Index1 = 152;
  static constexpr std::int64_t kTrack3Index0 = 225;
  static constexpr std::int64_t kTrack3Index1 = 227;
  static constexpr int kTracks = 3;

  // Writes the image and the cue sheet.
  FaultDisc();

  // The cue sheet of the three tracks, lines ended by CR LF; FileLine is its first line.
  static std::string StandardCue(const std::string& FileLine = "FILE \"IMAGE.BIN\" BINARY");

  std::string World() const { return world_.Path(); }
  std::string In() const { return world_ / "in/"; }
  std::string Out() const { return world_ / "out/"; }
  std::string CuePath() const { return In() + "disc.cue"; }
  std::string ImagePath() const { return In() + "IMAGE.BIN"; }
  std::string DecoyPath() const { return world_ / "IMAGE.BIN"; }
  static constexpr const char* kBaseName = "disc";

  // out/disc_TrackNN.iso or .wav.
  std::string TrackPath(int Track) const;
  // The bytes track Track holds after a complete run.
  std::string ExpectedTrack(int Track) const;

  // A host that opens the cue sheet and saves as out/disc.bin; the location dialog is cancelled.
  FakeHost Host() const;

  // RunGuarded over the world, the output folder left out, and Extra too (what a fault changes).
  GuardedRun Run(FakeHost& Host, std::vector<std::string> Extra = {}) const;

 private:
  TempDir world_;
};

}  // namespace sorrelin::testing
