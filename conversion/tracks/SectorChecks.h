// SectorChecks: the checks of a data track's whole raw sectors (their EDC, address and mode) as
// an observer of the copy, and the warning after a track with failing sectors, which are still
// written as they are: the log says how many and where the first is, and the host is told of
// DataProblem::DamagedSectors, once a run.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "conversion/host/ConversionHost.h"
#include "conversion/sectors/SectorCheck.h"
#include "conversion/tracks/SectorObserver.h"

namespace sorrelin {

class SectorChecks final : public SectorObserver {
 public:
  // Starts a track of mode keyword Mode; On: the host asks for checks and the track holds data.
  void StartTrack(const std::string& Mode, bool On);
  bool On() const { return on_; }
  // Checks a whole raw sector; any other is not checked.
  void See(std::span<const unsigned char> Sector, std::int64_t Block) override;
  // After a track: the warning, where sectors failed.
  void Report(ConversionHost& Host);

 private:
  SectorChecker checker_;
  bool on_ = false;
  bool told_ = false;  // the host knows of damaged sectors in this run
};

}  // namespace sorrelin
