// ChdLayout: the CHD header's fields by version, and the walk along its chain of metadata
// entries (each: a 4-byte tag, a flags byte, a 3-byte length, the 8-byte offset of the next
// entry, then its data; all numbers big-endian).
#include "conversion/chd/ChdLayout.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <set>

#include "platform/FileReader.h"
#include "platform/LocalPath.h"

namespace sorrelin {
namespace {

// Reads the layout of a CHD image from its header and metadata without decoding its data.
// ReadChdLayout makes one LayoutReader, whose Read must take the header first, because that sets
// metadata_, the start of the chain ReadMetadata follows. Both steps fill layout_, and the track
// texts pass through ParseTrack on the way. Offsets and lengths taken from the file go through
// Need before the bytes they point to are used, and a file that breaks a rule ends the read with a
// ChdError placed at its path.
constexpr std::size_t kLongestHeader = 124;
constexpr std::size_t kEntryHeader = 16;
constexpr std::uint32_t kLongestTrackText = 4096;

// Packs four characters in the order BigEndian reads them, so the two can be compared as numbers:
// "CHT2" is 0x43485432. The array of 5 is the four characters and their NUL, which makes a tag of
// another length a compile error.
constexpr std::uint32_t Tag(const char (&Name)[5]) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(Name[0])) << 24 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(Name[1])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(Name[2])) << 8 |
         static_cast<unsigned char>(Name[3]);
}

// Count must be at most 8, or the first bytes are shifted out of the value.
std::uint64_t BigEndian(const unsigned char* Bytes, int Count) {
  std::uint64_t value = 0;
  for (int i = 0; i < Count; ++i) value = value << 8 | Bytes[i];
  return value;
}

class LayoutReader {
 public:
  explicit LayoutReader(const std::string& Path)
      : path_(Path), file_(FileReader::Open(Path, FileReader::kSmallReadAhead)) {}

  ChdLayout Read() {
    ReadHeader();
    ReadMetadata();
    return layout_;
  }

 private:
  // What is joined straight onto the file's name, so it begins with its own blank.
  [[noreturn]] void Fail(const std::string& What) const {
    throw Placed(ChdError(FileNamePart(path_) + What), path_);
  }
  [[noreturn]] void CutShort() const { Fail(" is damaged: it is cut short"); }
  [[noreturn]] void Unreadable() const { Fail(" is damaged: its metadata cannot be read"); }

  // Throws unless the file holds the Count bytes at Offset.
  void Need(std::uint64_t Offset, std::uint64_t Count) const {
    const auto size = static_cast<std::uint64_t>(file_.Size());
    // Comparing with size - Offset avoids the sum Offset + Count, which could wrap around for
    // values from a damaged file. With a size of 1000, 200 bytes at 900 fail because only 100 are
    // left.
    if (Offset > size || Count > size - Offset) CutShort();
  }

  // Count bytes at Offset, all of which the file must hold.
  std::vector<unsigned char> Bytes(std::uint64_t Offset, std::uint64_t Count) {
    // The check comes before the allocation, so a false length cannot ask for more memory than the
    // file has bytes.
    Need(Offset, Count);
    std::vector<unsigned char> bytes(Count);
    if (file_.Peek(static_cast<std::int64_t>(Offset), bytes.data(), Count) != Count) CutShort();
    return bytes;
  }

  void ReadHeader() {
    unsigned char h[kLongestHeader] = {};
    const std::size_t got = file_.Peek(0, h, sizeof h);
    // 16 bytes are the least that hold the mark, the header's length and the version, which are
    // read before the version's full header is known to be there.
    if (got < 16 || std::memcmp(h, "MComprHD", 8) != 0) Fail(" is not a CHD image");
    const auto length = static_cast<std::uint32_t>(BigEndian(h + 8, 4));
    layout_.Version = static_cast<int>(BigEndian(h + 12, 4));
    const std::uint32_t expected = layout_.Version == 3   ? 120
                                   : layout_.Version == 4 ? 108
                                   : layout_.Version == 5 ? 124
                                                          : 0;
    if (expected == 0)
      Fail(" is a CHD of version " + std::to_string(layout_.Version) + ", which cannot be read");
    // A short file is told apart from a wrong length field: the first is reported as cut short,
    // the second as an unreadable header.
    if (got < expected) CutShort();
    if (length != expected) Fail(" is damaged: its header cannot be read");
    if (layout_.Version == 5)
      ReadHeader5(h);
    else
      ReadHeader34(h);
    // This also catches the version 5 header whose reading returned early on a hunk size of 0.
    if (layout_.HunkBytes == 0) Fail(" is damaged: its header cannot be read");
  }

