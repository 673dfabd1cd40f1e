// ZlibLibrary: zlib by the soname found at build time, each function taken by its name.
#include "conversion/preservation/ZlibLibrary.h"

namespace sorrelin {

#define SORRELIN_TAKE(Name) Name(Library.Get<decltype(&::Name)>(#Name))
ZlibLibrary::ZlibLibrary() : Library(SORRELIN_ZLIB_LIBRARY), SORRELIN_TAKE(crc32_z) {}
#undef SORRELIN_TAKE

const ZlibLibrary& Zlib() { return LoadOnce<ZlibLibrary>(); }

}  // namespace sorrelin
