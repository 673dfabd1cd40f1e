// SectorChecks: the checker as an observer, and its report.
#include "conversion/tracks/SectorChecks.h"

#include "conversion/sectors/SectorGeometry.h"

namespace sorrelin {

// Passes whole raw sectors to a checker, whose failure count and first fault Report turns into a
// log line once the track's sectors have been seen. See does not test on_.
void SectorChecks::StartTrack(const std::string& Mode, bool On) {
  on_ = On;
  checker_.StartTrack(Mode);
}

void SectorChecks::See(std::span<const unsigned char> Sector, std::int64_t Block) {
  if (Sector.size() == static_cast<std::size_t>(kRawSectorSize)) checker_.Check(Sector, Block);
}

void SectorChecks::Report(ConversionHost& Host) {
  if (checker_.Failures() == 0) return;
  Host.AppendLog("Warning:  " + std::to_string(checker_.Failures()) +
                 " sectors of this track fail their check, the first at block " +
                 std::to_string(checker_.FirstBlock()) + " (" + FaultName(checker_.FirstFault()) +
                 ")");
  // StartTrack leaves told_ set, so later failing tracks are logged without telling the host
  // again.
  if (!told_) Host.NoteDataProblem(DataProblem::DamagedSectors);
  told_ = true;
}

}  // namespace sorrelin
