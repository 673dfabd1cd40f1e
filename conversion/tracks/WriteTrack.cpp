// WriteTrack: the track writer and its copy loop.
#include "conversion/tracks/WriteTrack.h"

#include <sys/uio.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "conversion/host/RunError.h"
#include "conversion/tracks/PagePlacement.h"
#include "conversion/tracks/RIFFWave.h"
#include "conversion/tracks/SectorBatch.h"
#include "conversion/tracks/SwapThread.h"
#include "platform/FileSystem.h"
#include "platform/IOError.h"
#include "platform/TextRules.h"

namespace sorrelin {

namespace {

constexpr std::int32_t kSampleRate = 44100;
constexpr std::uint16_t kBitsPerSample = 16;

// The check thread is told how far the copy has come every this many sectors.
constexpr std::int64_t kReportEvery = 32;

}  // namespace

std::string TrackSuffix(std::int32_t TrackNumber, const std::string& Extension) {
  return "_Track" + TwoDigits(TrackNumber) + "." + Extension;
}

TrackWriter::TrackWriter(RunFiles& State, ConversionHost& Host)
    : state_(State), host_(Host), Gather(kPageSize) {}

std::string TrackWriter::TrackPath(std::int32_t TrackNumber, const std::string& Extension) const {
  return state_.OutputDirectory + state_.OutputBaseName + TrackSuffix(TrackNumber, Extension);
}

void TrackWriter::WriteTrack(std::int64_t StartByte, std::int64_t EndByte, std::int32_t SectorSize,
                             std::int32_t TrackNumber, const std::string& Extension,
                             const std::string& Mode) {
  const TrackPiece piece{state_.TrackImage, StartByte, EndByte};
  WriteTrack({&piece, 1}, SectorSize, TrackNumber, Extension, Mode);
}

void TrackWriter::WriteTrack(std::span<const TrackPiece> Pieces, std::int32_t SectorSize,
                             std::int32_t TrackNumber, const std::string& Extension,
                             const std::string& Mode) {
  const std::string name = state_.OutputBaseName + TrackSuffix(TrackNumber, Extension);
  const std::string path = state_.OutputDirectory + name;
  host_.AppendLog("CUE reports track as " + Mode);

  // A track file must never replace the image or the cue sheet it is being made from.
  if (state_.Images.Holds(path) || SameFile(path, state_.CuePath))
    throw Placed(IOError(kAccessDenied), path);
  const bool wave = Extension == "wav";
  std::int64_t audioBytes = 0;
  if (wave) {
    for (const TrackPiece& piece : Pieces) {
      const sorrelin::Image& image = state_.Images[piece.Image];
      audioBytes +=
          PieceSectors(piece, image) * std::min<std::int64_t>(kRawSectorSize, image.SectorSize);
    }
  }
  if (audioBytes + kWaveHeaderSize > kMaxWaveFileLength)
    throw Placed(
        RunError("Track " + std::to_string(TrackNumber) + " is too long for a WAV file; choose " +
                 host_.NameOfChoice(AudioSetting::Cda) + " for it"),
        path);

  std::int64_t sectorsAsked = 0;
  for (const TrackPiece& piece : Pieces)
    sectorsAsked += PieceSectorsAsked(piece, state_.Images[piece.Image]);

  audioTrack_ = wave || Extension == "cda";
  StartChecks(Mode, SectorSize);
  // Without leave to replace, the run checked before its first track; the exclusive create
  // refuses a file that has appeared since.
  OutputFile = FileWriter::Create(
      path, {Gather.data(), Gather.size()},
      host_.MayReplaceTrackFiles() ? ExistingEntry::Replace : ExistingEntry::Refuse);
  bool unsynced = false;
  try {
    unsynced = Mode != "AUDIO" && !Pieces.empty() && CarriesNoSync(Pieces.front());
    if (wave) {
      WriteWaveHeader(OutputFile,
                      MakeWaveHeader(kSampleRate, kBitsPerSample, audioBytes + kWaveHeaderSize));
      CopyPieces(Pieces, kWaveHeaderSize, kRawSectorSize);
    } else {
      if (extracting_)
        host_.AppendLog("Mode 2 set:  Extracting 2048 bytes of Form 1 data");
      else if (Mode == "MODE2/2352" && host_.Mode2() == Mode2Setting::Truncate2336)
        host_.AppendLog("PSX mode set:  Truncating 2352 to 2336");
      CopyPieces(Pieces, 0, SectorSize);
    }
    // A cancelled file is deleted below; should that fail, it must not claim the whole track.
    if (wave && host_.ReadCancelRequested()) StateWhatTheWaveHolds();
    OutputFile.Close();
  } catch (...) {
    if (wave) {
      try {
        StateWhatTheWaveHolds();
        OutputFile.Close();
      } catch (...) {
        // The error that stopped the copy is the one to report.
      }
    }
    throw;
  }

  if (!host_.ReadCancelRequested()) {
    host_.AppendLog(name + " has been written");
    if (unsynced) ReportNoSync();
    ReportShortImage(Pieces, sectorsAsked);
    ReportChecks();
    ReportForm2();
    return;
  }
  host_.AppendLog(name + " aborted");
  host_.AppendLog(name + (DeleteFile(path) ? " has been deleted" : " could not be deleted"));
}

// Copies the pieces one after the other into the track file from its byte OutputStart on,
// until they are done or the user cancels.
void TrackWriter::CopyPieces(std::span<const TrackPiece> Pieces, std::int64_t OutputStart,
                             std::int32_t SectorSize) {
  sectorsWritten_ = 0;
  partialSectors_ = 0;
  std::int64_t at = OutputStart;
  for (const TrackPiece& piece : Pieces) {
    if (&piece != Pieces.data() && host_.ReadCancelRequested()) break;
    image_ = piece.Image;
    // Audio from big-endian samples is written in the little-endian order of WAV and CDA files.
    swapsSamples_ = Image().SwapsAudio && audioTrack_;
    at = CopyLoop(piece, at, SectorSize);
  }
}

// Copies the sectors of Piece while they begin inside the image and at or before its end,
// writing SectorSize bytes of each (fewer where the image's sectors hold fewer) to the track
// file from its byte OutputStart on. Stops after a short read or a cancel. Returns where in
// the track file the piece's bytes end.
std::int64_t TrackWriter::CopyLoop(const TrackPiece& Piece, std::int64_t OutputStart,
                                   std::int32_t SectorSize) {
  FileReader& image = Image().BinFile;
  const auto readSize = static_cast<std::size_t>(Image().SectorSize);
  // A raw sector cut to fewer bytes gives its user data; any other sector is written from its
  // start, as it is: a sector of the image that holds fewer bytes than the track is written
  // with gives those it holds, never zeros made up for the rest.
  // Form 1 data, taken out of Mode 2 sectors, lies after their subheader; an image of
  // 2048-byte sectors holds nothing else, whatever a line of the sheet calls its track.
  const bool form1 = ExtractsFrom(readSize);
  const std::size_t from =
      form1 ? (readSize == kRawSectorSize ? kForm1DataInRaw : kForm1DataInCooked)
      : readSize == kRawSectorSize && SectorSize != kRawSectorSize ? kSectorHeaderSize
                                                                   : 0;
  const std::size_t count = std::min(static_cast<std::size_t>(SectorSize), readSize - from);
  const std::size_t whole = readSize;
  PlaceReads(Piece.StartByte, OutputStart, readSize == count);
  image.Seek(Piece.StartByte);
  BinPosition = Piece.StartByte;
  const std::int64_t checkedFrom = BinPosition;
  checksOnThread_ = ChecksOnThread(readSize);
  if (checksOnThread_) checkThread_.Start(image.Descriptor(), image.Base(), checkedFrom);
  // The thread reads the image: it must be done with it before an error closes it.
  struct EndsChecks {
    CheckThread& thread;
    ~EndsChecks() { thread.Abandon(); }
  } endsChecks{checkThread_};
  std::int64_t copied = 0;
  if (CopiesInKernel(Piece, OutputStart, readSize, count, form1))
    copied = CopyInKernel(Piece, OutputStart, readSize);
  else if (SwapsOnThread(readSize, count))
    copied = CopySwapped(Piece, OutputStart, readSize);
  const bool cancelled = copied > 0 && host_.ReadCancelRequested();
  // What is left: a partial last sector, or all that the system did not copy.
  SectorBatch batch(OutputFile, Store, OutputStart + copied);
  while (!cancelled) {
    if (image.AtEnd()) break;
    if (BinPosition > Piece.EndByte) break;
    std::size_t got = 0;
    const unsigned char* const sector = NextSector(image, batch, readSize, whole, got);
    if (inspecting_) Inspect({sector, got}, readSize, form1);
    // A data sector the image holds only part of is one the image lacks, padded or not.
    if (got < readSize && !audioTrack_) ++partialSectors_;
    const unsigned char* const bytes = sector + from;
    if (sector == SectorBuffer.data())  // taken by the next sector
      std::memcpy(batch.Make(count), bytes, count);
    else
      batch.Add(bytes, count);
    ++sectorsWritten_;
    ShowProgress();
    host_.ProcessMessages();
    BinPosition += static_cast<std::int64_t>(got);
    if (got < readSize || host_.ReadCancelRequested()) break;
    if (checksOnThread_ && sectorsWritten_ % kReportEvery == 0) checkThread_.Reached(BinPosition);
  }
  batch.Write();
  if (checksOnThread_) {
    const std::int64_t whole = (BinPosition - checkedFrom) / kRawSectorSize * kRawSectorSize;
    FinishChecks(checkedFrom + whole);
  }
  return batch.End();
}

// The bytes of Piece's sectors go to the track file as they lie in the image (whole sectors of
// the size read, neither changed nor inspected on the way but by the check thread, which reads
// them from the image itself), and the system, copying them
// inside the kernel, is faster than the copy loop only where each lands at the place within
// the page that it has in the image: elsewhere it measures half as slow again as the loop,
// which places the read-ahead to suit the write.
bool TrackWriter::CopiesInKernel(const TrackPiece& Piece, std::int64_t OutputStart,
                                 std::size_t ReadSize, std::size_t Count, bool Form1) {
  const FileReader& image = Image().BinFile;
  return kernelCopies_ && ReadSize == Count && !swapsSamples_ && !ChecksInLoop(ReadSize) &&
         !Form1 && image.Descriptor() >= 0 &&
         InPage(OutputStart - image.Base() - Piece.StartByte) == 0;
}

// Copies the whole sectors of Piece from BinPosition on inside the kernel into the track file
// from its byte OutputStart on, a full read-ahead's worth at a time, tending the progress, the
// window and Cancel after each piece. Returns the bytes of the sectors copied; where the system
// stopped short it copies no more this run, and the track file and the image's position stand
// after the last whole sector it copied.
std::int64_t TrackWriter::CopyInKernel(const TrackPiece& Piece, std::int64_t OutputStart,
                                       std::size_t ReadSize) {
  FileReader& image = Image().BinFile;
  const auto sector = static_cast<std::int64_t>(ReadSize);
  const std::int64_t start = BinPosition;
  if (start > Piece.EndByte) return 0;
  std::int64_t end = WholeSectorsEnd(Piece, image, start, sector);
  constexpr auto piece = static_cast<std::int64_t>(FileReader::kReadAhead);
  std::int64_t done = start;  // the end of the last whole sector copied
  std::int64_t at = start;    // the next byte to copy
  bool stopping = false;      // cancelled
  while (at < end) {
    // Each copy ends where the track file's offset is a multiple of the piece size, a power of
    // two: the system then makes the file's pages in large runs. Copies of whole sectors, or
    // pieces of the smaller read-ahead of a small image, which end elsewhere, measured a
    // quarter slower than the copy loop.
    const std::int64_t outAt = OutputStart + (at - start);
    const std::int64_t asked = std::min(end - at, (outAt / piece + 1) * piece - outAt);
    const auto got = static_cast<std::int64_t>(OutputFile.CopyInKernel(
        image.Descriptor(), image.Base() + at, static_cast<std::size_t>(asked)));
    at += got;
    // What the copy loop does after each sector, for those the piece completed: the progress,
    // the window and Cancel. A host that counts on those calls to keep the window live gets
    // as many as before, once a piece. After a cancel the sectors are only counted.
    for (; done + sector <= at; done += sector) {
      ++sectorsWritten_;
      if (stopping) continue;
      image.Seek(done + sector);
      ShowProgress();
      host_.ProcessMessages();
      stopping = host_.ReadCancelRequested();
    }
    if (checksOnThread_) checkThread_.Reached(done);
    if (got < asked) {
      kernelCopies_ = false;
      break;
    }
    // A cancel stops the copy at the end of the piece, with the sector it ends in finished.
    if (stopping) end = std::min(end, at > done ? done + sector : done);
  }
  // The rest of a sector the system left unfinished is the copy loop's to write again.
  if (done < at) OutputFile.Seek(OutputStart + (done - start));
  BinPosition = done;
  image.Seek(done);
  return done - start;
}

// Whole raw sectors of swapped audio read from a file go through swapThread_ where a second
// processor is free for it.
bool TrackWriter::SwapsOnThread(std::size_t ReadSize, std::size_t Count) {
  return swapsSamples_ && ReadSize == Count &&
         ReadSize == static_cast<std::size_t>(kRawSectorSize) &&
         Image().BinFile.Descriptor() >= 0 && swapThread_.Available();
}

// Copies the whole sectors of Piece from BinPosition on, swapped by swapThread_, into the track
// file from its byte OutputStart on, tending the progress, the window and Cancel after each
// sector as the copy loop does. Returns the bytes of the sectors written; the image's position
// stands after them. Where the thread's reads fell short, the copy loop reads on.
std::int64_t TrackWriter::CopySwapped(const TrackPiece& Piece, std::int64_t OutputStart,
                                      std::size_t ReadSize) {
  FileReader& image = Image().BinFile;
  const auto sector = static_cast<std::int64_t>(ReadSize);
  const std::int64_t start = BinPosition;
  const std::int64_t end = WholeSectorsEnd(Piece, image, start, sector);
  if (end == start) return 0;
  std::int64_t phase = OutputStart - start;
  if (CopiesSlowly(phase - image.Base())) phase -= kCopyAliasBytes;
  swapThread_.Start(image.Descriptor(), image.Base(), start, end, phase);
  struct EndsSwaps {
    SwapThread& thread;
    ~EndsSwaps() { thread.Stop(); }
  } endsSwaps{swapThread_};
  std::int64_t at = start;
  bool stopping = false;
  while (at < end && !stopping) {
    const std::span<const unsigned char> piece = swapThread_.Next();
    if (piece.empty()) break;
    std::size_t taken = 0;
    while (taken < piece.size() && !stopping) {
      taken += ReadSize;
      ++sectorsWritten_;
      image.Seek(at + static_cast<std::int64_t>(taken));
      ShowProgress();
      host_.ProcessMessages();
      stopping = host_.ReadCancelRequested();
    }
    iovec out{const_cast<unsigned char*>(piece.data()), taken};
    OutputFile.WritePieces(&out, 1);
    at += static_cast<std::int64_t>(taken);
    swapThread_.Done();
  }
  BinPosition = at;
  image.Seek(at);
  return at - start;
}

// The next sector of the image, ReadSize bytes: where it lies in the read-ahead, or in
// SectorBuffer when the image gave fewer than Whole bytes (Got says how many), padded with
// zeros to Whole so that no earlier sector's bytes reach the output. Swapped samples are
// swapped where they lie, so that they go out as a plain copy does; the image reads those
// bytes again when a later track takes them.
const unsigned char* TrackWriter::NextSector(FileReader& Image, ReadAheadUser& User,
                                             std::size_t ReadSize, std::size_t Whole,
                                             std::size_t& Got) {
  const std::span<const unsigned char> sector =
      swapsSamples_ ? Image.ReadToChange(ReadSize, SectorBuffer.data(), &User)
                    : Image.Read(ReadSize, SectorBuffer.data(), &User);
  Got = sector.size();
  if (Got >= Whole) {
    if (swapsSamples_) SwapSamples(const_cast<unsigned char*>(sector.data()), Got);
    return sector.data();
  }
  if (sector.data() != SectorBuffer.data()) std::memmove(SectorBuffer.data(), sector.data(), Got);
  std::memset(SectorBuffer.data() + Got, 0, Whole - Got);
  if (swapsSamples_) SwapSamples(SectorBuffer.data(), Whole);
  return SectorBuffer.data();
}

// After a copy that stopped early: the header written before the audio states the whole
// track, so it is written again to state what the file holds. It overwrites bytes already on
// disk and needs no new space. Throws IOError.
void TrackWriter::StateWhatTheWaveHolds() {
  const std::int64_t length = OutputFile.LengthOnDisk();
  if (length < kWaveHeaderSize) return;  // not even the header reached the disk
  WriteWaveHeader(OutputFile, MakeWaveHeader(kSampleRate, kBitsPerSample, length));
}

// Sectors go from the image's read-ahead to the track file with no copy between, so where the
// read-ahead holds them decides both the read's and the write's place within the page; the sum
// of the two distances is fixed by the track's place in the image and in its file. Whole
// sectors keep it for the whole track: the read-ahead then holds each byte at the address its
// place in the track file has within the page, so once the read-ahead is next refilled every
// write starts on a page of the file and copies page to page, as a plain copy does; only the
// read copies across pages. Where that read would fall in the slow band, a step back of
// kCopyAliasBytes moves both copies out of it. Cut sectors shift by 16 bytes each, so no placement
// serves them all; they keep the read page to page.
void TrackWriter::PlaceReads(std::int64_t StartByte, std::int64_t OutputStart, bool WholeSectors) {
  FileReader& image = Image().BinFile;
  if (!WholeSectors) {
    image.SetPhase(static_cast<std::size_t>(InPage(image.Base())));
    return;
  }
  std::int64_t phase = OutputStart - StartByte;
  if (CopiesSlowly(phase - image.Base())) phase -= kCopyAliasBytes;
  image.SetPhase(static_cast<std::size_t>(InPage(phase)));
}

// Data tracks are checked sector by sector when the host asks for it; audio has no checks.
// A Mode 2 track that ParseTrackMode gave 2048 bytes a sector is one whose Form 1 data is taken
// out; its Form 2 sectors are counted.
void TrackWriter::StartChecks(const std::string& Mode, std::int32_t SectorSize) {
  checking_ = Mode != "AUDIO" && host_.CheckSectors();
  checker_.StartTrack(Mode);
  extracting_ = (Mode == "MODE2/2352" || Mode == "MODE2/2336") && SectorSize == kMode1DataSize;
  form2Sectors_ = 0;
  inspecting_ = checking_ || extracting_;
}

bool TrackWriter::ChecksInLoop(std::size_t SectorBytes) const {
  return checking_ && SectorBytes == static_cast<std::size_t>(kRawSectorSize) && !checksOnThread_;
}

bool TrackWriter::ChecksOnThread(std::size_t ReadSize) {
  return checking_ && ReadSize == static_cast<std::size_t>(kRawSectorSize) &&
         Image().BinFile.Descriptor() >= 0 && checkThread_.Available();
}

// Where the thread's reads fell short (the file failed it, or was cut short since the copy read
// it), the rest is read again here; should that fail too, the image's error is the run's.
void TrackWriter::FinishChecks(std::int64_t CopiedEnd) {
  FileReader& image = Image().BinFile;
  const auto sector = static_cast<std::size_t>(kRawSectorSize);
  for (std::int64_t at = checkThread_.Finish(CopiedEnd); at < CopiedEnd; at += kRawSectorSize) {
    if (image.Peek(at, SectorBuffer.data(), sector) < sector)
      throw Placed(IOError(kReadBeyondEnd), Image().Path);
    checker_.Check({SectorBuffer.data(), sector}, at / kRawSectorSize);
  }
}

// Each whole sector as it is copied: a raw one checked, and, when Form 1 data is taken out, a
// Form 2 sector counted (a raw one only when it carries the sync pattern).
bool TrackWriter::ExtractsFrom(std::size_t ReadSize) const {
  return extracting_ && ReadSize != static_cast<std::size_t>(kMode1DataSize);
}

void TrackWriter::Inspect(std::span<const unsigned char> Sector, std::size_t ReadSize, bool Form1) {
  const bool raw = Sector.size() == static_cast<std::size_t>(kRawSectorSize);
  if (ChecksInLoop(Sector.size())) checker_.Check(Sector, BinPosition / kRawSectorSize);
  if (!Form1 || Sector.size() != ReadSize) return;
  if (raw ? HasSync(Sector) && IsForm2(Sector) : IsCookedForm2(Sector)) ++form2Sectors_;
}

void TrackWriter::ReportForm2() {
  if (form2Sectors_ == 0) return;
  host_.AppendLog("Warning:  " + std::to_string(form2Sectors_) +
                  " sectors of this track are Form 2 (video or audio), which a 2048-byte ISO "
                  "cannot hold");
}

void TrackWriter::ReportChecks() {
  if (checker_.Failures() == 0) return;
  host_.AppendLog("Warning:  " + std::to_string(checker_.Failures()) +
                  " sectors of this track fail their check, the first at block " +
                  std::to_string(checker_.FirstBlock()) + " (" + FaultName(checker_.FirstFault()) +
                  ")");
  if (!toldDamage_) host_.NoteDataProblem(DataProblem::DamagedSectors);
  toldDamage_ = true;
}

// After a track written whole but for what its images lack: a track of which they hold nothing,
// not even a part of a sector, starts after their end.
void TrackWriter::ReportShortImage(std::span<const TrackPiece> Pieces, std::int64_t SectorsAsked) {
  const std::int64_t held = sectorsWritten_ - partialSectors_;
  if (held >= SectorsAsked) return;
  const bool startsAfterEnd =
      sectorsWritten_ == 0 && std::none_of(Pieces.begin(), Pieces.end(), [&](const TrackPiece& P) {
        return P.StartByte < state_.Images[P.Image].Size;
      });
  if (startsAfterEnd)
    host_.AppendLog(
        "Warning:  This track starts after the image's end: the image holds none of its sectors");
  else
    host_.AppendLog("Warning:  The image ends before this track does: it holds " +
                    std::to_string(held) + " of its " + std::to_string(SectorsAsked) + " sectors");
  if (!toldShort_) host_.NoteDataProblem(DataProblem::ImageTooShort);
  toldShort_ = true;
}

// A track the sheet calls raw whose first sectors all lack the sync pattern, in an image of a
// whole number of 2048-byte sectors, is most likely an image of user data alone listed as raw:
// cut as raw sectors, it comes out scrambled. Where its first sectors are, in Piece, whole.
bool TrackWriter::CarriesNoSync(const TrackPiece& Piece) {
  constexpr std::int64_t kProbed = 16;
  sorrelin::Image& image = state_.Images.Reading(Piece.Image);
  if (image.SectorSize != kRawSectorSize || image.Size % kMode1DataSize != 0) return false;
  const std::int64_t sectors = std::min(kProbed, PieceSectors(Piece, image));
  const auto sector = static_cast<std::size_t>(kRawSectorSize);
  std::int64_t probed = 0;
  for (; probed < sectors; ++probed) {
    const std::int64_t at = Piece.StartByte + probed * kRawSectorSize;
    if (image.BinFile.Peek(at, SectorBuffer.data(), sector) < sector) break;
    if (HasSync({SectorBuffer.data(), sector})) return false;
  }
  return probed > 0;
}

void TrackWriter::ReportNoSync() {
  host_.AppendLog(
      "Warning:  This track's sectors carry no sync pattern; the image may hold 2048-byte "
      "sectors");
  if (!toldNoSync_) host_.NoteDataProblem(DataProblem::NoSyncPattern);
  toldNoSync_ = true;
}

void TrackWriter::ShowProgress() { host_.SetProgress(state_.Images.Progress(image_)); }

Image& TrackWriter::Image() { return state_.Images.Reading(image_); }

}  // namespace sorrelin
