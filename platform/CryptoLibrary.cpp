// CryptoLibrary: libcrypto by the soname found at build time, each function taken by its name.
#include "platform/CryptoLibrary.h"

namespace sorrelin {

#define SORRELIN_TAKE(Name) Name(Library.Get<decltype(&::Name)>(#Name))
CryptoLibrary::CryptoLibrary()
    : Library(SORRELIN_CRYPTO_LIBRARY),
      SORRELIN_TAKE(EVP_MD_fetch),
      SORRELIN_TAKE(EVP_MD_free),
      SORRELIN_TAKE(EVP_sha1),
      SORRELIN_TAKE(EVP_MD_CTX_new),
      SORRELIN_TAKE(EVP_MD_CTX_free),
      SORRELIN_TAKE(EVP_DigestInit_ex),
      SORRELIN_TAKE(EVP_DigestUpdate),
      SORRELIN_TAKE(EVP_DigestFinal_ex),
      SORRELIN_TAKE(SHA1_Init),
      SORRELIN_TAKE(SHA1_Update),
      SORRELIN_TAKE(SHA1_Final),
      SORRELIN_TAKE(MD5_Init),
      SORRELIN_TAKE(MD5_Update),
      SORRELIN_TAKE(MD5_Final) {}
#undef SORRELIN_TAKE

const CryptoLibrary& Crypto() { return LoadOnce<CryptoLibrary>(); }

}  // namespace sorrelin
