// ZlibLibrary: the CRC-32 of zlib, loaded when a run first hashes, as most runs never do.
#pragma once

#include <zlib.h>

#include "platform/SharedLibrary.h"

namespace sorrelin {

// The functions of zlib the program calls, each looked up once.
struct ZlibLibrary {
  ZlibLibrary();

  SharedLibrary Library;
  decltype(&::crc32_z) crc32_z;
};

// zlib, loaded on the first call. Throws std::runtime_error with the loader's reason when it
// cannot be loaded.
const ZlibLibrary& Zlib();

}  // namespace sorrelin
