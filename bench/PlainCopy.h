// PlainCopy: the yardstick of the conversion benchmarks. A file copied with large reads and
// writes and nothing else is as fast as this machine's page cache moves the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace sorrelin::bench {

// The block size of the copy: large enough that system-call cost vanishes.
inline constexpr std::size_t kPlainCopyBlock = 1024 * 1024;

// Copies From to To (created or truncated) in blocks of Block's size, Block being a buffer of
// at least kPlainCopyBlock bytes (a PageBuffer, as the program's own buffers are). Returns the
// bytes copied; throws std::runtime_error.
std::int64_t PlainCopy(const std::string& From, const std::string& To, unsigned char* Block);

}  // namespace sorrelin::bench
