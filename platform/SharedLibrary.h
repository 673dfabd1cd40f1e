// SharedLibrary: a system library loaded when a run first needs it rather than when the
// program starts, so that the many runs that never need it (a decoder of one audio format,
// with the libraries it loads in turn) do not pay for mapping it.
#pragma once

#include <string>

namespace sorrelin {

class SharedLibrary {
 public:
  // Loads the library of soname Name. Throws std::runtime_error with the loader's reason when
  // it cannot be loaded.
  explicit SharedLibrary(const std::string& Name);
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;
  ~SharedLibrary();

  // The function Symbol of the library, as a pointer of type Function. Throws
  // std::runtime_error when the library has none of that name.
  template <typename Function>
  Function Get(const char* Symbol) const {
    return reinterpret_cast<Function>(Address(Symbol));
  }

 private:
  void* Address(const char* Symbol) const;

  void* handle_ = nullptr;
  std::string name_;
};

// The one Library of the process: Library is a struct that holds a SharedLibrary and takes its
// functions in its constructor, so that each is looked up once and called directly after. Made
// on the first call from any thread; a load that fails is tried again at the next call. Throws
// std::runtime_error with the loader's reason.
template <typename Library>
const Library& LoadOnce() {
  static const Library library;
  return library;
}

}  // namespace sorrelin