  void ReadHeader5(const unsigned char* H) {
    layout_.LogicalBytes = BigEndian(H + 32, 8);
    const std::uint64_t mapOffset = BigEndian(H + 40, 8);
    metadata_ = BigEndian(H + 48, 8);
    layout_.HunkBytes = static_cast<std::uint32_t>(BigEndian(H + 56, 4));
    layout_.UnitBytes = static_cast<std::uint32_t>(BigEndian(H + 60, 4));
    std::memcpy(layout_.DataSha1.data(), H + 64, 20);
    // The field is all zeros when the image has no parent, so one byte that is not zero is enough.
    layout_.HasParent = std::any_of(H + 104, H + 124, [](unsigned char B) { return B != 0; });
    // The hunk count below divides by this value; ReadHeader reports the error after the return.
    if (layout_.HunkBytes == 0) return;
    // chdman writes the map last: a CHD cut short has lost it. A compressed map opens with its
    // length and a 16-byte header; an uncompressed one is 4 bytes a hunk.
    const bool compressed = BigEndian(H + 16, 4) != 0;
    // The last hunk may be partly filled, so the division rounds up: 100000 bytes in hunks of
    // 19584 make 6 hunks and an uncompressed map of 24 bytes.
    const std::uint64_t hunks = (layout_.LogicalBytes + layout_.HunkBytes - 1) / layout_.HunkBytes;
    const std::uint64_t mapBytes =
        compressed ? 16 + BigEndian(Bytes(mapOffset, 4).data(), 4) : 4 * hunks;
    Need(mapOffset, mapBytes);
  }

  void ReadHeader34(const unsigned char* H) {
    layout_.HasParent = (BigEndian(H + 16, 4) & 1) != 0;
    const std::uint64_t hunks = BigEndian(H + 24, 4);
    layout_.LogicalBytes = BigEndian(H + 28, 8);
    metadata_ = BigEndian(H + 36, 8);
    // Versions 3 and 4 share the fields up to the metadata offset; the hunk size and the SHA-1
    // after it lie at different places.
    const bool v3 = layout_.Version == 3;
    layout_.HunkBytes = static_cast<std::uint32_t>(BigEndian(H + (v3 ? 76 : 44), 4));
    std::memcpy(layout_.DataSha1.data(), H + (v3 ? 80 : 88), 20);
    // The map follows the header, 16 bytes a hunk.
    const std::uint64_t headerBytes = v3 ? 120 : 108;
    // The hunk count comes from 4 bytes, so 16 times it cannot overflow 64 bits.
    Need(headerBytes, 16 * hunks);
  }

  void ReadMetadata() {
    bool cd = false, gd = false, dvd = false, disk = false;
    std::set<std::uint64_t> seen;
    for (std::uint64_t at = metadata_; at != 0;) {
      if (!seen.insert(at).second) Unreadable();  // a chain that loops
      const std::vector<unsigned char> head = Bytes(at, kEntryHeader);
      const auto tag = static_cast<std::uint32_t>(BigEndian(head.data(), 4));
      const auto length = static_cast<std::uint32_t>(BigEndian(head.data() + 5, 3));
      // Entries of unknown tags are checked too, so a file cut inside one of them is still found
      // to be short.
      Need(at + kEntryHeader, length);
      if (tag == Tag("CHT2") || tag == Tag("CHTR") || tag == Tag("CHGD")) {
        // The 3-byte length can reach almost 16 MB, so a track text beyond the limit is refused
        // before it is loaded.
        if (length > kLongestTrackText) Unreadable();
        layout_.Tracks.push_back(ParseTrack(Bytes(at + kEntryHeader, length)));
      }
      // The kinds are gathered over the whole chain and decided afterwards, so the order of the
      // entries does not matter. CHCD marks a CD without adding a track, so Kind can be Cd while
      // Tracks is empty.
      cd = cd || tag == Tag("CHT2") || tag == Tag("CHTR") || tag == Tag("CHCD");
      gd = gd || tag == Tag("CHGD") || tag == Tag("CHGT");
      dvd = dvd || tag == Tag("DVD ");
      disk = disk || tag == Tag("GDDD");
      at = BigEndian(head.data() + 8, 8);
    }
    // When tags of several kinds occur, the first in this order wins: CD, GD-ROM, DVD, hard disk.
    layout_.Kind = cd     ? ChdKind::Cd
                   : gd   ? ChdKind::GdRom
                   : dvd  ? ChdKind::Dvd
                   : disk ? ChdKind::HardDisk
                          : ChdKind::Other;
  }

