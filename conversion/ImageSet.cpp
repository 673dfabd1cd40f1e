// ImageSet: finding, opening and checking the images of a cue sheet.
#include "conversion/ImageSet.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "conversion/AudioImage.h"
#include "conversion/CueLineParsers.h"
#include "conversion/RunError.h"
#include "conversion/WaveImage.h"
#include "platform/FileSystem.h"
#include "platform/FolderIndex.h"
#include "platform/IOError.h"
#include "platform/LocalPath.h"
#include "platform/TextRules.h"

namespace sorrelin {

namespace {

enum class ImageType { Raw, Motorola, Wave, Audio };

// BINARY, no word and any word not known here are raw sectors.
ImageType TypeOf(const std::string& Word) {
  static constexpr std::array<std::string_view, 4> kRefused = {"MP3", "OGG", "OPUS", "APE"};
  static constexpr std::array<std::string_view, 3> kDecoded = {"FLAC", "WV", "AIFF"};
  const std::string word = UpperCase(Word);
  if (std::find(kRefused.begin(), kRefused.end(), word) != kRefused.end())
    throw RunError("This cue sheet names an image of type " + Word + ", which is not supported");
  if (word == "MOTOROLA") return ImageType::Motorola;
  if (word == "WAVE") return ImageType::Wave;
  if (std::find(kDecoded.begin(), kDecoded.end(), word) != kDecoded.end()) return ImageType::Audio;
  return ImageType::Raw;
}

// What a type word of decoded audio calls its file, in a message.
std::string KindOfFile(const std::string& Word) {
  const std::string word = UpperCase(Word);
  if (word == "WV") return "a WavPack file";
  if (word == "AIFF") return "an AIFF file";
  return "a FLAC file";
}

// The file at Path opened as an image. Throws RunError for anything but a regular file, and
// the open's own IOError.
Image OpenImage(const std::string& Path) {
  if (KindOf(Path) == PathKind::Other)
    throw Placed(RunError(FileNamePart(Path) + " is not a regular file"), Path);
  return {Path, FileReader::Open(Path), {}};
}

// True when Name can be the name of a file in a folder.
bool IsFileName(const std::string& Name) { return !Name.empty() && Name != "." && Name != ".."; }

// The file Request names, opened: the one given, the one beside the cue sheet (under its exact
// name or, when there is none, under the one name in its folder that differs only in letter
// case), or the one the user points to.
Image Find(ImageRequest& Request, FolderIndex& Folder, ConversionHost& Host) {
  if (const auto given = Host.GivenImageLocation(Request)) return OpenImage(*given);
  if (IsFileName(Request.Name)) {
    const std::string path = Request.Folder + Request.Name;
    if (KindOf(path) != PathKind::Missing) return OpenImage(path);
    const std::vector<std::string>& variants = Folder.NamesLike(Request.Name);
    if (variants.size() == 1) return OpenImage(Request.Folder + variants.front());
    if (variants.size() > 1) Request.CaseVariants = variants;
  }
  const auto chosen = Host.AskImageLocation(Request);
  if (!chosen) throw Placed(IOError(kFileNotFound), Request.Folder + Request.Name);
  return OpenImage(*chosen);
}

// What a byte of an image of SectorSize bytes a sector weighs in the set's progress: a sector
// of any size weighs the same, the least common multiple of the three sizes.
std::int64_t ByteWeight(std::int32_t SectorSize) {
  constexpr std::int64_t kEverySize = 21977088;  // the least common multiple of the three
  static_assert(kEverySize % kMode1DataSize == 0 && kEverySize % kMode2DataSize == 0 &&
                kEverySize % kRawSectorSize == 0);
  return kEverySize / SectorSize;
}

}  // namespace

void ImageSet::Open(const std::vector<std::string>& FileLines, const std::string& CuePath,
                    ConversionHost& Host, const std::vector<std::int64_t>& LineNumbers,
                    const std::vector<std::int32_t>& SectorSizes) {
  // A sheet without a single layout line still names an image: one of no name.
  std::vector<FileLine> lines;
  for (const std::string& text : FileLines) lines.push_back(ParseFileLine(text));
  if (lines.empty()) lines.push_back({});
  std::vector<ImageType> types;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    try {
      types.push_back(TypeOf(lines[i].Type));
    } catch (ProgramError& e) {
      e.SetPlace(CuePath, i < LineNumbers.size() ? LineNumbers[i] : 0);
      throw;
    }
  }

  const std::string folder = FolderPart(CuePath);
  FolderIndex index(folder);  // read once, and only when a name is not found as written
  for (std::size_t i = 0; i < lines.size(); ++i) {
    ImageRequest request{lines[i].Name, folder, static_cast<int>(i), {}};
    Image image = Find(request, index, Host);
    bool decoded = false;
    try {
      // What the file holds decides, whatever the sheet calls it: rippers call FLAC files WAVE.
      decoded = DecodeAudioImage(image.BinFile, image.Path);
      if (!decoded && types[i] == ImageType::Audio)
        throw RunError(FileNamePart(image.Path) + " is not " + KindOfFile(lines[i].Type));
      if (!decoded && types[i] == ImageType::Wave)
        NarrowToWaveData(image.BinFile, FileNamePart(image.Path));
    } catch (ProgramError& e) {
      e.SetPlace(image.Path);
      throw;
    }
    image.Name = lines[i].Name;
    image.SwapsAudio = !decoded && types[i] == ImageType::Motorola;
    if (i < SectorSizes.size()) image.SectorSize = SectorSizes[i];
    image.WeightBefore = totalWeight_;
    totalWeight_ += image.BinFile.Size() * ByteWeight(image.SectorSize);
    images_.push_back(std::move(image));
  }
  gauge_ = ProgressGauge(totalWeight_);
}

std::int64_t Image::RoundedSectors() const {
  return RoundHalfEven(static_cast<long double>(BinFile.Size()) / SectorSize);
}

// A set of one sector size gives the bytes' own share: weights common to every byte cancel.
int ImageSet::Progress(std::size_t Index) {
  const Image& image = images_[Index];
  return gauge_.At(image.WeightBefore + image.BinFile.Position() * ByteWeight(image.SectorSize));
}

bool ImageSet::Holds(const std::string& Path) const {
  return std::any_of(images_.begin(), images_.end(),
                     [&Path](const Image& I) { return SameFile(Path, I.Path); });
}

void ImageSet::Close() {
  for (Image& image : images_) image.BinFile.Close();
}

}  // namespace sorrelin
