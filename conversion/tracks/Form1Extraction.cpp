// Form1Extraction: the window on Form 1 data and the count of Form 2 sectors.
#include "conversion/tracks/Form1Extraction.h"

#include <algorithm>

#include "conversion/sectors/SectorCheck.h"
#include "conversion/sectors/SectorGeometry.h"

namespace sorrelin {

// The mode must match in capitals, so MODE2/2352 written out at 2048 bytes a sector gives true,
// while at 2352 it gives false.
bool ExtractsForm1(const std::string& Mode, std::int32_t SectorSize) {
  return (Mode == "MODE2/2352" || Mode == "MODE2/2336") && SectorSize == kMode1DataSize;
}

bool HoldsMoreThanForm1(std::size_t ReadSize) {
  return ReadSize != static_cast<std::size_t>(kMode1DataSize);
}

SectorWindow Form1Window(std::size_t ReadSize, std::int32_t SectorSize) {
  // ReadSize must be no smaller than the offset chosen here, because the unsigned subtraction
  // below would wrap.
  const std::size_t from = ReadSize == kRawSectorSize ? kForm1DataInRaw : kForm1DataInCooked;
  // At 2048 the window ends before the error-detection bytes that follow the data.
  return {from, std::min(static_cast<std::size_t>(SectorSize), ReadSize - from)};
}

void Form2Count::See(std::span<const unsigned char> Sector, std::int64_t /*Block*/) {
  if (Sector.size() != readSize_) return;
  const bool raw = Sector.size() == static_cast<std::size_t>(kRawSectorSize);
  // A raw sector without sync is not counted whatever its subheader bytes say; a cooked one
  // carries no sync to test.
  if (raw ? HasSync(Sector) && IsForm2(Sector) : IsCookedForm2(Sector)) ++sectors_;
}

void Form2Count::Report(ConversionHost& Host) const {
  if (sectors_ == 0) return;
  Host.AppendLog("Warning:  " + std::to_string(sectors_) +
                 " sectors of this track are Form 2 (video or audio), which a 2048-byte ISO "
                 "cannot hold");
}

}  // namespace sorrelin
