// PreservationRun: the set, the hashes and the DAT around a conversion run's steps.
#include "conversion/PreservationRun.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "conversion/host/RunError.h"
#include "conversion/preservation/DatVerdict.h"
#include "conversion/preservation/DatWriter.h"
#include "conversion/preservation/SheetSetDisc.h"
#include "conversion/sectors/SectorGeometry.h"
#include "conversion/sheet/CueLineParsers.h"
#include "platform/FileSystem.h"
#include "platform/FileWriter.h"
#include "platform/IOError.h"
#include "platform/TextRules.h"

namespace sorrelin {

namespace {

// Does the preservation work around the track copies. CheckTracks records the modes and file names
// that later calls rely on, so it comes first, and RefuseSetOverInputs tests those names against
// the inputs. StartHashes lays the images end to end as one disc and builds the hashes and their
// observer. Sectors reach the hashes through that observer during a copy, or through ReadSectors
// where the copy shows none; BeforeTrack and AfterTrack bracket each copy, and AfterTrack stores
// the digest. Finish compares the digests with the DAT, settles the names, then writes the cue
// sheet and last the set's DAT.
bool IsTrackLine(const std::string& Line) {
  const std::size_t start = Line.find_first_not_of(" \t");
  if (start == std::string::npos || Line.size() - start < 5) return false;
  std::string word = Line.substr(start, 5);
  for (char& ch : word) ch = static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 32 : ch);
  // The word must end here: "  track 01 AUDIO" passes, "TRACKS" does not.
  return word == "TRACK" && (Line.size() == start + 5 || Line[start + 5] == ' ');
}

// A name a DAT gives that can be a file of the set's folder and stand in its cue sheet.
bool UsableName(const std::string& Name) {
  if (Name.empty() || Name == "." || Name == "..") return false;
  return std::none_of(Name.begin(), Name.end(), [](char Ch) {
    // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative, count as
    // below 0x20 and rule out accented names.
    return Ch == '/' || Ch == '"' || static_cast<unsigned char>(Ch) < 0x20;
  });
}

Digest DigestOf(const std::string& Text, bool WithMd5) {
  TrackDigest digest(WithMd5);
  digest.Add({reinterpret_cast<const unsigned char*>(Text.data()), Text.size()});
  return digest.Finish();
}

}  // namespace

// Turns the track writer's image numbers into disc sectors for the tap. It keeps a reference to
// the run's list of image starts, so that list must outlive it.
class PreservationRun::HashObserver final : public PieceObserver {
 public:
  HashObserver(DiscHashes& Hashes, const std::vector<std::int64_t>& ImageStarts)
      : tap_(Hashes), imageStarts_(ImageStarts) {}
  void StartPiece(std::size_t Image, bool Unswapped) override {
    // With image starts 0, 1000 and 1500, a piece from image 1 starts at disc sector 1000. An
    // index beyond the list throws std::out_of_range.
    tap_.StartPiece(imageStarts_.at(Image), Unswapped);
  }
  void See(std::span<const unsigned char> Sector, std::int64_t Block) override {
    tap_.See(Sector, Block);
  }
  void SeeRow(std::span<const unsigned char> Sectors, std::int64_t FirstBlock) override {
    tap_.SeeRow(Sectors, FirstBlock);
  }

 private:
  SetHashTap tap_;
  const std::vector<std::int64_t>& imageStarts_;
};

PreservationRun::PreservationRun(ConversionHost& Host, const PreservationSettings& Settings)
    : host_(Host), settings_(Settings) {
  // Loaded at construction, so a DAT that cannot be read ends the run before any track is checked
  // or copied.
  if (!settings_.Dat.empty()) dat_ = DatFile::Load(settings_.Dat);
}

// Defined here, where HashObserver is complete: the header only declares that class, and the
// unique_ptr holding it cannot be destroyed there. Observer() needs the full class too, for its
// conversion to the base pointer.
PreservationRun::~PreservationRun() = default;

PieceObserver* PreservationRun::Observer() { return observer_.get(); }