  // "TRACK:1 TYPE:MODE1_RAW SUBTYPE:NONE FRAMES:103 PREGAP:0 PGTYPE:MODE1 PGSUB:NONE
  // POSTGAP:0", ended by a NUL.
  ChdTrack ParseTrack(const std::vector<unsigned char>& Data) const {
    std::string text(Data.begin(), Data.end());
    // Without a NUL, find gives npos and the whole text is kept.
    text = text.substr(0, text.find('\0'));
    ChdTrack track;
    bool number = false, type = false, frames = false;
    std::size_t from = 0;
    while (from < text.size()) {
      std::size_t end = text.find(' ', from);
      if (end == std::string::npos) end = text.size();
      const std::string word = text.substr(from, end - from);
      from = end + 1;
      if (word.empty()) continue;
      const std::size_t colon = word.find(':');
      if (colon == std::string::npos) Unreadable();
      const std::string key = word.substr(0, colon);
      const std::string value = word.substr(colon + 1);
      // Number returns true or throws, so number and frames record that their key was present. A
      // key not listed here is passed over.
      if (key == "TRACK")
        number = Number(value, track.Number);
      else if (key == "TYPE")
        type = !(track.Type = value).empty();
      else if (key == "SUBTYPE")
        track.Subtype = value;
      else if (key == "FRAMES")
        frames = Number(value, track.Frames);
      else if (key == "PREGAP")
        Number(value, track.Pregap);
      else if (key == "PGTYPE")
        track.PregapType = value;
      else if (key == "PGSUB")
        track.PregapSubtype = value;
      else if (key == "POSTGAP")
        Number(value, track.Postgap);
      else if (key == "PAD")
        Number(value, track.Pad);
    }
    // Number, type and frame count are required; the other fields keep their defaults when their
    // key is missing.
    if (!number || !type || !frames) Unreadable();
    return track;
  }

  bool Number(const std::string& Text, int& Out) const {
    const auto [end, err] = std::from_chars(Text.data(), Text.data() + Text.size(), Out);
    // The whole text must be a number that fits an int and is not negative: "103" passes, while
    // "", "12x" and "-1" are refused.
    if (err != std::errc() || end != Text.data() + Text.size() || Out < 0) Unreadable();
    return true;
  }

  std::string path_;
  FileReader file_;
  ChdLayout layout_;
  std::uint64_t metadata_ = 0;  // offset of the first metadata entry; 0 when none
};

}  // namespace

// Gives the data bytes of one frame for the track's type. An unknown type gives 0, which
// ChdFramesChecksum::Checkable takes as a reason to refuse the layout.
int ChdTrack::DataBytes() const {
  if (Type == "MODE1" || Type == "MODE2_FORM1") return 2048;
  if (Type == "MODE2" || Type == "MODE2_FORM_MIX") return 2336;
  if (Type == "MODE2_FORM2") return 2324;
  if (Type == "MODE1_RAW" || Type == "MODE2_RAW" || Type == "AUDIO") return 2352;
  return 0;
}

ChdLayout ReadChdLayout(const std::string& Path) { return LayoutReader(Path).Read(); }

std::string NotACdMessage(const std::string& Path) {
  return FileNamePart(Path) + " is a CHD of a hard disk or DVD, not of a CD";
}

}  // namespace sorrelin
