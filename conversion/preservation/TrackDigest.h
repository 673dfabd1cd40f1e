// TrackDigest: the size, CRC-32, SHA-1 and (when asked) MD5 of a track's bytes, taken in pieces
// of any size as they go by, and the run log's line that shows them. These are the hashes a DAT
// lists for a file, so a track can be matched against one and a DAT written for a set.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/TextRules.h"  // HexText, for the digests

namespace sorrelin {

using Sha1Value = std::array<unsigned char, 20>;
using Md5Value = std::array<unsigned char, 16>;

// The hashes of one file's bytes.
struct Digest {
  std::int64_t Size = 0;
  std::uint32_t Crc32 = 0;
  Sha1Value Sha1{};
  std::optional<Md5Value> Md5;  // only when it was asked for

  bool operator==(const Digest&) const = default;
};

// A CRC-32 as eight lower-case hexadecimal digits.
std::string Crc32Text(std::uint32_t Crc);

// "Track 01: size 123456789, CRC-32 1a2b3c4d, SHA-1 <40 digits>", and ", MD5 <32 digits>" after
// it when the digest holds one. The number has at least two digits.
std::string DigestLogLine(int TrackNumber, const Digest& Value);

class TrackDigest {
 public:
  // Starts the hashes of an empty file; MD5 too when WithMd5. Throws ProgramError when
  // libcrypto offers no SHA-1 (or MD5), and "Tracks cannot be hashed: REASON" when libcrypto or
  // zlib cannot be loaded.
  explicit TrackDigest(bool WithMd5 = false);
  ~TrackDigest();
  TrackDigest(TrackDigest&&) noexcept;
  TrackDigest& operator=(TrackDigest&&) noexcept;

  // Adds the next bytes of the file, and returns once they are hashed: the caller may then reuse
  // them. The same bytes in other pieces give the same digest. A piece of 64 KiB or more has its
  // CRC-32 and MD5 taken on a thread of the hasher's own (made at the first such piece) while
  // the caller's thread takes its SHA-1.
  void Add(std::span<const unsigned char> Bytes);
  // The digest of every byte added; the hasher then starts again on an empty file.
  Digest Finish();

 private:
  struct Contexts;
  class Helper;
  void Start();
  std::unique_ptr<Contexts> contexts_;
  std::unique_ptr<Helper> helper_;
  bool withMd5_;
  std::int64_t size_ = 0;
  std::uint32_t crc_ = 0;
};

}  // namespace sorrelin
