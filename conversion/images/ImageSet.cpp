// ImageSet: finding, opening and checking the images of a cue sheet.
#include "conversion/images/ImageSet.h"

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <string_view>

#include "conversion/host/CancelCheck.h"
#include "conversion/host/RunError.h"
#include "conversion/images/AudioImage.h"
#include "conversion/images/WaveImage.h"
#include "conversion/sheet/CueLineParsers.h"
#include "platform/FileSystem.h"
#include "platform/FolderIndex.h"
#include "platform/IOError.h"
#include "platform/LocalPath.h"
#include "platform/NameEncoding.h"
#include "platform/TextRules.h"

namespace sorrelin {

namespace {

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

// The file at Path opened as an image: refused (RunError) when it is anything but a regular
// file, its open's own IOError otherwise.
FileReader OpenFile(const std::string& Path, std::size_t ReadAhead = FileReader::kReadAhead) {
  if (KindOf(Path) == PathKind::Other)
    throw Placed(RunError(FileNamePart(Path) + " is not a regular file"), Path);
  return FileReader::Open(Path, ReadAhead);
}

// Makes File, opened from Path, the bytes of an image of type Type: audio decoded (known by its
// content, whatever the sheet calls it: rippers call FLAC files WAVE; a WavPack file with the
// correction file at CorrectionPath), a WAVE file narrowed to its data chunk. Returns what the
// decoder made of it. Throws as the checks and decoders do, placed at Path; BetweenSteps, when
// given, is called now and then in a long check.
DecodedImage MakeImageBytes(FileReader& File, const std::string& Path, ImageType Type,
                            const std::string& TypeWord, const std::string& CorrectionPath,
                            const std::function<void()>& BetweenSteps = {}) {
  try {
    const DecodedImage made = DecodeAudioImage(File, Path, CorrectionPath);
    if (!made.Decoded && Type == ImageType::Audio)
      throw RunError(FileNamePart(Path) + " is not " + KindOfFile(TypeWord));
    if (!made.Decoded && Type == ImageType::Wave)
      NarrowToWaveData(File, FileNamePart(Path), BetweenSteps);
    return made;
  } catch (ProgramError& e) {
    e.SetPlace(Path);
    throw;
  }
}

// The name of the correction file of the WavPack image Name, as the encoder writes it: Name and
// a "c", or for a name ending in ".wv" in any letter case, that stem and ".wvc".
std::string CorrectionName(const std::string& Name) {
  if (Name.size() >= 3 && UpperCase(Name.substr(Name.size() - 3)) == ".WV")
    return Name.substr(0, Name.size() - 3) + ".wvc";
  return Name + "c";
}

// The correction file of the WavPack image at Path, in Folder (the image's folder): under its
// name and a "c", else the one name there that differs from that only in letter case
// ("DISC.WV" beside "DISC.wvc"); empty when there is none.
std::string CorrectionFileOf(const std::string& Path, FolderIndex& Folder) {
  const std::string wanted = Path + "c";
  if (KindOf(wanted) == PathKind::Regular) return wanted;
  const std::vector<std::string>& variants = Folder.NamesLike(FileNamePart(wanted));
  if (variants.size() != 1) return {};
  return FolderPart(Path) + variants.front();
}

// True when Name can be the name of a file in a folder.
bool IsFileName(const std::string& Name) { return !Name.empty() && Name != "." && Name != ".."; }

// The file Request names, opened: the one given, the one beside the cue sheet, or the one the
// user points to. Beside the cue sheet each name to try is looked for under its exact spelling,
// then under the one name in the folder that differs only in letter case: first the sheet's
// bytes, then, for bytes that are no UTF-8, the same bytes with their folder cut the CP932 way
// (its second bytes may be 0x5C) and their readings in the Windows code pages (a sheet
// written on Windows, its files unpacked under UTF-8 names), from the name as the FILE line
// writes it (Written). An image found under a reading takes that name, which the log and
// messages then show, and its code page.
Image Find(ImageRequest& Request, const std::string& Written, FolderIndex& Folder,
           ConversionHost& Host, std::size_t ReadAhead) {
  const auto open = [ReadAhead](const std::string& Path) {
    Image image;
    image.Path = Path;
    image.BinFile = OpenFile(Path, ReadAhead);
    return image;
  };
  if (const auto given = Host.GivenImageLocation(Request)) return open(*given);
  // A CP932 name may be nothing but a folder to the sheet's bytes (ソ ends in 0x5C, "\").
  std::vector<CodePageReading> names;
  if (IsFileName(Request.Name)) names.push_back({{}, Request.Name});
  if (const std::string bytes = Cp932FileNamePart(Written);
      bytes != Request.Name && IsFileName(bytes))
    names.push_back({"CP932", bytes});
  for (CodePageReading& reading : FileNameReadings(Written))
    if (IsFileName(reading.Text)) names.push_back(std::move(reading));
  for (const auto& [codePage, name] : names) {
    Image image;
    if (KindOf(Request.Folder + name) != PathKind::Missing) {
      image = open(Request.Folder + name);
    } else {
      const std::vector<std::string>& variants = Folder.NamesLike(name);
      if (variants.size() > 1) {
        Request.CaseVariants = variants;
        break;
      }
      if (variants.empty()) continue;
      image = open(Request.Folder + variants.front());
    }
    if (!codePage.empty()) {
      image.Name = FileNamePart(image.Path);
      image.CodePage = codePage;
    }
    return image;
  }
  const auto chosen = Host.AskImageLocation(Request);
  if (!chosen) throw Placed(IOError(kFileNotFound), Request.Folder + Request.Name);
  return open(*chosen);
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
  // Sized once: growing them image by image would touch their pages again at each doubling.
  images_.reserve(lines.size());
  lineImages_.reserve(lines.size());
  identities_.reserve(lines.size());
  FolderIndex index(folder);  // read once, and only when a name is not found as written
  const auto betweenSteps = [&Host] { CheckCancel(Host); };
  bool toldLossy = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) CheckCancel(Host);
    ImageRequest request{lines[i].Name, folder, static_cast<int>(i), {}};
    // The run reads the first image first: it stays open. The others are only checked now,
    // their headers read through a page of read-ahead.
    Image image = Find(request, lines[i].Written, index, Host,
                       i == 0 ? FileReader::kReadAhead : FileReader::kSmallReadAhead);
    image.Identity = IdentityOfOpen(image.BinFile.Descriptor()).value_or(FileIdentity{});
    if (image.Name.empty()) image.Name = lines[i].Name;
    image.Type = types[i];
    image.TypeWord = lines[i].Type;
    image.BinFile.UseBuffer(std::move(spare_));
    if (AudioKindOf(image.BinFile) == AudioKind::WavPack) {
      FolderIndex elsewhere(FolderPart(image.Path));
      image.CorrectionPath =
          CorrectionFileOf(image.Path, FolderPart(image.Path) == folder ? index : elsewhere);
    }
    const DecodedImage made = MakeImageBytes(image.BinFile, image.Path, types[i], lines[i].Type,
                                             image.CorrectionPath, betweenSteps);
    image.Decoded = made.Decoded;
    // A line naming the current image again adds nothing, nor says it again.
    const bool again = !images_.empty() && image.Identity != FileIdentity{} &&
                       image.Identity == images_.back().Identity;
    if (!made.Warning.empty() && !again) Host.AppendLog(made.Warning);
    if (made.Lossy && !again) {
      // Named as its file is: the correction file is looked for by that name.
      const std::string file = FileNamePart(image.Path);
      Host.AppendLog(file + " is a lossy WavPack file: its correction file " +
                     CorrectionName(file) + " is missing");
      if (!toldLossy) Host.NoteDataProblem(DataProblem::LossyAudio);
      toldLossy = true;
    }
    image.SwapsAudio = !image.Decoded && types[i] == ImageType::Motorola;
    image.Base = image.BinFile.Base();
    if (i < SectorSizes.size()) image.SectorSize = SectorSizes[i];
    image.Size = image.BinFile.Size();
    Add(std::move(image));
  }
  std::sort(identities_.begin(), identities_.end());
  gauge_ = ProgressGauge(totalWeight_);
}

