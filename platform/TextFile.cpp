// TextFile: line reading over FileReader, chunk by chunk.
#include "platform/TextFile.h"

namespace sorrelin {

namespace {
constexpr std::size_t kChunk = 64 * 1024;
}

TextFile::TextFile(const std::string& Path) : file_(FileReader::Open(Path)) {}

int TextFile::Peek() {
  if (ended_) return -1;
  if (next_ == chunk_.size()) {
    chunk_.resize(kChunk);
    chunk_.resize(file_.Read(chunk_.data(), kChunk));
    next_ = 0;
    if (chunk_.empty()) return -1;
  }
  const char ch = chunk_[next_];
  if (ch == kEndOfText) {
    ended_ = true;
    return -1;
  }
  return static_cast<unsigned char>(ch);
}

template <typename Sink>
void TextFile::ConsumeLine(Sink Keep) {
  for (int ch = Peek(); ch >= 0; ch = Peek()) {
    Take();
    if (ch == '\n') return;
    if (ch == '\r') {
      if (Peek() == '\n') Take();
      return;
    }
    Keep(static_cast<char>(ch));
  }
}

std::string TextFile::ReadLine() {
  std::string line;
  ConsumeLine([&line](char ch) { line.push_back(ch); });
  return line;
}

void TextFile::SkipLine() {
  ConsumeLine([](char) {});
}

bool TextFile::AtEnd() { return Peek() < 0; }

}  // namespace sorrelin
