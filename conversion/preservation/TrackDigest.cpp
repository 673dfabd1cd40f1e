// TrackDigest: CRC-32 from zlib, SHA-1 and MD5 from libcrypto's EVP interface.
#include "conversion/preservation/TrackDigest.h"

#include <openssl/evp.h>
#include <zlib.h>

#include <cstdio>

#include "platform/ProgramError.h"

namespace sorrelin {

namespace {

struct ContextFree {
  void operator()(EVP_MD_CTX* Context) const noexcept { EVP_MD_CTX_free(Context); }
};
struct MdFree {
  void operator()(EVP_MD* Md) const noexcept { EVP_MD_free(Md); }
};
using ContextPtr = std::unique_ptr<EVP_MD_CTX, ContextFree>;
using MdPtr = std::unique_ptr<EVP_MD, MdFree>;

[[noreturn]] void ThrowUnavailable(const char* Name) {
  throw ProgramError(std::string("The system's libcrypto cannot compute ") + Name);
}

// The algorithm, fetched once: an implicit fetch at each start would look it up again.
MdPtr Fetch(const char* Name) {
  MdPtr md(EVP_MD_fetch(nullptr, Name, nullptr));
  if (!md) ThrowUnavailable(Name);
  return md;
}

template <std::size_t N>
void FinishInto(EVP_MD_CTX* Context, std::array<unsigned char, N>& Out, const char* Name) {
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(Context, Out.data(), &length) != 1 || length != N) ThrowUnavailable(Name);
}

}  // namespace

struct TrackDigest::Contexts {
  MdPtr sha1Md = Fetch("SHA1");
  MdPtr md5Md;
  ContextPtr sha1{EVP_MD_CTX_new()};
  ContextPtr md5;
};

std::string HexText(std::span<const unsigned char> Bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(Bytes.size() * 2);
  for (const unsigned char b : Bytes) {
    text.push_back(kDigits[b >> 4]);
    text.push_back(kDigits[b & 15]);
  }
  return text;
}

std::string Crc32Text(std::uint32_t Crc) {
  char text[9];
  std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(Crc));
  return text;
}

std::string DigestLogLine(int TrackNumber, const Digest& Value) {
  char number[16];
  std::snprintf(number, sizeof number, "%02d", TrackNumber);
  std::string line = std::string("Track ") + number + ": size " + std::to_string(Value.Size) +
                     ", CRC-32 " + Crc32Text(Value.Crc32) + ", SHA-1 " + HexText(Value.Sha1);
  if (Value.Md5) line += ", MD5 " + HexText(*Value.Md5);
  return line;
}

TrackDigest::TrackDigest(bool WithMd5)
    : contexts_(std::make_unique<Contexts>()), withMd5_(WithMd5) {
  if (!contexts_->sha1) ThrowUnavailable("SHA1");
  if (withMd5_) {
    contexts_->md5Md = Fetch("MD5");
    contexts_->md5.reset(EVP_MD_CTX_new());
    if (!contexts_->md5) ThrowUnavailable("MD5");
  }
  Start();
}

TrackDigest::~TrackDigest() = default;
TrackDigest::TrackDigest(TrackDigest&&) noexcept = default;
TrackDigest& TrackDigest::operator=(TrackDigest&&) noexcept = default;

void TrackDigest::Start() {
  size_ = 0;
  crc_ = static_cast<std::uint32_t>(crc32_z(0, nullptr, 0));
  if (EVP_DigestInit_ex(contexts_->sha1.get(), contexts_->sha1Md.get(), nullptr) != 1)
    ThrowUnavailable("SHA1");
  if (withMd5_ && EVP_DigestInit_ex(contexts_->md5.get(), contexts_->md5Md.get(), nullptr) != 1)
    ThrowUnavailable("MD5");
}

void TrackDigest::Add(std::span<const unsigned char> Bytes) {
  // One pass each over the piece: hashing it in cache-sized strides measured no faster.
  crc_ = static_cast<std::uint32_t>(crc32_z(crc_, Bytes.data(), Bytes.size()));
  if (EVP_DigestUpdate(contexts_->sha1.get(), Bytes.data(), Bytes.size()) != 1)
    ThrowUnavailable("SHA1");
  if (withMd5_ && EVP_DigestUpdate(contexts_->md5.get(), Bytes.data(), Bytes.size()) != 1)
    ThrowUnavailable("MD5");
  size_ += static_cast<std::int64_t>(Bytes.size());
}

Digest TrackDigest::Finish() {
  Digest value;
  value.Size = size_;
  value.Crc32 = crc_;
  FinishInto(contexts_->sha1.get(), value.Sha1, "SHA1");
  if (withMd5_) FinishInto(contexts_->md5.get(), value.Md5.emplace(), "MD5");
  Start();
  return value;
}

}  // namespace sorrelin
