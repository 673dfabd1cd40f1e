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

}  // namespace sorrelin
