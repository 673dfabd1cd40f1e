// PageBuffer: an anonymous private mapping, unmapped when the buffer goes.
#include "platform/PageBuffer.h"

#include <sys/mman.h>

#include <new>
#include <utility>

namespace sorrelin {

// Owns one anonymous mapping, or none while data_ is null; a move leaves its source empty, so each
// mapping is released once.
PageBuffer::PageBuffer(std::size_t Bytes) {
  if (Bytes == 0) return;
  // Rounds up to whole pages: 5000 bytes give 9095 / 4096 = 2 pages, 8192 bytes.
  const std::size_t size = (Bytes + kPageSize - 1) / kPageSize * kPageSize;
  void* const block =
      ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (block == MAP_FAILED) throw std::bad_alloc();
  data_ = static_cast<unsigned char*>(block);
  size_ = size;
}

PageBuffer::PageBuffer(PageBuffer&& Other) noexcept
    : data_(std::exchange(Other.data_, nullptr)), size_(std::exchange(Other.size_, 0)) {}

PageBuffer& PageBuffer::operator=(PageBuffer&& Other) noexcept {
  if (this != &Other) {
    // Must come before data_ is overwritten, which holds the only pointer to the old block.
    Release();
    data_ = std::exchange(Other.data_, nullptr);
    size_ = std::exchange(Other.size_, 0);
  }
  return *this;
}

PageBuffer::~PageBuffer() { Release(); }

void PageBuffer::Release() noexcept {
  if (data_ != nullptr) ::munmap(data_, size_);
  data_ = nullptr;
  size_ = 0;
}

}  // namespace sorrelin
