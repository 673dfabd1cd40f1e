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
#include "conversion/SectorGeometry.h"
#include "platform/FileReader.h"

namespace sorrelin {

// One image: the file a FILE line names, opened as the bytes of the image.
struct Image {
  std::string Path;         // the file opened
  FileReader BinFile;       // a WAVE file narrowed to its data chunk; audio decoded
  std::string Name;         // as the cue sheet writes it, any folder dropped
  bool SwapsAudio = false;  // MOTOROLA: 16-bit samples big-endian, swapped for audio files
  // The bytes of each of its sectors: a raw 2352, or the 2048 or 2336 of cooked sectors.
  std::int32_t SectorSize = kRawSectorSize;
  // How much of the whole set lies before it, each byte weighed by its image's sector size.
  std::int64_t WeightBefore = 0;

  // Its size in sectors, a partial last one rounded to the nearer count (a tie to the even one).
  std::int64_t RoundedSectors() const;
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
  // SectorSizes gives each image's sector size; an image it does not reach holds raw sectors.
  void Open(const std::vector<std::string>& FileLines, const std::string& CuePath,
            ConversionHost& Host, const std::vector<std::int64_t>& LineNumbers = {},
            const std::vector<std::int32_t>& SectorSizes = {});

  Image& operator[](std::size_t Index) { return images_[Index]; }
  std::size_t Count() const noexcept { return images_.size(); }

  // The progress position, 0 to 100, of a read position inside image Index: how much of the
  // whole set lies before it, counted in sectors.
  int Progress(std::size_t Index);

  // True when Path names one of the images' files (through links or other names too).
  bool Holds(const std::string& Path) const;

  // Closes every image. Throws IOError.
  void Close();

 private:
  std::vector<Image> images_;
  std::int64_t totalWeight_ = 0;
  ProgressGauge gauge_;  // over totalWeight_
};

}  // namespace sorrelin
