// FreeSpace: statvfs of the output folder against the extraction's size.
#include "conversion/chd/FreeSpace.h"

#include <sys/statvfs.h>

#include <cerrno>

#include "platform/IOError.h"
#include "platform/LocalPath.h"

namespace sorrelin {
namespace {

constexpr std::uint64_t kCueSheetBlock = 4096;
constexpr std::uint64_t kMegabyte = 1000 * 1000;

}  // namespace

std::uint64_t AvailableBytes(const std::string& Folder) {
  struct statvfs fs {};
  if (statvfs(Folder.c_str(), &fs) != 0) ThrowIOError(errno, Folder);
  // f_bavail leaves out blocks reserved for privileged users, and is counted in units of f_frsize.
  return static_cast<std::uint64_t>(fs.f_bavail) * fs.f_frsize;
}

std::uint64_t ExtractionBytes(const ChdLayout& Layout) {
  // One MODE1 track of 1000 frames without subcode gives 4096 + 2,048,000 = 2,052,096.
  std::uint64_t bytes = kCueSheetBlock;
  for (const ChdTrack& track : Layout.Tracks)
    bytes += static_cast<std::uint64_t>(track.Frames) *
             static_cast<std::uint64_t>(track.DataBytes() + track.SubcodeBytes());
  return bytes;
}

void CheckFreeSpace(const std::string& Chd, std::uint64_t Needed, const std::string& Folder,
                    const SpaceOfFolder& Space) {
  if (Space(Folder) >= Needed) return;
  // Rounds up, so the figure shown is never below the need: 2,052,096 bytes become 3 MB, where
  // plain division would say 2.
  const std::uint64_t megabytes = (Needed + kMegabyte - 1) / kMegabyte;
  throw ChdError(FileNamePart(Chd) + " needs " + std::to_string(megabytes) + " MB free in " +
                 Folder);
}

}  // namespace sorrelin
