// ZipLibrary: libzip's reading of zip archives, loaded when a run first reads a DAT from a
// zip, as most runs never do.
#pragma once

#include <zip.h>

#include "platform/SharedLibrary.h"

namespace sorrelin {

// The functions of libzip the program calls, each looked up once.
struct ZipLibrary {
  ZipLibrary();

  SharedLibrary Library;
  decltype(&::zip_open) zip_open;
  decltype(&::zip_discard) zip_discard;
  decltype(&::zip_get_num_entries) zip_get_num_entries;
  decltype(&::zip_get_name) zip_get_name;
  decltype(&::zip_fopen_index) zip_fopen_index;
  decltype(&::zip_fread) zip_fread;
  decltype(&::zip_fclose) zip_fclose;
  decltype(&::zip_strerror) zip_strerror;
  decltype(&::zip_file_strerror) zip_file_strerror;
  decltype(&::zip_error_init_with_code) zip_error_init_with_code;
  decltype(&::zip_error_strerror) zip_error_strerror;
  decltype(&::zip_error_fini) zip_error_fini;
};

// libzip, loaded on the first call. Throws std::runtime_error with the loader's reason when it
// cannot be loaded.
const ZipLibrary& Zip();

}  // namespace sorrelin