// Adds the image the next FILE line names, checked, and closes it unless it is the first. A line
// naming the file already current (the same file, read the same way) keeps the image it has.
void ImageSet::Add(Image NewImage) {
  if (!images_.empty()) {
    const Image& current = images_.back();
    if (NewImage.Identity == current.Identity && NewImage.Type == current.Type &&
        NewImage.SectorSize == current.SectorSize && current.Identity != FileIdentity{}) {
      Shut(NewImage.BinFile);
      lineImages_.push_back(images_.size() - 1);
      return;
    }
    Shut(NewImage.BinFile);
  } else {
    reading_ = 0;
  }
  NewImage.WeightBefore = totalWeight_;
  totalWeight_ += NewImage.Size * ByteWeight(NewImage.SectorSize);
  identities_.push_back(NewImage.Identity);
  lineImages_.push_back(images_.size());
  images_.push_back(std::move(NewImage));
}

Image& ImageSet::Reading(std::size_t Index) {
  if (Index != reading_ && reading_ < images_.size()) Shut(images_[reading_].BinFile);
  reading_ = Index;
  Image& image = images_[Index];
  if (!image.BinFile.IsOpen()) {
    // Opened again as it was checked (a file changed since fails as any read of it would),
    // its bytes where the check found them; only a decoder starts again.
    image.BinFile = OpenFile(image.Path);
    image.BinFile.UseBuffer(std::move(spare_));
    if (image.Decoded) {
      MakeImageBytes(image.BinFile, image.Path, image.Type, image.TypeWord, image.CorrectionPath);
    } else {
      // Cut short since: what it held is gone, as a read would find.
      if (image.BinFile.Size() < image.Base + image.Size)
        throw Placed(IOError(kReadBeyondEnd), image.Path);
      image.BinFile.Narrow(image.Base, image.Size);
    }
  }
  return image;
}

// Closes File, keeping its read-ahead for the next image to use.
void ImageSet::Shut(FileReader& File) {
  if (PageBuffer kept = File.TakeBuffer(); kept.size() > spare_.size()) spare_ = std::move(kept);
  File.Close();
}

std::string ImageSet::CodePage() const {
  for (const Image& image : images_)
    if (!image.CodePage.empty()) return image.CodePage;
  return {};
}

std::int64_t Image::RoundedSectors() const {
  return RoundHalfEven(static_cast<long double>(Size) / SectorSize);
}

// A set of one sector size gives the bytes' own share: weights common to every byte cancel.
int ImageSet::Progress(std::size_t Index) {
  const Image& image = images_[Index];
  return gauge_.At(image.WeightBefore + image.BinFile.Position() * ByteWeight(image.SectorSize));
}

bool ImageSet::Holds(const std::string& Path) const {
  const std::optional<FileIdentity> identity = IdentityOf(Path);
  return identity && std::binary_search(identities_.begin(), identities_.end(), *identity);
}

void ImageSet::Close() {
  for (Image& image : images_) image.BinFile.Close();
}

}  // namespace sorrelin