void PreservationRun::CheckTracks(const CueSheetReader& Sheet, const std::string& CuePath,
                                  const std::string& BaseName) {
  base_ = BaseName;
  // Reading moves a sheet's position, so the lines are taken from a copy and the caller's reader
  // stays where it was.
  CueSheetReader sheet = Sheet;
  const bool strict = settings_.Set || dat_;
  std::int32_t number = 0;
  while (!sheet.AtEnd()) {
    const std::string line = sheet.ReadLine();
    if (!IsTrackLine(line)) continue;
    ++number;
    const std::string keyword = ModeKeywordOf(line);
    const std::optional<SetTrackMode> mode = SetModeOf(keyword);
    // Stored even when empty, so that modes_ keeps one entry per TRACK line and can be indexed by
    // track number minus one. Without a set or a DAT an unsupported mode is no error, and
    // AfterTrack finds the empty entry.
    modes_.push_back(mode);
    if (mode || !strict) continue;
    const std::string track = std::to_string(number);
    const std::string what = settings_.Set ? "a disc preservation set" : "a DAT";
    if (keyword == "MODE1/2048" || keyword == "MODE2/2336")
      throw Placed(RunError("Track " + track + " is " + keyword + ", and " + what +
                            " holds raw 2352-byte sectors, which cannot be rebuilt from cooked "
                            "ones without guessing"),
                   CuePath, sheet.LastLineNumber());
    throw Placed(
        RunError("Track " + track + " is " + keyword + ", a mode that " + what + " cannot hold"),
        CuePath, sheet.LastLineNumber());
  }
  SetDisc disc;
  // Only the numbers are filled in, counted from the order of the TRACK lines and not from the
  // numbers written in them.
  disc.Tracks.resize(static_cast<std::size_t>(number));
  for (std::int32_t n = 1; n <= number; ++n)
    disc.Tracks[static_cast<std::size_t>(n - 1)].Number = n;
  names_ = SetTrackFileNames(base_, disc);
}

std::string PreservationRun::TrackFileName(std::int32_t Number) const {
  // A number past the listed tracks gets a plain name: track 12 of base "Disc" becomes "Disc
  // (Track 12).bin".
  const std::size_t index = TrackIndex(Number);
  return index < names_.size() ? names_[index]
                               : base_ + " (Track " + std::to_string(Number) + ").bin";
}

std::string PreservationRun::CueFileName() const { return SetCueFileName(base_); }
std::string PreservationRun::DatFileName() const { return base_ + ".dat"; }

bool PreservationRun::ParseSetMode(std::string& Line, std::string& Extension,
                                   std::int32_t& SectorSize) const {
  // On false the three arguments are left as they were, for the caller to parse the line itself.
  if (!settings_.Set) return false;
  Line = ModeKeywordOf(std::move(Line));
  SectorSize = kRawSectorSize;
  // Raw audio, little-endian, as a CDA track is written; data whole.
  Extension = Line == "AUDIO" ? "cda" : "iso";
  return true;
}

void PreservationRun::RefuseSetOverInputs(const RunFiles& Files) const {
  if (!settings_.Set) return;
  // These are the names from CheckTracks, before any DAT names are taken; Rename makes its own
  // check of its targets.
  std::vector<std::string> names = names_;
  names.push_back(CueFileName());
  if (settings_.WriteDat) names.push_back(DatFileName());
  for (const std::string& name : names) {
    const std::string path = Files.OutputDirectory + name;
    if (Files.Images.Holds(path) || SameFile(path, Files.CuePath))
      throw Placed(IOError(kAccessDenied), path);
  }
}

void PreservationRun::StartHashes(RunFiles& Files) {
  if (!Hashing()) return;
  // Kept for ReadSectors, which reads the images long after this call returns, so Files must live
  // as long as hashing goes on.
  files_ = &Files;
  std::int64_t start = 0;
  for (std::size_t i = 0; i < Files.Images.Count(); ++i) {
    imageStarts_.push_back(start);
    start += Files.Images[i].RoundedSectors();
  }
  // One entry more than there are images: images of 1000 and 500 sectors give 0, 1000, 1500. The
  // extra one is the disc's end, which bounds the last image in ReadSectors and is what DiscEnd
  // returns.
  imageStarts_.push_back(start);
  // The set's DAT needs MD5 even when the user did not ask for it.
  const bool md5 = settings_.Md5 || settings_.WriteDat;
  hashes_ = std::make_unique<DiscHashes>(
      md5, [this](std::size_t Track, std::int64_t First, std::size_t Count, unsigned char* Into) {
        return ReadSectors(Track, First, Count, Into);
      });
  observer_ = std::make_unique<HashObserver>(*hashes_, imageStarts_);
}

std::int64_t PreservationRun::DiscSector(std::size_t Image, std::int64_t Frame) const {
  return imageStarts_.at(Image) + Frame;
}

// Valid only after StartHashes has run with hashing on; until then the list is empty and has no
// last entry.
std::int64_t PreservationRun::DiscEnd() const { return imageStarts_.back(); }

