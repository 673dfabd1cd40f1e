// PageBuffer: a block of memory for file I/O, taken straight from the system in whole pages.
// It starts on a page boundary, so reads at page-aligned file offsets and writes from it copy
// between addresses that agree within the page; and it is not filled: a page costs nothing
// until it is first written, so a buffer larger than a small file needs stays cheap.
#pragma once

#include <cstddef>

namespace sorrelin {

// The page size the buffers and the read positions are aligned to.
inline constexpr std::size_t kPageSize = 4096;

class PageBuffer {
 public:
  PageBuffer() = default;  // empty
  // At least Bytes bytes (rounded up to whole pages), of unspecified contents until written.
  // Throws std::bad_alloc.
  explicit PageBuffer(std::size_t Bytes);
  PageBuffer(PageBuffer&& Other) noexcept;
  PageBuffer& operator=(PageBuffer&& Other) noexcept;
  PageBuffer(const PageBuffer&) = delete;
  PageBuffer& operator=(const PageBuffer&) = delete;
  ~PageBuffer();

  unsigned char* data() const noexcept { return data_; }
  std::size_t size() const noexcept { return size_; }

 private:
  void Release() noexcept;

  unsigned char* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace sorrelin
