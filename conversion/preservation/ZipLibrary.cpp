// ZipLibrary: libzip by the soname found at build time, each function taken by its name.
#include "conversion/preservation/ZipLibrary.h"

namespace sorrelin {

#define SORRELIN_TAKE(Name) Name(Library.Get<decltype(&::Name)>(#Name))
ZipLibrary::ZipLibrary()
    : Library(SORRELIN_ZIP_LIBRARY),
      SORRELIN_TAKE(zip_open),
      SORRELIN_TAKE(zip_discard),
      SORRELIN_TAKE(zip_get_num_entries),
      SORRELIN_TAKE(zip_get_name),
      SORRELIN_TAKE(zip_fopen_index),
      SORRELIN_TAKE(zip_fread),
      SORRELIN_TAKE(zip_fclose),
      SORRELIN_TAKE(zip_strerror),
      SORRELIN_TAKE(zip_file_strerror),
      SORRELIN_TAKE(zip_error_init_with_code),
      SORRELIN_TAKE(zip_error_strerror),
      SORRELIN_TAKE(zip_error_fini) {}
#undef SORRELIN_TAKE

const ZipLibrary& Zip() { return LoadOnce<ZipLibrary>(); }

}  // namespace sorrelin
