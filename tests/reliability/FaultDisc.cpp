// FaultDisc: the three-track disc of the fault tests.
#include "tests/reliability/FaultDisc.h"

#include <sys/stat.h>

#include <algorithm>
#include <stdexcept>

#include "conversion/sectors/SectorGeometry.h"
#include "conversion/tracks/RIFFWave.h"

namespace sorrelin::testing {

namespace {

// Builds the disc in a temporary folder, starts guarded runs over it and works out which bytes
// each finished track must hold. The constructor writes the image, cue sheet and decoy; Host and
// Run then set a run going, and the comparison functions judge what it left against ExpectedTrack.
// The cue sheet and the expected tracks are derived from the same index constants, so moving an
// index changes both together.
constexpr std::int64_t kSecondsPerMinute = 60;
constexpr std::uint8_t kDecoyByte = 0xEE;

void MakeFolder(const std::string& Path) {
  if (::mkdir(Path.c_str(), 0755) != 0) throw std::runtime_error("cannot make " + Path);
}

std::string TwoDigits(std::int64_t Value) {
  return (Value < 10 ? "0" : "") + std::to_string(Value);
}

std::string WaveTrack(std::int64_t First, std::int64_t Last) {
  const std::string audio = TrackBytes(First, Last, 2352);
  return WaveHeaderFor(static_cast<std::int64_t>(audio.size())) + audio;
}

}  // namespace

::testing::AssertionResult SameBytes(const std::string& Actual, const std::string& Expected) {
  // The four-iterator form stops at the end of the shorter string, so both iterators must be at
  // their ends; otherwise a mere prefix would pass as equal.
  const auto diff = std::mismatch(Actual.begin(), Actual.end(), Expected.begin(), Expected.end());
  if (diff.first == Actual.end() && diff.second == Expected.end())
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << Actual.size() << " bytes where " << Expected.size()
         << " were expected, first difference at byte " << (diff.first - Actual.begin());
}

::testing::AssertionResult BeginsWhole(const std::string& Actual, const std::string& Expected) {
  // An empty Actual passes, as a run may stop before its first write.
  if (Actual.size() > Expected.size())
    return ::testing::AssertionFailure()
           << Actual.size() << " bytes, more than the " << Expected.size() << " expected";
  return SameBytes(Actual, Expected.substr(0, Actual.size()));
}

::testing::AssertionResult StoppedPartOf(const std::string& Kept, const std::string& Whole) {
  const auto header = static_cast<std::size_t>(44);
  if (!Whole.starts_with("RIFF")) return BeginsWhole(Kept, Whole);
  if (Kept.size() < header) return ::testing::AssertionFailure() << "shorter than a header";
  // A kept file of 2396 bytes must open with the header for 2352 bytes of audio. Whole's header
  // states the full length, so the comparison below skips both headers.
  if (Kept.compare(0, header, WaveHeaderFor(static_cast<std::int64_t>(Kept.size() - header))) != 0)
    return ::testing::AssertionFailure() << "the header does not state the file's length";
  return BeginsWhole(Kept.substr(header), Whole.substr(header));
}

// 75 frames make a second: frame 152 is two seconds and two frames, 00:02:02.
std::string CueTime(std::int64_t Frame) {
  const std::int64_t seconds = Frame / 75;
  return TwoDigits(seconds / kSecondsPerMinute) + ":" + TwoDigits(seconds % kSecondsPerMinute) +
         ":" + TwoDigits(Frame % 75);
}

FaultDisc::FaultDisc() {
  MakeFolder(In());
  MakeFolder(Out());
  WriteImage(ImagePath(), kImageSectors);
  WriteFileBytes(CuePath(), StandardCue());
  // As long as the real image, so a run that took it by mistake would not fail for want of
  // sectors.
  WriteFileBytes(DecoyPath(), std::string(kImageSectors * 2352, kDecoyByte));
}

std::string FaultDisc::StandardCue(const std::string& FileLine) {
  return FileLine + "\r\n" +
         "  TRACK 01 MODE1/2352\r\n"
         "    INDEX 01 00:00:00\r\n"
         "  TRACK 02 AUDIO\r\n"
         "    INDEX 00 " +
         CueTime(kTrack2Index0) + "\r\n    INDEX 01 " + CueTime(kTrack2Index1) +
         "\r\n"
         "  TRACK 03 AUDIO\r\n"
         "    INDEX 00 " +
         CueTime(kTrack3Index0) + "\r\n    INDEX 01 " + CueTime(kTrack3Index1) + "\r\n";
}

std::string FaultDisc::TrackPath(int Track) const {
  return Out() + kBaseName + "_Track0" + std::to_string(Track) + (Track == 1 ? ".iso" : ".wav");
}

std::string FaultDisc::ExpectedTrack(int Track) const {
  switch (Track) {
    case 1:
      // A track ends with the sector its follower's INDEX 00 points at.
      return TrackBytes(0, kTrack2Index0, 2048);
    case 2:
      // Both ends are included: sectors 152 to 225 are 74 sectors, 174048 bytes after the header.
      return WaveTrack(kTrack2Index1, kTrack3Index0);
    case 3:
      return WaveTrack(kTrack3Index1, kImageSectors - 1);
    default:
      throw std::out_of_range("no such track");
  }
}

FakeHost FaultDisc::Host() const {
  FakeHost host;
  host.CueName = CuePath();
  host.OutputAnswer = Out() + kBaseName + ".bin";
  return host;
}

GuardedRun FaultDisc::Run(FakeHost& Host, std::vector<std::string> Extra) const {
  // Tracks written here would otherwise count as changes to the world; Extra is a copy, so the
  // caller's list stays as it was.
  Extra.push_back(Out());
  return RunGuarded(Host, World(), Extra);
}

}  // namespace sorrelin::testing
