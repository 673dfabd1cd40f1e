// ImageSet: the images a cue sheet names, one per FILE line, found, opened and checked before
// the run logs its first line. Positions in the cue sheet are positions in one of them; the
// progress of a run is its read position in the whole set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "conversion/ConversionHost.h"
#include "conversion/ProgressGauge.h"
#include "platform/FileReader.h"

namespace sorrelin {

// One image: the file a FILE line names, opened as the bytes of the image.
struct Image {
  std::string Path;             // the file opened
  FileReader BinFile;           // a WAVE file narrowed to its data chunk; audio decoded
  bool SwapsAudio = false;      // MOTOROLA: 16-bit samples big-endian, swapped for audio files
  std::int64_t SizeBefore = 0;  // the sizes of the images before it, added up
};

class ImageSet {
 public:
  // For the FILE lines FileLines of the cue sheet CuePath: first refuses a type word of a format
  // this program does not read (RunError), so such a sheet asks for nothing; then, in order,
  // finds each image (given through Host, beside the cue sheet under its exact name or, when
  // there is none, under the one name that differs only in letter case, or asked for through
  // Host), opens it, decodes an audio file (known by its content) and checks a WAVE image. Throws
  // IOError "File not found" when Host gives no location for a missing image, and as the opens and
  // checks do. Each error names its place: the image's file, or the FILE line (its number in
  // LineNumbers, when given) of a refused type.
  void Open(const std::vector<std::string>& FileLines, const std::string& CuePath,
            ConversionHost& Host, const std::vector<std::int64_t>& LineNumbers = {});

  Image& operator[](std::size_t Index) { return images_[Index]; }
  std::size_t Count() const noexcept { return images_.size(); }

  // The progress position, 0 to 100, of a read position inside image Index: how much of the
  // whole set lies before it.
  int Progress(std::size_t Index);

  // True when Path names one of the images' files (through links or other names too).
  bool Holds(const std::string& Path) const;

  // Closes every image. Throws IOError.
  void Close();

 private:
  std::vector<Image> images_;
  std::int64_t totalSize_ = 0;
  ProgressGauge gauge_;  // over totalSize_
};

}  // namespace sorrelin