// Reads through the images from disc sector First on, as the set holds them: audio of a
// MOTOROLA image swapped, a partial last sector padded; a cooked image gives zeros, since its
// track's hashes are not taken.
std::size_t PreservationRun::ReadSectors(std::size_t Track, std::int64_t First, std::size_t Count,
                                         unsigned char* Into) {
  std::size_t done = 0;
  const bool audio = Track < modes_.size() && modes_[Track] == SetTrackMode::Audio;
  while (done < Count) {
    const std::int64_t sector = First + static_cast<std::int64_t>(done);
    // Finds the first image start after the sector; the image before it holds the sector. With
    // starts 0, 1000, 1500, sector 1200 finds 1500, so it lies in image 1 with at most 300 sectors
    // left there. An image of no sectors shares its start with the next and is passed over.
    const auto next = std::upper_bound(imageStarts_.begin(), imageStarts_.end(), sector);
    if (next == imageStarts_.end()) break;  // past the disc's end
    const auto index = static_cast<std::size_t>(next - imageStarts_.begin() - 1);
    const std::size_t here =
        std::min<std::size_t>(Count - done, static_cast<std::size_t>(*next - sector));
    unsigned char* out = Into + done * kRawSectorSize;
    Image& image = files_->Images.Reading(index);
    if (image.SectorSize != kRawSectorSize) {
      std::memset(out, 0, here * kRawSectorSize);
    } else {
      image.BinFile.Seek((sector - imageStarts_[index]) * kRawSectorSize);
      const std::span<const unsigned char> got = image.BinFile.Read(here * kRawSectorSize, out);
      // Read may return bytes that lie elsewhere than in the buffer it was given; they must be in
      // place before the padding and swapping below.
      if (got.data() != out) std::memmove(out, got.data(), got.size());
      const std::size_t padded =
          (got.size() + kRawSectorSize - 1) / kRawSectorSize * kRawSectorSize;
      std::memset(out + got.size(), 0, padded - got.size());
      if (image.SwapsAudio && audio)
        for (std::size_t i = 0; i + 1 < padded; i += 2) std::swap(out[i], out[i + 1]);
      // The image gave fewer sectors than its place on the disc promised, so the count returned
      // stops here and no later image is read into the gap.
      if (padded < here * kRawSectorSize) return (done * kRawSectorSize) + padded;
    }
    done += here;
  }
  return done * kRawSectorSize;
}

void PreservationRun::BeforeTrack(std::int32_t /*Number*/, std::int64_t SetEnd,
                                  std::int64_t CopyStart) {
  if (!hashes_) return;
  // AfterTrack reads on to this sector once the copy is done.
  setEnd_ = SetEnd;
  hashes_->EndTrackAt(SetEnd);
  hashes_->ReadTo(CopyStart);
}

void PreservationRun::AfterTrack(std::int32_t Number) {
  if (!hashes_ || host_.ReadCancelRequested()) return;  // a cancelled track's file is gone
  const std::size_t index = TrackIndex(Number);
  hashes_->ReadTo(setEnd_);  // what the copy did not show of the track as the set holds it
  const std::optional<Digest> digest = hashes_->Done(index);
  if (!digest) return;
  digests_.push_back({Number, *digest});
  if (!settings_.Hashes) return;
  const bool raw = index >= modes_.size() || modes_[index].has_value();
  const std::string line =
      raw ? DigestLogLine(Number, *digest)
          : "Track " + TwoDigits(Number) +
                ": no hashes: its sectors are cooked, not the raw ones a DAT lists";
  // A track without a set mode gets here only when there is neither a set nor a DAT, since
  // CheckTracks throws for it otherwise. Its digest is taken back, leaving just the log line.
  if (!raw) digests_.pop_back();
  host_.AppendLog(line);
  if (raw) host_.NoteTrackHashes(line);
}

void PreservationRun::Finish(const std::vector<PassedLine>& DiscLines,
                             const std::vector<CueTrack>& Tracks, const RunFiles& Files) {
  const std::string& folder = Files.OutputDirectory;
  std::vector<std::string> names;
  for (const CueTrack& track : Tracks) names.push_back(TrackFileName(track.Number));
  std::optional<DatVerdict> verdict;
  // This first verdict covers the tracks alone. The cue sheet cannot be hashed yet, because its
  // text contains the file names that this verdict may still change.
  if (dat_) verdict = VerifyAgainstDat(*dat_, digests_);
  if (!settings_.Set) {
    if (verdict) Tell(*verdict);
    return;
  }
  std::string game = base_;
  std::string cueName = CueFileName();
  if (verdict && settings_.DatNames) {
    std::vector<std::string> datNames = names;
    if (TakeDatNames(*verdict, datNames, game, cueName)) {
      // Comes before the cue sheet is made, so that its text and its own file name already follow
      // the new names and it never needs renaming.
      Rename(folder, names, datNames);
      names = datNames;
    }
  }
  const std::string cueText = SetCueText(SetDiscOf(DiscLines, Tracks), names);
  WriteWholeFile(folder + cueName, cueText, ReplaceIf(host_.MayReplaceTrackFiles()));
  host_.AppendLog(cueName + " has been written");
  // Only a DAT needs the sheet's hashes: a set alone loads no hashing library.
  if (!dat_ && !settings_.WriteDat) return;
  const Digest cueDigest = DigestOf(cueText, settings_.Md5 || settings_.WriteDat);
  // Compared again, now with the cue sheet's digest; with a set, this is the verdict the user
  // sees.
  if (dat_) Tell(VerifyAgainstDat(*dat_, digests_, cueDigest));
  if (settings_.WriteDat) WriteSetDat(folder, game, names, cueName, cueDigest);
}

