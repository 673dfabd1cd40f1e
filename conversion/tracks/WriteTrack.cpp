// WriteTrack: the track writer, which composes each piece's pipeline.
#include "conversion/tracks/WriteTrack.h"

#include <algorithm>
#include <utility>

#include "conversion/host/RunError.h"
#include "conversion/sectors/SectorGeometry.h"
#include "conversion/tracks/KernelCopy.h"
#include "conversion/tracks/PieceCopy.h"
#include "conversion/tracks/RIFFWave.h"
#include "conversion/tracks/SampleSwap.h"
#include "conversion/tracks/SectorCut.h"
#include "conversion/tracks/SectorLoop.h"
#include "conversion/tracks/SwappedCopy.h"
#include "platform/FileSystem.h"
#include "platform/IOError.h"
#include "platform/TextRules.h"

namespace sorrelin {

namespace {

constexpr auto kRawBytes = static_cast<std::size_t>(kRawSectorSize);

}  // namespace

std::string TrackSuffix(std::int32_t TrackNumber, const std::string& Extension) {
  return "_Track" + TwoDigits(TrackNumber) + "." + Extension;
}

TrackWriter::TrackWriter(RunFiles& State, ConversionHost& Host)
    : state_(State), host_(Host), gather_(kPageSize), source_(State.Images), warnings_(Host) {}

TrackWriter::~TrackWriter() = default;

std::string TrackWriter::TrackName(std::int32_t TrackNumber, const std::string& Extension) const {
  return state_.OutputBaseName + TrackSuffix(TrackNumber, Extension);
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
  WriteTrackNamed(Pieces, SectorSize, TrackNumber, TrackName(TrackNumber, Extension), Extension,
                  Mode);
}

void TrackWriter::WriteTrackNamed(std::span<const TrackPiece> Pieces, std::int32_t SectorSize,
                                  std::int32_t TrackNumber, const std::string& Name,
                                  const std::string& Extension, const std::string& Mode,
                                  TrackSink* Given) {
  const std::string& name = Name;
  const std::string path = state_.OutputDirectory + name;
  host_.AppendLog("CUE reports track as " + Mode);

  // A track file must never replace the image or the cue sheet it is being made from.
  if (state_.Images.Holds(path) || SameFile(path, state_.CuePath))
    throw Placed(IOError(kAccessDenied), path);
  std::unique_ptr<TrackSink> made =
      Given != nullptr ? nullptr : MakeSink(Pieces, TrackNumber, Extension, path);
  std::int64_t sectorsAsked = 0;
  for (const TrackPiece& piece : Pieces)
    sectorsAsked += PieceSectorsAsked(piece, state_.Images[piece.Image]);

  const bool wave = Extension == "wav";
  audioTrack_ = Extension != "iso";  // wav, cda, or a sink's encoded audio
  // Data tracks are checked sector by sector when the host asks for it; audio has no checks.
  checks_.StartTrack(Mode, Mode != "AUDIO" && host_.CheckSectors());
  extracting_ = ExtractsForm1(Mode, SectorSize);
  form2_.StartTrack();
  // Without leave to replace, the run checked before its first track; the exclusive create refuses
  // a file that has appeared since.
  TrackSink& sink = Given != nullptr ? *Given : *made;
  sink.Create(path, {gather_.data(), gather_.size()}, host_.MayReplaceTrackFiles());
  sink_ = std::move(made);  // the last track's file, if the writer made its sink, goes now
  active_ = &sink;
  bool unsynced = false;
  try {
    unsynced = Mode != "AUDIO" && !Pieces.empty() && CarriesNoSync(source_, Pieces.front());
    active_->Begin();
    if (!wave) LogExtraction(Mode);
    CopyPieces(Pieces, active_->SectorBytes(SectorSize));
    active_->End(host_.ReadCancelRequested());
  } catch (...) {
    active_->EndAfterError();
    throw;
  }

  // A sink that takes the sectors itself has its file's lines logged by its owner, when the
  // file is complete or once it is removed.
  const bool ownLines = active_->Taker() == nullptr;
  if (!host_.ReadCancelRequested()) {
    if (ownLines) host_.AppendLog(name + " has been written");
    Report(Pieces, sectorsAsked, unsynced);
    return;
  }
  if (ownLines) TrackSink::Discard(host_, path, name);
}

std::unique_ptr<TrackSink> TrackWriter::MakeSink(std::span<const TrackPiece> Pieces,
                                                 std::int32_t TrackNumber,
                                                 const std::string& Extension,
                                                 const std::string& Path) {
  if (Extension != "wav") return std::make_unique<SectorSink>();
  std::int64_t audioBytes = 0;
  for (const TrackPiece& piece : Pieces) {
    const sorrelin::Image& image = state_.Images[piece.Image];
    audioBytes +=
        PieceSectors(piece, image) * std::min<std::int64_t>(kRawSectorSize, image.SectorSize);
  }
  if (audioBytes + kWaveHeaderSize > kMaxWaveFileLength)
    throw Placed(
        RunError("Track " + std::to_string(TrackNumber) + " is too long for a WAV file; choose " +
                 host_.NameOfChoice(AudioSetting::Cda) + " for it"),
        Path);
  return std::make_unique<WaveSink>(audioBytes);
}

void TrackWriter::LogExtraction(const std::string& Mode) {
  if (extracting_)
    host_.AppendLog("Mode 2 set:  Extracting 2048 bytes of Form 1 data");
  else if (Mode == "MODE2/2352" && host_.Mode2() == Mode2Setting::Truncate2336)
    host_.AppendLog("PSX mode set:  Truncating 2352 to 2336");
}

void TrackWriter::CopyPieces(std::span<const TrackPiece> Pieces, std::int32_t SectorSize) {
  source_.StartTrack();
  std::int64_t at = active_->DataStart();
  for (const TrackPiece& piece : Pieces) {
    if (&piece != Pieces.data() && host_.ReadCancelRequested()) break;
    at = CopyPiece(piece, at, SectorSize);
  }
}

// The rule of a piece: the source hands out its sectors; audio from big-endian samples is swapped
// into the little-endian order of WAV and CDA files; each sector is cut to the track's size or
// gives its Form 1 data; the checks of a data track's raw sectors see them behind the copy where a
// thread can read the image again, else in the loop, as the count of Form 2 sectors does; the
// sink's file takes the rest. The fastest copy the piece allows moves what it can; the copy loop
// moves what is left.
std::int64_t TrackWriter::CopyPiece(const TrackPiece& Piece, std::int64_t OutputStart,
                                    std::int32_t SectorSize) {
  source_.SelectImage(Piece);
  const std::size_t readSize = source_.ReadSize();
  const bool swaps = SwapsSamples(source_.Image(), audioTrack_);
  const bool form1 = extracting_ && HoldsMoreThanForm1(readSize);
  const SectorWindow window =
      form1 ? Form1Window(readSize, SectorSize) : CutSector(readSize, SectorSize);
  source_.StartPiece(Piece, OutputStart, window.Count == readSize);

  inLoop_.Clear();
  behind_.Clear();
  const bool rawFromFile = readSize == kRawBytes && source_.File().Descriptor() >= 0;
  if (checks_.On() && readSize == kRawBytes)
    (rawFromFile && behindThread_.Available() ? behind_ : inLoop_).Add(checks_);
  if (form1) {
    form2_.StartPiece(readSize);
    inLoop_.Add(form2_);
  }
  if (pieceObserver_ != nullptr) {
    // Behind the copy where it can be, so that the copy keeps its fast ways.
    const bool behind = rawFromFile && behindThread_.Available();
    pieceObserver_->StartPiece(Piece.Image, behind && swaps);
    if (behind)
      behind_.AddRowTaker(*pieceObserver_);
    else
      inLoop_.Add(*pieceObserver_);
  }

  SectorObserver* const taker = active_->Taker();
  if (taker != nullptr) inLoop_.Add(*taker);  // the sink's own copy; no file is written here
  PieceCopy copy{
      source_,         active_->File(), host_,   Piece,
      OutputStart,     window,          inLoop_, behind_.Empty() ? nullptr : &behindThread_,
      taker != nullptr};
  const std::int64_t from = source_.Position();
  if (copy.Behind != nullptr)
    behindThread_.Start(source_.File().Descriptor(), source_.File().Base(), from,
                        behind_.TakesRows());
  // The thread reads the image: it must be done with it before an error closes it.
  struct EndsBehind {
    CheckThread& thread;
    ~EndsBehind() { thread.Abandon(); }
  } endsBehind{behindThread_};
  std::int64_t copied = 0;
  if (FitsKernelCopy(copy, swaps, kernelCopies_))
    copied = CopyInKernel(copy, kernelCopies_);
  else if (swaps && FitsSwappedCopy(copy, swapThread_))
    copied = CopySwapped(copy, swapThread_);
  // What is left: a partial last sector, or all that the fast copies did not move.
  const bool cancelled = copied > 0 && host_.ReadCancelRequested();
  const std::int64_t end = CopySectors(copy, store_, copied, cancelled, swaps);
  if (copy.Behind != nullptr)
    FinishBehind(from + (source_.Position() - from) / kRawSectorSize * kRawSectorSize);
  return end;
}

// Where the thread's reads fell short (the file failed it, or was cut short since the copy read
// it), the rest is read again here; should that fail too, the image's error is the run's.
void TrackWriter::FinishBehind(std::int64_t CopiedEnd) {
  for (std::int64_t at = behindThread_.Finish(CopiedEnd); at < CopiedEnd; at += kRawSectorSize) {
    const std::span<const unsigned char> sector = source_.Peek(at, kRawBytes);
    if (sector.size() < kRawBytes) throw Placed(IOError(kReadBeyondEnd), source_.Image().Path);
    behind_.See(sector, at / kRawSectorSize);
  }
}

// After a track written, the warnings in their order: the sync pattern, the short image, the checks
// and the Form 2 sectors. A data sector the image holds only part of is one it lacks.
void TrackWriter::Report(std::span<const TrackPiece> Pieces, std::int64_t SectorsAsked,
                         bool Unsynced) {
  if (Unsynced) warnings_.NoSync();
  const std::int64_t written = source_.Sectors();
  const std::int64_t held = written - (audioTrack_ ? 0 : source_.PartialSectors());
  warnings_.ShortImage(Pieces, state_.Images, SectorsAsked, written, held);
  checks_.Report(host_);
  form2_.Report(host_);
}

}  // namespace sorrelin
