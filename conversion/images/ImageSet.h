// ImageSet: the images a cue sheet names, one per FILE line (a line that names the image already
// current again changes nothing), found, opened and checked before the run logs its first line.
// Positions in the cue sheet are positions in one of them; the progress of a run is its read
// position in the whole set. Only the image being read is open, so a sheet of a thousand images
// costs the memory of one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "conversion/host/ConversionHost.h"
#include "conversion/host/ProgressGauge.h"
#include "conversion/sectors/SectorGeometry.h"
#include "platform/FileReader.h"
#include "platform/FileSystem.h"

namespace sorrelin {

// How an image's file is made the bytes of the image.
enum class ImageType { Raw, Motorola, Wave, Audio };

// One image: the file a FILE line names, as the bytes of the image.
struct Image {
  std::string Path;    // the file opened
  FileReader BinFile;  // while the run reads it: a WAVE file narrowed to its data chunk, audio
                       // decoded; closed before and after
  std::string Name;    // as the cue sheet writes it, any folder dropped
  ImageType Type = ImageType::Raw;
  std::string TypeWord;     // as the FILE line writes it
  bool SwapsAudio = false;  // MOTOROLA: 16-bit samples big-endian, swapped for audio files
  // The bytes of each of its sectors: a raw 2352, or the 2048 or 2336 of cooked sectors.
  std::int32_t SectorSize = kRawSectorSize;
  std::int64_t Size = 0;       // the bytes of the image (BinFile's size), from the check
  std::int64_t Base = 0;       // where in its file they begin (a WAVE file's data chunk)
  bool Decoded = false;        // audio decoded from a FLAC, WavPack or AIFF file
  std::string CorrectionPath;  // a WavPack image's correction file, found beside it; or empty
  std::string CodePage;        // the code page whose reading of the sheet's name found it; or empty
  // How much of the whole set lies before it, each byte weighed by its image's sector size.
  std::int64_t WeightBefore = 0;
  FileIdentity Identity;  // the file's, from the check

  // Its size in sectors, a partial last one rounded to the nearer count (a tie to the even one).
  std::int64_t RoundedSectors() const;
};

class ImageSet {
 public:
  // For the FILE lines FileLines of the cue sheet CuePath: first refuses a type word of a format
  // this program does not read (RunError), so such a sheet asks for nothing; then, in order,
  // finds each image (given through Host, beside the cue sheet under its exact name or, when
  // there is none, under the one name that differs only in letter case, or asked for through
  // Host), opens it, decodes an audio file (known by its content; a WavPack file with the
  // correction file found beside it, in any letter case) and checks a WAVE image. What a decoder
  // warns of goes to the log; a WavPack image decoded lossy, without its correction file, logs
  // "NAME is a lossy WavPack file: its correction file NAME.wvc is missing" and tells Host of
  // DataProblem::LossyAudio, once a run. Throws
  // IOError "File not found" when Host gives no location for a missing image, and as the opens and
  // checks do. Each error names its place: the image's file, or the FILE line (its number in
  // LineNumbers, when given) of a refused type.
  // SectorSizes gives each image's sector size; an image it does not reach holds raw sectors.
  // Every image but the first is closed again after its check, and opened when the run first
  // reads it.
  // Between two images, and now and then in a long check, makes the run's cancel check
  // (CheckCancel: RunCancelled when the user asked to stop).
  void Open(const std::vector<std::string>& FileLines, const std::string& CuePath,
            ConversionHost& Host, const std::vector<std::int64_t>& LineNumbers = {},
            const std::vector<std::int32_t>& SectorSizes = {});

  // The code page whose reading of the sheet's bytes found an image (the first such), in which
  // the sheet's text is then read; empty when every image was found under its own bytes.
  std::string CodePage() const;

  // The image that FILE line Line (0 for the sheet's first) makes current.
  std::size_t OfFileLine(std::size_t Line) const { return lineImages_[Line]; }

  // Image Index, as it is: its BinFile may be closed.
  Image& operator[](std::size_t Index) { return images_[Index]; }
  // Image Index with its BinFile open, every other image closed. Throws IOError and as the
  // checks do when the file can no longer be opened as it was.
  Image& Reading(std::size_t Index);
  const Image& operator[](std::size_t Index) const { return images_[Index]; }
  std::size_t Count() const noexcept { return images_.size(); }

  // The progress position, 0 to 100, of a read position inside image Index: how much of the
  // whole set lies before it, counted in sectors.
  int Progress(std::size_t Index);

  // True when Path names one of the images' files (through links or other names too), by the
  // identities taken at the check: one look at Path, whatever the number of images.
  bool Holds(const std::string& Path) const;

  // Closes every image. Throws IOError.
  void Close();

 private:
  void Add(Image NewImage);
  void Shut(FileReader& File);

  std::vector<Image> images_;
  std::vector<std::size_t> lineImages_;   // by FILE line
  std::vector<FileIdentity> identities_;  // the images', sorted
  PageBuffer spare_;                // the read-ahead of the image closed last, for the next one
  std::size_t reading_ = SIZE_MAX;  // the image that may be open; SIZE_MAX: none
  std::int64_t totalWeight_ = 0;
  ProgressGauge gauge_;  // over totalWeight_
};

}  // namespace sorrelin
