// TrackDigest: CRC-32 from zlib, SHA-1 and MD5 from libcrypto's digest functions, both libraries
// loaded by the first hasher. A large piece has its CRC-32 (and MD5) taken on a helper thread
// while SHA-1 runs on the caller's: one after the other they cost a third more than SHA-1 alone,
// side by side hardly more.
#include "conversion/preservation/TrackDigest.h"

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include "conversion/preservation/ZlibLibrary.h"
#include "platform/CryptoLibrary.h"
#include "platform/ProgramError.h"

namespace sorrelin {

namespace {

// Both libraries, loaded by the first hasher of the process. Throws ProgramError when either
// cannot be loaded.
struct Libraries {
  const CryptoLibrary& Crypto;
  const ZlibLibrary& Zlib;
};
Libraries Load() {
  try {
    return {sorrelin::Crypto(), sorrelin::Zlib()};
  } catch (const std::runtime_error& e) {
    throw ProgramError(std::string("Tracks cannot be hashed: ") + e.what());
  }
}

[[noreturn]] void ThrowUnavailable(const char* Name) {
  throw ProgramError(std::string("The system's libcrypto cannot compute ") + Name);
}

}  // namespace

// Below this size a piece is not worth the helper's wake-up.
constexpr std::size_t kHelpedPiece = 64 * 1024;

// The thread that takes a piece's CRC-32 and MD5 while the caller takes its SHA-1.
class TrackDigest::Helper {
 public:
  explicit Helper(const Libraries& With) : with_(With), thread_([this] { Run(); }) {}
  ~Helper() {
    {
      const std::lock_guard lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }

  // Starts on Bytes, the CRC-32 going on from Crc, the MD5 into Md5 when not null.
  void Start(std::span<const unsigned char> Bytes, std::uint32_t Crc, MD5_CTX* Md5) {
    {
      const std::lock_guard lock(mutex_);
      bytes_ = Bytes;
      crc_ = Crc;
      md5_ = Md5;
      busy_ = true;
    }
    changed_.notify_all();
  }

  // Waits for the piece to be done and gives its CRC-32; false in Md5Done when the MD5 failed.
  std::uint32_t Wait(bool& Md5Done) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !busy_; });
    Md5Done = md5Done_;
    return crc_;
  }

 private:
  void Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [this] { return stop_ || busy_; });
      if (stop_) return;
      const std::span<const unsigned char> bytes = bytes_;
      MD5_CTX* md5 = md5_;
      std::uint32_t crc = crc_;
      lock.unlock();
      crc = static_cast<std::uint32_t>(with_.Zlib.crc32_z(crc, bytes.data(), bytes.size()));
      const bool md5Done =
          md5 == nullptr || with_.Crypto.MD5_Update(md5, bytes.data(), bytes.size()) == 1;
      lock.lock();
      crc_ = crc;
      md5Done_ = md5Done;
      busy_ = false;
      changed_.notify_all();
    }
  }

  const Libraries with_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::span<const unsigned char> bytes_;
  std::uint32_t crc_ = 0;
  MD5_CTX* md5_ = nullptr;
  bool md5Done_ = true;
  bool busy_ = false;
  bool stop_ = false;
  std::thread thread_;  // last: it starts once the rest is made
};

struct TrackDigest::Contexts {
  Libraries with = Load();
  SHA_CTX sha1{};
  MD5_CTX md5{};
};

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
  Start();
}

TrackDigest::~TrackDigest() = default;
TrackDigest::TrackDigest(TrackDigest&&) noexcept = default;
TrackDigest& TrackDigest::operator=(TrackDigest&&) noexcept = default;

void TrackDigest::Start() {
  const Libraries& with = contexts_->with;
  size_ = 0;
  crc_ = static_cast<std::uint32_t>(with.Zlib.crc32_z(0, nullptr, 0));
  if (with.Crypto.SHA1_Init(&contexts_->sha1) != 1) ThrowUnavailable("SHA1");
  if (withMd5_ && with.Crypto.MD5_Init(&contexts_->md5) != 1) ThrowUnavailable("MD5");
}

void TrackDigest::Add(std::span<const unsigned char> Bytes) {
  const Libraries& with = contexts_->with;
  MD5_CTX* md5 = withMd5_ ? &contexts_->md5 : nullptr;
  if (Bytes.size() >= kHelpedPiece) {
    if (!helper_) helper_ = std::make_unique<Helper>(with);
    helper_->Start(Bytes, crc_, md5);
    const bool sha1Done =
        with.Crypto.SHA1_Update(&contexts_->sha1, Bytes.data(), Bytes.size()) == 1;
    bool md5Done = true;
    crc_ = helper_->Wait(md5Done);
    if (!sha1Done) ThrowUnavailable("SHA1");
    if (!md5Done) ThrowUnavailable("MD5");
  } else {
    crc_ = static_cast<std::uint32_t>(with.Zlib.crc32_z(crc_, Bytes.data(), Bytes.size()));
    if (with.Crypto.SHA1_Update(&contexts_->sha1, Bytes.data(), Bytes.size()) != 1)
      ThrowUnavailable("SHA1");
    if (md5 != nullptr && with.Crypto.MD5_Update(md5, Bytes.data(), Bytes.size()) != 1)
      ThrowUnavailable("MD5");
  }
  size_ += static_cast<std::int64_t>(Bytes.size());
}

Digest TrackDigest::Finish() {
  Digest value;
  value.Size = size_;
  value.Crc32 = crc_;
  const CryptoLibrary& crypto = contexts_->with.Crypto;
  if (crypto.SHA1_Final(value.Sha1.data(), &contexts_->sha1) != 1) ThrowUnavailable("SHA1");
  if (withMd5_ && crypto.MD5_Final(value.Md5.emplace().data(), &contexts_->md5) != 1)
    ThrowUnavailable("MD5");
  Start();
  return value;
}

}  // namespace sorrelin
