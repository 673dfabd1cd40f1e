// CryptoLibrary: the message digests of OpenSSL's libcrypto (SHA-1, MD5), loaded when a run
// first hashes: most runs never do, and mapping and relocating libcrypto at every start would
// double what a run on a small disc costs.
#pragma once

#include <openssl/evp.h>

#include "platform/SharedLibrary.h"

namespace sorrelin {

// The functions of libcrypto the program calls, each looked up once.
struct CryptoLibrary {
  CryptoLibrary();

  SharedLibrary Library;
  decltype(&::EVP_MD_fetch) EVP_MD_fetch;
  decltype(&::EVP_MD_free) EVP_MD_free;
  decltype(&::EVP_sha1) EVP_sha1;
  decltype(&::EVP_MD_CTX_new) EVP_MD_CTX_new;
  decltype(&::EVP_MD_CTX_free) EVP_MD_CTX_free;
  decltype(&::EVP_DigestInit_ex) EVP_DigestInit_ex;
  decltype(&::EVP_DigestUpdate) EVP_DigestUpdate;
  decltype(&::EVP_DigestFinal_ex) EVP_DigestFinal_ex;
};

// libcrypto, loaded on the first call. Throws std::runtime_error with the loader's reason when it
// cannot be loaded.
const CryptoLibrary& Crypto();

}  // namespace sorrelin
