// ChdFramesChecksum: each frame rebuilt as the CHD stores it in one buffer of 2448 bytes, then
// given to OpenSSL's SHA-1, libcrypto loaded by the first check.
#include "conversion/chd/ChdFramesChecksum.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "conversion/chd/ChdError.h"
#include "platform/CryptoLibrary.h"

namespace sorrelin {
namespace {

// Rebuilds a CD image's stored frames from its extracted bytes and hashes them as they arrive. Add
// fills frameBytes_ piece by piece; a full frame goes through EndFrame into the digest, and a
// track's last frame leads on to EndTrack, which adds the padding and moves to the next track.
// Between calls, track_ names a track that still has frames to come, or equals tracks_.size() when
// the image is complete.
constexpr std::size_t kStoredFrame = 2352 + 96;
constexpr std::int64_t kTrackPadding = 4;

}  // namespace

namespace {

const CryptoLibrary& LoadCrypto() {
  try {
    return Crypto();
  } catch (const std::runtime_error& e) {
    // A library that cannot be loaded is reported as a ChdError, so callers of the check meet the
    // same type as for other CHD trouble.
    throw ChdError(std::string("The CHD's data cannot be checked: ") + e.what());
  }
}

}  // namespace

struct ChdFramesChecksum::Digest {
  Digest() : crypto(LoadCrypto()), context(crypto.EVP_MD_CTX_new()) {
    // The destructor does not run for a constructor that throws, so the context is freed here;
    // EVP_MD_CTX_free accepts null.
    if (context == nullptr || crypto.EVP_DigestInit_ex(context, crypto.EVP_sha1(), nullptr) != 1) {
      crypto.EVP_MD_CTX_free(context);
      throw std::bad_alloc();
    }
  }
  ~Digest() { crypto.EVP_MD_CTX_free(context); }
  Digest(const Digest&) = delete;
  Digest& operator=(const Digest&) = delete;
  void Update(const unsigned char* Bytes, std::size_t Count) {
    crypto.EVP_DigestUpdate(context, Bytes, Count);
  }
  const CryptoLibrary& crypto;
  EVP_MD_CTX* context;
};

ChdFramesChecksum::ChdFramesChecksum(std::vector<ExtractedTrack> Tracks)
    : digest_(std::make_unique<Digest>()),
      tracks_(std::move(Tracks)),
      frameBytes_(kStoredFrame, 0) {
  while (track_ < tracks_.size() && tracks_[track_].Frames == 0) ++track_;
}

// The moves and the destructor are defined here because unique_ptr needs the complete Digest type,
// which the header only declares.
ChdFramesChecksum::ChdFramesChecksum(ChdFramesChecksum&&) noexcept = default;
ChdFramesChecksum& ChdFramesChecksum::operator=(ChdFramesChecksum&&) noexcept = default;
ChdFramesChecksum::~ChdFramesChecksum() = default;

ChdFramesChecksum ChdFramesChecksum::ForLayout(const ChdLayout& Layout) {
  std::vector<ExtractedTrack> tracks;
  for (const ChdTrack& track : Layout.Tracks)
    tracks.push_back({track.Frames, track.DataBytes(), track.Audio()});
  return ChdFramesChecksum(std::move(tracks));
}

bool ChdFramesChecksum::Checkable(const ChdLayout& Layout) {
  if (Layout.Version != 5 || Layout.Kind != ChdKind::Cd || Layout.Tracks.empty() ||
      Layout.UnitBytes != kStoredFrame)
    return false;
  std::uint64_t stored = 0;
  for (const ChdTrack& track : Layout.Tracks) {
    if (track.DataBytes() == 0 || track.SubcodeBytes() != 0) return false;
    const auto frames = static_cast<std::uint64_t>(track.Frames);
    // Frames are rounded up to a multiple of 4: a track of 10 counts as 12, or 29376 bytes.
    stored += (frames + kTrackPadding - 1) / kTrackPadding * kTrackPadding * kStoredFrame;
  }
  return stored == Layout.LogicalBytes;
}

void ChdFramesChecksum::Add(std::span<const unsigned char> Bytes) {
  while (!Bytes.empty()) {
    if (track_ == tracks_.size()) {
      overrun_ = true;
      return;
    }
    const auto frameBytes = static_cast<std::size_t>(tracks_[track_].FrameBytes);
    // A piece may end inside a frame; filled_ carries the position over to the next call.
    const std::size_t count = std::min(Bytes.size(), frameBytes - filled_);
    std::memcpy(frameBytes_.data() + filled_, Bytes.data(), count);
    filled_ += count;
    Bytes = Bytes.subspan(count);
    if (filled_ == frameBytes) EndFrame();
  }
}

void ChdFramesChecksum::EndFrame() {
  unsigned char* frame = frameBytes_.data();
  if (tracks_[track_].Audio)
    for (std::size_t i = 0; i + 1 < filled_; i += 2) std::swap(frame[i], frame[i + 1]);
  // The buffer is reused, so old bytes must be cleared: a frame of 2048 data bytes gets 400 zeros
  // after them.
  std::memset(frame + filled_, 0, kStoredFrame - filled_);
  digest_->Update(frame, kStoredFrame);
  filled_ = 0;
  if (++frame_ == tracks_[track_].Frames) EndTrack();
}

void ChdFramesChecksum::EndTrack() {
  std::memset(frameBytes_.data(), 0, kStoredFrame);
  // After 10 frames f takes the values 10 and 11, which adds two frames of zeros; after 12 it adds
  // none.
  for (std::int64_t f = frame_; f % kTrackPadding != 0; ++f)
    digest_->Update(frameBytes_.data(), kStoredFrame);
  frame_ = 0;
  // Tracks without frames are passed over, as EndFrame's count could never equal 0 and the track
  // would not end.
  do ++track_;
  while (track_ < tracks_.size() && tracks_[track_].Frames == 0);
}

bool ChdFramesChecksum::Matches(const Sha1Digest& Expected) {
  const Sha1Digest digest = Finish();
  // Bytes past the last track never reach the digest, so an equal SHA-1 alone would not show that
  // the image is too long.
  return Complete() && digest == Expected;
}

Sha1Digest ChdFramesChecksum::Finish() {
  Sha1Digest digest{};
  unsigned int length = 0;
  digest_->crypto.EVP_DigestFinal_ex(digest_->context, digest.data(), &length);
  return digest;
}

}  // namespace sorrelin
