// CryptoLibrary: the message digests of OpenSSL's libcrypto (SHA-1, MD5), loaded when a run
// first hashes: most runs never do, and mapping and relocating libcrypto at every start would
// double what a run on a small disc costs. The tracks' hashes call the digests' own functions
// (SHA1_Update, MD5_Update), which OpenSSL 3 keeps though it counts them old: they compute the
// same bytes by the same code, while a digest fetched through EVP first starts the library's
// providers, which took 1.8 MB more memory.
#pragma once

#define OPENSSL_SUPPRESS_DEPRECATED  // SHA1_Init and MD5_Init, kept by OpenSSL 3
#include <openssl/evp.h>
#include <openssl/md5.h>
#include <openssl/sha.h>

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
  decltype(&::SHA1_Init) SHA1_Init;
  decltype(&::SHA1_Update) SHA1_Update;
  decltype(&::SHA1_Final) SHA1_Final;
  decltype(&::MD5_Init) MD5_Init;
  decltype(&::MD5_Update) MD5_Update;
  decltype(&::MD5_Final) MD5_Final;
};

// libcrypto, loaded on the first call. Throws std::runtime_error with the loader's reason when it
// cannot be loaded.
const CryptoLibrary& Crypto();

}  // namespace sorrelin
