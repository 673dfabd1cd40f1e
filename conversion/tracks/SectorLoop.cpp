// SectorLoop: the copy loop, made for each transform.
#include "conversion/tracks/SectorLoop.h"

#include <cstring>

#include "conversion/tracks/SampleSwap.h"
#include "conversion/tracks/SectorBatch.h"

namespace sorrelin {

namespace {

// The thread behind the copy is told how far the copy has come every this many sectors.
constexpr std::int64_t kReportEvery = 32;

// Taken: the sink has each sector from InLoop, so the batch writes none.
template <class Transform, bool Followed, bool Taken>
std::int64_t Loop(PieceCopy& Copy, PageBuffer& Store, std::int64_t Copied, bool Cancelled) {
  TrackSource& source = Copy.Source;
  const std::size_t readSize = source.ReadSize();
  const SectorWindow window = Copy.Window;
  SectorBatch batch(Copy.Out, Store, Copy.OutputStart + Copied);
  while (!Cancelled && source.HasMore(Copy.Piece)) {
    std::size_t got = 0;
    unsigned char* const sector = source.Next<Transform::kChanges>(batch, got);
    Transform::Apply(sector, readSize);
    Copy.InLoop.SeeEach({sector, got}, source.Position() / kRawSectorSize);
    if constexpr (!Taken) {
      const unsigned char* const bytes = sector + window.From;
      if (source.Padded(sector))  // taken by the next sector
        std::memcpy(batch.Make(window.Count), bytes, window.Count);
      else
        batch.Add(bytes, window.Count);
    }
    source.Took(got);
    Copy.Host.SetProgress(source.Progress());
    Copy.Host.ProcessMessages();
    if (got < readSize || Copy.Host.ReadCancelRequested()) break;
    if constexpr (Followed)
      if (source.Sectors() % kReportEvery == 0) Copy.Behind->Reached(source.Position());
  }
  batch.Write();
  return batch.End();
}

template <class Transform, bool Followed>
std::int64_t LoopFor(PieceCopy& Copy, PageBuffer& Store, std::int64_t Copied, bool Cancelled) {
  return Copy.Taken ? Loop<Transform, Followed, true>(Copy, Store, Copied, Cancelled)
                    : Loop<Transform, Followed, false>(Copy, Store, Copied, Cancelled);
}

}  // namespace

std::int64_t CopySectors(PieceCopy& Copy, PageBuffer& Store, std::int64_t Copied, bool Cancelled,
                         bool Swaps) {
  if (Copy.Behind != nullptr)
    return Swaps ? LoopFor<SampleSwap, true>(Copy, Store, Copied, Cancelled)
                 : LoopFor<Unchanged, true>(Copy, Store, Copied, Cancelled);
  return Swaps ? LoopFor<SampleSwap, false>(Copy, Store, Copied, Cancelled)
               : LoopFor<Unchanged, false>(Copy, Store, Copied, Cancelled);
}

}  // namespace sorrelin
