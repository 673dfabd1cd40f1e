// ChdDiscs: the fixture discs' bytes, cue sheets and chdman runs.
#include "tests/conversion/chd/ChdDiscs.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace sorrelin {
namespace {

// Any type other than MODE1/2048 counts as full raw sectors of 2352 bytes.
int BytesPerFrame(const std::string& Type) { return Type == "MODE1/2048" ? 2048 : 2352; }

// 75 frames make a second and 4500 a minute: frame 4650 gives 4650 / 4500 = 1, 62 % 60 = 2 and
// 4650 % 75 = 0, so "01:02:00".
std::string Msf(int Frame) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", Frame / 4500, Frame / 75 % 60, Frame % 75);
  return text;
}

// Without a "/" rfind gives npos, and npos + 1 wraps to 0, so the whole path is the name. Without
// a dot the name is kept whole.
std::string BaseName(const std::string& Path) {
  const std::string name = Path.substr(Path.rfind('/') + 1);
  return name.substr(0, name.rfind('.'));
}

}  // namespace

// Only the name of Chd is used; the image and sheet go into Dir. Both streams close on return, so
// a tool run afterwards reads complete files.
FixtureDisc WriteDisc(const testing::TempDir& Dir, const std::vector<FixtureTrack>& Tracks,
                      const std::string& Chd) {
  FixtureDisc disc;
  const std::string base = BaseName(Chd);
  disc.Image = Dir / (base + ".bin");
  disc.Cue = Dir / (base + ".cue");
  std::ofstream image(disc.Image, std::ios::binary);
  std::ofstream cue(disc.Cue);
  cue << "FILE \"" << base << ".bin\" BINARY\n";
  // A fixed seed gives the same bytes on each run. The state carries on from track to track, so
  // tracks do not repeat one another.
  unsigned state = 12345;
  int frame = 0;  // frames of the image so far
  bool sameSize = true;
  for (std::size_t i = 0; i < Tracks.size(); ++i) {
    const FixtureTrack& track = Tracks[i];
    sameSize = sameSize && BytesPerFrame(track.Type) == BytesPerFrame(Tracks[0].Type);
    std::vector<unsigned char> bytes(static_cast<std::size_t>(track.StoredGap + track.Frames) *
                                     BytesPerFrame(track.Type));
    for (std::size_t at = 0; at < bytes.size(); ++at) {
      state = state * 1103515245u + 12345u;
      // Takes bits 16 to 23, because the lowest bits of such a generator repeat after short
      // periods.
      bytes[at] = static_cast<unsigned char>(state >> 16);
    }
    if (track.Text)
      for (std::size_t at = 0; at < bytes.size(); at += 12) {
        // "frame 00002 " is exactly 12 characters, and 2352 is 196 times 12, so the words fill a
        // raw frame evenly. The copy leaves out the closing zero, and min cuts the last word where
        // the track's length is no multiple of 12.
        char word[32];
        std::snprintf(word, sizeof word, "frame %05zu ", at / 2352);
        std::copy_n(word, std::min<std::size_t>(12, bytes.size() - at), bytes.begin() + at);
      }
    image.write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
    cue << "  TRACK " << (i < 9 ? "0" : "") << i + 1 << " " << track.Type << "\n";
    // A PREGAP is silence that is not in the image, so frame does not move for it. A stored gap
    // is: with frame 300 and a gap of 150, INDEX 00 is 00:04:00 and INDEX 01 is 00:06:00.
    if (track.Pregap > 0) cue << "    PREGAP " << Msf(track.Pregap) << "\n";
    if (track.StoredGap > 0) cue << "    INDEX 00 " << Msf(frame) << "\n";
    cue << "    INDEX 01 " << Msf(frame + track.StoredGap) << "\n";
    frame += track.StoredGap + track.Frames;
    // Comes after the write, since the move empties the vector. The bytes kept include the stored
    // gap.
    disc.TrackBytes.push_back(std::move(bytes));
  }
  // The sheet gives positions in frames, which turn into byte offsets only if all frames of the
  // image have one size.
  if (!sameSize) throw std::logic_error("one image holds frames of one size only");
  return disc;
}

FixtureDisc MakeChd(const testing::TempDir& Dir, const std::vector<FixtureTrack>& Tracks,
                    const std::string& Chd) {
  FixtureDisc disc = WriteDisc(Dir, Tracks, Chd);
  RunTool({"chdman", "createcd", "-f", "-i", disc.Cue, "-o", Chd});
  return disc;
}

}  // namespace sorrelin

namespace sorrelin {

std::string ChdmanDataSha1(const std::string& Chd) {
  FILE* pipe = popen(("chdman info -i '" + Chd + "' 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("cannot run chdman info");
  std::string text;
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) text += buffer;
  pclose(pipe);
  // The label is 10 characters long; the spaces after it are skipped, and a SHA-1 is 40 hex
  // digits.
  const std::size_t at = text.find("Data SHA1:");
  if (at == std::string::npos) throw std::runtime_error("no Data SHA1 for " + Chd);
  return text.substr(text.find_first_not_of(' ', at + 10), 40);
}

void MakeDvdChd(const testing::TempDir& Dir, const std::string& Chd) {
  const std::string iso = Dir / "dvd.iso";
  const std::string raw = Dir / "dvd-raw.chd";
  // The temporary stream closes at the end of this statement, so chdman finds all 512 sectors of
  // 2048 bytes.
  std::ofstream(iso, std::ios::binary) << std::string(2048 * 512, 'D');
  RunTool({"chdman", "createraw", "-f", "-c", "none", "-hs", "4096", "-us", "2048", "-i", iso, "-o",
           raw});
  // A metadata tag has four characters, so the space after DVD is part of it.
  RunTool({"chdman", "addmeta", "-i", raw, "-t", "DVD ", "-vt", ""});
  RunTool({"chdman", "copy", "-f", "-i", raw, "-o", Chd});
}

void MakeHardDiskChd(const std::string& Disk) {
  RunTool({"chdman", "createhd", "-f", "-s", "1048576", "-o", Disk});
}

void PatchFile(const std::string& Path, long Offset, const std::string& Bytes) {
  // Opening for both reading and writing keeps the bytes around the patch; out alone would empty
  // the file. A missing file is not created, and the check at the end reports it.
  std::fstream file(Path, std::ios::in | std::ios::out | std::ios::binary);
  file.seekp(Offset);
  file.write(Bytes.data(), static_cast<long>(Bytes.size()));
  if (!file) throw std::runtime_error("cannot change " + Path);
}

// Reads through the stream buffer, so whitespace bytes are kept. A file that cannot be opened
// gives an empty vector, like an empty one.
std::vector<unsigned char> FileBytes(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace sorrelin
