// FreeSpace: whether the output folder has room for what chdman extracts from a CHD, asked
// before anything is written, so that a run does not fill the disk and fail half way.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "conversion/chd/ChdLayout.h"

namespace sorrelin {

// The bytes the system lets this program write in Folder (statvfs: blocks free to
// unprivileged users times the block size). Throws IOError naming Folder.
std::uint64_t AvailableBytes(const std::string& Folder);

// What to ask for the room in a folder: AvailableBytes, or a stand-in in the tests.
using SpaceOfFolder = std::function<std::uint64_t(const std::string& Folder)>;

// The bytes chdman extractcd writes for Layout: each track's frames of its data (subcode
// included where stored), and a block for the cue sheet.
std::uint64_t ExtractionBytes(const ChdLayout& Layout);

// Throws ChdError "NAME needs N MB free in FOLDER" when Folder has less than Needed bytes
// free, NAME the file name of Chd. N is Needed in megabytes of 1,000,000 bytes (as file
// managers show sizes), rounded up, so that N MB free is always enough.
void CheckFreeSpace(const std::string& Chd, std::uint64_t Needed, const std::string& Folder,
                    const SpaceOfFolder& Space = AvailableBytes);

}  // namespace sorrelin
