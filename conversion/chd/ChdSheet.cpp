// ChdSheet: the sheet of an extracted CHD, and the image files it names.
#include "conversion/chd/ChdSheet.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "conversion/sheet/TrackCueSheet.h"
#include "platform/FileDescriptor.h"
#include "platform/FileWriter.h"
#include "platform/IOError.h"
#include "platform/LocalPath.h"
#include "platform/TextRules.h"

namespace sorrelin {

namespace {

// The cue sheet's mode keyword for a track of chdman's Type, or empty when none fits.
std::string CueModeOfChdType(const std::string& Type) {
  // MODE2_FORM2 matches no line here, so it gets the empty result, on which RefuseUnconvertible
  // turns the track away.
  if (Type == "MODE1" || Type == "MODE2_FORM1") return "MODE1/2048";
  if (Type == "MODE1_RAW") return "MODE1/2352";
  if (Type == "MODE2" || Type == "MODE2_FORM_MIX") return "MODE2/2336";
  if (Type == "MODE2_RAW") return "MODE2/2352";
  if (Type == "AUDIO") return "AUDIO";
  return {};
}

// SheetOfChd relies on what passes here: at least one track, and for each a frame size above 0 and
// a mode keyword.
void RefuseUnconvertible(const std::string& Chd, const ChdLayout& Layout) {
  const std::string name = FileNamePart(Chd);
  if (Layout.Kind == ChdKind::GdRom)
    throw ChdError(name + " is a CHD of a GD-ROM, whose tracks cannot be converted");
  if (Layout.Kind != ChdKind::Cd) throw ChdError(NotACdMessage(Chd));
  if (Layout.Tracks.empty()) throw ChdError(name + " lists no tracks");
  for (const ChdTrack& track : Layout.Tracks) {
    // SheetOfChd counts only DataBytes for a frame, so subcode in the image would put every later
    // offset out of place.
    if (track.SubcodeBytes() != 0)
      throw ChdError(name + " holds a track of type " + track.Type +
                     " with subcode, which cannot be converted");
    if (track.DataBytes() == 0 || CueModeOfChdType(track.Type).empty())
      throw ChdError(name + " holds a track of type " + track.Type + ", which cannot be converted");
  }
}

// Writes Bytes bytes from From's offset Offset to the start of To.
void CopyBytes(const FileDescriptor& From, std::uint64_t Offset, const FileDescriptor& To,
               std::uint64_t Bytes) {
  // The kernel moves in and out on by what it copied, so after a short copy, or on the change to
  // the loop below, the work goes on where it stopped.
  auto in = static_cast<loff_t>(Offset);
  loff_t out = 0;
  while (Bytes > 0) {
    const ssize_t done = ::copy_file_range(From.Get(), &in, To.Get(), &out, Bytes, 0);
    if (done > 0) {
      Bytes -= static_cast<std::uint64_t>(done);
      continue;
    }
    if (done < 0 && errno == EINTR) continue;
    // These three errors mean only that the kernel cannot copy between these files. A result of 0
    // also falls through, and pread then tells whether the image has really ended.
    if (done < 0 && errno != EXDEV && errno != ENOSYS && errno != EOPNOTSUPP)
      ThrowIOError(errno, To.Path());
    // The system copies none here: the bytes go through this process.
    std::vector<char> buffer(1 << 20);
    while (Bytes > 0) {
      const std::size_t want = Bytes < buffer.size() ? Bytes : buffer.size();
      const ssize_t got = ::pread(From.Get(), buffer.data(), want, in);
      if (got < 0 && errno == EINTR) continue;
      // A read of 0 is the image ending before Bytes were copied; it sets no errno, so EIO stands
      // in.
      if (got <= 0) ThrowIOError(got < 0 ? errno : EIO, From.Path());
      for (ssize_t put = 0; put < got;) {
        const ssize_t n = ::pwrite(To.Get(), buffer.data() + put, got - put, out + put);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ThrowIOError(errno, To.Path());
        put += n;
      }
      in += got;
      out += got;
      Bytes -= static_cast<std::uint64_t>(got);
    }
  }
}

}  // namespace

ChdSheet SheetOfChd(const std::string& Chd, const ChdLayout& Layout, const std::string& ImageBase) {
  RefuseUnconvertible(Chd, Layout);
  ChdSheet sheet;
  // Runs through the whole extracted image and is never set back, while frame starts again with
  // each file.
  std::uint64_t offset = 0;
  std::int64_t frame = 0;  // of the track's first frame in its file
  int lastBytes = 0;
  for (const ChdTrack& track : Layout.Tracks) {
    // A change of frame size opens a new file. MODE1 with 1000 frames, then AUDIO, gives a first
    // file of 2,048,000 bytes and a "-2.bin" at offset 2,048,000, its frames counted from 0.
    if (sheet.Files.empty() || track.DataBytes() != lastBytes) {
      std::string name = ImageBase;
      if (!sheet.Files.empty()) name.append("-").append(std::to_string(sheet.Files.size() + 1));
      name += ".bin";
      sheet.Files.push_back({name, offset, 0});
      sheet.Text += "FILE \"" + name + "\" BINARY\n";
      lastBytes = track.DataBytes();
      frame = 0;
    }
    sheet.Text += "  TRACK " + TwoDigits(track.Number) + " " + CueModeOfChdType(track.Type) + "\n";
    std::int64_t index01 = frame;
    // Frames includes a stored gap, so the track proper begins Pregap frames later: at frame 1000
    // with a gap of 150, INDEX 00 is 1000 and INDEX 01 is 1150.
    if (track.Pregap > 0 && track.PregapStored()) {
      sheet.Text += "    INDEX 00 " + CueTime(frame) + "\n";
      index01 += track.Pregap;
    } else if (track.Pregap > 0) {
      // PREGAP takes a length, not a position; the file holds no frames for this gap, so INDEX 01
      // stays at frame.
      sheet.Text += "    PREGAP " + CueTime(track.Pregap) + "\n";
    }
    sheet.Text += "    INDEX 01 " + CueTime(index01) + "\n";
    // Both factors are widened first, so the product is not held to the range of int.
    const auto bytes =
        static_cast<std::uint64_t>(track.Frames) * static_cast<std::uint64_t>(track.DataBytes());
    sheet.Files.back().Bytes += bytes;
    offset += bytes;
    frame += track.Frames;
  }
  return sheet;
}

void SplitExtractedImage(const std::string& Folder, const ChdSheet& Sheet) {
  if (Sheet.Files.size() < 2) return;
  const std::string first = Folder + Sheet.Files.front().Name;
  FileDescriptor image(::open(first.c_str(), O_RDWR | O_CLOEXEC), first);
  if (!image.IsOpen()) ThrowIOError(errno, first);
  for (std::size_t i = 1; i < Sheet.Files.size(); ++i) {
    const ChdSheetFile& file = Sheet.Files[i];
    FileDescriptor out = CreateNewFile(Folder + file.Name, ExistingEntry::Refuse);
    CopyBytes(image, file.Offset, out, file.Bytes);
    out.Close();
  }
  // The cut must come last: the bytes of the later files lie past the new end. If a copy throws,
  // the image still has them all.
  if (::ftruncate(image.Get(), static_cast<off_t>(Sheet.Files.front().Bytes)) != 0)
    ThrowIOError(errno, first);
  image.Close();
}

// Creates the first file too, which SplitExtractedImage expects to find already there.
void MakePlaceholderImages(const std::string& Folder, const ChdSheet& Sheet) {
  for (const ChdSheetFile& file : Sheet.Files) {
    FileDescriptor out = CreateNewFile(Folder + file.Name, ExistingEntry::Refuse);
    if (::ftruncate(out.Get(), static_cast<off_t>(file.Bytes)) != 0)
      ThrowIOError(errno, out.Path());
    out.Close();
  }
}

}  // namespace sorrelin