void PreservationRun::Tell(const DatVerdict& Verdict) {
  for (const std::string& line : Verdict.Lines) host_.AppendLog(line);
  // The last line serves as the summary for the host, so a verdict must have at least one line.
  host_.NoteVerdict(Verdict.Lines.back(), Verdict.Kind == VerdictKind::Verified);
}

// With every track matching a file of one game: the names that game gives them, and its cue
// sheet's (or the game's name and ".cue"). False, with a line in the log, when a name cannot
// be a file name here.
bool PreservationRun::TakeDatNames(const DatVerdict& Verdict, std::vector<std::string>& Names,
                                   std::string& Game, std::string& CueName) {
  if (!Verdict.Game || Verdict.TrackRoms.size() != Names.size()) return false;
  // One track without a match, or matched in another game, is enough to keep the set's own names.
  for (const auto& rom : Verdict.TrackRoms)
    if (!rom || dat_->Roms()[*rom].Game != *Verdict.Game) return false;
  const DatGame& game = dat_->Games()[*Verdict.Game];
  std::vector<std::string> taken;
  for (const auto& rom : Verdict.TrackRoms) taken.push_back(dat_->Roms()[*rom].Name);
  // A game "Disc" that lists no .cue file gives "Disc.cue"; if it lists several, the last one
  // wins.
  std::string cue = game.Name + ".cue";
  for (const std::size_t rom : game.Roms)
    if (dat_->Roms()[rom].Name.ends_with(".cue")) cue = dat_->Roms()[rom].Name;
  // Added to the track names so that one check covers them all, and taken off again below.
  taken.push_back(cue);
  for (const std::string& name : taken)
    if (!UsableName(name)) {
      host_.AppendLog("The DAT's names are not used: \"" + name +
                      "\" cannot be a file name in this folder");
      return false;
    }
  cue = taken.back();
  taken.pop_back();
  // The caller's values change only after every name has passed, so a refusal leaves them whole.
  Names = taken;
  Game = game.Name;
  CueName = cue;
  return true;
}

// The set's files under the DAT's names; none replaces a file that is not the set's own unless
// the host may replace files.
void PreservationRun::Rename(const std::string& Folder, const std::vector<std::string>& From,
                             const std::vector<std::string>& To) {
  for (std::size_t i = 0; i < From.size(); ++i) {
    if (From[i] == To[i]) continue;
    const std::string target = Folder + To[i];
    // On POSIX systems std::rename replaces an existing target without an error, so it has to be
    // looked for first.
    if (!host_.MayReplaceTrackFiles() && PathExists(target))
      throw Placed(IOError(kAccessDenied, "File exists"), target);
    if (std::rename((Folder + From[i]).c_str(), target.c_str()) != 0) ThrowIOError(errno, target);
    host_.AppendLog(From[i] + " is now " + To[i]);
  }
}

void PreservationRun::WriteSetDat(const std::string& Folder, const std::string& Game,
                                  const std::vector<std::string>& Names, const std::string& CueName,
                                  const Digest& CueDigest) {
  DatSet set{Game, std::string("Sorrelin ") + SORRELIN_VERSION, DatVersion(std::time(nullptr)), {}};
  // Names and digests are paired by position, both in track order.
  for (std::size_t i = 0; i < Names.size() && i < digests_.size(); ++i)
    set.Files.push_back({Names[i], digests_[i].Hashes});
  set.Files.push_back({CueName, CueDigest});
  // The file keeps the run's base name, even when the game inside it carries the name from the
  // loaded DAT.
  WriteWholeFile(Folder + DatFileName(), DatText(set), ReplaceIf(host_.MayReplaceTrackFiles()));
  host_.AppendLog(DatFileName() + " has been written");
}

}  // namespace sorrelin
